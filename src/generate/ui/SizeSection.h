#pragma once

#include <QList>
#include <QWidget>

class GenerateSession;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

// "Size": the aspect ratio menu, the size presets (Custom only) and the width and height fields,
// which are editable only for Custom.
class SizeSection : public QWidget {
    Q_OBJECT
public:
    SizeSection(GenerateSession &session, QWidget *parent = nullptr);

private:
    void update();

    GenerateSession &m_session;
    QComboBox *m_aspectRatio;
    QLabel *m_sizeLine;
    QWidget *m_presetRow;
    QList<QPushButton *> m_presets;
    QWidget *m_fields;
    QSpinBox *m_width;
    QSpinBox *m_height;
};
