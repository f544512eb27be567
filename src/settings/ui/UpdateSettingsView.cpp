/*
 * Builds the Updates section once and keeps every changing part in step through a single refresh
 * method that reads the checker afresh. refresh runs at construction, on each checker change
 * signal, whenever the pane is shown, and every 30 seconds while it stays shown, so the
 * last-checked age keeps moving. User actions only call the checker (check, download, startup
 * toggle), and the checker's change signals bring the display up to date.
 */
#include "settings/ui/UpdateSettingsView.h"

#include "kit/TextStyles.h"
#include "settings/RelativeAge.h"
#include "settings/UpdateChecker.h"
#include "settings/ui/SettingsWidgets.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace CommonWidgets;
using namespace SettingsWidgets;

UpdateSettingsView::UpdateSettingsView(UpdateChecker &checker, QWidget *parent)
    : QWidget(parent), m_checker(checker)
{
    setObjectName(QStringLiteral("updatesPane"));
    GroupBox *box = GroupBox::filling(this);
    QVBoxLayout *layout = box->content();

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(
        icon(QStringLiteral("arrow.triangle.2.circlepath"), palette().color(QPalette::WindowText), 18, box));
    header->addWidget(TextStyle::headline(QStringLiteral("Software Updates"), box));
    header->addStretch(1);
    layout->addLayout(header);

    auto *row = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *current = new QLabel(QStringLiteral("Current Version: ") + m_checker.currentVersion(), box);
    current->setObjectName(QStringLiteral("currentVersion"));
    texts->addWidget(current);
    m_lastChecked = TextStyle::caption(QString(), box);
    m_lastChecked->setObjectName(QStringLiteral("lastChecked"));
    texts->addWidget(m_lastChecked);
    row->addLayout(texts, 1);
    m_spinner = new QProgressBar(box);
    // A range of 0 to 0 makes the bar an indeterminate busy indicator rather than a measure.
    m_spinner->setRange(0, 0);
    m_spinner->setFixedSize(40, 6);
    m_spinner->setTextVisible(false);
    m_spinner->setAccessibleName(QStringLiteral("Checking for updates"));
    row->addWidget(m_spinner, 0, Qt::AlignVCenter);
    m_checkNow = new QPushButton(QStringLiteral("Check Now"), box);
    m_checkNow->setObjectName(QStringLiteral("checkNow"));
    m_checkNow->setToolTip(QStringLiteral("Check the update feed now"));
    // The checker is the context, so the button stops acting if the checker is destroyed.
    connect(m_checkNow, &QPushButton::clicked, &m_checker, [this] { m_checker.checkForUpdates(); });
    row->addWidget(m_checkNow, 0, Qt::AlignVCenter);
    layout->addLayout(row);

    m_noFeed
        = TextStyle::caption(QStringLiteral("This build of Pictavia has no update feed address, so it does "
                                            "not check for updates."),
            box);
    m_noFeed->setObjectName(QStringLiteral("noUpdateFeed"));
    m_noFeed->setWordWrap(true);
    layout->addWidget(m_noFeed);

    m_autoCheck = new QCheckBox(QStringLiteral("Check for updates on startup"), box);
    m_autoCheck->setObjectName(QStringLiteral("autoCheckOnStartup"));
    // Toggling writes the setting straight to the checker; refresh sets the box back from the
    // checker without echoing.
    connect(m_autoCheck, &QCheckBox::toggled, &m_checker, &UpdateChecker::setAutoCheckOnStartup);
    layout->addWidget(m_autoCheck);

    // The offer row is built once and only shown or hidden by refresh, never rebuilt; only its
    // text changes.
    m_offer = new QWidget(box);
    m_offer->setObjectName(QStringLiteral("updateOffer"));
    auto *offer = new QVBoxLayout(m_offer);
    offer->setContentsMargins(0, 0, 0, 0);
    offer->addWidget(TextStyle::divider(m_offer));
    auto *offerRow = new QHBoxLayout;
    offerRow->setSpacing(8);
    offerRow->addWidget(icon(QStringLiteral("exclamationmark.circle.fill"), blue(), 16, m_offer));
    m_offerText = new QLabel(m_offer);
    m_offerText->setObjectName(QStringLiteral("updateOfferText"));
    QPalette palette = m_offerText->palette();
    palette.setColor(QPalette::WindowText, blue());
    m_offerText->setPalette(palette);
    offerRow->addWidget(m_offerText, 1);
    auto *download = new QPushButton(QStringLiteral("Download"), m_offer);
    download->setObjectName(QStringLiteral("downloadUpdate"));
    download->setToolTip(QStringLiteral("Open the download page in your browser"));
    makeProminent(download);
    connect(download, &QPushButton::clicked, &m_checker, &UpdateChecker::downloadUpdate);
    offerRow->addWidget(download);
    offer->addLayout(offerRow);
    layout->addWidget(m_offer);

    // 30000 ms, so the relative age is at most half a minute stale while shown.
    m_clock.setInterval(30000);
    connect(&m_clock, &QTimer::timeout, this, &UpdateSettingsView::refresh);
    connect(&m_checker, &UpdateChecker::isCheckingChanged, this, &UpdateSettingsView::refresh);
    connect(&m_checker, &UpdateChecker::lastCheckedChanged, this, &UpdateSettingsView::refresh);
    connect(&m_checker, &UpdateChecker::updateAvailableChanged, this, &UpdateSettingsView::refresh);
    connect(&m_checker, &UpdateChecker::latestVersionChanged, this, &UpdateSettingsView::refresh);
    connect(&m_checker, &UpdateChecker::autoCheckOnStartupChanged, this, &UpdateSettingsView::refresh);
    refresh();
}

void UpdateSettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Refreshing on show catches up on time passed while hidden, since the clock does not run
    // then.
    refresh();
    m_clock.start();
}

void UpdateSettingsView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_clock.stop();
}

void UpdateSettingsView::refresh()
{
    const std::optional<QDateTime> &last = m_checker.lastChecked();
    m_lastChecked->setText(last
            ? QStringLiteral("Last checked: %1 ago").arg(relativeAge(last->secsTo(m_checker.now())))
            : QStringLiteral("Never checked for updates"));
    m_spinner->setVisible(m_checker.isChecking());
    // While a check runs the spinner replaces Check Now; without a feed the button stays visible
    // but disabled, with the explanation shown.
    m_checkNow->setVisible(!m_checker.isChecking());
    m_checkNow->setEnabled(m_checker.hasFeed());
    m_noFeed->setVisible(!m_checker.hasFeed());
    // Blocking the box's signals keeps setChecked from emitting toggled and writing the same value
    // back to the checker.
    const QSignalBlocker quiet(m_autoCheck);
    m_autoCheck->setChecked(m_checker.autoCheckOnStartup());
    // Both are required: updateAvailable alone never shows the offer, and this check guards the
    // latestVersion dereference below.
    const bool offered = m_checker.updateAvailable() && m_checker.latestVersion();
    m_offer->setVisible(offered);
    if (offered)
        m_offerText->setText(
            QStringLiteral("Version %1 is available!").arg(m_checker.latestVersion()->version));
}
