#pragma once

#include <QWidget>

class GenerateSession;
class QLineEdit;

// "Advanced": steps (empty for the model's default) and seed (empty for a random one).
class AdvancedSection : public QWidget {
    Q_OBJECT
public:
    AdvancedSection(GenerateSession &session, QWidget *parent = nullptr);

private:
    void update();

    GenerateSession &m_session;
    QLineEdit *m_steps;
    QLineEdit *m_seed;
};
