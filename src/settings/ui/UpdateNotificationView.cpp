/*
 * Builds the update sheet once from the checker's state at construction: icon and title, a red
 * notice for a mandatory update, the offered version with its release notes when the checker has
 * one, and a button row. Whether the update is mandatory is read a single time and decides both
 * the buttons and whether Download closes the sheet; later changes in the checker do not rebuild
 * it. The sheet never closes itself, it only emits finished or quitRequested for its owner to act
 * on.
 */
#include "settings/ui/UpdateNotificationView.h"

#include "kit/TextStyles.h"
#include "settings/UpdateChecker.h"
#include "settings/ui/SettingsWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace CommonWidgets;
using namespace SettingsWidgets;

UpdateNotificationView::UpdateNotificationView(UpdateChecker &checker, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("updateNotification"));
    setFixedWidth(sheetWidth);
    const bool mandatory = checker.requiresMandatoryUpdate();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(12);
    layout->addWidget(icon(QStringLiteral("arrow.down.circle.fill"), blue(), 48, this), 0, Qt::AlignHCenter);
    QLabel *title = TextStyle::label(QStringLiteral("Update Available"), TextStyle::Role::Title3, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    if (mandatory) {
        QLabel *required = TextStyle::caption(
            QStringLiteral("A required update must be installed to continue using this app."), this, false);
        required->setObjectName(QStringLiteral("mandatoryNotice"));
        QPalette palette = required->palette();
        palette.setColor(QPalette::WindowText, red());
        required->setPalette(palette);
        required->setWordWrap(true);
        required->setAlignment(Qt::AlignHCenter);
        layout->addWidget(required);
    }
    // Version and notes are left out entirely when the checker has no latest version, leaving just
    // the title and buttons.
    if (const std::optional<VersionInfo> &latest = checker.latestVersion()) {
        QLabel *version = new QLabel(QStringLiteral("Version ") + latest->version, this);
        version->setObjectName(QStringLiteral("offeredVersion"));
        TextStyle::makeSecondary(version);
        layout->addWidget(version, 0, Qt::AlignHCenter);
        layout->addWidget(TextStyle::headline(QStringLiteral("What's New:"), this));
        auto *notes = new QPlainTextEdit(latest->releaseNotes, this);
        notes->setObjectName(QStringLiteral("releaseNotes"));
        notes->setReadOnly(true);
        notes->setFixedHeight(150);
        notes->setAccessibleName(QStringLiteral("Release notes"));
        layout->addWidget(notes);
    }
    layout->addWidget(TextStyle::divider(this));

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    if (mandatory) {
        auto *quit = new QPushButton(QStringLiteral("Quit App"), this);
        quit->setObjectName(QStringLiteral("quitApp"));
        connect(quit, &QPushButton::clicked, this, &UpdateNotificationView::quitRequested);
        buttons->addWidget(quit);
    } else {
        auto *skip = new QPushButton(QStringLiteral("Skip This Version"), this);
        skip->setObjectName(QStringLiteral("skipVersion"));
        // The lambdas hold the checker by reference, so it must outlive this view.
        connect(skip, &QPushButton::clicked, this, [this, &checker] {
            // The version is skipped before finished is emitted, so an owner closing the sheet
            // sees the checker already updated.
            checker.skipVersion();
            emit finished();
        });
        buttons->addWidget(skip);
        auto *later = new QPushButton(QStringLiteral("Remind Me Later"), this);
        later->setObjectName(QStringLiteral("remindLater"));
        connect(later, &QPushButton::clicked, this, &UpdateNotificationView::finished);
        buttons->addWidget(later);
    }
    buttons->addStretch(1);
    auto *download = new QPushButton(
        mandatory ? QStringLiteral("Download Required Update") : QStringLiteral("Download Update"), this);
    download->setObjectName(QStringLiteral("downloadUpdate"));
    // Download is the default button and, through the focus proxy set below, takes focus whenever
    // the sheet is focused.
    download->setDefault(true);
    makeProminent(download);
    connect(download, &QPushButton::clicked, this, [this, &checker, mandatory] {
        checker.downloadUpdate();
        // A mandatory sheet stays open after Download, so the only way out is still Quit App.
        if (!mandatory)
            emit finished();
    });
    buttons->addWidget(download);
    layout->addLayout(buttons);
    setFocusProxy(download);
}
