#pragma once

#include <QWidget>

class GenerateSession;
class QLabel;
class QSlider;
class QVBoxLayout;

// "LoRA Styles": the chosen .safetensors files, one scale for all of them, and "Add LoRA...".
class LoRASection : public QWidget {
    Q_OBJECT
public:
    LoRASection(GenerateSession &session, QWidget *parent = nullptr);

    // The non-modal open dialog for LoRA files.
    void pickLoRA();

private:
    void update();

    GenerateSession &m_session;
    QWidget *m_rows;
    QVBoxLayout *m_rowLayout;
    QWidget *m_scaleRow;
    QLabel *m_scale;
    QSlider *m_scaleSlider;
    QStringList m_shownPaths;
};
