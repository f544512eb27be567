/*
 * Walks a PNG's chunks after the signature and returns the first text stored under the keyword. It
 * reads only text chunks and seeks past every other chunk and each 4-byte checksum. Each header
 * gives a big-endian length and a four-letter type; zTXt data and compressed iTXt data are
 * inflated before decoding. The scan stops at IEND, at a short read or failed seek, or at the end
 * of the file.
 */
#include "generate/PngTextChunk.h"

#include <QFile>
#include <QStringDecoder>
#include <QtEndian>

namespace {

constexpr char signature[] = "\x89PNG\r\n\x1a\n";
// Text longer than this is not a generation's settings; its chunk is skipped unread.
constexpr quint32 longestText = 1 << 20;

QByteArray inflated(const QByteArray &compressed)
{
    // qUncompress wants the size up front; a guess is enough, it grows its buffer as needed.
    QByteArray framed(4, Qt::Uninitialized);
    // qUncompress reads a 4-byte big-endian expected size before the zlib stream. For example, 100
    // compressed bytes give a hint of 400, capped at the 1 MiB limit.
    qToBigEndian(quint32(qMin<qsizetype>(compressed.size() * 4, longestText)), framed.data());
    return qUncompress(framed + compressed);
}

QString latin1Text(const QByteArray &bytes)
{
    // Pure ASCII goes straight to Latin-1, which reads it the same way. Only bytes with the high
    // bit set trigger a strict UTF-8 attempt, which falls back to Latin-1 on any decode error.
    bool wide = false;
    for (char byte : bytes)
        wide = wide || (byte & 0x80);
    if (wide) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8(bytes);
        if (!utf8.hasError())
            return decoded;
    }
    return QString::fromLatin1(bytes);
}

// The text of one chunk's data when it is under the keyword.
std::optional<QString> textOf(const QByteArray &type, const QByteArray &data, const QByteArray &keyword)
{
    const qsizetype end = data.indexOf('\0');
    if (end < 0 || data.left(end) != keyword)
        return std::nullopt;
    const QByteArray rest = data.mid(end + 1);
    if (type == "tEXt")
        return latin1Text(rest);
    if (type == "zTXt") {
        // The compression-method byte after the keyword must be 0, the only method this code
        // inflates.
        if (rest.isEmpty() || rest[0] != 0)
            return std::nullopt;
        const QByteArray text = inflated(rest.mid(1));
        return text.isNull() ? std::nullopt : std::optional<QString>(latin1Text(text));
    }
    // iTXt: compression flag and method, language tag, translated keyword, then UTF-8.
    if (rest.size() < 2)
        return std::nullopt;
    const bool compressed = rest[0] != 0;
    // The language tag starts after the two flag bytes and ends at the next NUL; the translated
    // keyword ends at the NUL after that.
    const qsizetype language = rest.indexOf('\0', 2);
    const qsizetype translated = language < 0 ? -1 : rest.indexOf('\0', language + 1);
    if (translated < 0)
        return std::nullopt;
    QByteArray text = rest.mid(translated + 1);
    if (compressed) {
        text = inflated(text);
        if (text.isNull())
            return std::nullopt;
    }
    return QString::fromUtf8(text);
}

} // namespace

std::optional<QString> pngTextChunk(const QString &path, const QByteArray &keyword)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.read(8) != QByteArray(signature, 8))
        return std::nullopt;
    while (!file.atEnd()) {
        const QByteArray header = file.read(8);
        if (header.size() != 8)
            return std::nullopt;
        const quint32 length = qFromBigEndian<quint32>(header.constData());
        const QByteArray type = header.mid(4);
        if (type == "IEND")
            return std::nullopt;
        const bool text = type == "tEXt" || type == "zTXt" || type == "iTXt";
        // Text chunks over the size limit take the seek branch and are skipped like any other
        // chunk.
        if (text && length <= longestText) {
            const QByteArray data = file.read(length);
            if (data.size() != qsizetype(length))
                return std::nullopt;
            if (std::optional<QString> found = textOf(type, data, keyword))
                return found;
            file.skip(4); // the checksum
        } else if (!file.seek(file.pos() + qint64(length) + 4)) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}
