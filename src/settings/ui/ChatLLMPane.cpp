/*
 * Builds the Chat LLM section and keeps it in step with SettingsViewModel. The picker lists the
 * model's chat provider choices and hands a pick to setLLMProvider; the model's llmProviderChanged
 * rebuilds the field area for the current provider, and choicesChanged rebuilds the options and
 * then the fields. Each line edit writes straight into the model's editChatProvider() fields as
 * the user types, routed through the Binding mapping below, and Apply calls applyLLMSettings. The
 * constructor ends with updateChoices so the first state appears without waiting for a signal.
 */
#include "settings/ui/ChatLLMPane.h"

#include "kit/SegmentedPicker.h"
#include "kit/TextStyles.h"
#include "settings/SettingsChoices.h"
#include "settings/SettingsViewModel.h"
#include "settings/ui/SettingsWidgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace CommonWidgets;
using namespace SettingsWidgets;

namespace {

// Returns a reference to the member a binding edits, so the same call gives an edit its starting
// text and receives its changes. OllamaModel, and any value outside the listed cases, falls
// through to ollamaModel after the switch, which also gives every path a return.
QString &boundValue(ChatProviderFields &fields, ChatProviderField::Binding binding)
{
    switch (binding) {
    case ChatProviderField::Binding::MLXModel:
        return fields.mlxModel;
    case ChatProviderField::Binding::OpenRouterModel:
        return fields.openrouterModel;
    case ChatProviderField::Binding::OllamaURL:
        return fields.ollamaURL;
    case ChatProviderField::Binding::OllamaModel:
        break;
    }
    return fields.ollamaModel;
}

// Object name for each binding's edit, with the same fall-through to the Ollama model name.
const char *fieldName(ChatProviderField::Binding binding)
{
    switch (binding) {
    case ChatProviderField::Binding::MLXModel:
        return "mlxModelField";
    case ChatProviderField::Binding::OpenRouterModel:
        return "openrouterModelField";
    case ChatProviderField::Binding::OllamaURL:
        return "ollamaURLField";
    case ChatProviderField::Binding::OllamaModel:
        break;
    }
    return "ollamaModelField";
}

} // namespace

ChatLLMPane::ChatLLMPane(SettingsViewModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("chatLLMPane"));
    GroupBox *box = GroupBox::filling(this);
    QVBoxLayout *layout = box->content();
    layout->addWidget(TextStyle::headline(QStringLiteral("Chat LLM Provider"), box));
    QLabel *about = TextStyle::caption(QStringLiteral("The Palettor uses an LLM to understand your requests, "
                                                      "refine prompts, and decide when to generate images."),
        box);
    about->setWordWrap(true);
    layout->addWidget(about);

    m_picker = new SegmentedPicker(QStringLiteral("Provider"), box);
    m_picker->setObjectName(QStringLiteral("llmProviderPicker"));
    // The picker talks to the model only; the pane redraws when the model signals back, not when
    // the picker changes.
    connect(m_picker, &SegmentedPicker::activated, &m_model, &SettingsViewModel::setLLMProvider);
    layout->addWidget(m_picker);

    m_fields = new QWidget(box);
    m_fieldsLayout = new QVBoxLayout(m_fields);
    m_fieldsLayout->setContentsMargins(0, 0, 0, 0);
    m_fieldsLayout->setSpacing(6);
    layout->addWidget(m_fields);

    QWidget *offline
        = captionWithIcon(QStringLiteral("info.circle.fill"), offlinePalettorNote(), QColor(), box);
    offline->setObjectName(QStringLiteral("offlinePalettorNote"));
    layout->addWidget(offline);

    layout->addWidget(TextStyle::divider(box));
    auto *apply = new QPushButton(QStringLiteral("Apply"), box);
    apply->setObjectName(QStringLiteral("applyLLMSettings"));
    apply->setToolTip(QStringLiteral("Save and apply LLM provider settings"));
    makeProminent(apply);
    connect(apply, &QPushButton::clicked, &m_model, [this] { m_model.applyLLMSettings(); });
    layout->addWidget(apply, 0, Qt::AlignLeft);

    // Connected before the first update, so later changes to choices or provider rebuild the pane
    // too.
    connect(&m_model, &SettingsViewModel::choicesChanged, this, &ChatLLMPane::updateChoices);
    connect(&m_model, &SettingsViewModel::llmProviderChanged, this, &ChatLLMPane::updateFields);
    updateChoices();
}

void ChatLLMPane::updateChoices()
{
    QList<SegmentedPicker::Option> options;
    for (const ChatProviderChoice &choice : m_model.chatProviderChoices())
        options.append({ choice.identifier, choice.label });
    m_picker->setOptions(options);
    updateFields();
}

void ChatLLMPane::updateFields()
{
    const QString identifier = m_model.chatProvider().provider;
    // Keeps the picker showing the model's provider even when the change did not come from the
    // picker.
    m_picker->setCurrentValue(identifier);
    // Old rows are removed before the lookup, so a provider that is no longer offered leaves the
    // area empty rather than stale.
    removeAll(m_fieldsLayout);
    const ChatProviderChoice *choice = nullptr;
    // The current provider counts only if the model currently offers it; its details come from
    // chatProviderChoice. If nothing matches, choice stays null and the area is hidden.
    for (const ChatProviderChoice &offered : m_model.chatProviderChoices()) {
        if (offered.identifier == identifier)
            choice = chatProviderChoice(identifier);
    }
    // Also hidden for an offered provider with neither fields nor caption, so the layout shows no
    // empty gap.
    m_fields->setVisible(choice && (!choice->fields.isEmpty() || !choice->caption.isEmpty()));
    if (!choice)
        return;
    for (const ChatProviderField &field : choice->fields) {
        auto *edit = new QLineEdit(boundValue(m_model.editChatProvider(), field.binding), m_fields);
        edit->setObjectName(QLatin1String(fieldName(field.binding)));
        edit->setPlaceholderText(field.label);
        edit->setToolTip(field.toolTip);
        edit->setAccessibleName(field.label);
        // The binding is copied out because field belongs to the choice's list; the lambda keeps
        // only this small value.
        const ChatProviderField::Binding binding = field.binding;
        connect(edit, &QLineEdit::textEdited, &m_model,
            [this, binding](const QString &text) { boundValue(m_model.editChatProvider(), binding) = text; });
        m_fieldsLayout->addWidget(edit);
    }
    if (!choice->caption.isEmpty()) {
        QLabel *caption = TextStyle::caption(choice->caption, m_fields);
        caption->setObjectName(QStringLiteral("providerCaption"));
        caption->setWordWrap(true);
        m_fieldsLayout->addWidget(caption);
    }
}
