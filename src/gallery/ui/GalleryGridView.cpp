#include "gallery/ui/GalleryGridView.h"

#include "gallery/GalleryItemModel.h"
#include "gallery/GallerySelection.h"
#include "gallery/ui/GalleryTileDelegate.h"
#include "imaging/ImageCache.h"
#include "kit/FlatScrollBarStyle.h"
#include "kit/ImageTransfer.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>

GalleryGridView::GalleryGridView(
    ImageCache &cache, GalleryTileDelegate &delegate, const GallerySelection &selection, QWidget *parent)
    : QListView(parent), m_cache(cache), m_delegate(delegate), m_selection(selection)
{
    setAccessibleName(QStringLiteral("Artworks"));
    setItemDelegate(&delegate);
    setMouseTracking(true);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(24);
    for (QScrollBar *bar : { verticalScrollBar(), horizontalScrollBar() })
        bar->setStyle(FlatScrollBarStyle::shared());
    setFrameShape(QFrame::NoFrame);
    setViewportMargins(padding - gap / 2, padding - gap / 2, padding - gap / 2, padding - gap / 2);
    connect(&delegate, &GalleryTileDelegate::repaintNeeded, this, [this](const QModelIndex &index) {
        viewport()->update(visualRect(index).adjusted(-12, -12, 12, 12));
    });
    connect(&delegate, &GalleryTileDelegate::stillReady, this, [this](const QModelIndex &index) {
        if (visualRect(index).intersects(viewport()->rect()))
            repaintWhole();
    });
    // A picture that lands (or fails) repaints the view when a cell on screen shows it.
    connect(&cache, &ImageCache::imageReady, this, &GalleryGridView::repaintPicture);
    connect(&cache, &ImageCache::imageReady, this, &GalleryGridView::scheduleChecks);
    connect(&cache, &ImageCache::imageFailed, this, &GalleryGridView::repaintPicture);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &GalleryGridView::scheduleChecks);
    setGridMode(true);
}

void GalleryGridView::setGridMode(bool grid)
{
    m_grid = grid;
    m_delegate.setMode(grid ? GalleryTileDelegate::Mode::Grid : GalleryTileDelegate::Mode::List);
    if (grid) {
        setViewMode(QListView::IconMode);
        setMovement(QListView::Static);
        setResizeMode(QListView::Adjust);
        setWrapping(true);
        setFlow(QListView::LeftToRight);
        setSpacing(0);
    } else {
        setViewMode(QListView::ListMode);
        setFlow(QListView::TopToBottom);
        setWrapping(false);
        setGridSize(QSize());
        setSpacing(0);
    }
    // Tiles are dragged out; list rows are not.
    setDragEnabled(grid);
    setDragDropMode(grid ? QAbstractItemView::DragOnly : QAbstractItemView::NoDragDrop);
    // Cards stand out on the window colour; list rows sit on the base colour as lists do.
    viewport()->setBackgroundRole(grid ? QPalette::Window : QPalette::Base);
    verticalScrollBar()->setBackgroundRole(viewport()->backgroundRole());
    setSelectionRectVisible(false);
    layoutTiles();
    scheduleChecks();
}

int GalleryGridView::layoutWidth() const
{
    // The width QListView lays items out in: it keeps room for a vertical scroll bar that may
    // appear, so that showing it does not rewrap the grid.
    int width = maximumViewportSize().width();
    if (verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded) {
        width -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
        if (style()->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, nullptr, this))
            width -= 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    }
    // An item wraps when it would reach past the last pixel, so a row fits one pixel less.
    return width - 1;
}

void GalleryGridView::layoutTiles()
{
    if (!m_grid) {
        doItemsLayout();
        return;
    }
    // As many columns as fit at the narrowest tile; the tiles then widen to fill the row, up to the widest.
    const int available = std::max(layoutWidth(), minTile + gap);
    m_columns = std::max(1, available / (minTile + gap));
    const int tile = std::min(maxTile, available / m_columns - gap);
    m_delegate.setTileWidth(tile);
    const QSize size(tile + gap, GalleryTileDelegate::tileHeight(tile, font()) + gap);
    if (gridSize() != size)
        setGridSize(size);
}

