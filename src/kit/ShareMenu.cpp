/*
 * Builds a Share menu whose three actions all act on one image path: open it in the default
 * application, start an e-mail with it attached, or put the file on the clipboard. Each action
 * captures the path by value, so the menu stays usable after the caller's string is gone.
 */
#include "kit/ShareMenu.h"

#include "platform/DesktopFiles.h"
#include "shell/ToastManager.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QUrl>

QMenu *createShareMenu(const QString &imagePath, QWidget *parent)
{
    auto *menu = new QMenu(QStringLiteral("Share"), parent);
    menu->setObjectName(QStringLiteral("shareMenu"));

    menu->addAction(QStringLiteral("Open With Default App"), menu, [imagePath] {
        // Made absolute so a relative path still yields a valid file URL.
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(imagePath).absoluteFilePath()));
    });
    // The result arrives after the menu has closed; toasts belong to the application.
    menu->addAction(QStringLiteral("Email…"), menu, [imagePath] {
        composeEmailWithAttachment(imagePath, [](const std::optional<QString> &error) {
            // Only a failure shows a toast, using the error text the callback supplies.
            if (error)
                ToastManager::shared().show(*error, ToastStyle::Error, ToastManager::plainDuration);
        });
    });
    menu->addAction(QStringLiteral("Copy File"), menu, [imagePath] {
        // The clipboard takes ownership of the mime data, so it is created fresh on each copy.
        QGuiApplication::clipboard()->setMimeData(copiedFileMimeData(imagePath));
        ToastManager::shared().show(
            QStringLiteral("Copied to clipboard"), ToastStyle::Success, ToastManager::plainDuration);
    });
    return menu;
}
