/*
 * Shows the chat model as a scrolled list of bubbles, keeping only a height per row in
 * ChatTranscriptLayout and laying rows out through ChatBubbleRenderer, with results cached by row
 * key in m_geometry. Model and image-cache signals update the layout, the image-path index and the
 * current and selected rows, then call applyScroll and settle. applyScroll places the scroll bar
 * at the bottom or at a remembered anchor row and offset, and settle measures exactly the
 * estimated rows in view. A zero-interval timer measures the other estimated rows from the bottom
 * up in short time slices. Mouse and key handlers drive the current row, a one-row text selection,
 * image clicks and drags, and context menus.
 */
#include "chat/ui/ChatTranscriptView.h"

#include "chat/ChatMessageListModel.h"
#include "chat/ui/ChatTranscriptAccessible.h"
#include "imaging/ImageCache.h"
#include "kit/FlatScrollBarStyle.h"
#include "kit/ImageTransfer.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QEasingCurve>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBoundaryFinder>

namespace {

// Time budget for one idle measuring call, 4 ms; past it measureWhileIdle yields and reschedules
// itself.
constexpr qint64 idleSliceNanoseconds = 4'000'000;
constexpr int scrollAnimationMs = 250;
constexpr int dragThumbnail = 96;
// Geometry cache key for the thinking row, which has no message id.
const QString thinkingKey = QStringLiteral("thinking");

// The locale's short time, without the seconds some locales put in it.
QString timeOfDay(const QDateTime &timestamp)
{
    // Removes a seconds field and the separator before it, so a format such as h:mm:ss becomes
    // h:mm.
    static const QRegularExpression seconds(QStringLiteral("[:.]ss?"));
    const QLocale locale;
    return locale.toString(
        timestamp.toLocalTime().time(), locale.timeFormat(QLocale::ShortFormat).remove(seconds));
}

} // namespace

ChatTranscriptView::ChatTranscriptView(ChatMessageListModel &model, ImageCache &cache, QWidget *parent)
    : QAbstractScrollArea(parent), m_model(model), m_cache(cache), m_renderer(cache)
{
    setObjectName(QStringLiteral("chatTranscript"));
    ChatTranscriptAccessible::install();
    setAccessibleName(QStringLiteral("Conversation"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setStyle(FlatScrollBarStyle::shared());
    verticalScrollBar()->setSingleStep(48);
    viewport()->setMouseTracking(true);
    // Taken before rebuild so the first estimates use the viewport's width; settle does nothing
    // while it is zero or less.
    m_width = viewport()->width();

    m_scrollAnimation.setStartValue(0.0);
    m_scrollAnimation.setEndValue(1.0);
    m_scrollAnimation.setDuration(scrollAnimationMs);
    m_scrollAnimation.setEasingCurve(QEasingCurve::OutCubic);
    // Moves from m_animationStart toward the current maximum rather than a fixed end, so rows
    // measured mid-animation still end it at the bottom. Start 400, maximum 1000 and progress 0.5
    // give 700.
    connect(&m_scrollAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &progress) {
        const double t = progress.toDouble();
        setScrollValue(m_animationStart + int(std::lround((maximumScroll() - m_animationStart) * t)));
        // Following is off while animating, so applyScroll inside settle places the view by the
        // anchor; refreshing it here keeps settle from pulling the view back to where it was.
        rememberAnchor();
        settle();
    });
    // From here on the view follows the bottom again, so new rows and height changes keep it
    // there.
    connect(&m_scrollAnimation, &QVariantAnimation::finished, this, [this] {
        m_followBottom = true;
        applyScroll();
        settle();
    });
    // Single-shot at zero interval: measureWhileIdle runs once pending events are handled, and
    // scheduleIdleMeasuring restarts the timer while estimated rows remain.
    m_idleMeasuring.setSingleShot(true);
    m_idleMeasuring.setInterval(0);
    connect(&m_idleMeasuring, &QTimer::timeout, this, &ChatTranscriptView::measureWhileIdle);
    m_spinner.setInterval(80);
    // Advances the frame for every row painted, but repaints only the last row's rect.
    connect(&m_spinner, &QTimer::timeout, this, [this] {
        ++m_spinnerStep;
        if (m_model.isThinking())
            viewport()->update(rowRect(m_model.rowCount() - 1));
    });

    connect(&m_model, &QAbstractItemModel::modelReset, this, &ChatTranscriptView::rebuild);
    connect(&m_model, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex &, int first, int last) { onRowsInserted(first, last); });
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this,
        [this](const QModelIndex &, int first, int last) { onRowsRemoved(first, last); });
    connect(&m_model, &QAbstractItemModel::dataChanged, this,
        [this](
            const QModelIndex &first, const QModelIndex &last) { onDataChanged(first.row(), last.row()); });
    // A loaded or failed image can change a row's height, so both go to onPicture.
    connect(&m_cache, &ImageCache::imageReady, this, &ChatTranscriptView::onPicture);
    connect(&m_cache, &ImageCache::imageFailed, this, &ChatTranscriptView::onPicture);

    // Gives the renderer its font, palette and pixel ratio before rebuild estimates any row.
    restyle();
    rebuild();
}

