/*
 * Lays out and paints chat rows. columnFor picks each row's horizontal span by speaker.
 * estimateHeight guesses a height from the average character width without building any text.
 * layout builds a QTextLayout and places the bubble, image, time and avatar relative to the row's
 * top-left corner, and paint draws only from that geometry. Fonts, line metrics and the device
 * ratio come from setLook; until it runs, the member defaults apply. Image shapes come from the
 * shared image cache and are remembered in m_knownShapes, and scaled rounded images are kept in
 * QPixmapCache.
 */
#include "chat/ui/ChatBubbleRenderer.h"

#include "chat/ui/ChatAvatar.h"
#include "imaging/ImageCache.h"
#include "kit/Icons.h"
#include "kit/TextStyles.h"
#include "kit/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QTextLine>

#include <cmath>

namespace {

// User bubbles are tinted purple and persona bubbles magenta, each with a stronger opacity in the
// dark appearance.
QColor bubbleColour(bool fromUser)
{
    const bool dark = Theme::currentAppearance() == Theme::Appearance::Dark;
    return fromUser ? Theme::withOpacity(Theme::studioPurple(), dark ? 0.20 : 0.12)
                    : Theme::withOpacity(Theme::studioMagenta(), dark ? 0.15 : 0.08);
}

// Where the text of a list item starts after its bullet, or 0 when the paragraph is no list item.
qreal bulletIndent(const QString &text, qsizetype paragraphStart, const QFontMetricsF &metrics)
{
    // Leading spaces are skipped so an indented bullet still counts as a list item.
    qsizetype at = paragraphStart;
    while (at < text.size() && text[at] == u' ')
        ++at;
    // Only U+2022 followed by a space marks a list item.
    if (!QStringView(text).mid(at).startsWith(u"\u2022 "))
        return 0;
    // The advance covers the leading spaces plus the bullet and its space. For "  • tea", at is 2,
    // so the 4 characters "  • " are measured.
    return metrics.horizontalAdvance(text.mid(paragraphStart, at - paragraphStart + 2));
}

std::shared_ptr<QTextLayout> layoutText(
    const ChatDisplayText &text, const QFont &font, int width, int *height, int *naturalWidth)
{
    // QTextLayout breaks lines at line separators only.
    const QString shown = QString(text.text).replace(u'\n', QChar::LineSeparator);
    // The layout is shared through the geometry, so painting and hit testing use the same laid-out
    // lines.
    auto layout = std::make_shared<QTextLayout>(shown, font);
    QTextOption option;
    // A word longer than the line still breaks, so it cannot push the bubble past its column.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    QList<QTextLayout::FormatRange> formats;
    // Span positions index the shown text directly: replacing each newline with one separator
    // keeps every position unchanged.
    for (const ChatDisplayText::Span &span : text.bold) {
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        formats.append({ span.start, span.length, bold });
    }
    layout->setFormats(formats);
    const QFontMetricsF metrics(font);
    qreal y = 0, widest = 0, indent = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        // A list item's wrapped lines hang under its text, not under its bullet.
        const qsizetype start = line.textStart();
        // Only a paragraph's first line recomputes the indent. Its wrapped lines reuse it, and a
        // plain paragraph resets it to 0.
        if (start == 0 || shown[start - 1] == QChar::LineSeparator)
            indent = bulletIndent(shown, start, metrics);
        const qreal x = start == 0 || shown[start - 1] == QChar::LineSeparator ? 0 : indent;
        // Indented lines get a shorter width so they still end at the column's edge.
        line.setLineWidth(width - x);
        line.setPosition(QPointF(x, y));
        y += line.height();
        // The indent is counted in the widest line, so the bubble also fits hanging lines.
        widest = std::max(widest, x + line.naturalTextWidth());
    }
    layout->endLayout();
    *height = int(std::ceil(y));
    *naturalWidth = int(std::ceil(widest));
    return layout;
}

} // namespace

