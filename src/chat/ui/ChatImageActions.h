#pragma once

#include <QObject>
#include <QString>

#include <functional>

class AppNotifier;
class ImageCache;
class QImage;
class QMenu;
class QWidget;

// What a picture in the conversation offers, as any artwork does: open it full size, use it as
// the Generate screen's source or reuse its settings there, copy it, show it in the file manager
// and export a copy. Screens are reached through the app-wide notifications.
class ChatImageActions : public QObject {
    Q_OBJECT

public:
    ChatImageActions(AppNotifier &notifier, ImageCache &cache, QWidget &screen);

    // The context menu of one image; it deletes itself when closed.
    QMenu *menu(const QString &path);

    void open(const QString &path);
    void useAsSource(const QString &path);
    void reuseSettings(const QString &path);
    void copyImage(const QString &path);
    void reveal(const QString &path);
    void exportImage(const QString &path);

signals:
    // An export could not be written (or the image read), with the text for the alert.
    void exportFailed(const QString &error);

private:
    // Runs `use` with the whole image once the cache has decoded it off the main thread, or
    // `failed` with the reason it could not be read.
    void withImage(const QString &path, std::function<void(const QImage &)> use,
        std::function<void(const QString &)> failed);

    AppNotifier &m_notifier;
    ImageCache &m_cache;
    QWidget &m_screen;
};
