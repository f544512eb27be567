#pragma once

#include "kit/ImageExportPanel.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

class ImageCache;

// Copying and exporting an artwork's image, from the gallery and from its preview. Both wait for
// the image to be decoded off the main thread when the cache does not hold it, and do nothing when
// the file cannot be read.
namespace ArtworkFileActions {

// The image and the file on the clipboard, confirmed with "Copied to clipboard". False when the
// file cannot be read.
QCoro::Task<bool> copy(ImageCache &cache, QString imagePath);

// The shared export panel for the image, proposing "{defaultName}.png"; `done` as for the panel.
// False when the file cannot be read or the parent has closed meanwhile.
QCoro::Task<bool> exportAs(QPointer<QWidget> parent, ImageCache &cache, QString imagePath,
    QString defaultName, ExportCompletion done);

} // namespace ArtworkFileActions