// Caches the fonts and metrics that estimateHeight and layout read: the line spacing and average
// character width drive the estimate, and the time height drives both.
void ChatBubbleRenderer::setLook(const QFont &font, const QPalette &palette, qreal devicePixelRatio)
{
    m_body = font;
    m_time = TextStyle::font(TextStyle::Role::Caption2, font);
    m_caption = TextStyle::font(TextStyle::Role::Caption, font);
    m_palette = palette;
    m_dpr = devicePixelRatio;
    const QFontMetricsF metrics(font);
    m_lineSpacing = int(std::ceil(metrics.lineSpacing()));
    m_averageCharWidth = metrics.averageCharWidth();
    m_timeHeight = QFontMetrics(m_time).height();
}

PictureSize ChatBubbleRenderer::pictureSize(const QString &path) const
{
    // The image box is scaled to device pixels, e.g. 400 at ratio 2 is 800.
    return { path, imageBox * m_dpr };
}

ChatBubbleRenderer::Column ChatBubbleRenderer::columnFor(const ChatRow &row, int width) const
{
    // For a width of 800, a persona row spans 16+28+8 = 52 to 800−16−60 = 724, which is 672 wide.
    // A user row spans 76 to 784, which is 708 wide; it is clamped to 680, giving 104 to 784.
    const int left = sideMargin + (row.fromUser ? oppositeSpace : avatarSize + avatarGap);
    const int right = width - sideMargin - (row.fromUser ? 0 : oppositeSpace);
    // The column is at least 2×12+40 = 64 wide, so the text keeps 40 pixels even in a very narrow
    // view.
    const int columnWidth = std::clamp(right - left, 2 * paddingH + 40, maximumColumn);
    // The clamped width is measured from the speaker's side: from the right edge for the user,
    // from the left edge for the persona.
    return row.fromUser ? Column{ right - columnWidth, right } : Column{ left, left + columnWidth };
}

QSize ChatBubbleRenderer::imageSize(const QString &path, int columnWidth) const
{
    // Images fit a square that is the smaller of the image box and the column width.
    const int box = std::min(imageBox, columnWidth);
    const Picture picture = m_cache.picture(pictureSize(path), false);
    // A failed picture reports an empty size, so both the estimate and the layout leave the image
    // out.
    if (picture.state == Picture::State::Failed)
        return {};
    if (picture.state == Picture::State::Ready && !picture.image.isNull())
        m_knownShapes.insert(path, picture.image.size());
    // A picture seen before keeps its shape while it is decoded again; a new one is square.
    return m_knownShapes.value(path, QSize(box, box)).scaled(box, box, Qt::KeepAspectRatio);
}

int ChatBubbleRenderer::estimateHeight(const ChatRow &row, int width) const
{
    // A thinking row is as tall as the larger of the spinner and one caption line, plus the row
    // gap.
    if (row.thinking)
        return std::max(thinkingSpinner, QFontMetrics(m_caption).height()) + rowGap;
    const Column column = columnFor(row, width);
    const int textWidth = std::max(1, column.right - column.left - 2 * paddingH);
    int lines = 0;
    // Each paragraph takes at least one line. For example, 150 characters at an average width of 7
    // on a 500-wide text area give ceil(2.1) = 3 lines.
    for (QStringView paragraph : QStringView(row.text.text).split(u'\n'))
        lines += std::max(1, int(std::ceil(paragraph.size() * m_averageCharWidth / textWidth)));
    // A row with no text has no bubble, so it adds neither lines nor padding.
    int height = row.text.text.isEmpty() ? 0 : lines * m_lineSpacing + 2 * paddingV;
    if (!row.imagePath.isEmpty()) {
        const QSize image = imageSize(row.imagePath, column.right - column.left);
        if (!image.isEmpty())
            height += partGap + image.height();
    }
    // Every row ends with the time line and the row gap, as in layout.
    return height + partGap + m_timeHeight + rowGap;
}

