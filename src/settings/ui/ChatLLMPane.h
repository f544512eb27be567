#pragma once

#include <QWidget>

class QVBoxLayout;
class SegmentedPicker;
class SettingsViewModel;

// The Chat LLM section: the provider, its model and address fields, and Apply.
class ChatLLMPane : public QWidget {
    Q_OBJECT
public:
    explicit ChatLLMPane(SettingsViewModel &model, QWidget *parent = nullptr);

private:
    void updateChoices();
    void updateFields();

    SettingsViewModel &m_model;
    SegmentedPicker *m_picker;
    QWidget *m_fields;
    QVBoxLayout *m_fieldsLayout;
};
