/*
 * Turns a chat image's path into actions: a context menu whose items each call one member with
 * that path, and members that either forward the path through the app notifier's signals or act on
 * the decoded image. Copy and export share withImage. It serves a picture the cache already holds,
 * reports one that failed, and otherwise waits for the cache's answer for that path at size 0
 * before calling back. Export errors, including an unreadable image, leave through exportFailed,
 * while copy reports through toasts.
 */
#include "chat/ui/ChatImageActions.h"

#include "imaging/ImageCache.h"
#include "kit/Icons.h"
#include "kit/ImageExportPanel.h"
#include "kit/ImageTransfer.h"
#include "platform/DesktopFiles.h"
#include "shell/AppNotifier.h"
#include "shell/Tabs.h"
#include "shell/ToastManager.h"

#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QWidget>

// Parenting to the screen ties this object's lifetime to that widget; the notifier and cache are
// held by reference, so they must outlive it.
ChatImageActions::ChatImageActions(AppNotifier &notifier, ImageCache &cache, QWidget &screen)
    : QObject(&screen), m_notifier(notifier), m_cache(cache), m_screen(screen)
{
}

QMenu *ChatImageActions::menu(const QString &path)
{
    auto *menu = new QMenu(&m_screen);
    menu->setObjectName(QStringLiteral("imageMenu"));
    // With WA_DeleteOnClose the menu frees itself once closed, so each call builds a fresh menu
    // and the caller only has to show it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Each item's lambda captures the path by value, so the action still has it after menu()
    // returns; an empty icon name gives an item without an icon.
    const auto add = [&](const char *name, const QString &title, const QString &icon, const QString &tip,
                         void (ChatImageActions::*action)(const QString &)) {
        QAction *item
            = icon.isEmpty() ? menu->addAction(title) : menu->addAction(Icons::paletteIcon(icon), title);
        item->setObjectName(QLatin1String(name));
        item->setToolTip(tip);
        // Using this as the connection's context drops the connection if this object is destroyed
        // while the menu is still open.
        connect(item, &QAction::triggered, this, [this, action, path] { (this->*action)(path); });
    };
    add("openImageAction", tr("Open"), QStringLiteral("arrow.up.left.and.arrow.down.right"),
        tr("Show the image full size"), &ChatImageActions::open);
    menu->addSeparator();
    add("useAsSourceAction", tr("Use as Source"), QStringLiteral("photo.on.rectangle.angled"),
        tr("Use this image as the starting point for img2img generation"), &ChatImageActions::useAsSource);
    add("reuseSettingsAction", tr("Reuse Settings"), QStringLiteral("arrow.clockwise"),
        tr("Fill the Generate form with the settings of this image"), &ChatImageActions::reuseSettings);
    menu->addSeparator();
    add("copyImageAction", tr("Copy Image"), QStringLiteral("doc.on.doc"), tr("Copy image to clipboard"),
        &ChatImageActions::copyImage);
    add("revealImageAction", tr("Reveal in File Manager"), QStringLiteral("folder"),
        tr("Open the folder containing this image"), &ChatImageActions::reveal);
    add("exportImageAction", tr("Export..."), QStringLiteral("square.and.arrow.up"),
        tr("Save a copy to a custom location"), &ChatImageActions::exportImage);
    // Menus do not show their actions' tool tips unless this is set.
    menu->setToolTipsVisible(true);
    return menu;
}

void ChatImageActions::open(const QString &path)
{
    emit m_notifier.openArtwork(path);
}

void ChatImageActions::useAsSource(const QString &path)
{
    emit m_notifier.openImageAsSource(path);
    // The image is announced before the tab switch, so listeners connected directly have it before
    // Generate is shown.
    emit m_notifier.switchTab(int(Tabs::Generate));
}

void ChatImageActions::reuseSettings(const QString &path)
{
    emit m_notifier.reuseSettings(path);
    emit m_notifier.switchTab(int(Tabs::Generate));
}

void ChatImageActions::copyImage(const QString &path)
{
    // Reads the image first because the clipboard gets both the pixels and the file path.
    withImage(
        path,
        [path](const QImage &image) {
            copyImageAndFile(image, path);
            ToastManager::shared().show(tr("Copied to clipboard"), ToastStyle::Success);
        },
        [](const QString &error) { ToastManager::shared().show(error, ToastStyle::Error); });
}

void ChatImageActions::reveal(const QString &path)
{
    revealInFileManager(path);
}

void ChatImageActions::exportImage(const QString &path)
{
    withImage(
        path,
        [this, path](const QImage &image) {
            // The export panel answers later; the QPointer turns an answer that arrives after this
            // object is gone into a no-op instead of an emit on a deleted object. An empty
            // optional means success and emits nothing.
            QPointer<ChatImageActions> self(this);
            exportImageWithFormatPanel(&m_screen, image, QFileInfo(path).completeBaseName(),
                [self](const std::optional<QString> &error) {
                    if (self && error)
                        emit self->exportFailed(*error);
                });
        },
        [this](const QString &error) { emit exportFailed(error); });
}

void ChatImageActions::withImage(
    const QString &path, std::function<void(const QImage &)> use, std::function<void(const QString &)> failed)
{
    // Built once, up front, so the immediate failure path and the waiting failure lambda give the
    // same text.
    const QString unreadable = tr("The image %1 could not be read.").arg(path);
    // The lookup and both waiters below use size 0, so answers for other sizes of the same path
    // are ignored.
    const Picture now = m_cache.picture({ path, 0 }, false);
    if (now.state == Picture::State::Ready) {
        use(now.image);
        return;
    }
    if (now.state == Picture::State::Failed) {
        failed(unreadable);
        return;
    }
    // One answer for this path, then the connections go.
    auto *waiter = new QObject(this);
    connect(&m_cache, &ImageCache::imageReady, waiter,
        [this, waiter, path, use](const QString &ready, double size) {
            if (ready != path || size != 0)
                return;
            waiter->deleteLater();
            // The ready signal carries no image, so the decoded one is read back from the cache.
            use(m_cache.cachedImage(path));
        });
    connect(&m_cache, &ImageCache::imageFailed, waiter,
        [waiter, path, failed, unreadable](const QString &failedPath, double size) {
            if (failedPath != path || size != 0)
                return;
            waiter->deleteLater();
            failed(unreadable);
        });
    // Requested only after both connections exist, so an answer the cache emits during this call
    // is still caught.
    m_cache.requestImage(path);
}
