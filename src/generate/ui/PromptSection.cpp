/*
 * Builds the prompt column: a header with the title, "(required)", a templates menu and Refine,
 * then a growing prompt editor and a negative prompt editor. Each edit writes the editor's whole
 * text into the form. Form changes and the backend's isThinkingChanged run update, which writes
 * the text back through setTextIfChanged so the cursor stays put, and enables Refine from
 * canRefine. The templates menu is rebuilt on templatesChanged, and choosing an entry emits
 * templateChosen. fitHeader hides "(required)" when the header cannot fit it, both on resize and
 * after the templates button appears or disappears.
 */
#include "generate/ui/PromptSection.h"

#include "backend/BackendViewModel.h"
#include "generate/GenerateSession.h"
#include "generate/ui/FormWidgets.h"
#include "generate/ui/GrowingTextEdit.h"
#include "kit/Icons.h"
#include "kit/TextStyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The prompt sits on a faint rounded field; the negative prompt is a plain field in a rounded border.
QString fieldStyle(const QPalette &palette, bool bordered)
{
    // The secondary text colour at 8% opacity gives the faint fill of the unbordered field.
    QColor fill = TextStyle::secondary(palette);
    fill.setAlphaF(0.08f);
    const QColor background = bordered ? palette.color(QPalette::Base) : fill;
    const QString border = bordered ? QStringLiteral("1px solid %1").arg(palette.color(QPalette::Mid).name())
                                    : QStringLiteral("none");
    return QStringLiteral("QPlainTextEdit { background: %1; border: %2; border-radius: 7px; padding: 3px; }")
        .arg(background.name(QColor::HexArgb), border);
}

} // namespace

PromptSection::PromptSection(GenerateSession &session, QWidget *parent) : QWidget(parent), m_session(session)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    auto *header = new QHBoxLayout;
    header->setSpacing(4);
    m_title = TextStyle::headline(QStringLiteral("Prompt"), this);
    header->addWidget(m_title);
    // Left out, rather than cut short, when the column is at its narrowest.
    m_required = TextStyle::caption(QStringLiteral("(required)"), this);
    // With an ignored policy the layout reserves no width for the label; fitHeader alone decides
    // whether it shows.
    m_required->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    header->addWidget(m_required);
    header->addStretch(1);

    m_templates = new QToolButton(this);
    m_templates->setObjectName(QStringLiteral("templatesMenu"));
    m_templates->setText(QStringLiteral("Templates"));
    m_templates->setIcon(Icons::paletteIcon(QStringLiteral("doc.text")));
    m_templates->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_templates->setPopupMode(QToolButton::InstantPopup);
    m_templates->setAutoRaise(true);
    // The column is narrow: the menu is known by its icon and title, without the arrow.
    m_templates->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    m_templates->setAccessibleName(QStringLiteral("Choose a prompt template"));
    m_templates->setToolTip(QStringLiteral("Choose a prompt template to fill in"));
    // The menu starts empty and the button hidden; the constructor does not call
    // rebuildTemplateMenu, so both wait for templatesChanged.
    m_templates->setMenu(new QMenu(m_templates));
    m_templates->hide();
    header->addWidget(m_templates);

    m_refine = FormWidgets::smallButton(QStringLiteral("Refine"), this);
    m_refine->setObjectName(QStringLiteral("refineButton"));
    m_refine->setToolTip(
        QStringLiteral("Use the LLM to enhance your rough idea into a detailed image generation prompt"));
    header->addWidget(m_refine);
    layout->addLayout(header);

    // The prompt grows from 4 to 8 lines and takes Return; the negative prompt grows from 2 to 4
    // and does not.
    m_prompt = new GrowingTextEdit(4, 8, true, this);
    m_prompt->setObjectName(QStringLiteral("promptEditor"));
    m_prompt->setAccessibleName(QStringLiteral("Prompt"));
    m_prompt->setToolTip(QStringLiteral(
        "Describe the image you want to create. Be specific about style, colors, composition, and mood."));
    m_prompt->setStyleSheet(fieldStyle(palette(), false));
    layout->addWidget(m_prompt);
    layout->addWidget(FormWidgets::wrappedCaption(
        QStringLiteral("Describe the image you want to create. Be specific about style, mood, composition, "
                       "and subject matter."),
        this));

    auto *negativeHeader = new QHBoxLayout;
    negativeHeader->setSpacing(4);
    QLabel *negativeTitle
        = TextStyle::label(QStringLiteral("Negative Prompt"), TextStyle::Role::Subheadline, this);
    negativeHeader->addWidget(negativeTitle);
    auto *help = new QLabel(this);
    help->setPixmap(Icons::pixmap(
        QStringLiteral("questionmark.circle"), TextStyle::secondary(palette()), 14, devicePixelRatioF()));
    help->setToolTip(QStringLiteral("Describe what you don't want in the image"));
    negativeHeader->addWidget(help);
    negativeHeader->addStretch(1);
    layout->addSpacing(4);
    layout->addLayout(negativeHeader);

    m_negative = new GrowingTextEdit(2, 4, false, this);
    m_negative->setObjectName(QStringLiteral("negativePromptEditor"));
    m_negative->setAccessibleName(QStringLiteral("Negative Prompt"));
    m_negative->setPlaceholderText(QStringLiteral("Things to avoid..."));
    m_negative->setToolTip(QStringLiteral(
        "Describe elements, styles, or artifacts you want to exclude from the generated image"));
    m_negative->setStyleSheet(fieldStyle(palette(), true));
    layout->addWidget(m_negative);

    GenerationForm &form = m_session.form();
    // Every keystroke sends the editor's full plain text to the form.
    connect(m_prompt, &QPlainTextEdit::textChanged, this,
        [this, &form] { form.setPrompt(m_prompt->toPlainText()); });
    connect(m_negative, &QPlainTextEdit::textChanged, this,
        [this, &form] { form.setNegativePrompt(m_negative->toPlainText()); });
    connect(m_refine, &QPushButton::clicked, this, [this] { m_session.refinePrompt(); });
    connect(&form, &GenerationForm::changed, this, &PromptSection::update);
    // Refine's enabled state depends on the backend as well, so isThinkingChanged also runs
    // update.
    connect(&m_session.backend(), &BackendViewModel::isThinkingChanged, this, &PromptSection::update);
    connect(&m_session.templates(), &PromptTemplates::templatesChanged, this,
        &PromptSection::rebuildTemplateMenu);
    update();
}

void PromptSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitHeader();
}

void PromptSection::fitHeader()
{
    // The sum is the title, the "(required)" hint, Refine's minimum width and three 4-pixel gaps
    // at the header spacing. For example 60 + 70 + 80 + 12 = 222, so at width 200 the label hides.
    int needed
        = m_title->sizeHint().width() + m_required->sizeHint().width() + m_refine->minimumWidth() + 3 * 4;
    // isVisibleTo asks about the button's own shown state within this widget, so the answer holds
    // even while the section itself is hidden.
    if (m_templates->isVisibleTo(this))
        needed += m_templates->sizeHint().width();
    m_required->setVisible(width() >= needed);
}

void PromptSection::update()
{
    const GenerationSettings &settings = m_session.form().settings();
    // setTextIfChanged leaves the editor alone when the text already matches, so each keystroke
    // echoed back by the form does not move the cursor.
    m_prompt->setTextIfChanged(settings.prompt);
    m_negative->setTextIfChanged(settings.negativePrompt);
    m_refine->setEnabled(m_session.canRefine());
}

void PromptSection::rebuildTemplateMenu()
{
    QMenu *menu = m_templates->menu();
    menu->clear();
    const QList<PromptTemplate> &templates = m_session.templates().templates();
    // Each group from templateMenuSections becomes a titled section followed by its entries.
    for (const TemplateMenuSection &section : templateMenuSections(templates)) {
        menu->addSection(section.title);
        for (const PromptTemplate &entry : section.templates) {
            QAction *action = menu->addAction(entry.menuTitle());
            // entry is captured by value, so the action emits its own copy even after the template
            // list is replaced.
            connect(action, &QAction::triggered, this, [this, entry] { emit templateChosen(entry); });
        }
    }
    // The button shows only when templates exist; its width changes the header's needs, so the
    // header is refitted next.
    m_templates->setVisible(!templates.isEmpty());
    fitHeader();
}
