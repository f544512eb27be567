/*
 * Builds the provider-choice page from the flow's list of providers: one option button per
 * provider, a password field for a key with a caption, an offline note, and Skip and Continue.
 * Clicking an option tells the flow. The flow then emits providerChanged, and update works out
 * each option's selected state, whether the key block shows, and whether Continue is enabled, all
 * from the flow, so the page keeps no selection of its own. Every edit in the key field goes
 * straight to the flow.
 */
#include "onboarding/ui/ProviderStep.h"

#include "kit/CommonWidgets.h"
#include "kit/TextStyles.h"
#include "kit/Theme.h"
#include "onboarding/OnboardingFlow.h"
#include "onboarding/ui/ProviderOptionButton.h"
#include "onboarding/ui/StepParts.h"
#include "settings/SettingsChoices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One width shared by the option buttons, the intro text and the offline note, so they line up in
// a single column; the key field is narrower.
constexpr int optionsWidth = 380;
constexpr int keyWidth = 340;

// A caption row with plain text, a link button and more plain text; the stretches on both sides
// centre the three pieces as one line.
QWidget *keyCaption(QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();
    layout->addWidget(TextStyle::caption(QStringLiteral("Get a key at "), row));
    QToolButton *site = CommonWidgets::linkButton(
        QStringLiteral("openrouter.ai/keys"), QUrl(QStringLiteral("https://openrouter.ai/keys")), row);
    site->setObjectName(QStringLiteral("openRouterSite"));
    // Gives the link the caption font so it matches the text beside it.
    site->setFont(TextStyle::font(TextStyle::Role::Caption, site->font()));
    layout->addWidget(site);
    layout->addWidget(TextStyle::caption(QStringLiteral(" — most models have free tiers"), row));
    layout->addStretch();
    return row;
}

} // namespace

ProviderStep::ProviderStep(OnboardingFlow &flow, QWidget *parent) : QWidget(parent), m_flow(flow)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 4, 40, 20);
    layout->setSpacing(8);
    layout->addStretch();
    StepParts::addHeader(layout, QStringLiteral("brain.head.profile"), 40, Theme::studioPurple(),
        QStringLiteral("Chat LLM Provider"), this);
    QLabel *intro = new StepParts::CentredText(
        QStringLiteral("The AI artist uses a language model to understand your creative ideas."),
        optionsWidth, this);
    TextStyle::makeSecondary(intro);
    layout->addWidget(intro, 0, Qt::AlignHCenter);
    layout->addSpacing(2);

    for (const OnboardingProvider &provider : flow.providers()) {
        auto *option = new ProviderOptionButton(provider, this);
        option->setFixedWidth(optionsWidth);
        // The id is captured by value, so each lambda keeps its own provider's id after the loop
        // moves on.
        connect(option, &QPushButton::clicked, this, [this, id = provider.identifier] {
            m_flow.selectProvider(id);
            // needsKey is read after selectProvider, so it reflects the choice just made; m_key is
            // assigned further down but only used on a click, after the constructor has finished.
            if (m_flow.needsKey()) // the key is what comes next
                m_key->setFocus(Qt::OtherFocusReason);
        });
        layout->addWidget(option, 0, Qt::AlignHCenter);
        m_options.append(option);
    }

    m_keyBlock = new QWidget(this);
    auto *keyLayout = new QVBoxLayout(m_keyBlock);
    keyLayout->setContentsMargins(0, 2, 0, 0);
    keyLayout->setSpacing(3);
    m_key = new QLineEdit(m_keyBlock);
    m_key->setObjectName(QStringLiteral("openRouterKeyField"));
    m_key->setEchoMode(QLineEdit::Password);
    m_key->setPlaceholderText(QStringLiteral("OpenRouter API Key"));
    m_key->setAccessibleName(QStringLiteral("OpenRouter API Key"));
    m_key->setFixedWidth(keyWidth);
    // Each keystroke is pushed to the flow; this page never reads the field back.
    connect(m_key, &QLineEdit::textChanged, &flow, &OnboardingFlow::setOpenRouterKey);
    keyLayout->addWidget(m_key, 0, Qt::AlignHCenter);
    keyLayout->addWidget(keyCaption(m_keyBlock));
    layout->addWidget(m_keyBlock);

    QWidget *offline = CommonWidgets::captionWithIcon(
        QStringLiteral("info.circle.fill"), offlinePalettorNote(), QColor(), this);
    offline->setObjectName(QStringLiteral("offlinePalettorNote"));
    offline->setFixedWidth(optionsWidth);
    layout->addWidget(offline, 0, Qt::AlignHCenter);
    layout->addSpacing(4);

    QPushButton *skip = nullptr;
    StepParts::addSkipAndContinue(layout, this, &skip, &m_continue);
    connect(skip, &QPushButton::clicked, &flow, &OnboardingFlow::skip);
    connect(m_continue, &QPushButton::clicked, &flow, &OnboardingFlow::continueWithProvider);
    layout->addStretch();

    connect(&flow, &OnboardingFlow::providerChanged, this, &ProviderStep::update);
    // Runs once directly so the page is right before any providerChanged arrives.
    update();
    // With no providers there is no option to take focus, so no focus proxy is set.
    if (!m_options.isEmpty())
        setFocusProxy(m_options.first());
}

void ProviderStep::update()
{
    // An option is selected only when its id equals the flow's selection; if the selection matches
    // no id, none is shown selected.
    for (ProviderOptionButton *option : m_options)
        option->setSelected(option->identifier() == m_flow.selectedProvider());
    m_keyBlock->setVisible(m_flow.needsKey());
    m_continue->setEnabled(m_flow.canContinueProvider());
}
