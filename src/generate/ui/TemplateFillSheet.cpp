/*
 * Builds a fixed-width sheet for the template currently selected in PromptTemplates. It shows a
 * title, an optional description, one line edit per placeholder, and Cancel and Apply buttons.
 * Each edit is written straight through to the template store. Cancel emits finished at once.
 * Apply awaits templates.apply() in a coroutine, emits promptApplied when a prompt comes back, and
 * then emits finished.
 */
#include "generate/ui/TemplateFillSheet.h"

#include "generate/PromptTemplates.h"
#include "generate/ui/FormWidgets.h"
#include "kit/TextStyles.h"
#include "kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TemplateFillSheet::TemplateFillSheet(PromptTemplates &templates, QWidget *parent)
    : QWidget(parent), m_templates(templates)
{
    setObjectName(QStringLiteral("templateFillSheet"));
    setFixedWidth(400);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);

    // With no selection, the sheet is built from a default-constructed template.
    const PromptTemplate entry = templates.selected().value_or(PromptTemplate());
    QLabel *title = TextStyle::headline(entry.sheetTitle(), this);
    title->setObjectName(QStringLiteral("templateTitle"));
    title->setWordWrap(true);
    layout->addWidget(title);
    if (!entry.description.isEmpty()) {
        QLabel *description = TextStyle::caption(entry.description, this);
        description->setObjectName(QStringLiteral("templateDescription"));
        description->setWordWrap(true);
        layout->addWidget(description);
    }

    for (const QString &placeholder : entry.placeholders) {
        auto *group = new QVBoxLayout;
        group->setSpacing(4);
        QLabel *label = TextStyle::label(placeholderLabel(placeholder), TextStyle::Role::Subheadline, this);
        group->addWidget(label);
        // Each field starts from the value the store already holds for its placeholder.
        auto *field = new QLineEdit(templates.value(placeholder), this);
        field->setObjectName(QStringLiteral("templateField_") + placeholder);
        field->setAccessibleName(placeholder);
        // With a buddy, the label's mnemonic moves focus to its field.
        label->setBuddy(field);
        // textEdited fires only for user input, so setting the initial text does not write back
        // into the store.
        connect(field, &QLineEdit::textEdited, this,
            [this, placeholder](const QString &text) { m_templates.setValue(placeholder, text); });
        group->addWidget(field);
        layout->addLayout(group);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("templateCancelButton"));
    // Kept from becoming the default on focus, so Enter keeps triggering Apply.
    cancel->setAutoDefault(false);
    buttons->addWidget(cancel);
    auto *apply = new QPushButton(QStringLiteral("Apply"), this);
    apply->setObjectName(QStringLiteral("templateApplyButton"));
    apply->setAccessibleName(QStringLiteral("Apply template to prompt"));
    apply->setDefault(true);
    FormWidgets::fill(apply, Theme::studioPurple());
    buttons->addWidget(apply);
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &TemplateFillSheet::finished);
    connect(apply, &QPushButton::clicked, this, &TemplateFillSheet::apply);
}

void TemplateFillSheet::apply()
{
    // Later clicks while the first apply is awaited are ignored. The flag is never cleared, so the
    // sheet applies at most once.
    if (m_applying)
        return;
    m_applying = true;
    // The QPointer detects whether the sheet was deleted during the await. The store is captured
    // by reference and must outlive the coroutine.
    [](QPointer<TemplateFillSheet> self, PromptTemplates &templates) -> QCoro::Task<> {
        const std::optional<QString> prompt = co_await templates.apply();
        // If the sheet is gone, nothing is emitted.
        if (!self)
            co_return;
        // An empty optional means no prompt was produced. finished still follows, as the header
        // describes.
        if (prompt)
            emit self->promptApplied(*prompt);
        emit self->finished();
    }(this, m_templates);
}
