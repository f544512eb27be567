/*
 * Builds the About block as a centred column: the logo, the name, the tagline, a studio line, the
 * running version and, when any donation address is set, a support row. The addresses come from
 * Links, which by default reads them from BuildConfig. An empty address drops its link, and with
 * both donation addresses empty the support heading and row are never added. The version text is
 * read from the UpdateChecker once, during construction, and nothing here updates it afterwards.
 */
#include "settings/ui/AboutBlock.h"

#include "kit/Icons.h"
#include "kit/TextStyles.h"
#include "kit/Theme.h"
#include "settings/UpdateChecker.h"
#include "settings/ui/SettingsWidgets.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "BuildConfig.h"

using namespace CommonWidgets;
using namespace SettingsWidgets;

namespace {

// Logo side in logical pixels; both the label's fixed size and the size the SVG is rendered at
// derive from it.
constexpr int logoSide = 80;

// Renders the SVG at device resolution, then tags the pixmap with that ratio so it paints at
// logoSide logical pixels and stays sharp: at a ratio of 2 the reader produces a 160×160 image
// shown in an 80×80 label.
QLabel *logo(QWidget *parent)
{
    auto *label = new QLabel(parent);
    // The ratio comes from the parent, so parent must be non-null here.
    const qreal dpr = parent->devicePixelRatioF();
    QImageReader reader(QStringLiteral(":/logo.svg"));
    // Setting the scaled size on the reader rasterises the vector image at the target size instead
    // of stretching a small bitmap.
    reader.setScaledSize(QSize(logoSide, logoSide) * dpr);
    QPixmap pixmap = QPixmap::fromImage(reader.read());
    pixmap.setDevicePixelRatio(dpr);
    label->setPixmap(pixmap);
    label->setFixedSize(logoSide, logoSide);
    // The effect is parented to the label, so it is destroyed with it.
    auto *shadow = new QGraphicsDropShadowEffect(label);
    shadow->setColor(Theme::withOpacity(Theme::studioPurple(), 0.3));
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 4);
    label->setGraphicsEffect(shadow);
    return label;
}

// Sets WindowText, the role QLabel draws its text with, and returns the same label so the call can
// wrap a constructor inline.
QLabel *coloured(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace

AboutBlock::Links AboutBlock::Links::fromBuild()
{
    return { QString::fromUtf8(BuildConfig::studioSiteURL), QString::fromUtf8(BuildConfig::buyMeACoffeeURL),
        QString::fromUtf8(BuildConfig::gitHubSponsorsURL) };
}

// The default Links argument is evaluated on each construction, so tests can pass their own
// addresses while normal use takes the build's.
AboutBlock::AboutBlock(UpdateChecker &checker, QWidget *parent, Links links) : QWidget(parent)
{
    setObjectName(QStringLiteral("aboutBlock"));
    GroupBox *box = GroupBox::filling(this);
    QVBoxLayout *layout = box->content();
    layout->setSpacing(6);
    layout->setContentsMargins(16, 20, 16, 20);
    layout->addWidget(logo(box), 0, Qt::AlignHCenter);
    layout->addSpacing(6);
    layout->addWidget(
        TextStyle::label(QStringLiteral("Pictavia"), TextStyle::Role::Title, box), 0, Qt::AlignHCenter);
    layout->addWidget(
        coloured(TextStyle::caption(QStringLiteral("AI artwork for the Zorbel music ecosystem"), box, false),
            Theme::studioMagenta()),
        0, Qt::AlignHCenter);
    QLabel *featuring
        = TextStyle::label(QStringLiteral("featuring The Palettor"), TextStyle::Role::Caption2, box);
    TextStyle::makeSecondary(featuring);
    layout->addWidget(featuring, 0, Qt::AlignHCenter);

    auto *studio = new QHBoxLayout;
    studio->setSpacing(4);
    studio->addStretch(1);
    // One flag decides both the trailing bullet and the link, so "Part of Zorbel's Studio" never
    // ends in a bullet with nothing after it.
    const bool hasSite = !links.studioSite.isEmpty();
    QLabel *partOf = TextStyle::caption(
        hasSite ? QStringLiteral("Part of Zorbel's Studio  •") : QStringLiteral("Part of Zorbel's Studio"),
        box);
    partOf->setObjectName(QStringLiteral("partOfStudio"));
    studio->addWidget(partOf);
    if (hasSite) {
        const QUrl site(links.studioSite);
        // The link shows only the host part of the configured address, while clicking opens the
        // full address.
        QToolButton *link = linkButton(site.host(), site, box);
        link->setObjectName(QStringLiteral("studioSiteLink"));
        link->setFont(TextStyle::font(TextStyle::Role::Caption, font()));
        studio->addWidget(link);
    }
    studio->addStretch(1);
    layout->addLayout(studio);

    QLabel *version
        = TextStyle::label(QStringLiteral("v") + checker.currentVersion(), TextStyle::Role::Caption2, box);
    version->setObjectName(QStringLiteral("aboutVersion"));
    TextStyle::makeSecondary(version);
    layout->addWidget(version, 0, Qt::AlignHCenter);

    // Everything below is support-only; anything meant for every build has to be added above this
    // return.
    if (links.buyMeACoffee.isEmpty() && links.gitHubSponsors.isEmpty())
        return;
    layout->addSpacing(8);
    QLabel *support = TextStyle::caption(QStringLiteral("Support Development"), box, false);
    QFont bold = support->font();
    bold.setBold(true);
    support->setFont(bold);
    layout->addWidget(support, 0, Qt::AlignHCenter);
    auto *donations = new QHBoxLayout;
    donations->setSpacing(16);
    donations->addStretch(1);
    // Captures by reference; it is only called within this constructor, while box and donations
    // are still in scope.
    const auto addDonation
        = [&](const QString &address, const QString &iconName, const QString &text, const char *name) {
              // A missing address skips just that link, so with one address set a single link sits
              // centred between the two stretches.
              if (address.isEmpty())
                  return;
              QToolButton *link = linkButton(text, QUrl(address), box);
              link->setObjectName(QLatin1String(name));
              link->setIcon(Icons::icon(iconName, Theme::studioPurple()));
              link->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
              link->setFont(TextStyle::font(TextStyle::Role::Caption, font()));
              donations->addWidget(link);
          };
    addDonation(links.buyMeACoffee, QStringLiteral("cup.and.saucer.fill"), QStringLiteral("Buy Me a Coffee"),
        "buyMeACoffee");
    addDonation(links.gitHubSponsors, QStringLiteral("heart.fill"), QStringLiteral("GitHub Sponsors"),
        "gitHubSponsors");
    donations->addStretch(1);
    layout->addLayout(donations);
}