ChatTranscriptView::~ChatTranscriptView() = default;

// ---- rows ----

ChatRow ChatTranscriptView::rowData(int row, bool formatted) const
{
    // The thinking row carries only its flag; every other row reads the message at the same index.
    ChatRow data;
    if (m_model.isThinkingRow(row)) {
        data.thinking = true;
        return data;
    }
    const ChatMessage &message = m_model.messageAt(row);
    data.fromUser = message.role == ChatMessage::Role::User;
    data.imagePath = message.imagePath.value_or(QString());
    // Raw content without the time is enough for cheap estimates and for painting.
    if (!formatted) {
        data.text.text = message.content;
        return data;
    }
    data.text = ChatDisplayText::from(message.content);
    data.timeText = timeOfDay(message.timestamp);
    return data;
}

QString ChatTranscriptView::rowKey(int row) const
{
    // Keys by message id rather than index, so cached geometry stays with its message when rows
    // shift.
    return m_model.isThinkingRow(row) ? thinkingKey : m_model.messageAt(row).id.toString();
}

const ChatRowGeometry &ChatTranscriptView::geometry(int row) const
{
    const QString key = rowKey(row);
    // The cache holds up to 300 entries and may evict any on insert, so the returned reference
    // should not be kept across another geometry call.
    if (const ChatRowGeometry *cached = m_geometry.object(key))
        return *cached;
    auto *measured = new ChatRowGeometry(m_renderer.layout(rowData(row), m_width));
    m_geometry.insert(key, measured);
    return *measured;
}

bool ChatTranscriptView::measure(int row)
{
    // Dropping the cached geometry first makes the row lay out afresh; the result says whether its
    // height changed, and the row is marked exact either way.
    m_geometry.remove(rowKey(row));
    return m_layout.setHeight(row, geometry(row).height, true);
}

QString ChatTranscriptView::imagePathAt(int row) const
{
    // Only rows below messageCount have a message; any other row gives an empty path.
    if (row < 0 || row >= m_model.messageCount())
        return {};
    return m_model.messageAt(row).imagePath.value_or(QString());
}

QString ChatTranscriptView::accessibleText(int row) const
{
    if (m_model.isThinkingRow(row))
        return QStringLiteral("Thinking...");
    return ChatMessageListModel::accessibleText(m_model.messageAt(row));
}

void ChatTranscriptView::updateSpinner()
{
    // Starts the timer only when it is not running, so repeated calls keep its rhythm.
    if (!m_model.isThinking())
        m_spinner.stop();
    else if (!m_spinner.isActive())
        m_spinner.start();
}

