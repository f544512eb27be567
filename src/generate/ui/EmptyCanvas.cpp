/*
 * Draws the placeholder shown before any image exists, and takes a dropped local image file as the
 * source. The drag handlers accept only when the first URL passes acceptedSource. They set the
 * drop-targeted flag, which paintEvent reads to swap colours and title, and a drop emits
 * sourceDropped with the path. Drags they leave unaccepted stay ignored, so a parent widget can
 * still handle them.
 */
#include "generate/ui/EmptyCanvas.h"

#include "generate/SourceFiles.h"
#include "kit/TextStyles.h"
#include "kit/Theme.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>

namespace {

constexpr int logoSide = 96;

// The first dropped URL, when it is a local file with an accepted image extension.
QString acceptedSource(const QMimeData *data)
{
    // Only the first URL is checked. A drag whose first file is not an accepted image is refused
    // even when a later one would pass.
    if (!data->hasUrls() || data->urls().isEmpty())
        return {};
    const QUrl first = data->urls().first();
    if (!first.isLocalFile() || !isAcceptedSourceImage(first.toLocalFile()))
        return {};
    return first.toLocalFile();
}

} // namespace

EmptyCanvas::EmptyCanvas(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("emptyCanvas"));
    setAcceptDrops(true);
    setAccessibleName(QStringLiteral("Your Canvas Awaits"));
    setAccessibleDescription(
        QStringLiteral("Generate an image from your prompt, or drop an image for img2img"));
}

void EmptyCanvas::setDropTargeted(bool targeted)
{
    m_dropTargeted = targeted;
    update();
}

void EmptyCanvas::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptedSource(event->mimeData()).isEmpty())
        return; // the screen's own drop area takes it
    event->acceptProposedAction();
    setDropTargeted(true);
}

void EmptyCanvas::dragLeaveEvent(QDragLeaveEvent *)
{
    setDropTargeted(false);
}

void EmptyCanvas::dropEvent(QDropEvent *event)
{
    // The highlight is cleared before the path check, so a refused drop still leaves the canvas in
    // its plain look.
    setDropTargeted(false);
    const QString path = acceptedSource(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    emit sourceDropped(path);
}

void EmptyCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    if (m_dropTargeted) {
        painter.fillRect(area, Theme::withOpacity(Theme::studioPurple(), 0.05));
    } else {
        painter.setOpacity(0.5);
        painter.fillRect(area, Theme::studioEmpty(area));
        painter.setOpacity(1.0);
    }

    const QFont titleFont = TextStyle::font(TextStyle::Role::Title2, font());
    const QFont subtitleFont = TextStyle::font(TextStyle::Role::Callout, font());
    const int titleHeight = QFontMetrics(titleFont).height();
    // The height of the whole centred block: logo, gap, title, gap and a two-line subtitle. With a
    // 28-pixel title and 17-pixel subtitle lines that is 96+16+28+8+34 = 182, so a 600-pixel
    // canvas starts it at y = 209.
    const int blockHeight = logoSide + 16 + titleHeight + 8 + QFontMetrics(subtitleFont).height() * 2;
    int y = (height() - blockHeight) / 2;

    const qreal dpr = devicePixelRatioF();
    // The logo is read again only when it is missing or the screen's pixel ratio changed. At a
    // ratio of 2 it is rasterised at 192×192 and drawn at 96 logical pixels, so it stays sharp.
    if (m_logo.isNull() || m_logo.devicePixelRatio() != dpr) {
        QImageReader logo(QStringLiteral(":/logo.svg"));
        logo.setScaledSize(QSize(logoSide, logoSide) * dpr);
        m_logo = logo.read();
        m_logo.setDevicePixelRatio(dpr);
    }
    painter.setOpacity(m_dropTargeted ? 1.0 : 0.85);
    painter.drawImage(QPointF((width() - logoSide) / 2.0, y), m_logo);
    painter.setOpacity(1.0);
    y += logoSide + 16;

    painter.setFont(titleFont);
    painter.setPen(m_dropTargeted ? Theme::studioPurple() : palette().color(QPalette::WindowText));
    painter.drawText(QRect(12, y, width() - 24, titleHeight), Qt::AlignCenter,
        m_dropTargeted ? QStringLiteral("Drop to use as source") : QStringLiteral("Your Canvas Awaits"));
    y += titleHeight + 8;
    painter.setFont(subtitleFont);
    painter.setPen(TextStyle::secondary(palette()));
    // The box is two subtitle lines tall and wraps words, so the sentence breaks onto a second
    // line in a narrow pane instead of being cut.
    painter.drawText(QRect(24, y, width() - 48, QFontMetrics(subtitleFont).height() * 2),
        Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
        QStringLiteral("Generate an image from your prompt, or drop an image for img2img"));
}
