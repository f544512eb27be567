/*
 * Builds the first page: a painted logo tile, a bold title, a fixed-width description, a caption
 * line and Get Started, which calls the flow's getStarted and takes focus for the page. The logo
 * draws its own shadow and rounded clip in paintEvent, so it needs no graphics effect.
 */
#include "onboarding/ui/WelcomeStep.h"

#include "kit/TextStyles.h"
#include "kit/Theme.h"
#include "onboarding/OnboardingFlow.h"
#include "onboarding/ui/StepParts.h"

#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// With shadowReach on each side, the logo widget is 120 + 2 × 12 = 144 px square.
constexpr int logoSize = 120;
constexpr int shadowReach = 12;

// The logo with rounded corners over a soft purple shadow. Painted, not a graphics effect, so the
// step's fade can run over it.
class Logo : public QWidget {
public:
    explicit Logo(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(logoSize + 2 * shadowReach, logoSize + 2 * shadowReach);
        setAccessibleName(QStringLiteral("Pictavia"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF tile(shadowReach, shadowReach, logoSize, logoSize);
        // Corners are 22% of the side: 120 × 0.22 = 26.4 px.
        const qreal radius = logoSize * 0.22;
        // The shadow: rings that fade outwards, a little lower than the tile.
        painter.setPen(Qt::NoPen);
        // Six rings at reach 12, 10, 8, 6, 4 and 2 are drawn from the largest inwards. Their
        // layers overlap, so the shadow is densest near the tile. Opacity grows inwards, from 0 at
        // reach 12 to 0.3 × (1 − 2/12) / 3 ≈ 0.083 at reach 2.
        for (int ring = shadowReach; ring > 0; ring -= 2) {
            const qreal opacity = 0.3 * (1.0 - qreal(ring) / shadowReach) / 3;
            painter.setBrush(Theme::withOpacity(Theme::studioPurple(), opacity));
            painter.drawRoundedRect(
                tile.adjusted(-ring, -ring + 4, ring, ring + 4), radius + ring, radius + ring);
        }
        QPainterPath clip;
        clip.addRoundedRect(tile, radius, radius);
        // Clips the image to the rounded tile so its square corners are cut away.
        painter.setClipPath(clip);
        // Asks for the pixmap at the widget's device pixel ratio so the logo stays sharp on
        // high-density screens.
        painter.drawPixmap(tile.toRect(),
            QIcon(QStringLiteral(":/logo.svg")).pixmap(QSize(logoSize, logoSize), devicePixelRatioF()));
    }
};

} // namespace

WelcomeStep::WelcomeStep(OnboardingFlow &flow, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 8, 40, 28);
    layout->setSpacing(10);
    layout->addStretch();
    layout->addWidget(new Logo(this), 0, Qt::AlignHCenter);

    QLabel *title = TextStyle::label(QStringLiteral("Welcome to Pictavia"), TextStyle::Role::Title, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    layout->addWidget(new StepParts::CentredText(
                          QStringLiteral("Create stunning AI-generated artwork for your music — album "
                                         "covers, track art, and artist profiles powered by local AI on "
                                         "your computer."),
                          380, this),
        0, Qt::AlignHCenter);
    layout->addWidget(
        StepParts::centredCaption(
            QStringLiteral("Part of Zorbel's Studio — alongside Zorbel's Versel and Zorbel's Tonaro"), 440,
            this),
        0, Qt::AlignHCenter);
    layout->addSpacing(10);

    QPushButton *start = StepParts::prominentButton(QStringLiteral("Get Started"), this);
    start->setObjectName(QStringLiteral("getStartedButton"));
    connect(start, &QPushButton::clicked, &flow, &OnboardingFlow::getStarted);
    layout->addWidget(start, 0, Qt::AlignHCenter);
    layout->addStretch();
    setFocusProxy(start);
}