void ChatTranscriptView::restyle()
{
    m_renderer.setLook(font(), palette(), devicePixelRatioF());
    // All cached geometry used the old look, so it is dropped.
    m_geometry.clear();
}

void ChatTranscriptView::rebuild()
{
    // Row indexes no longer hold after a reset, so the animation, geometry, image index and
    // selection all start over.
    m_scrollAnimation.stop();
    m_geometry.clear();
    m_rowsByImage.clear();
    m_selection = {};
    const int count = m_model.rowCount();
    std::vector<int> estimates(static_cast<size_t>(count));
    for (int row = 0; row < count; ++row) {
        const ChatRow data = rowData(row, false);
        estimates[size_t(row)] = m_renderer.estimateHeight(data, m_width);
        // Maps each image path to every row showing it, so onPicture can re-lay those rows out.
        if (!data.imagePath.isEmpty())
            m_rowsByImage.insert(data.imagePath, row);
    }
    m_layout.reset(std::move(estimates));
    m_current = -1;
    m_followBottom = true;
    // Idle measuring starts from the last row, nearest the bottom that the view follows.
    m_idleScan = count - 1;
    updateSpinner();
    ChatTranscriptAccessible::rowsChanged(this);
    applyScroll();
    settle();
    scheduleIdleMeasuring();
}

void ChatTranscriptView::onRowsInserted(int first, int last)
{
    std::vector<int> estimates;
    for (int row = first; row <= last; ++row)
        estimates.push_back(m_renderer.estimateHeight(rowData(row, false), m_width));
    // Rows inserted before the end shift the indexes after them, so the image index is rebuilt
    // over all messages; appended rows only add their own entries.
    const bool shifted = first < m_layout.rowCount();
    m_layout.insert(first, estimates);
    if (shifted) {
        m_rowsByImage.clear();
        for (int row = 0; row < m_model.messageCount(); ++row) {
            if (const QString path = imagePathAt(row); !path.isEmpty())
                m_rowsByImage.insert(path, row);
        }
    } else {
        for (int row = first; row <= last; ++row) {
            if (const QString path = imagePathAt(row); !path.isEmpty())
                m_rowsByImage.insert(path, row);
        }
    }
    const int count = last - first + 1;
    // Current and selected rows at or past first move down by the count: current 5 with rows 3..4
    // inserted becomes 7.
    if (m_current >= first)
        m_current += count;
    if (m_selection.row >= first)
        m_selection.row += count;
    updateSpinner();
    ChatTranscriptAccessible::rowsChanged(this);
    m_idleScan = m_layout.rowCount() - 1;
    // Every insertion scrolls to the bottom, animated unless scrollToBottom decides to jump.
    scrollToBottom(true);
    scheduleIdleMeasuring();
}

void ChatTranscriptView::onRowsRemoved(int first, int last)
{
    const int count = last - first + 1;
    m_layout.remove(first, count);
    // Rows after the range move up by count and rows inside it become -1: removing 2..4 turns 6
    // into 3 and 3 into -1.
    const auto adjust = [&](int &row) {
        if (row > last)
            row -= count;
        else if (row >= first)
            row = -1;
    };
    adjust(m_current);
    adjust(m_selection.row);
    updateSpinner();
    ChatTranscriptAccessible::rowsChanged(this);
    applyScroll();
    settle();
}

void ChatTranscriptView::onDataChanged(int first, int last)
{
    // Clamps the range to the layout's rows; each row keeps its exact or estimated state.
    for (int row = std::max(0, first); row <= last && row < m_layout.rowCount(); ++row)
        forgetRow(row);
    applyScroll();
    settle();
}

void ChatTranscriptView::forgetRow(int row)
{
    // An exact row is measured again at once; an estimated row gets a fresh estimate and waits for
    // settle or the idle timer.
    if (m_layout.isExact(row)) {
        measure(row);
    } else {
        m_geometry.remove(rowKey(row));
        m_layout.setHeight(row, m_renderer.estimateHeight(rowData(row, false), m_width), false);
    }
}

