/*
 * Turns files, or already decoded images, into images ready for painting, each with a cost for the
 * cache. Whole images, and thumbnails that already fit, are costed by the length of their
 * uncompressed TIFF encoding. That length is measured by writing to a device that only counts
 * bytes. Scaled thumbnails cost width x height x 4 of their target size. Results are converted to
 * RGB32 or premultiplied ARGB32 unless already in one of those formats.
 */
#include "imaging/ImageDecoding.h"

#include <QIODevice>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

namespace {

// Counts what is written to it, so that the TIFF length is known without keeping the bytes.
class CountingDevice : public QIODevice {
public:
    CountingDevice() { open(QIODevice::WriteOnly); }
    qint64 count() const { return m_count; }
    bool isSequential() const override { return false; }
    // Seeking and writing later moves the count to the furthest byte written, as a growing file
    // would; the base seek keeps QIODevice's own position in step.
    bool seek(qint64 position) override
    {
        QIODevice::seek(position);
        m_position = position;
        return true;
    }
    qint64 size() const override { return m_count; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 length) override
    {
        m_position += length;
        // The max stops a rewrite of earlier bytes after a backward seek from shrinking the count.
        m_count = std::max(m_count, m_position);
        return length;
    }

private:
    qint64 m_position = 0;
    qint64 m_count = 0;
};

QImage forPainting(QImage image)
{
    if (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32_Premultiplied)
        return image;
    // Images with alpha become premultiplied ARGB32; the rest become RGB32.
    return image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                   : image.convertToFormat(QImage::Format_RGB32);
}

// The exact scaled size of a thumbnail at most maxSize on either side, and its cost; nullopt
// when the image already fits.
struct ThumbnailTarget {
    QSize size;
    qint64 cost = 0;
};

std::optional<ThumbnailTarget> thumbnailTarget(QSize source, double maxSize)
{
    const double w = source.width(), h = source.height();
    // Example: 4000x3000 with maxSize 256 gives scale min(256/3000, 256/4000) = 0.064, hence
    // 256x192 at a cost of 196608. A zero or invalid dimension gives scale 1, so the image counts
    // as fitting.
    const double scale = (w > 0 && h > 0) ? std::min(maxSize / h, maxSize / w) : 1.0;
    if (scale >= 1)
        return std::nullopt;
    const double scaledW = w * scale, scaledH = h * scale;
    return ThumbnailTarget{
        QSize(std::max(1, int(std::lround(scaledW))), std::max(1, int(std::lround(scaledH)))),
        qint64(scaledW * scaledH * 4),
    };
}

} // namespace

QString thumbnailCacheKey(const QString &path, double maxSize)
{
    QString size = QString::number(maxSize, 'g', QLocale::FloatingPointShortest);
    // The shortest form of 256 is "256", so ".0" is appended to give "thumb:256.0:/path"; 256.5
    // stays "256.5".
    if (!size.contains(u'.') && !size.contains(u'e'))
        size += QStringLiteral(".0");
    return QStringLiteral("thumb:") + size + u':' + path;
}

qint64 tiffByteLength(const QImage &image)
{
    if (image.isNull())
        return 0;
    CountingDevice device;
    QImageWriter writer(&device, "tiff");
    // Without compression the length depends on pixel count and format, not on the image content.
    writer.setCompression(0);
    return writer.write(image) ? device.count() : 0;
}

std::optional<DecodedImage> decodeImage(const QString &path)
{
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    const qint64 cost = tiffByteLength(image);
    return DecodedImage{ forPainting(std::move(image)), cost };
}

std::optional<DecodedImage> decodeThumbnail(const QString &path, double maxSize)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    // An unknown size fails only when the reader cannot read the file at all. Otherwise
    // thumbnailTarget treats the image as fitting, and the whole image is read.
    if (!size.isValid() || size.isEmpty()) {
        if (!reader.canRead())
            return std::nullopt;
    }
    const std::optional<ThumbnailTarget> target = thumbnailTarget(size, maxSize);
    if (!target) {
        QImage image = reader.read();
        if (image.isNull())
            return std::nullopt;
        const qint64 cost = tiffByteLength(image);
        return DecodedImage{ forPainting(std::move(image)), cost };
    }
    // Lets a decoder that can scale while decoding do so.
    reader.setScaledSize(target->size);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // A decoder may return a size other than the one asked for, so the image is rescaled to the
    // exact target its cost was computed for.
    if (image.size() != target->size)
        image = image.scaled(target->size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return DecodedImage{ forPainting(std::move(image)), target->cost };
}

DecodedImage thumbnailOf(const QImage &image, double maxSize)
{
    const std::optional<ThumbnailTarget> target = thumbnailTarget(image.size(), maxSize);
    if (!target)
        return DecodedImage{ forPainting(image), tiffByteLength(image) };
    return DecodedImage{
        forPainting(image.scaled(target->size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)),
        target->cost,
    };
}
