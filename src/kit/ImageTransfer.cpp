/*
 * Puts images on the clipboard and drags them out of a widget. For the clipboard, the file's mime
 * data also gets the image. For a drag, PngCopyMimeData advertises only a URI list and writes a
 * PNG copy the first time a drop target retrieves that format. It then reuses that copy, or that
 * failure, for every later request. dragImageFile wraps a path in that data and passes it to
 * dragImageData, which runs the blocking drag.
 */
#include "kit/ImageTransfer.h"

#include "backend/Log.h"
#include "imaging/PngCopy.h"
#include "platform/DesktopFiles.h"

#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <QPixmap>
#include <QUrl>
#include <QWidget>

namespace {

const QString uriList = QStringLiteral("text/uri-list");

} // namespace

void copyImageAndFile(const QImage &image, const QString &path)
{
    QMimeData *data = copiedFileMimeData(path);
    // The picture goes into the same mime object as the file, so one clipboard entry carries both.
    data->setImageData(image);
    QGuiApplication::clipboard()->setMimeData(data);
}

PngCopyMimeData::PngCopyMimeData(QString sourcePath, QString copyFolder)
    : m_source(std::move(sourcePath)),
      m_folder(copyFolder.isEmpty() ? PngCopy::folder() : std::move(copyFolder))
{
}

QStringList PngCopyMimeData::formats() const
{
    return { uriList };
}

bool PngCopyMimeData::hasFormat(const QString &mimeType) const
{
    return mimeType == uriList;
}

QVariant PngCopyMimeData::retrieveData(const QString &mimeType, QMetaType type) const
{
    if (mimeType != uriList)
        return {};
    // m_tried makes the write happen at most once per drag, even after a failure, so repeated
    // requests neither retry nor log again.
    if (!m_tried) {
        m_tried = true;
        const auto written = PngCopy::write(m_source, m_folder);
        if (const auto *copy = std::get_if<PngCopy::Written>(&written))
            m_copyPath = copy->path;
        else
            appLog(QStringLiteral("[Drag] no PNG copy of ") + m_source + QStringLiteral(": ")
                + std::get<PngCopy::Failed>(written).reason);
    }
    if (m_copyPath.isEmpty())
        return {};
    const QUrl url = QUrl::fromLocalFile(m_copyPath);
    // A byte-array request gets the text/uri-list wire form (the encoded URL ending in CRLF); any
    // other type gets the URL in a list.
    if (type.id() == QMetaType::QByteArray)
        return url.toEncoded() + "\r\n";
    return QVariantList{ url };
}

void dragImageFile(QWidget *source, const QString &path, const QPixmap &thumbnail)
{
    dragImageData(source, new PngCopyMimeData(path), thumbnail);
}

void dragImageData(QWidget *source, QMimeData *data, const QPixmap &thumbnail)
{
    auto *drag = new QDrag(source);
    drag->setMimeData(data);
    if (!thumbnail.isNull()) {
        drag->setPixmap(thumbnail);
        // The hot spot is the pixmap's centre in logical pixels: a 200x200 pixmap at ratio 2 gives
        // (100,100)/2 = (50,50).
        drag->setHotSpot(
            QPoint(thumbnail.width() / 2, thumbnail.height() / 2) / thumbnail.devicePixelRatio());
    }
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}