void ChatTranscriptView::onPicture(const QString &path, double maxSize)
{
    // Ignores images delivered at a size other than the one the renderer now wants for that path,
    // and paths no row shows.
    if (maxSize != m_renderer.pictureSize(path).maxSize || !m_rowsByImage.contains(path))
        return;
    for (int row : m_rowsByImage.values(path)) {
        if (row < m_layout.rowCount())
            forgetRow(row);
    }
    applyScroll();
    settle();
}

// ---- layout and scrolling ----

int ChatTranscriptView::scrollValue() const
{
    return verticalScrollBar()->value();
}

int ChatTranscriptView::maximumScroll() const
{
    // Zero when the content is shorter than the viewport.
    return std::max(0, m_layout.contentHeight() - viewport()->height());
}

std::pair<int, int> ChatTranscriptView::rowsInView() const
{
    // {0, -1} makes callers' first..last loops run zero times.
    if (m_layout.rowCount() == 0)
        return { 0, -1 };
    const int top = scrollValue();
    return { m_layout.rowAt(top), m_layout.rowAt(top + viewport()->height() - 1) };
}

void ChatTranscriptView::settle()
{
    // m_settling keeps a nested call from starting another pass loop; a zero width means nothing
    // can be laid out yet.
    if (m_settling || m_width <= 0)
        return;
    m_settling = true;
    // Measuring the rows in view can change which rows are in view; a few passes settle it.
    for (int pass = 0; pass < 6; ++pass) {
        const auto [first, last] = rowsInView();
        bool changed = false;
        for (int row = first; row <= last; ++row) {
            if (!m_layout.isExact(row))
                changed |= measure(row);
        }
        // Re-placing the view after each pass keeps what is shown in place as heights above it
        // change, and lets the next pass see the rows now in view; at most six passes run.
        applyScroll();
        if (!changed)
            break;
    }
    m_settling = false;
    viewport()->update();
}

void ChatTranscriptView::applyScroll()
{
    QScrollBar *bar = verticalScrollBar();
    const int maximum = maximumScroll();
    int target = 0;
    // Following pins the view to the maximum. Otherwise it goes to the anchor row's current top
    // plus the offset, capped at the row's height so a shrunken row does not push it into the
    // next; top 500 and offset 40 give 540.
    if (m_followBottom) {
        target = maximum;
    } else if (m_layout.rowCount() > 0) {
        const int row = std::clamp(m_anchorRow, 0, m_layout.rowCount() - 1);
        target = m_layout.top(row) + std::min(m_anchorOffset, m_layout.height(row));
    }
    // Marks this move as the view's own, so scrollContentsBy only repaints instead of treating it
    // as a user scroll that resets the anchor and following.
    m_settingScroll = true;
    bar->setPageStep(viewport()->height());
    bar->setRange(0, maximum);
    bar->setValue(std::clamp(target, 0, maximum));
    m_settingScroll = false;
}

void ChatTranscriptView::setScrollValue(int value)
{
    m_settingScroll = true;
    verticalScrollBar()->setValue(value);
    m_settingScroll = false;
    viewport()->update();
}

void ChatTranscriptView::rememberAnchor()
{
    const int value = scrollValue();
    // Records the row at the top edge and how far into it the view begins; value 540 in a row with
    // top 500 gives offset 40. rowAt gives -1 without rows, which the max turns into 0.
    m_anchorRow = std::max(0, m_layout.rowAt(value));
    m_anchorOffset = m_layout.rowCount() > 0 ? value - m_layout.top(m_anchorRow) : 0;
}

void ChatTranscriptView::scrollContentsBy(int, int)
{
    // Moves made by applyScroll or setScrollValue only repaint.
    if (m_settingScroll) {
        viewport()->update();
        return;
    }
    // The user scrolled: keep what they see, and follow new rows only from the bottom.
    m_scrollAnimation.stop();
    rememberAnchor();
    m_followBottom = scrollValue() >= maximumScroll();
    settle();
}

