#pragma once

#include <QWidget>

class GenerateSession;
class QComboBox;
class QLabel;

// "Model": the backend's image models, or "Loading models..." until it has listed them.
class ModelSection : public QWidget {
    Q_OBJECT
public:
    ModelSection(GenerateSession &session, QWidget *parent = nullptr);

    QComboBox *picker() const { return m_picker; }

private:
    void rebuild();

    GenerateSession &m_session;
    QLabel *m_loading;
    QComboBox *m_picker;
};
