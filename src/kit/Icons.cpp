/*
 * Tints resource SVGs by replacing currentColor in their text, then rasterises them through Qt's
 * SVG image reader. Two caches sit in front: raw bytes per name, kept for the process's life, and
 * finished pixmaps in QPixmapCache keyed by name, colour and pixel size. icon and paletteIcon
 * build QIcons from pixmap at four sizes and two ratios.
 */
#include "kit/Icons.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QPalette>
#include <QPixmapCache>

namespace {

QByteArray svgSource(const QString &name)
{
    static QHash<QString, QByteArray> sources;
    auto it = sources.find(name);
    if (it == sources.end()) {
        QFile file(QStringLiteral(":/icons/%1.svg").arg(name));
        // A missing file is stored as empty bytes, so it is not read again; it renders as a
        // transparent square below.
        it = sources.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return *it;
}

} // namespace

QPixmap Icons::pixmap(const QString &name, const QColor &colour, int logicalSize, qreal devicePixelRatio)
{
    // 16 logical pixels at ratio 1.5 give 24; the result is never below 1.
    const int pixels = qMax(1, qRound(logicalSize * devicePixelRatio));
    // The colour goes in with its alpha, so two tints differing only in opacity get separate
    // entries.
    const QString key
        = QStringLiteral("pictavia-icon:%1:%2:%3").arg(name, colour.name(QColor::HexArgb)).arg(pixels);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;

    QByteArray svg = svgSource(name);
    // currentColor takes only the RGB part; any alpha becomes an opacity attribute on the root,
    // e.g. alpha 128 gives opacity="0.502".
    svg.replace("currentColor", colour.name(QColor::HexRgb).toLatin1());
    if (colour.alpha() < 255) {
        const QByteArray opacity = QByteArray::number(colour.alphaF(), 'f', 3);
        svg.replace("<svg ", "<svg opacity=\"" + opacity + "\" ");
    }
    QBuffer buffer(&svg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "svg");
    reader.setScaledSize(QSize(pixels, pixels));
    QPixmap result = QPixmap::fromImage(reader.read());
    // A failed render yields a transparent square of the asked size instead of a null pixmap.
    if (result.isNull()) {
        result = QPixmap(pixels, pixels);
        result.fill(Qt::transparent);
    }
    result.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, result);
    return result;
}

QIcon Icons::icon(const QString &name, const QColor &colour)
{
    QIcon result;
    for (int size : { 16, 20, 24, 32 }) {
        result.addPixmap(pixmap(name, colour, size, 1.0));
        result.addPixmap(pixmap(name, colour, size, 2.0));
    }
    return result;
}

QIcon Icons::paletteIcon(const QString &name)
{
    // The palette is read once per call, so icons built earlier keep the colours of that moment.
    const QPalette palette = QApplication::palette();
    QIcon result;
    for (int size : { 16, 20, 24, 32 }) {
        for (qreal dpr : { 1.0, 2.0 }) {
            result.addPixmap(pixmap(name, palette.color(QPalette::ButtonText), size, dpr), QIcon::Normal);
            result.addPixmap(pixmap(name, palette.color(QPalette::Highlight), size, dpr), QIcon::Selected);
            result.addPixmap(pixmap(name, palette.color(QPalette::Disabled, QPalette::ButtonText), size, dpr),
                QIcon::Disabled);
        }
    }
    return result;
}
