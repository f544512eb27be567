#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class SegmentedPicker;
class SettingsViewModel;

// The Image Generation section: the engine picker with its description or the remote address,
// Apply, and the models the backend's current engine offers.
class ImageGenerationPane : public QWidget {
    Q_OBJECT
public:
    explicit ImageGenerationPane(SettingsViewModel &model, QWidget *parent = nullptr);

private:
    QWidget *buildBackendBlock();
    QWidget *buildModelsBlock();
    void updateChoices();
    void updateDescription();
    void updateModels();

    SettingsViewModel &m_model;
    SegmentedPicker *m_picker;
    QWidget *m_description;
    QWidget *m_remote;
    QLineEdit *m_remoteURL;
    QVBoxLayout *m_descriptionLayout;
    QVBoxLayout *m_modelRows;
};
