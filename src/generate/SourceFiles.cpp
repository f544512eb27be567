#include "generate/SourceFiles.h"

#include <QFileInfo>

bool isAcceptedSourceImage(const QString &path)
{
    static const QStringList accepted{ QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
        QStringLiteral("tiff"), QStringLiteral("heic"), QStringLiteral("webp") };
    return accepted.contains(QFileInfo(path).suffix().toLower());
}

QString sourceImageDialogFilter()
{
    return QStringLiteral("Images (*.png *.jpg *.jpeg *.tiff *.tif *.heic)");
}

QStringList withLoRAFiles(QStringList current, const QStringList &chosen)
{
    for (const QString &path : chosen) {
        if (QFileInfo(path).suffix() != QLatin1String("safetensors") || current.contains(path))
            continue;
        current.append(path);
    }
    return current;
}