void ChatTranscriptView::scrollToBottom(bool animated)
{
    m_scrollAnimation.stop();
    // Jumps at once when motion is reduced, the view is hidden or it is already at the bottom.
    if (!animated || m_reduceMotion || !isVisible() || scrollValue() >= maximumScroll()) {
        m_followBottom = true;
        applyScroll();
        settle();
        return;
    }
    // Following is off during the animation so applyScroll keeps the animated position through the
    // anchor; the finished handler turns it back on.
    m_followBottom = false;
    rememberAnchor();
    m_animationStart = scrollValue();
    m_scrollAnimation.start();
}

void ChatTranscriptView::scrollToRow(int row)
{
    if (row < 0 || row >= m_layout.rowCount())
        return;
    const int top = m_layout.top(row);
    const int bottom = top + m_layout.height(row);
    const int value = scrollValue();
    const int height = viewport()->height();
    // A row above the view or taller than it is aligned to its top less the top margin; a row
    // below is aligned to its bottom; a row fully in view stays. These setValue calls reach
    // scrollContentsBy as user scrolls and update the anchor.
    if (top < value || bottom - top > height)
        verticalScrollBar()->setValue(top - ChatTranscriptLayout::topMargin);
    else if (bottom > value + height)
        verticalScrollBar()->setValue(bottom - height);
}

void ChatTranscriptView::scheduleIdleMeasuring()
{
    // Scheduling stops once every row is exact.
    if (m_layout.estimatedCount() > 0)
        m_idleMeasuring.start();
}

void ChatTranscriptView::measureWhileIdle()
{
    // Rows out of view, from the bottom up, a slice of time at a time; they are not kept laid
    // out, only their heights, so that the scroll bar tells the truth.
    QElapsedTimer slice;
    slice.start();
    bool changed = false;
    const int count = m_layout.rowCount();
    // looked bounds one call to a single sweep of the rows; m_idleScan wraps to the last row when
    // it falls below zero or past a shrunken row count.
    for (int looked = 0; looked < count && m_layout.estimatedCount() > 0; ++looked) {
        if (m_idleScan < 0 || m_idleScan >= count)
            m_idleScan = count - 1;
        const int row = m_idleScan--;
        if (m_layout.isExact(row))
            continue;
        // Lays the row out without caching the geometry, keeping only its height, now exact.
        changed |= m_layout.setHeight(row, m_renderer.layout(rowData(row), m_width).height, true);
        // The time check comes after the measure, so each call measures at least one estimated
        // row.
        if (slice.nsecsElapsed() > idleSliceNanoseconds)
            break;
    }
    // Only a changed height moves the scroll range; applyScroll keeps the anchored view in place.
    if (changed) {
        applyScroll();
        viewport()->update();
    }
    scheduleIdleMeasuring();
}

// ---- geometry ----

QRect ChatTranscriptView::rowRect(int row) const
{
    if (row < 0 || row >= m_layout.rowCount())
        return {};
    // The layout height less ChatBubbleRenderer::rowGap, moved from content to viewport
    // coordinates by the scroll value.
    return QRect(0, m_layout.top(row) - scrollValue(), viewport()->width(),
        m_layout.height(row) - ChatBubbleRenderer::rowGap);
}

QRect ChatTranscriptView::bubbleRect(int row) const
{
    if (row < 0 || row >= m_layout.rowCount())
        return {};
    return geometry(row).bubble.translated(0, m_layout.top(row) - scrollValue());
}

QRect ChatTranscriptView::imageRect(int row) const
{
    // geometry() may lay out and cache the row.
    if (row < 0 || row >= m_layout.rowCount() || geometry(row).image.isEmpty())
        return {};
    return geometry(row).image.translated(0, m_layout.top(row) - scrollValue());
}

