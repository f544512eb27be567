/*
 * Builds the final page: a checklist of three items on a tinted panel, an orange line for a
 * key-save error, an optional image-engine caption, a hint on where to begin, and Start Creating,
 * which calls the flow's finish. The provider and image items are checked once, here. Only the
 * backend item and the error line change later, in update, which runs on connectionChanged and
 * keySaveErrorChanged. The image item's text and the optional caption both come from
 * imageEngineNote for the flow's image backend.
 */
#include "onboarding/ui/ReadyStep.h"

#include "kit/CommonWidgets.h"
#include "kit/Icons.h"
#include "kit/TextStyles.h"
#include "kit/Theme.h"
#include "onboarding/OnboardingFlow.h"
#include "onboarding/ui/StepParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int checklistWidth = 340;
constexpr int captionWidth = 360;
constexpr int markSize = 20;

// A checklist line: a green check mark or an empty circle, then the label in medium weight.
QWidget *checklistItem(const QString &text, QWidget *parent)
{
    // setChecked depends on two things: the mark's object name, and the text label being the
    // item's last QLabel child.
    auto *item = new QWidget(parent);
    auto *layout = new QHBoxLayout(item);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *mark = new QLabel(item);
    mark->setObjectName(QStringLiteral("mark"));
    mark->setFixedSize(markSize, markSize);
    layout->addWidget(mark);
    auto *label = new QLabel(text, item);
    QFont medium = label->font();
    medium.setWeight(QFont::Medium);
    label->setFont(medium);
    label->setWordWrap(true);
    layout->addWidget(label, 1);
    return item;
}

void setChecked(QWidget *item, bool checked)
{
    // The item must come from checklistItem, or there is no child named "mark" to find.
    auto *mark = item->findChild<QLabel *>(QStringLiteral("mark"));
    // Unchecked items draw an empty circle in the palette's secondary text colour, not a dimmed
    // green.
    const QColor colour = checked ? CommonWidgets::green() : TextStyle::secondary(item->palette());
    mark->setPixmap(
        Icons::pixmap(checked ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), colour,
            markSize, item->devicePixelRatioF()));
    // The state is also kept as a dynamic property, so it can be read without looking at the
    // pixmap.
    item->setProperty("checked", checked);
    // last() is the text label because checklistItem adds it after the mark; "Backend connected"
    // is read out as "Backend connected: done" or "Backend connected: not yet".
    const QString text = item->findChildren<QLabel *>().last()->text();
    item->setAccessibleName(text + (checked ? QStringLiteral(": done") : QStringLiteral(": not yet")));
}

} // namespace

ReadyStep::ReadyStep(OnboardingFlow &flow, QWidget *parent) : QWidget(parent), m_flow(flow)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 8, 40, 24);
    layout->setSpacing(10);
    layout->addStretch();
    StepParts::addHeader(layout, QStringLiteral("checkmark.seal.fill"), 48, CommonWidgets::green(),
        QStringLiteral("You're All Set!"), this);

    // The panel is filled with the surface colour at 40% opacity.
    auto *panel = new StepParts::Panel(Theme::withOpacity(Theme::studioSurface(), 0.4), this);
    panel->setObjectName(QStringLiteral("checklist"));
    panel->setFixedWidth(checklistWidth);
    auto *items = new QVBoxLayout(panel);
    items->setContentsMargins(16, 12, 16, 12);
    items->setSpacing(8);
    m_backendItem = checklistItem(QStringLiteral("Backend connected"), panel);
    m_backendItem->setObjectName(QStringLiteral("backendItem"));
    items->addWidget(m_backendItem);
    QWidget *provider = checklistItem(QStringLiteral("LLM provider configured"), panel);
    provider->setObjectName(QStringLiteral("providerItem"));
    // This item is checked whatever the flow's provider state is.
    setChecked(provider, true);
    items->addWidget(provider);
    const ImageEngineNote engine = imageEngineNote(flow.imageBackend());
    QWidget *image = checklistItem(engine.checklistItem, panel);
    image->setObjectName(QStringLiteral("imageItem"));
    setChecked(image, true);
    items->addWidget(image);
    layout->addWidget(panel, 0, Qt::AlignHCenter);

    // Starts empty; update sets the text and shows it only while the flow reports an error.
    m_keyError = StepParts::centredCaption(QString(), captionWidth, this);
    m_keyError->setObjectName(QStringLiteral("keySaveError"));
    QPalette orange = m_keyError->palette();
    orange.setColor(QPalette::WindowText, CommonWidgets::orange());
    m_keyError->setPalette(orange);
    layout->addWidget(m_keyError, 0, Qt::AlignHCenter);

    // The caption is added only when the note has one, so an empty caption takes no space.
    if (!engine.caption.isEmpty()) {
        QLabel *engineCaption = StepParts::centredCaption(engine.caption, captionWidth, this);
        engineCaption->setObjectName(QStringLiteral("imageEngineCaption"));
        layout->addWidget(engineCaption, 0, Qt::AlignHCenter);
    }
    QLabel *start = StepParts::centredCaption(
        QStringLiteral("Start with <b>The Palettor</b> tab to brainstorm ideas, or jump "
                       "straight to <b>Generate</b>."),
        captionWidth, this);
    // Rich text, so the two tab names render in bold.
    start->setTextFormat(Qt::RichText);
    layout->addWidget(start, 0, Qt::AlignHCenter);
    layout->addSpacing(6);

    QPushButton *finish = StepParts::prominentButton(QStringLiteral("Start Creating"), this);
    finish->setObjectName(QStringLiteral("startCreatingButton"));
    connect(finish, &QPushButton::clicked, &flow, &OnboardingFlow::finish);
    layout->addWidget(finish, 0, Qt::AlignHCenter);
    layout->addStretch();
    // Focus entering the page lands on Start Creating.
    setFocusProxy(finish);

    connect(&flow, &OnboardingFlow::connectionChanged, this, &ReadyStep::update);
    connect(&flow, &OnboardingFlow::keySaveErrorChanged, this, &ReadyStep::update);
    update();
}

void ReadyStep::update()
{
    setChecked(m_backendItem, m_flow.isConnected());
    m_keyError->setText(m_flow.keySaveError());
    // Hidden when empty, so a blank label leaves no gap in the layout.
    m_keyError->setVisible(!m_flow.keySaveError().isEmpty());
}
