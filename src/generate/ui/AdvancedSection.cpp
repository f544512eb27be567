/*
 * Builds the Advanced section's steps and seed fields and keeps them in step with the form both
 * ways: user edits go straight to the form, and the form's changed signal rewrites a field only
 * when its value differs from the settings.
 */
#include "generate/ui/AdvancedSection.h"

#include "generate/GenerateSession.h"
#include "generate/ui/FormWidgets.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

AdvancedSection::AdvancedSection(GenerateSession &session, QWidget *parent)
    : QWidget(parent), m_session(session)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(FormWidgets::wrappedCaption(
        QStringLiteral("Steps control quality vs speed. Seed lets you recreate the same image."), this));

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Steps:"), this));
    m_steps = new QLineEdit(this);
    m_steps->setObjectName(QStringLiteral("stepsField"));
    m_steps->setFixedWidth(60);
    m_steps->setPlaceholderText(QStringLiteral("Auto"));
    // Only digits up to 999999 can be typed; a blank field is still allowed and means the model's
    // default.
    m_steps->setValidator(new QIntValidator(0, 999999, m_steps));
    m_steps->setToolTip(QStringLiteral(
        "Number of denoising steps. More steps = higher quality but slower. Leave blank for model default."));
    m_steps->setAccessibleName(QStringLiteral("Denoising steps"));
    row->addWidget(m_steps);
    row->addSpacing(6);
    row->addWidget(new QLabel(QStringLiteral("Seed:"), this));
    m_seed = new QLineEdit(this);
    m_seed->setObjectName(QStringLiteral("seedField"));
    m_seed->setFixedWidth(100);
    m_seed->setPlaceholderText(QStringLiteral("Random"));
    m_seed->setToolTip(QStringLiteral("Fixed seed for reproducible results. Leave blank for random."));
    m_seed->setAccessibleName(QStringLiteral("Generation seed"));
    row->addWidget(m_seed);
    row->addStretch(1);
    layout->addLayout(row);

    GenerationForm &form = m_session.form();
    // textEdited fires only for the user's typing, not for setText, so update() writing the field
    // does not loop back into the form.
    connect(m_steps, &QLineEdit::textEdited, this, [&form](const QString &text) {
        bool ok = false;
        const qint64 steps = text.toLongLong(&ok);
        // Blank or unparsable text clears the steps, so the model's default applies.
        form.setSteps(ok ? std::optional<qint64>(steps) : std::nullopt);
    });
    connect(m_seed, &QLineEdit::textEdited, this, [&form](const QString &text) { form.setSeed(text); });
    connect(&form, &GenerationForm::changed, this, &AdvancedSection::update);
    update();
}

void AdvancedSection::update()
{
    const GenerationSettings &settings = m_session.form().settings();
    bool ok = false;
    const qint64 typed = m_steps->text().toLongLong(&ok);
    // Compares parsed values, not text: typing "007" stores 7, and the changed signal that follows
    // does not rewrite the field to "7" or move the cursor mid-edit.
    if ((ok ? std::optional<qint64>(typed) : std::nullopt) != settings.steps)
        m_steps->setText(settings.steps ? QString::number(*settings.steps) : QString());
    // The seed is stored as text, so it is compared as text.
    if (m_seed->text() != settings.seed)
        m_seed->setText(settings.seed);
}
