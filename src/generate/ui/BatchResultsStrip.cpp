/*
 * Shows the batch results as a horizontally scrolling row of clickable thumbnails under a header
 * with a count and a Clear button. Each thumbnail asks the image cache for a scaled picture and
 * repaints when the cache reports that path at that size ready. The strip rebuilds its row from
 * the preview's batch list, appending when the list only grew and starting over otherwise, marks
 * the thumbnail whose path matches the previewed one, and scrolls it into view through a queued
 * call so the row has laid out first.
 */
#include "generate/ui/BatchResultsStrip.h"

#include "generate/GenerateSession.h"
#include "generate/ui/FormWidgets.h"
#include "imaging/ImageCache.h"
#include "kit/FlatScrollBarStyle.h"
#include "kit/TextStyles.h"
#include "kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>

namespace {

constexpr int stripHeight = 140;
constexpr int corner = 6;
constexpr int border = 2;

} // namespace

ResultThumbnail::ResultThumbnail(ImageCache &cache, QString path, int number, QWidget *parent)
    : QAbstractButton(parent), m_cache(cache), m_path(std::move(path))
{
    setObjectName(QStringLiteral("batchResult%1").arg(number));
    setAccessibleName(QStringLiteral("Batch result %1").arg(number));
    setToolTip(QStringLiteral("Show this image in the preview"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); // the row scrolls rather than squeezes
    connect(&m_cache, &ImageCache::imageReady, this, &ResultThumbnail::pictureArrived);
    // The picture may still be null here; the placeholder is drawn until pictureArrived supplies
    // it.
    const Picture picture = m_cache.picture({ m_path, thumbnailSize() });
    m_picture = picture.image;
}

double ResultThumbnail::thumbnailSize() const
{
    // Room for a wide image at this height, sharp on a high-density screen.
    return 2.0 * height * devicePixelRatioF();
}

void ResultThumbnail::pictureArrived(const QString &path, double maxSize)
{
    // Both sides come from the same formula, so a match needs the same device pixel ratio; results
    // at another size are ignored.
    if (path != m_path || maxSize != thumbnailSize())
        return;
    // updateGeometry is needed because sizeHint's width depends on the picture's aspect ratio.
    m_picture = m_cache.cachedThumbnail(m_path, maxSize);
    updateGeometry();
    update();
}

void ResultThumbnail::setCurrent(bool current)
{
    if (current == m_current)
        return;
    m_current = current;
    setAccessibleDescription(current ? QStringLiteral("Shown in the preview") : QString());
    update();
}

QSize ResultThumbnail::sizeHint() const
{
    if (m_picture.isNull())
        return { height, height };
    // Example: a 1600×900 picture fits a 480×120 box as 213×120; a 100×2000 one gives 6 wide and
    // is widened to 40.
    const QSize scaled = m_picture.size().scaled(QSize(4 * height, height), Qt::KeepAspectRatio);
    return { qMax(scaled.width(), 40), height };
}

void ResultThumbnail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Inset by half the border so the 2-pixel stroke, centred on the path, stays inside the
    // widget.
    const QRectF frame = QRectF(rect()).adjusted(border / 2.0, border / 2.0, -border / 2.0, -border / 2.0);
    QPainterPath shape;
    shape.addRoundedRect(frame, corner, corner);
    if (m_picture.isNull()) {
        painter.fillPath(shape, Theme::withOpacity(TextStyle::secondary(palette()), 0.12));
    } else {
        painter.save();
        painter.setClipPath(shape);
        // The picture is stretched to the frame; its width comes from sizeHint, which keeps the
        // aspect ratio unless the 40-pixel minimum applied.
        painter.drawImage(frame, m_picture);
        painter.restore();
    }
    // The border is drawn either way, in the accent colour only for the previewed thumbnail.
    painter.setPen(QPen(m_current ? Theme::studioPurple() : Qt::transparent, border));
    painter.drawPath(shape);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

BatchResultsStrip::BatchResultsStrip(GenerateSession &session, QWidget *parent)
    : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("batchResultsStrip"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *header = new QHBoxLayout;
    m_title = TextStyle::caption(QString(), this);
    m_title->setObjectName(QStringLiteral("batchResultsTitle"));
    header->addWidget(m_title);
    header->addStretch(1);
    QPushButton *clear = FormWidgets::smallButton(QStringLiteral("Clear"), this);
    clear->setObjectName(QStringLiteral("clearBatchButton"));
    clear->setAccessibleName(QStringLiteral("Clear batch results"));
    header->addWidget(clear);
    layout->addLayout(header);

    m_scroll = new QScrollArea(this);
    m_scroll->setFixedHeight(stripHeight);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->horizontalScrollBar()->setStyle(FlatScrollBarStyle::shared());
    m_row = new QWidget(m_scroll);
    m_rowLayout = new QHBoxLayout(m_row);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(8);
    m_rowLayout->addStretch(1);
    m_scroll->setWidget(m_row);
    layout->addWidget(m_scroll);

    // The row grows after a thumbnail is added: keep the previewed one in view as it does.
    connect(
        m_scroll->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { revealCurrent(true); });
    m_scrollAnimation.setTargetObject(m_scroll->horizontalScrollBar());
    m_scrollAnimation.setPropertyName("value");
    m_scrollAnimation.setDuration(250);
    m_scrollAnimation.setEasingCurve(QEasingCurve::InOutQuad);

    connect(clear, &QPushButton::clicked, &m_session.preview(), &ResultPreview::clearBatchResults);
    connect(&m_session.preview(), &ResultPreview::batchResultsChanged, this, &BatchResultsStrip::rebuild);
    connect(&m_session.preview(), &ResultPreview::previewChanged, this, &BatchResultsStrip::markCurrent);
    rebuild();
}

QList<ResultThumbnail *> BatchResultsStrip::thumbnails() const
{
    // Only thumbnails are widget children of the row; the layout's trailing stretch is not a
    // widget.
    return m_row->findChildren<ResultThumbnail *>(Qt::FindDirectChildrenOnly);
}

void BatchResultsStrip::rebuild()
{
    const QStringList paths = m_session.preview().batchResults();
    QList<ResultThumbnail *> shown = thumbnails();
    // Results only ever grow during a batch; anything else starts the row afresh.
    const bool grows = shown.size() <= paths.size()
        && std::equal(shown.begin(), shown.end(), paths.begin(),
            [](ResultThumbnail *thumbnail, const QString &path) { return thumbnail->path() == path; });
    if (!grows) {
        for (ResultThumbnail *thumbnail : shown)
            delete thumbnail;
        shown.clear();
    }
    for (qsizetype i = shown.size(); i < paths.size(); ++i) {
        // Numbers start at 1 and follow the result order.
        auto *thumbnail = new ResultThumbnail(m_session.cache(), paths[i], int(i + 1), m_row);
        connect(thumbnail, &ResultThumbnail::clicked, this,
            [this, path = paths[i]] { m_session.previewResult(path); });
        // Inserted before the trailing stretch so the thumbnails stay packed to the left.
        m_rowLayout->insertWidget(m_rowLayout->count() - 1, thumbnail);
    }
    m_title->setText(QStringLiteral("Batch Results (%1)").arg(paths.size()));
    // The whole strip is hidden while there are no results.
    setVisible(!paths.isEmpty());
    markCurrent();
}

void BatchResultsStrip::markCurrent()
{
    const QString current = m_session.preview().path();
    for (ResultThumbnail *thumbnail : thumbnails())
        thumbnail->setCurrent(thumbnail->path() == current);
    revealCurrent(true);
}

void BatchResultsStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize jumps straight to the previewed thumbnail rather than gliding.
    revealCurrent(false);
}

