#pragma once

#include "backend/ArtworkItem.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

// The app-wide notifications. Menus, desktop actions, the image importer and the screens reach
// each other only through these signals; the shell owns the single instance.
class AppNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // "switchTab" carries its tab as an untyped object: only an integer that names one of the
    // four tabs selects it; anything else (a string, nothing, an out-of-range number) is ignored.
    static std::optional<int> tabIndexFrom(const QVariant &object);

signals:
    void openSettings();
    void switchTab(const QVariant &object);
    void galleryDidRefresh(const QList<ArtworkItem> &items); // after every full gallery refresh
    void openImageAsSource(const QString &path);
    // Fill the Generate form from the generation settings stored in this image file.
    void reuseSettings(const QString &imagePath);
    // Show this image full size: its gallery preview when it is a gallery item, else a viewer.
    void openArtwork(const QString &imagePath);
};