int ChatTranscriptView::rowAt(const QPoint &viewportPoint) const
{
    const int y = viewportPoint.y() + scrollValue();
    const int row = m_layout.rowAt(y);
    // The layout's rowAt clamps, so points above the first row, in the top margin or below the
    // last row still name a row; this bounds check turns them into -1.
    if (row < 0 || y < m_layout.top(row) || y >= m_layout.top(row) + m_layout.height(row))
        return -1;
    return row;
}

// ---- painting ----

void ChatTranscriptView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.setFont(font());
    const auto [first, last] = rowsInView();
    const int value = scrollValue();
    for (int row = first; row <= last; ++row) {
        const QPoint topLeft(0, m_layout.top(row) - value);
        // Skips rows outside the damaged rect, as when the spinner repaints only the last row.
        if (!event->rect().intersects(QRect(topLeft, QSize(viewport()->width(), m_layout.height(row)))))
            continue;
        ChatBubbleRenderer::PaintState state;
        state.focused = row == m_current && hasFocus();
        if (row == m_selection.row) {
            state.selectionStart = m_selection.anchor;
            state.selectionEnd = m_selection.cursor;
        }
        state.spinnerStep = m_spinnerStep;
        // The geometry holds the laid-out text and the time; the row only says whose it is.
        m_renderer.paint(painter, rowData(row, false), geometry(row), topLeft, state);
    }
}

void ChatTranscriptView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Only a width change rewraps rows; a height change just alters the scroll range and the rows
    // in view.
    if (viewport()->width() != m_width)
        relayout();
    applyScroll();
    settle();
}

void ChatTranscriptView::relayout()
{
    // Every row wraps anew: estimate them all again; settle() measures what is in view.
    m_width = viewport()->width();
    m_geometry.clear();
    std::vector<int> estimates(static_cast<size_t>(m_layout.rowCount()));
    for (int row = 0; row < m_layout.rowCount(); ++row)
        estimates[size_t(row)] = m_renderer.estimateHeight(rowData(row, false), m_width);
    // Reset marks every row estimated again, so settle and the idle timer measure them anew.
    m_layout.reset(std::move(estimates));
    m_idleScan = m_layout.rowCount() - 1;
    scheduleIdleMeasuring();
}

void ChatTranscriptView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    // A palette, font or style change can change every row's size, so the look and all estimates
    // are redone.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange
        || event->type() == QEvent::StyleChange) {
        restyle();
        relayout();
        applyScroll();
        settle();
    }
}

// ---- interaction ----

void ChatTranscriptView::setCurrentRow(int row)
{
    // Clamped to -1..messageCount-1, so rows past the messages cannot become current; with no
    // messages the result is -1.
    row = std::clamp(row, -1, m_model.messageCount() - 1);
    if (row == m_current)
        return;
    m_current = row;
    viewport()->update();
    emit currentRowChanged(row);
    notifyAccessibleFocus();
}

void ChatTranscriptView::notifyAccessibleFocus()
{
    // Reports the current row as the focused child only when an accessibility client is active and
    // the view has focus.
    if (!QAccessible::isActive() || !hasFocus() || m_current < 0)
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(m_current);
    QAccessible::updateAccessibility(&event);
}

void ChatTranscriptView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint position = event->position().toPoint();
    const int row = rowAt(position);
    // A new press forgets any earlier image press.
    m_pressedImage.clear();
    if (row < 0 || m_model.isThinkingRow(row)) {
        m_selection = {};
        viewport()->update();
        return;
    }
    setCurrentRow(row);
    if (event->button() != Qt::LeftButton)
        return;
    // Row coordinates are the space the geometry's rects use.
    const QPoint inRow = position - QPoint(0, m_layout.top(row) - scrollValue());
    const ChatRowGeometry &shape = geometry(row);
    // A press on the image arms a click or a drag, settled in move or release; no text selection
    // starts.
    if (shape.image.contains(inRow)) {
        m_pressedImage = imagePathAt(row);
        m_pressPosition = position;
        return;
    }
    const int at = ChatBubbleRenderer::textPositionAt(shape, inRow);
    // Outside the text the selection is cleared; inside it an empty selection begins at the
    // pressed character.
    m_selection = at >= 0 ? Selection{ row, at, at } : Selection{};
    m_selecting = at >= 0;
    viewport()->update();
}

