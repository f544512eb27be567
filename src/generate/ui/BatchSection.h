#pragma once

#include <QWidget>

class GenerateSession;
class QCheckBox;
class QSpinBox;

// "Batch Generation": batch mode, how many images, and whether each gets its own seed.
class BatchSection : public QWidget {
    Q_OBJECT
public:
    BatchSection(GenerateSession &session, QWidget *parent = nullptr);

private:
    void update();

    GenerateSession &m_session;
    QCheckBox *m_batchMode;
    QWidget *m_options;
    QSpinBox *m_count;
    QCheckBox *m_varySeed;
};