ChatRowGeometry ChatBubbleRenderer::layout(const ChatRow &row, int width) const
{
    ChatRowGeometry geometry;
    // A thinking row gets a fixed 120-wide area beside the avatar, with its height taken from the
    // estimate minus the gap.
    if (row.thinking) {
        geometry.height = estimateHeight(row, width);
        geometry.bubble = QRect(sideMargin + avatarSize + avatarGap, 0, 120, geometry.height - rowGap);
        return geometry;
    }
    const Column column = columnFor(row, width);
    const int columnWidth = column.right - column.left;
    // Places each part against the speaker's side of the column: right for the user, left for the
    // persona.
    const auto aligned = [&](int itemWidth, int y, int height) {
        return QRect(row.fromUser ? column.right - itemWidth : column.left, y, itemWidth, height);
    };
    int y = 0;
    if (!row.text.text.isEmpty()) {
        int textHeight = 0, natural = 0;
        geometry.text = layoutText(row.text, m_body, columnWidth - 2 * paddingH, &textHeight, &natural);
        // The bubble is as wide as the text's natural width, so a short message gets a narrow
        // bubble.
        geometry.bubble = aligned(natural + 2 * paddingH, 0, textHeight + 2 * paddingV);
        geometry.textOrigin = geometry.bubble.topLeft() + QPoint(paddingH, paddingV);
        // QRect's bottom() is inclusive, hence the +1 for the next free row.
        y = geometry.bubble.bottom() + 1;
    }
    if (!row.imagePath.isEmpty()) {
        const QSize image = imageSize(row.imagePath, columnWidth);
        if (!image.isEmpty()) {
            // The gap above the image is added only when a text bubble comes before it.
            geometry.image = aligned(image.width(), y + (y > 0 ? partGap : 0), image.height());
            y = geometry.image.bottom() + 1;
        }
    }
    geometry.timeText = row.timeText;
    const int timeWidth = QFontMetrics(m_time).horizontalAdvance(row.timeText) + 2;
    geometry.time = aligned(timeWidth, y + partGap - 2, m_timeHeight);
    // Only persona rows get an avatar, aligned with the row's top.
    if (!row.fromUser)
        geometry.avatar = QRect(sideMargin, 0, avatarSize, avatarSize);
    // The height includes the row gap, matching the estimate's last term.
    geometry.height = geometry.time.bottom() + 1 + rowGap;
    return geometry;
}

int ChatBubbleRenderer::textPositionAt(const ChatRowGeometry &geometry, QPoint inRow, bool clampToText)
{
    // Without clampToText, a point outside the bubble gives -1. With clampToText, such points
    // still map to the nearest text position.
    if (!geometry.text || (!clampToText && !geometry.bubble.contains(inRow)))
        return -1;
    const QPointF local = QPointF(inRow - geometry.textOrigin);
    QTextLayout &layout = *geometry.text;
    if (layout.lineCount() == 0)
        return 0;
    // A point above the first line maps to position 0, and one below the last line maps to the end
    // of the text.
    if (local.y() < 0)
        return 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // The first line whose bottom lies below the point is the one under it; xToCursor then
        // picks the position within that line.
        if (local.y() < line.y() + line.height())
            return line.xToCursor(local.x());
    }
    return int(layout.text().size());
}