void ChatTranscriptView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    // With no left button down, only the cursor shape changes: a hand over an image, an I-beam
    // over text.
    if (!(event->buttons() & Qt::LeftButton)) {
        const int row = rowAt(position);
        Qt::CursorShape shape = Qt::ArrowCursor;
        if (row >= 0 && !m_model.isThinkingRow(row)) {
            const QPoint inRow = position - QPoint(0, m_layout.top(row) - scrollValue());
            if (geometry(row).image.contains(inRow))
                shape = Qt::PointingHandCursor;
            else if (ChatBubbleRenderer::textPositionAt(geometry(row), inRow) >= 0)
                shape = Qt::IBeamCursor;
        }
        viewport()->setCursor(shape);
        return;
    }
    // A drag begins once the pointer moves the platform's drag distance from the press; clearing
    // the path first keeps the later release from opening the image.
    if (!m_pressedImage.isEmpty()
        && (position - m_pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
        const QString path = m_pressedImage;
        m_pressedImage.clear();
        const Picture picture = m_cache.picture(m_renderer.pictureSize(path), false);
        QPixmap thumbnail;
        // The drag shows a thumbnail only when the cache reports the picture ready.
        if (picture.state == Picture::State::Ready)
            thumbnail = QPixmap::fromImage(picture.image.scaled(
                dragThumbnail, dragThumbnail, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        dragImageFile(this, path, thumbnail);
        return;
    }
    // The cursor follows the pointer within the row where the selection began, even after the
    // pointer leaves it.
    if (m_selecting && m_selection.row >= 0 && m_selection.row < m_layout.rowCount()) {
        const QPoint inRow = position - QPoint(0, m_layout.top(m_selection.row) - scrollValue());
        m_selection.cursor = ChatBubbleRenderer::textPositionAt(geometry(m_selection.row), inRow, true);
        viewport()->update();
    }
}

void ChatTranscriptView::mouseReleaseEvent(QMouseEvent *event)
{
    m_selecting = false;
    // A path still set on release means no drag began, so the press was a click that opens the
    // image.
    if (event->button() == Qt::LeftButton && !m_pressedImage.isEmpty()) {
        const QString path = m_pressedImage;
        m_pressedImage.clear();
        emit imageActivated(path);
    }
}

void ChatTranscriptView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    const int row = rowAt(position);
    if (row < 0 || m_model.isThinkingRow(row) || event->button() != Qt::LeftButton)
        return;
    const QPoint inRow = position - QPoint(0, m_layout.top(row) - scrollValue());
    const int at = ChatBubbleRenderer::textPositionAt(geometry(row), inRow);
    if (at < 0)
        return;
    const QString text = rowData(row).text.text;
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    words.setPosition(at);
    // Selects the word around the click: start is the clicked position if it is a boundary, else
    // the previous one; end is the next boundary, or the text's end if none. In "hello world" a
    // click at 7 selects 6..11.
    const int start = words.isAtBoundary() ? at : std::max(0, int(words.toPreviousBoundary()));
    words.setPosition(at);
    const qsizetype next = words.toNextBoundary();
    m_selection = { row, start, next < 0 ? int(text.size()) : int(next) };
    viewport()->update();
}

QString ChatTranscriptView::selectedText() const
{
    if (m_selection.row < 0 || m_selection.row >= m_model.messageCount()
        || m_selection.anchor == m_selection.cursor)
        return {};
    // Anchor and cursor may be in either order; anchor 9 and cursor 4 give 5 characters from 4.
    const int start = std::min(m_selection.anchor, m_selection.cursor);
    return rowData(m_selection.row).text.text.mid(start, std::abs(m_selection.cursor - m_selection.anchor));
}

void ChatTranscriptView::copy()
{
    QString text = selectedText();
    // With no selection, copies the whole current message; the clipboard is left alone when both
    // are empty.
    if (text.isEmpty() && m_current >= 0)
        text = rowData(m_current).text.text;
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void ChatTranscriptView::selectAll()
{
    if (m_current < 0)
        return;
    m_selection = { m_current, 0, int(rowData(m_current).text.text.size()) };
    viewport()->update();
}

void ChatTranscriptView::showTextMenu(int row, const QPoint &globalPosition)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("messageMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The label depends on whether the selection lies in this row; if not, copying clears it so
    // copy falls back to the whole message.
    const bool selectionHere = m_selection.row == row && !selectedText().isEmpty();
    QAction *copyAction = menu->addAction(selectionHere ? tr("Copy") : tr("Copy Message"));
    copyAction->setObjectName(QStringLiteral("copyTextAction"));
    connect(copyAction, &QAction::triggered, this, [this, row, selectionHere] {
        if (!selectionHere)
            m_selection = {};
        setCurrentRow(row);
        copy();
    });
    QAction *selectAction = menu->addAction(tr("Select All"));
    selectAction->setObjectName(QStringLiteral("selectAllTextAction"));
    connect(selectAction, &QAction::triggered, this, [this, row] {
        setCurrentRow(row);
        selectAll();
    });
    menu->popup(globalPosition);
}

void ChatTranscriptView::contextMenuEvent(QContextMenuEvent *event)
{
    const bool byMouse = event->reason() == QContextMenuEvent::Mouse;
    // A keyboard menu uses the current row and opens at the image or bubble center.
    const int row = byMouse ? rowAt(event->pos()) : m_current;
    if (row < 0 || m_model.isThinkingRow(row))
        return;
    const QString path = imagePathAt(row);
    const QRect image = imageRect(row);
    // A mouse menu is an image menu only when clicked on the image itself.
    if (!path.isEmpty() && !image.isEmpty() && (!byMouse || image.contains(event->pos()))) {
        emit imageMenuRequested(path, byMouse ? event->globalPos() : viewport()->mapToGlobal(image.center()));
        return;
    }
    showTextMenu(row, byMouse ? event->globalPos() : viewport()->mapToGlobal(bubbleRect(row).center()));
}

void ChatTranscriptView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    const int last = m_model.messageCount() - 1;
    const auto moveTo = [this](int row) {
        m_selection = {};
        setCurrentRow(row);
        scrollToRow(m_current);
    };
    switch (event->key()) {
    case Qt::Key_Up:
        // With no current row, Up and Down start at the last message.
        moveTo(m_current < 0 ? last : std::max(0, m_current - 1));
        return;
    case Qt::Key_Down:
        moveTo(m_current < 0 ? last : std::min(last, m_current + 1));
        return;
    case Qt::Key_Home:
        moveTo(0);
        return;
    case Qt::Key_End:
        moveTo(last);
        return;
    case Qt::Key_PageUp:
        // Page keys scroll without changing the current row.
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
        return;
    case Qt::Key_PageDown:
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // imagePathAt(-1) is empty, so with no current row these keys fall through to the base
        // class.
        if (const QString path = imagePathAt(m_current); !path.isEmpty()) {
            emit imageActivated(path);
            return;
        }
        break;
    default:
        break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void ChatTranscriptView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Focus with no current row picks the last message, so keyboard moves and screen readers have
    // a row to start from.
    if (m_current < 0 && m_model.messageCount() > 0)
        setCurrentRow(m_model.messageCount() - 1);
    viewport()->update();
    notifyAccessibleFocus();
}

void ChatTranscriptView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}
