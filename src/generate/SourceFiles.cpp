/*
 * Decides by file suffix which paths the Generate form accepts, and builds the open dialog's
 * filter from the image formats Qt can read on this system.
 */
#include "generate/SourceFiles.h"

#include <QFileInfo>
#include <QImageReader>

bool isAcceptedSourceImage(const QString &path)
{
    static const QStringList accepted{ QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
        QStringLiteral("tiff"), QStringLiteral("heic"), QStringLiteral("webp") };
    // The suffix is whatever follows the last dot, so "photo.PNG" is accepted and a name without a
    // dot gives an empty suffix and is rejected.
    return accepted.contains(QFileInfo(path).suffix().toLower());
}

QString sourceImageDialogFilter()
{
    // HEIC only where an image plugin reads it: Qt and Pillow on a stock Linux desktop do not.
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    const bool heic = readable.contains("heic") || readable.contains("heif");
    return heic ? QStringLiteral("Images (*.png *.jpg *.jpeg *.tiff *.tif *.heic)")
                : QStringLiteral("Images (*.png *.jpg *.jpeg *.tiff *.tif)");
}

QStringList withLoRAFiles(QStringList current, const QStringList &chosen)
{
    for (const QString &path : chosen) {
        // Paths appended earlier in this loop are in current, so duplicates within chosen are
        // skipped too.
        if (QFileInfo(path).suffix() != QLatin1String("safetensors") || current.contains(path))
            continue;
        current.append(path);
    }
    return current;
}
