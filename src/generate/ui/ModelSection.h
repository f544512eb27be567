#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

#include <optional>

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
    // What the picker shows, so that typing elsewhere in the form does not rebuild it.
    QList<QMap<QString, QString>> m_shownModels;
    std::optional<QString> m_shownSelection;
    bool m_built = false;
    QLabel *m_loading;
    QComboBox *m_picker;
};