void GalleryGridView::repaintPicture(const QString &path, double maxSize)
{
    if (!model())
        return;
    const QRect area = viewport()->rect();
    const QModelIndex topLeft = indexAt(area.topLeft() + QPoint(1, 1));
    const int first = topLeft.isValid() ? topLeft.row() : nearbyRows().first;
    const int perLine = m_grid ? m_columns : 1;
    const int lineHeight = m_grid ? std::max(1, gridSize().height()) : GalleryTileDelegate::listRowHeight;
    const int last = std::min(model()->rowCount() - 1, first + (area.height() / lineHeight + 2) * perLine);
    for (int row = std::max(0, first); row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0);
        if (path == index.data(GalleryItemModel::ImagePathRole).toString()
            && maxSize == m_delegate.pictureSize(path).maxSize) {
            repaintWhole();
            return;
        }
    }
}

void GalleryGridView::repaintWhole()
{
    // The whole viewport rather than the tiles that changed: with a rectangular paint region Qt
    // copies the tiles' images directly, while with a region of several rectangles it blends
    // them span by span on its own worker threads and waits for them, which takes longer than
    // copying every visible tile.
    viewport()->update();
}

void GalleryGridView::changeEvent(QEvent *event)
{
    QListView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        layoutTiles();
}

void GalleryGridView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    layoutTiles();
    scheduleChecks();
}

void GalleryGridView::mousePressEvent(QMouseEvent *event)
{
    m_pressPosition = event->position().toPoint();
    m_pressed = indexAt(m_pressPosition);
    m_dragged = false;
    if (!m_selection.isActive() || event->button() != Qt::LeftButton) {
        QListView::mousePressEvent(event);
        return;
    }
    // Selection mode: the click toggles on release (unless it became a drag); the current item
    // and the list's own selection stay as they are.
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void GalleryGridView::mouseMoveEvent(QMouseEvent *event)
{
    m_delegate.setHovered(indexAt(event->position().toPoint()));
    if (!m_selection.isActive()) {
        QListView::mouseMoveEvent(event);
        return;
    }
    if ((event->buttons() & Qt::LeftButton) && m_pressed.isValid() && !m_dragged && isGridMode()
        && (event->position().toPoint() - m_pressPosition).manhattanLength()
            >= QApplication::startDragDistance()) {
        m_dragged = true;
        dragTile(m_pressed);
    }
}

void GalleryGridView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_selection.isActive() || event->button() != Qt::LeftButton) {
        QListView::mouseReleaseEvent(event);
        return;
    }
    const QModelIndex released = indexAt(event->position().toPoint());
    if (!m_dragged && m_pressed.isValid() && released == m_pressed)
        emit itemToggled(released);
    m_pressed = QPersistentModelIndex();
    event->accept();
}

void GalleryGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // In selection mode the second click of a double click is one more click, never an opening.
    if (m_selection.isActive())
        mousePressEvent(event);
    else
        QListView::mouseDoubleClickEvent(event);
}