void BatchResultsStrip::revealCurrent(bool animated)
{
    // After the row has laid out a thumbnail just added.
    QMetaObject::invokeMethod(
        this,
        [this, animated] {
            const QString current = m_session.preview().path();
            const QList<ResultThumbnail *> shown = thumbnails();
            const auto found = std::find_if(shown.begin(), shown.end(),
                [&](ResultThumbnail *thumbnail) { return thumbnail->path() == current; });
            if (found == shown.end())
                return;
            QScrollBar *bar = m_scroll->horizontalScrollBar();
            const QRect area = (*found)->geometry();
            const int viewport = m_scroll->viewport()->width();
            int target = bar->value();
            // Scrolls only as far as needed. Example: a 300-pixel viewport at value 0 and a
            // thumbnail spanning 400 to 519 give target 220, putting its right edge at the
            // viewport's right.
            if (area.left() < target)
                target = area.left();
            else if (area.right() > target + viewport)
                target = area.right() - viewport + 1;
            // Keeps the target within the scroll bar's range, e.g. for a thumbnail near the row's
            // end.
            target = std::clamp(target, bar->minimum(), bar->maximum());
            if (target == bar->value())
                return;
            // A new target replaces any glide in progress.
            m_scrollAnimation.stop();
            // A hidden strip jumps, since nothing would be seen to move.
            if (!animated || m_reduceMotion || !isVisible()) {
                bar->setValue(target);
                return;
            }
            m_scrollAnimation.setStartValue(bar->value());
            m_scrollAnimation.setEndValue(target);
            m_scrollAnimation.start();
        },
        Qt::QueuedConnection);
}
