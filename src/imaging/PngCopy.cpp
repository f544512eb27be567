/*
 * Puts a PNG copy of an image file into a fresh, uniquely named subfolder of a private directory,
 * so copies sharing a base name never collide. A PNG source is copied byte for byte and then set
 * to owner read-write. Any other format is decoded and written as PNG. Each failure returns a
 * reason.
 */
#include "imaging/PngCopy.h"

#include "platform/PrivateDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace PngCopy {

QString folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/drag");
}

std::variant<Written, Failed> write(const QString &sourcePath, const QString &into)
{
    if (const QString problem = PrivateDirectory::ensure(into); !problem.isEmpty())
        return Failed{ problem };
    QTemporaryDir holder(into + QStringLiteral("/copy-XXXXXX"));
    if (!holder.isValid())
        return Failed{ holder.errorString() };
    // Without this the folder would be deleted when holder goes out of scope, before any receiver
    // could read the copy.
    holder.setAutoRemove(false); // the receiver reads the file after the drop
    const QString target
        = holder.path() + u'/' + QFileInfo(sourcePath).completeBaseName() + QStringLiteral(".png");

    QImageReader reader(sourcePath);
    if (reader.format() == "png") {
        if (!QFile::copy(sourcePath, target))
            return Failed{ QStringLiteral("cannot copy %1").arg(sourcePath) };
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return Written{ target };
    }
    const QImage image = reader.read();
    if (image.isNull())
        return Failed{ reader.errorString() };
    QImageWriter writer(target, "png");
    if (!writer.write(image))
        return Failed{ writer.errorString() };
    return Written{ target };
}

} // namespace PngCopy
