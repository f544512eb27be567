/*
 * Draws a gallery card or list row into a transparent premultiplied ARGB image at the Look's pixel
 * ratio, using only the item, picture, size, Look and time text it is given. card() fills a
 * rounded shape and draws the picture clipped to that shape and to the image frame. It then adds
 * the favourite and rating badges and, below them, the prompt, the model, and a line with the size
 * and the time. row() puts a rounded thumbnail on the left, the prompt, five stars and a
 * size-and-model line in the middle, and the time with an optional heart on the right. renderKey
 * gathers those inputs into one string so that a drawn image can be reused while none of them
 * changes.
 */
#include "gallery/ui/GalleryTileRendering.h"

#include "kit/TextStyles.h"

#include <QPainter>
#include <QPainterPath>

namespace GalleryTileRendering {

namespace {

// The card's text block is textTop, a body line, lineGap, two caption lines and textBottom;
// textBlockHeight adds them up the same way.
constexpr int textPadding = 8;
constexpr int textTop = 8;
constexpr int textBottom = 10;
constexpr int lineGap = 3;

using TextStyle::secondary;

// The pixel size is the logical size times the ratio, e.g. 220x330 at 1.5 gives 330x495. Setting
// the ratio lets the painter work in logical coordinates.
QImage blank(QSize size, qreal dpr)
{
    QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

// Glyph images come prepared in the Look, indexed by the enum's value, and are only scaled into
// place here.
void drawGlyph(QPainter &painter, const QRect &where, const Look &look, Glyph glyph)
{
    painter.drawImage(QRectF(where), look.glyphs[int(glyph)]);
}

// The centred part of the image with the frame's shape, which scaled covers the frame.
QRectF coveringSource(QSizeF image, QSizeF frame)
{
    // The frame's aspect is fitted inside the image and centred. For example, an image of 256x192
    // in a 220x220 frame takes the 192x192 square starting at x 32.
    const QSizeF source = frame.scaled(image, Qt::KeepAspectRatio);
    return { QPointF((image.width() - source.width()) / 2, (image.height() - source.height()) / 2), source };
}

void drawPicture(QPainter &painter, const QRect &frame, const Picture &picture, const Look &look,
    Glyph placeholder, int iconSide)
{
    const qreal dpr = look.devicePixelRatio;
    if (picture.state == Picture::State::Ready) {
        const QRectF source = coveringSource(picture.image.size(), frame.size());
        // Device pixels per source pixel: a 220 frame at ratio 1 from a 192 source is about 1.15
        // and takes the bilinear path, while a 60 row frame from a 256 source is about 0.23 and
        // takes the averaged path.
        const double factor = frame.width() * dpr / source.width();
        if (factor >= 0.5) {
            // Bilinear filtering is sharp enough down to half size, and far cheaper than an
            // area-averaging scale (thumbnails of 256 go into tiles of 200-280).
            painter.drawImage(QRectF(frame), picture.image, source);
        } else {
            // A whole image into a small frame (list rows): averaged, or it would alias.
            const QImage scaled = picture.image.copy(source.toAlignedRect())
                                      .scaled((QSizeF(frame.size()) * dpr).toSize(), Qt::IgnoreAspectRatio,
                                          Qt::SmoothTransformation);
            painter.drawImage(QRectF(frame), scaled);
        }
        return;
    }
    painter.fillRect(frame, look.surface);
    // Loading and failed pictures both get the surface colour, but only a failed one gets the
    // placeholder glyph.
    if (picture.state != Picture::State::Failed)
        return;
    const QFont small = smallFont(look.font);
    const QFontMetrics metrics(small);
    // A frame with room for it also says so in words.
    const bool words = frame.height() >= iconSide + 2 * metrics.height();
    // The icon alone is centred, or the icon, a 6-point gap and one caption line are centred
    // together. With a caption height of 15, a 28 icon needs a frame of 58 before the words
    // appear.
    const int top = frame.center().y() - (words ? (iconSide + 6 + metrics.height()) / 2 : iconSide / 2);
    const QRect icon(frame.center().x() - iconSide / 2, top, iconSide, iconSide);
    drawGlyph(painter, icon, look, placeholder);
    if (words) {
        painter.setFont(small);
        painter.setPen(secondary(look.palette));
        painter.drawText(QRect(frame.left(), icon.bottom() + 6, frame.width(), metrics.height()),
            Qt::AlignCenter,
            metrics.elidedText(QStringLiteral("Image not available"), Qt::ElideRight, frame.width() - 8));
    }
}

void drawBadges(QPainter &painter, const QRect &image, const ArtworkItem &item, const Look &look)
{
    // Both badges share this translucent black fill with no outline.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 120));
    if (item.favorite) {
        const QRect badge = favoriteBadgeRect(image);
        painter.drawEllipse(badge);
        drawGlyph(painter, badge.adjusted(5, 5, -5, -5), look, Glyph::BadgeHeart);
    }
    if (item.rating > 0) {
        const QRect badge = ratingBadgeRect(image);
        // The rating badge is a pill two badges wide, with its corner radius set to half the badge
        // height.
        painter.drawRoundedRect(badge, badgeSize / 2.0, badgeSize / 2.0);
        // The star sits 7 in and 5 down inside the 24-high badge, and the number fills the space
        // between the star and the badge's right edge.
        const QRect star(badge.left() + 7, badge.top() + 5, 14, 14);
        drawGlyph(painter, star, look, Glyph::BadgeStar);
        QFont bold = smallFont(look.font);
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(Qt::white);
        painter.drawText(
            QRect(star.right() + 3, badge.top(), badge.right() - star.right() - 6, badge.height()),
            Qt::AlignVCenter | Qt::AlignLeft, QString::number(item.rating));
    }
}

QString sizeText(const ArtworkItem &item)
{
    return QStringLiteral("%1x%2").arg(item.width).arg(item.height);
}

} // namespace

QFont smallFont(const QFont &font)
{
    return TextStyle::font(TextStyle::Role::Caption, font);
}

int textBlockHeight(const QFont &font)
{
    const QFontMetrics body(font), small(smallFont(font));
    return textTop + body.height() + lineGap + 2 * small.height() + textBottom;
}

int imageHeight(int cardWidth)
{
    // Widths below 200 get a 200-high frame and widths above 280 a 280-high frame, e.g. 300 gives
    // 280, so the picture is cropped to that shape by coveringSource.
    return std::clamp(cardWidth, 200, 280);
}

int cardHeight(int cardWidth, const QFont &font)
{
    return imageHeight(cardWidth) + textBlockHeight(font);
}

QRect imageRect(const QRect &card)
{
    return { card.left(), card.top(), card.width(), imageHeight(card.width()) };
}

QRect favoriteBadgeRect(const QRect &image)
{
    return { image.left() + 8, image.top() + 8, badgeSize, badgeSize };
}

QRect ratingBadgeRect(const QRect &image)
{
    // The badge is two badges wide, level with the heart, and its last pixel column lies 7 pixels
    // inside the image's right edge.
    return { image.right() - 8 - 2 * badgeSize + 2, image.top() + 8, 2 * badgeSize, badgeSize };
}

QImage card(const ArtworkItem &item, const Picture &picture, QSize size, const Look &look,
    const QString &relativeTime)
{
    QImage pixmap = blank(size, look.devicePixelRatio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect bounds(QPoint(), size);
    QPainterPath shape;
    // One path serves as both the card's background and the picture's clip.
    shape.addRoundedRect(QRectF(bounds), cornerRadius, cornerRadius);
    painter.fillPath(shape, look.palette.color(QPalette::Base));

    const QRect image = imageRect(bounds);
    painter.save();
    painter.setClipPath(shape); // the card's top corners, square where the text begins
    // Intersecting keeps the picture inside both its frame and the rounded top corners.
    painter.setClipRect(image, Qt::IntersectClip);
    drawPicture(painter, image, picture, look, Glyph::TilePlaceholder, placeholderSide);
    painter.restore();
    // The badges are drawn after restore, so they are not clipped.
    drawBadges(painter, image, item, look);

    const int left = textPadding, width = size.width() - 2 * textPadding;
    const QFontMetrics body(look.font);
    const QFont small = smallFont(look.font);
    const QFontMetrics smallMetrics(small);
    // bottom() is inclusive, hence the +1; each line is placed by its ascent from the running y.
    int y = image.bottom() + 1 + textTop;
    painter.setFont(look.font);
    painter.setPen(look.palette.color(QPalette::Text));
    painter.drawText(left, y + body.ascent(), body.elidedText(item.prompt, Qt::ElideRight, width));
    y += body.height() + lineGap;
    painter.setFont(small);
    painter.setPen(secondary(look.palette));
    painter.drawText(
        left, y + smallMetrics.ascent(), smallMetrics.elidedText(item.model, Qt::ElideRight, width));
    y += smallMetrics.height();
    // The size and the relative time share one line, elided together to the text width.
    painter.drawText(left, y + smallMetrics.ascent(),
        smallMetrics.elidedText(
            sizeText(item) + QStringLiteral("  ·  ") + relativeTime, Qt::ElideRight, width));
    return pixmap;
}

QImage row(const ArtworkItem &item, const Picture &picture, QSize size, const Look &look,
    const QString &relativeTime)
{
    QImage pixmap = blank(size, look.devicePixelRatio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    // The row's picture is a 60-point square, 8 points from the left and centred vertically.
    const QRect image(8, (size.height() - listImageSide) / 2, listImageSide, listImageSide);
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(QRectF(image), 8, 8);
    painter.setClipPath(clip);
    drawPicture(painter, image, picture, look, Glyph::RowPlaceholder, rowPlaceholderSide);
    painter.restore();

    const QFontMetrics body(look.font);
    const QFont small = smallFont(look.font);
    const QFontMetrics smallMetrics(small);
    const QString time = relativeTime;
    // The time column is at least 90 points plus 16, so short times leave the middle column's
    // width unchanged; a 40-point time still gives a 106-point column.
    const int trailingWidth = std::max(smallMetrics.horizontalAdvance(time), 90) + 16;
    const int trailingLeft = size.width() - 12 - trailingWidth;
    const int left = image.right() + 1 + 14;
    // The middle column keeps at least 40 points even when the row is too narrow for it.
    const int width = std::max(40, trailingLeft - left - 12);

    // The middle block is the prompt, a 4-point gap, a 14-high star line, another 4-point gap and
    // a caption line, centred as one block.
    const int block = body.height() + 4 + 14 + 4 + smallMetrics.height();
    int y = (size.height() - block) / 2;
    painter.setFont(look.font);
    painter.setPen(look.palette.color(QPalette::Text));
    painter.drawText(left, y + body.ascent(), body.elidedText(item.prompt, Qt::ElideRight, width));
    y += body.height() + 4;
    // Stars are 13 points wide on a 15-point step; a rating of 3 fills the first three, and a
    // rating of 0 leaves all five as outlines.
    for (int n = 1; n <= 5; ++n)
        drawGlyph(painter, QRect(left + (n - 1) * 15, y, rowStarSide, rowStarSide), look,
            n <= item.rating ? Glyph::RowStar : Glyph::RowStarOutline);
    y += 14 + 4;
    painter.setFont(small);
    painter.setPen(secondary(look.palette));
    painter.drawText(left, y + smallMetrics.ascent(),
        smallMetrics.elidedText(
            sizeText(item) + QStringLiteral("  ·  ") + item.model, Qt::ElideRight, width));

    const QRect trailing(trailingLeft, 0, trailingWidth, size.height());
    painter.drawText(trailing, Qt::AlignRight | Qt::AlignVCenter, time);
    if (item.favorite) {
        // The heart sits 8 points left of the right-aligned time text, at 14 points square,
        // centred vertically.
        const QRect heart(trailing.right() - smallMetrics.horizontalAdvance(time) - 8 - 14,
            (size.height() - 14) / 2, 14, 14);
        drawGlyph(painter, heart, look, Glyph::RowHeart);
    }
    return pixmap;
}

// Every value card() and row() read appears in the key, so a change in any of them gives a new key
// and a fresh drawing.
QString renderKey(char kind, const ArtworkItem &item, const Picture &picture, QSize size, const Look &look,
    const QString &relativeTime)
{
    const QPalette &palette = look.palette;
    // The picture's cacheKey tells one decoded image from another. The Base and Text colours share
    // one 64-bit number, with Text in the high half, and the secondary and surface colours follow
    // in hex.
    return QStringLiteral("%1:%2:%3x%4@%5:%6:%7:%8:%9:")
               .arg(QLatin1Char(kind))
               .arg(int(picture.state))
               .arg(size.width())
               .arg(size.height())
               .arg(look.devicePixelRatio)
               .arg(picture.image.cacheKey())
               .arg(item.rating)
               .arg(item.favorite ? 1 : 0)
               .arg(palette.color(QPalette::Base).rgba()
                   ^ (quint64(palette.color(QPalette::Text).rgba()) << 32))
        + QString::number(secondary(palette).rgba(), 16) + u':' + QString::number(look.surface.rgba(), 16)
        + u':' + look.font.key() + u':' + relativeTime + u':' + item.id + u':' + item.imagePath + u':'
        + QString::number(item.width) + u'x' + QString::number(item.height) + u':' + item.model + u':'
        + item.prompt;
}

} // namespace GalleryTileRendering
