#pragma once

#include <QObject>
#include <QString>

class AppNotifier;
class GalleryView;
class ImageCache;
class MotionPreference;
class PictaviaApp;

// Shows an artwork full size, whichever screen asked ("openArtwork"): a loaded gallery item opens
// in the gallery's own preview, on the Gallery tab; any other image file in a viewer over the
// window.
class ArtworkOpener : public QObject {
    Q_OBJECT

public:
    ArtworkOpener(PictaviaApp &app, GalleryView &gallery, AppNotifier &notifier, ImageCache &cache,
        const MotionPreference &motion, QObject *parent = nullptr);

    // False when another sheet is already up.
    bool open(const QString &imagePath);

private:
    QString galleryItemWithImage(const QString &imagePath) const;

    PictaviaApp &m_app;
    GalleryView &m_gallery;
    AppNotifier &m_notifier;
    ImageCache &m_cache;
    const MotionPreference &m_motion;
};
