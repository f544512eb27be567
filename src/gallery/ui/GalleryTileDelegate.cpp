/*
 * Paints gallery items as grid cards or list rows, handing the heavy drawing to a
 * GalleryTileRenderer and painting only its finished images, cached shadows and skeletons, and
 * overlays. paint and prefetch build the same job from the item, its picture from the ImageCache,
 * the tile size and a cached look of palette, font and pre-drawn glyphs; when the renderer has no
 * image yet a grid tile shows a skeleton, and the renderer's ready signal is forwarded as
 * stillReady. A 150 ms hover animation from 0 to 1 drives the lift of the hovered tile and the
 * fade of the one it left, with repaintNeeded asking for both to be redrawn.
 */
#include "gallery/ui/GalleryTileDelegate.h"

#include "gallery/GalleryItemModel.h"
#include "gallery/GallerySelection.h"
#include "imaging/ImageCache.h"
#include "kit/Icons.h"
#include "kit/TextStyles.h"
#include "kit/Theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QToolTip>

namespace {

namespace Rendering = GalleryTileRendering;

void paintShadow(QPainter *painter, const QRectF &rect, QColor color, double radius, double offset)
{
    // A soft shadow from a few widening, fading rounded rectangles.
    painter->setPen(Qt::NoPen);
    const int steps = 4;
    const double baseAlpha = color.alphaF();
    for (int i = steps; i >= 1; --i) {
        // With radius 8 the four layers grow by 8, 6, 4 and 2, each with a quarter of the colour's
        // alpha, so near the card the layers stack up while the outer ring has only a quarter; the
        // corner radius grows by half of each step to keep the curves concentric.
        const double grow = radius * i / steps;
        color.setAlphaF(baseAlpha / steps);
        painter->setBrush(color);
        painter->drawRoundedRect(rect.adjusted(-grow / 2, -grow / 2 + offset, grow / 2, grow / 2 + offset),
            Rendering::cornerRadius + grow / 2, Rendering::cornerRadius + grow / 2);
    }
}

// Room around the card in the shadow pixmap: the largest shadow used (radius 8, offset 4) reaches
// 4 past the sides and 8 below the card.
constexpr int shadowMargin = 16;

// The shadow of a card of this size, drawn once.
QPixmap shadowPixmap(QSize size, QColor color, double radius, double offset, qreal dpr)
{
    // Every input is in the key, so each size, colour, radius, offset and ratio has its own entry;
    // when QPixmapCache evicts one it is simply drawn again.
    const QString key = QStringLiteral("gallery-shadow:%1x%2:%3:%4:%5@%6")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(color.rgba())
                            .arg(radius)
                            .arg(offset)
                            .arg(dpr);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    // Sized in device pixels: a 240×300 card at ratio 2 gives (272×332)×2 = 544×664, while the
    // painter still works in points.
    pixmap = QPixmap((size + QSize(2 * shadowMargin, 2 * shadowMargin)) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The card sits at the margin inside the pixmap, so callers draw the pixmap at the card's
    // corner minus the margin.
    paintShadow(&painter, QRectF(QPointF(shadowMargin, shadowMargin), QSizeF(size)), color, radius, offset);
    painter.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

// The model's own item where the model is the gallery's, so painting copies nothing.
const ArtworkItem &itemOf(const QModelIndex &index, ArtworkItem &fallback)
{
    // For any other model, such as a proxy, the item is copied through ItemRole into the caller's
    // fallback, which must outlive the returned reference.
    if (const auto *model = qobject_cast<const GalleryItemModel *>(index.model()))
        return model->itemAt(index.row());
    fallback = index.data(GalleryItemModel::ItemRole).value<ArtworkItem>();
    return fallback;
}

} // namespace

GalleryTileDelegate::GalleryTileDelegate(
    ImageCache &cache, const GallerySelection &selection, QObject *parent)
    : QStyledItemDelegate(parent), m_cache(cache), m_selection(selection)
{
    connect(&m_renderer, &GalleryTileRenderer::ready, this, &GalleryTileDelegate::stillReady);
    m_hoverAnimation.setDuration(150);
    m_hoverAnimation.setEasingCurve(QEasingCurve::OutCubic);
    m_hoverAnimation.setStartValue(0.0);
    m_hoverAnimation.setEndValue(1.0);
    // Both the new and the previous tile repaint on each step, so one fades in while the other
    // fades out.
    connect(&m_hoverAnimation, &QVariantAnimation::valueChanged, this, [this] {
        if (m_hovered.isValid())
            emit repaintNeeded(m_hovered);
        if (m_leaving.isValid())
            emit repaintNeeded(m_leaving);
    });
}

void GalleryTileDelegate::setHovered(const QModelIndex &index)
{
    // Moves within the same tile change nothing and restart no animation.
    if (QPersistentModelIndex(index) == m_hovered)
        return;
    // Only the last tile left is tracked; one left earlier drops straight to no hover.
    m_leaving = m_hovered;
    m_hovered = index;
    m_hoverAnimation.stop();
    // With reduced motion the animation stays stopped, so hoverProgress reads it as finished: the
    // new tile is fully hovered at once and the old one not at all.
    if (!m_reducedMotion) {
        m_hoverAnimation.setCurrentTime(0);
        m_hoverAnimation.start();
    }
    // These repaints are needed because with reduced motion no animation step arrives to trigger
    // them.
    if (m_leaving.isValid())
        emit repaintNeeded(m_leaving);
    if (m_hovered.isValid())
        emit repaintNeeded(m_hovered);
}

double GalleryTileDelegate::hoverProgress(const QModelIndex &index) const
{
    const bool animating = m_hoverAnimation.state() == QAbstractAnimation::Running;
    // Halfway through, with a value of 0.4, the hovered tile gets 0.4 and the one left 0.6; when
    // stopped they get 1 and 0.
    const double t = animating ? m_hoverAnimation.currentValue().toDouble() : 1.0;
    if (index.isValid() && QPersistentModelIndex(index) == m_hovered)
        return t;
    if (index.isValid() && QPersistentModelIndex(index) == m_leaving)
        return 1.0 - t;
    return 0;
}

double GalleryTileDelegate::hoverScale(const QModelIndex &index) const
{
    // Full hover enlarges by 2%, about 4.8 points on a 240-wide card.
    return m_reducedMotion ? 1.0 : 1.0 + 0.02 * hoverProgress(index);
}

int GalleryTileDelegate::tileHeight(int width, const QFont &font)
{
    return Rendering::cardHeight(width, font);
}

QSize GalleryTileDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // A list row spans the view, but is never narrower than 300.
    if (m_mode == Mode::List)
        return { std::max(option.rect.width(), 300), listRowHeight };
    // The grid cell is the card plus cellMargin on every side, and the card's height follows from
    // its width and the font.
    return QSize(m_tileWidth, tileHeight(m_tileWidth, option.font)) + QSize(2 * cellMargin, 2 * cellMargin);
}

QRect GalleryTileDelegate::favoriteBadgeRect(const QRect &image)
{
    return Rendering::favoriteBadgeRect(image);
}

QRect GalleryTileDelegate::ratingBadgeRect(const QRect &image)
{
    return Rendering::ratingBadgeRect(image);
}

QRect GalleryTileDelegate::selectionMarkRect(const QRect &image)
{
    // Pictures at least 120 high get a 26-point mark inset 8, smaller ones 20 inset 3. For a
    // 200×150 picture at the origin, right() is 199, so the mark starts at x = 199 − 8 − 26 + 1 =
    // 166; the +1 undoes QRect's inclusive right and bottom.
    const int side = image.height() >= 120 ? 26 : 20;
    const int inset = image.height() >= 120 ? 8 : 3;
    return { image.right() - inset - side + 1, image.bottom() - inset - side + 1, side, side };
}

void GalleryTileDelegate::paintSelectionMark(QPainter *painter, const QRect &image, const QString &id) const
{
    // The mark shows only while selection mode is on, chosen or not.
    if (!m_selection.isActive())
        return;
    // A filled accent check when chosen, an empty ring otherwise, on a disc that reads on any picture.
    const QRect mark = selectionMarkRect(image);
    const bool chosen = m_selection.contains(id);
    const qreal dpr = painter->device()->devicePixelRatioF();
    painter->setPen(Qt::NoPen);
    painter->setBrush(chosen ? QColor(Qt::white) : QColor(0, 0, 0, 90));
    painter->drawEllipse(QRectF(mark).adjusted(1, 1, -1, -1));
    painter->drawPixmap(mark.topLeft(),
        chosen
            ? Icons::pixmap(QStringLiteral("checkmark.circle.fill"), Theme::studioPurple(), mark.width(), dpr)
            : Icons::pixmap(QStringLiteral("circle"), Qt::white, mark.width(), dpr));
}

QString GalleryTileDelegate::relativeTime(const QDateTime &when, const QDateTime &now)
{
    // secsTo is negative when the time lies after now.
    const qint64 seconds = when.secsTo(now);
    auto ago = [](qint64 n, const char *unit) {
        // Adds the plural "s" to every count but exactly 1.
        return QStringLiteral("%1 %2%3 ago").arg(n).arg(QLatin1String(unit)).arg(n == 1 ? "" : "s");
    };
    if (seconds < 0)
        return QStringLiteral("in the future");
    if (seconds < 60)
        return QStringLiteral("just now");
    // Integer division rounds down: 90 s gives "1 minute ago", 7200 s "2 hours ago", 10 days "1
    // week ago", 45 days "1 month ago"; months count 30 days, so 360 days reads "12 months ago"
    // until 365 switches to years.
    if (seconds < 3600)
        return ago(seconds / 60, "minute");
    if (seconds < 86400)
        return ago(seconds / 3600, "hour");
    if (seconds < 7 * 86400)
        return ago(seconds / 86400, "day");
    if (seconds < 30 * 86400)
        return ago(seconds / (7 * 86400), "week");
    if (seconds < 365 * 86400)
        return ago(seconds / (30 * 86400), "month");
    return ago(seconds / (365 * 86400), "year");
}

PictureSize GalleryTileDelegate::pictureSize(const QString &path) const
{
    // The mode is part of the request, so the same file is asked for at a different size in grid
    // and in list.
    return { path, m_mode == Mode::Grid ? thumbnailMaxSize : 0 };
}

Rendering::Picture GalleryTileDelegate::pictureFor(const QString &path, bool request) const
{
    return m_cache.picture(pictureSize(path), request);
}

const Rendering::Look &GalleryTileDelegate::lookFor(const QStyleOptionViewItem &option, qreal dpr) const
{
    const QPalette &palette = option.palette;
    const QColor secondary = TextStyle::secondary(palette);
    const QColor surface = Theme::withOpacity(Theme::studioSurface(), 0.9);
    // The cached look is reused while the ratio, font, surface and the palette colours it depends
    // on are unchanged; empty glyphs mean it was never built.
    if (!m_look.glyphs.isEmpty() && m_look.devicePixelRatio == dpr && m_look.font == option.font
        && m_look.surface == surface && m_look.palette.color(QPalette::Base) == palette.color(QPalette::Base)
        && m_look.palette.color(QPalette::Text) == palette.color(QPalette::Text)
        && TextStyle::secondary(m_look.palette) == secondary)
        return m_look;
    // Icons are drawn here, on the main thread, for the renderer's threads to copy.
    const auto glyph = [dpr](const char *name, const QColor &colour, int side) {
        return Icons::pixmap(QLatin1String(name), colour, side, dpr).toImage();
    };
    // Badges sit on a dark pill over the picture whatever the desktop's theme, so they take
    // the colours meant for dark backgrounds.
    const auto onDark
        = [](const char *name) { return Theme::named(QLatin1String(name), Theme::Appearance::Dark); };
    // Indexed by the Glyph enum; any glyph not set below stays a null image.
    QList<QImage> glyphs(int(Rendering::Glyph::Count));
    glyphs[int(Rendering::Glyph::BadgeHeart)]
        = glyph("heart.fill", onDark("StudioMagenta"), Rendering::badgeGlyphSide);
    glyphs[int(Rendering::Glyph::BadgeStar)]
        = glyph("star.fill", onDark("StudioGold"), Rendering::badgeGlyphSide);
    glyphs[int(Rendering::Glyph::TilePlaceholder)] = glyph("photo", secondary, Rendering::placeholderSide);
    glyphs[int(Rendering::Glyph::RowPlaceholder)] = glyph("photo", secondary, Rendering::rowPlaceholderSide);
    glyphs[int(Rendering::Glyph::RowStar)] = glyph("star.fill", Theme::studioGold(), Rendering::rowStarSide);
    glyphs[int(Rendering::Glyph::RowStarOutline)]
        = glyph("star", Theme::withOpacity(secondary, 0.6), Rendering::rowStarSide);
    glyphs[int(Rendering::Glyph::RowHeart)]
        = glyph("heart.fill", Theme::studioMagenta(), Rendering::badgeGlyphSide);
    // Kept for the next call; the returned reference is to this cache and changes when the look is
    // rebuilt.
    m_look = { palette, option.font, dpr, surface, glyphs };
    return m_look;
}

GalleryTileRenderer::Job GalleryTileDelegate::jobFor(const ArtworkItem &item, Rendering::Picture picture,
    QSize size, const QStyleOptionViewItem &option, qreal dpr) const
{
    // 'g' or 'l' tells the renderer the layout; the time text is worked out on each call against
    // the current UTC time.
    return { m_mode == Mode::Grid ? 'g' : 'l', item, std::move(picture), size, lookFor(option, dpr),
        relativeTime(item.createdAt, QDateTime::currentDateTimeUtc()) };
}

QSize GalleryTileDelegate::tileSize(const QRect &cell) const
{
    // The row inset matches paintRow's and the card matches paintTile's, so a prefetched job has
    // the same size as the one painted later.
    return m_mode == Mode::Grid ? cardRect(cell).size() : cell.adjusted(8, 3, -8, -3).size();
}

void GalleryTileDelegate::prefetch(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    ArtworkItem fallback;
    const ArtworkItem &item = itemOf(index, fallback);
    Rendering::Picture picture = pictureFor(item.imagePath);
    if (picture.state == Rendering::Picture::State::Loading)
        return; // drawn once the picture is here, not twice
    // Without a widget in the option the application's ratio is used.
    const qreal dpr = option.widget ? option.widget->devicePixelRatioF() : qApp->devicePixelRatio();
    m_renderer.prepare(jobFor(item, std::move(picture), tileSize(option.rect), option, dpr), index);
}

// While a tile's image is being drawn: the card's outline and an empty picture.
static QPixmap skeletonPixmap(QSize size, const QColor &base, const QColor &surface, qreal dpr)
{
    const QString key = QStringLiteral("gallery-skeleton:%1x%2:%3:%4@%5")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(base.rgba())
                            .arg(surface.rgba())
                            .arg(dpr);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap(size * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The clip keeps the picture area inside the card's rounded corners.
    shape.addRoundedRect(QRectF(QPointF(), QSizeF(size)), Rendering::cornerRadius, Rendering::cornerRadius);
    painter.fillPath(shape, base);
    painter.setClipPath(shape);
    painter.fillRect(Rendering::imageRect(QRect(QPoint(), size)), surface);
    painter.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

void GalleryTileDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    ArtworkItem fallback;
    const ArtworkItem &item = itemOf(index, fallback);
    // Saving and restoring keeps this item's render hints and hover transform from reaching the
    // next item painted.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The views' painters come with smooth pixmap filtering on. Copies at scale 1 do not need
    // it, and with it Qt blends every image span by span on its worker threads and waits for
    // them instead of copying it.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (m_mode == Mode::Grid)
        paintTile(painter, option, item, index);
    else
        paintRow(painter, option, item, index);
    painter->restore();
}

void GalleryTileDelegate::paintTile(QPainter *painter, const QStyleOptionViewItem &option,
    const ArtworkItem &item, const QModelIndex &index) const
{
    const QRect card = cardRect(option.rect);
    const qreal dpr = painter->device()->devicePixelRatioF();
    const double hover = hoverProgress(index);
    const double scale = hoverScale(index);
    if (scale != 1.0) {
        // Only the hovered tile is drawn scaled and filtered; the others are plain copies.
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        // Scaling about the card's centre keeps it in place while its edges move out evenly, 1%
        // each side at full hover.
        painter->translate(QRectF(card).center());
        painter->scale(scale, scale);
        painter->translate(-QRectF(card).center());
    }

    // The shadow switches at the hover's halfway point instead of fading, so only two shadow
    // pixmaps per card size are drawn.
    const bool hovered = hover > 0.5;
    const QColor shadow
        = hovered ? Theme::withOpacity(Theme::studioPurple(), 0.30) : QColor(0, 0, 0, int(0.08 * 255));
    painter->drawPixmap(card.topLeft() - QPoint(shadowMargin, shadowMargin),
        shadowPixmap(card.size(), shadow, hovered ? 8 : 3, hovered ? 4 : 1, dpr));
    // The job matches the one prefetch prepared; a null image means the renderer has not finished
    // it yet.
    const QImage still
        = m_renderer.image(jobFor(item, pictureFor(item.imagePath), card.size(), option, dpr), index);
    if (!still.isNull())
        painter->drawImage(card.topLeft(), still);
    else
        painter->drawPixmap(card.topLeft(),
            skeletonPixmap(
                card.size(), option.palette.color(QPalette::Base), lookFor(option, dpr).surface, dpr));

    // Inset by 1 so the 2-wide pen stays inside the card.
    if (option.state & QStyle::State_Selected) {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(Theme::studioPurple(), 2));
        painter->drawRoundedRect(
            QRectF(card).adjusted(1, 1, -1, -1), Rendering::cornerRadius, Rendering::cornerRadius);
    }
    // Drawn after the still and inside the hover transform, so the mark grows with the tile.
    paintSelectionMark(painter, Rendering::imageRect(card), item.id);
}

void GalleryTileDelegate::paintRow(QPainter *painter, const QStyleOptionViewItem &option,
    const ArtworkItem &item, const QModelIndex &index) const
{
    const QRect row = option.rect.adjusted(8, 3, -8, -3);
    // The selection fill goes down first, under the rendered row.
    if (option.state & QStyle::State_Selected) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Theme::withOpacity(Theme::studioPurple(), 0.16));
        painter->drawRoundedRect(row, 8, 8);
    }
    const qreal dpr = painter->device()->devicePixelRatioF();
    const QImage still
        = m_renderer.image(jobFor(item, pictureFor(item.imagePath), row.size(), option, dpr), index);
    // A row has no skeleton: nothing of it is drawn until its image is ready.
    if (!still.isNull())
        painter->drawImage(row.topLeft(), still);
    const int side = Rendering::listImageSide;
    // The mark sits over the row's picture, 8 from the left and centred vertically.
    paintSelectionMark(
        painter, QRect(row.left() + 8, row.top() + (row.height() - side) / 2, side, side), item.id);
}

bool GalleryTileDelegate::helpEvent(
    QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Other help events, and tooltips over empty space, go to the base class.
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    ArtworkItem fallback;
    const ArtworkItem &item = itemOf(index, fallback);
    // Badge tooltips exist only in the grid, and only for a badge the item shows; anywhere else on
    // the item the prompt appears.
    if (m_mode == Mode::Grid) {
        const QRect image = Rendering::imageRect(cardRect(option.rect));
        if (item.favorite && favoriteBadgeRect(image).contains(event->pos())) {
            QToolTip::showText(event->globalPos(), QStringLiteral("Favorited"), view);
            return true;
        }
        if (item.rating > 0 && ratingBadgeRect(image).contains(event->pos())) {
            QToolTip::showText(event->globalPos(), QStringLiteral("Rating: %1/5").arg(item.rating), view);
            return true;
        }
    }
    // Tiles show one line of the prompt; the tooltip has all of it.
    QToolTip::showText(
        event->globalPos(), QStringLiteral("<p>%1</p>").arg(item.prompt.toHtmlEscaped()), view, option.rect);
    return true;
}