void GalleryGridView::keyPressEvent(QKeyEvent *event)
{
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const int key = event->key();
    const bool galleryKey
        = (plain
              && (key == Qt::Key_Space || key == Qt::Key_F || (key >= Qt::Key_1 && key <= Qt::Key_5)
                  || key == Qt::Key_Delete || key == Qt::Key_Backspace || key == Qt::Key_Escape))
        || event->matches(QKeySequence::SelectAll);
    if (galleryKey) {
        event->ignore(); // the gallery's own keys, not the list's search and selection
        return;
    }
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        const QModelIndex current = currentIndex();
        if (current.isValid())
            emit contextMenuRequested(current, viewport()->mapToGlobal(visualRect(current).center()));
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void GalleryGridView::contextMenuEvent(QContextMenuEvent *event)
{
    const bool byMouse = event->reason() == QContextMenuEvent::Mouse;
    const QModelIndex index
        = byMouse ? indexAt(viewport()->mapFromGlobal(event->globalPos())) : currentIndex();
    if (!index.isValid())
        return;
    if (byMouse && !m_selection.isActive())
        setCurrentIndex(index); // the menu's item becomes the current one
    emit contextMenuRequested(
        index, byMouse ? event->globalPos() : viewport()->mapToGlobal(visualRect(index).center()));
    event->accept();
}

void GalleryGridView::startDrag(Qt::DropActions)
{
    const QModelIndex index = m_pressed.isValid() ? QModelIndex(m_pressed) : currentIndex();
    if (index.isValid())
        dragTile(index);
}

QMimeData *GalleryGridView::dragData(const QModelIndex &index) const
{
    return new PngCopyMimeData(index.data(GalleryItemModel::ImagePathRole).toString());
}

void GalleryGridView::dragTile(const QModelIndex &index)
{
    if (!isGridMode())
        return;
    const QString path = index.data(GalleryItemModel::ImagePathRole).toString();
    QPixmap thumbnail;
    const QImage picture = m_cache.cachedThumbnail(path, GalleryTileDelegate::thumbnailMaxSize);
    if (!picture.isNull()) {
        const qreal dpr = devicePixelRatioF();
        thumbnail = QPixmap::fromImage(
            picture.scaled(QSize(128, 128) * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        thumbnail.setDevicePixelRatio(dpr);
    }
    dragImageData(viewport(), dragData(index), thumbnail);
}

void GalleryGridView::fadeToNextLayout()
{
    if (m_delegate.reducedMotion() || !isVisible())
        return;
    // What is on screen now, laid over the view and faded out as the tiles take their new places.
    auto *before = new QLabel(viewport());
    before->setPixmap(viewport()->grab());
    before->setGeometry(viewport()->rect());
    before->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *opacity = new QGraphicsOpacityEffect(before);
    before->setGraphicsEffect(opacity);
    before->show();
    auto *fade = new QPropertyAnimation(opacity, "opacity", before);
    fade->setDuration(300);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QPropertyAnimation::finished, before, &QObject::deleteLater);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void GalleryGridView::leaveEvent(QEvent *event)
{
    QListView::leaveEvent(event);
    m_delegate.setHovered({});
}

void GalleryGridView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    scheduleChecks();
}

void GalleryGridView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QListView::rowsInserted(parent, start, end);
    scheduleChecks();
}

void GalleryGridView::reset()
{
    QListView::reset();
    scheduleChecks();
}

bool GalleryGridView::isScrolledToEnd() const
{
    const QScrollBar *bar = verticalScrollBar();
    return bar->value() >= bar->maximum();
}

QPair<int, int> GalleryGridView::nearbyRows() const
{
    if (!model() || model()->rowCount() == 0)
        return { 0, -1 };
    const QRect area = viewport()->rect();
    const int perRow = m_grid ? m_columns : 1;
    const int rowHeight = m_grid ? std::max(1, gridSize().height()) : GalleryTileDelegate::listRowHeight;
    const int firstLine = verticalScrollBar()->value() / rowHeight;
    const int lines = area.height() / rowHeight + 2;
    const int first = std::max(0, (firstLine - lines) * perRow);
    const int last = std::min(model()->rowCount() - 1, (firstLine + 2 * lines) * perRow);
    return { first, last };
}

void GalleryGridView::scheduleChecks()
{
    if (m_checkScheduled)
        return;
    m_checkScheduled = true;
    QTimer::singleShot(0, this, &GalleryGridView::runChecks);
}

void GalleryGridView::runChecks()
{
    m_checkScheduled = false;
    if (!model())
        return;
    // Thumbnails queued for cells far from view are no longer wanted.
    const auto [first, last] = nearbyRows();
    QList<PictureSize> wanted;
    for (int row = first; row <= last; ++row)
        wanted.append(
            m_delegate.pictureSize(model()->index(row, 0).data(GalleryItemModel::ImagePathRole).toString()));
    m_cache.retainRequests(wanted);
    // Tiles about to scroll into view are drawn ahead. Requests are served newest first, so
    // the rows nearest the top of the range go last.
    if (isVisible()) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        for (int row = last; row >= first; --row) {
            const QModelIndex index = model()->index(row, 0);
            option.rect = visualRect(index);
            m_delegate.prefetch(option, index);
        }
    }
    if (isVisible() && isScrolledToEnd())
        emit scrolledToEnd();
}