void ChatBubbleRenderer::paint(QPainter &painter, const ChatRow &row, const ChatRowGeometry &geometry,
    QPoint topLeft, const PaintState &state) const
{
    if (row.thinking) {
        // A thinking row draws only the spinner and its label: no bubble, avatar or time.
        paintThinking(painter, geometry, topLeft, state.spinnerStep);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    if (!geometry.avatar.isEmpty())
        painter.drawPixmap(
            geometry.avatar.translated(topLeft).topLeft(), ChatAvatar::pixmap(avatarSize, m_dpr));
    if (geometry.text) {
        const QRect bubble = geometry.bubble.translated(topLeft);
        painter.setPen(Qt::NoPen);
        painter.setBrush(bubbleColour(row.fromUser));
        painter.drawRoundedRect(bubble, bubbleRadius, bubbleRadius);
        QList<QTextLayout::FormatRange> selections;
        // The range starts at the smaller end, so a selection dragged either way paints the same.
        // For example, start 10 and end 4 give start 4 and length 6.
        if (state.selectionEnd != state.selectionStart) {
            QTextCharFormat selected;
            selected.setBackground(m_palette.color(QPalette::Highlight));
            selected.setForeground(m_palette.color(QPalette::HighlightedText));
            const int start = std::min(state.selectionStart, state.selectionEnd);
            selections.append({ start, std::abs(state.selectionEnd - state.selectionStart), selected });
        }
        painter.setPen(m_palette.color(QPalette::Text));
        geometry.text->draw(&painter, geometry.textOrigin + topLeft, selections);
    }
    if (!geometry.image.isEmpty())
        paintImage(painter, row.imagePath, geometry.image.translated(topLeft));
    if (state.focused) {
        // The focus ring goes around the bubble, or around the image when there is no text. It is
        // grown by 2.5 pixels, with the radius raised by 2 to keep the corners concentric.
        const QRect target = (geometry.text ? geometry.bubble : geometry.image).translated(topLeft);
        painter.setPen(QPen(Theme::studioPurple(), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(
            QRectF(target).adjusted(-2.5, -2.5, 2.5, 2.5), bubbleRadius + 2, bubbleRadius + 2);
    }
    painter.setFont(m_time);
    painter.setPen(TextStyle::tertiary(m_palette));
    painter.drawText(
        geometry.time.translated(topLeft), row.fromUser ? Qt::AlignRight : Qt::AlignLeft, geometry.timeText);
    // Leaves the painter with the body font, as paintThinking does.
    painter.setFont(m_body);
}

void ChatBubbleRenderer::paintImage(QPainter &painter, const QString &path, const QRect &rect) const
{
    const Picture picture = m_cache.picture(pictureSize(path)); // asks for it when missing
    // Until the picture is ready, a rounded surface with a centred photo icon holds its place.
    if (picture.state != Picture::State::Ready || picture.image.isNull()) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect), imageRadius, imageRadius);
        painter.fillPath(shape, Theme::withOpacity(Theme::studioSurface(), 0.9));
        const int icon = 28;
        painter.drawPixmap(QRect(rect.center() - QPoint(icon / 2, icon / 2), QSize(icon, icon)),
            Icons::pixmap(QStringLiteral("photo"), TextStyle::tertiary(m_palette), icon, m_dpr));
        return;
    }
    // Scaled and rounded once per size; painting it again is a plain copy.
    const QString key = QStringLiteral("chat-image:%1:%2x%3@%4")
                            .arg(picture.image.cacheKey())
                            .arg(rect.width())
                            .arg(rect.height())
                            .arg(m_dpr);
    // The key holds the image's cache key, the rectangle size and the ratio, so a new decode or a
    // new size builds a fresh pixmap.
    QPixmap rounded;
    if (!QPixmapCache::find(key, &rounded)) {
        // Both the canvas and the corner radius are in device pixels, so the corners stay smooth
        // on dense screens.
        const QSize pixels = rect.size() * m_dpr;
        QImage canvas(pixels, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter inner(&canvas);
        inner.setRenderHint(QPainter::Antialiasing);
        inner.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(pixels)), imageRadius * m_dpr, imageRadius * m_dpr);
        inner.setClipPath(shape);
        inner.drawImage(QRect(QPoint(0, 0), pixels), picture.image);
        inner.end();
        rounded = QPixmap::fromImage(canvas);
        rounded.setDevicePixelRatio(m_dpr);
        QPixmapCache::insert(key, rounded);
    }
    // Because the pixmap carries the device ratio, it is drawn at the logical size of the
    // rectangle.
    painter.drawPixmap(rect.topLeft(), rounded);
}

void ChatBubbleRenderer::paintThinking(
    QPainter &painter, const ChatRowGeometry &geometry, QPoint topLeft, int step) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect area = geometry.bubble.translated(topLeft);
    // The spinner is a square at the area's left, centred vertically.
    const QRectF spinner(
        area.left(), area.center().y() - thinkingSpinner / 2.0, thinkingSpinner, thinkingSpinner);
    QColor track = TextStyle::secondary(m_palette);
    track.setAlphaF(0.25f);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(track, 2));
    painter.drawEllipse(spinner.adjusted(1, 1, -1, -1));
    painter.setPen(QPen(TextStyle::secondary(m_palette), 2, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree. Each step moves the 100° arc another 30° clockwise;
    // step 3 starts it at −90°.
    painter.drawArc(spinner.adjusted(1, 1, -1, -1), -step * 30 * 16, 100 * 16);
    painter.setFont(m_caption);
    painter.setPen(TextStyle::secondary(m_palette));
    // The label starts 8 pixels right of the spinner and is centred vertically in the area.
    painter.drawText(QRect(int(spinner.right()) + 8, area.top(), area.width(), area.height()),
        Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Thinking..."));
    // Restores the body font for whatever is painted next.
    painter.setFont(m_body);
}
