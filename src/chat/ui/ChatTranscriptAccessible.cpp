/*
 * Exposes the custom-painted transcript to assistive technology. A factory installed once maps
 * each ChatTranscriptView to a list interface whose row children are created lazily, registered
 * with QAccessible and cached by row index; a row with an image path gets one image child. Text,
 * geometry and state are read live from the view at each query, so an interface holds only the
 * view pointer and a row number. When rows change, rowsChanged drops the cached children and posts
 * a reorder event so clients query again.
 */
#include "chat/ui/ChatTranscriptAccessible.h"

#include "chat/ChatMessageListModel.h"
#include "chat/ui/ChatTranscriptView.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

namespace {

const QString generatedArtwork = QStringLiteral("Generated artwork");

// One row, or the image of one row (part).
class RowInterface : public QAccessibleInterface {
public:
    enum class Part { Row, Image };

    // The view is held in a QPointer, so it reads as null once the view is destroyed and isValid
    // turns false.
    RowInterface(ChatTranscriptView *view, int row, Part part) : m_view(view), m_row(row), m_part(part) { }
    ~RowInterface() override
    {
        // The image child is registered by its row and deleted together with it.
        if (m_imageId)
            QAccessible::deleteAccessibleInterface(m_imageId);
    }

    int row() const { return m_row; }
    bool isImage() const { return m_part == Part::Image; }

    bool isValid() const override { return m_view && m_row < m_view->model().rowCount(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }

    QAccessibleInterface *parent() const override
    {
        if (!m_view)
            return nullptr;
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(m_view);
        // An image's parent is its row, fetched from the list so the same registered row interface
        // is returned each time.
        return isImage() && list ? list->child(m_row) : list;
    }
    int childCount() const override { return !isImage() && hasImage() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        if (index != 0 || childCount() == 0)
            return nullptr;
        // The image interface is registered on first request and its id kept in a mutable field,
        // because child() is const.
        if (!m_imageId)
            m_imageId = QAccessible::registerAccessibleInterface(
                new RowInterface(m_view.data(), m_row, Part::Image));
        return QAccessible::accessibleInterface(m_imageId);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *part = dynamic_cast<const RowInterface *>(child);
        return part && part->isImage() && part->row() == m_row ? 0 : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        return childCount() && rect().contains(x, y) && imageRect().contains(x, y) ? child(0) : nullptr;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        if (isImage())
            return kind == QAccessible::Name ? generatedArtwork : QString();
        if (kind == QAccessible::Name)
            return m_view->accessibleText(m_row);
        if (kind == QAccessible::Description && hasImage())
            return generatedArtwork;
        return {};
    }
    void setText(QAccessible::Text, const QString &) override { }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        return isImage() ? imageRect() : globalRect(m_view->rowRect(m_row));
    }
    QAccessible::Role role() const override
    {
        return isImage() ? QAccessible::Graphic : QAccessible::ListItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const QRect shown = m_view->rowRect(m_row);
        // The image shares its row's offscreen flag; only rows are focusable and selectable, and a
        // row is selected when it is the view's current row.
        state.offscreen = !m_view->viewport()->rect().intersects(shown);
        if (!isImage()) {
            state.focusable = true;
            state.selectable = true;
            state.selected = m_view->currentRow() == m_row;
            state.focused = state.selected && m_view->hasFocus();
        }
        return state;
    }

private:
    bool hasImage() const { return isValid() && !m_view->imagePathAt(m_row).isEmpty(); }
    QRect imageRect() const { return globalRect(m_view->imageRect(m_row)); }
    QRect globalRect(const QRect &inViewport) const
    {
        // An empty rect, such as for a row without an image, stays a null rect instead of becoming
        // a zero-size rect at a global point.
        return inViewport.isEmpty()
            ? QRect()
            : QRect(m_view->viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size());
    }

    QPointer<ChatTranscriptView> m_view;
    int m_row;
    Part m_part;
    mutable QAccessible::Id m_imageId = 0;
};

class TranscriptInterface : public QAccessibleWidget {
public:
    explicit TranscriptInterface(ChatTranscriptView *view) : QAccessibleWidget(view, QAccessible::List) { }
    ~TranscriptInterface() override { forgetRows(); }

    ChatTranscriptView *view() const { return static_cast<ChatTranscriptView *>(widget()); }

    int childCount() const override { return view()->model().rowCount(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // operator[] inserts a 0 id for a row not yet seen, so its interface is registered on
        // first access and reused after that.
        QAccessible::Id &id = m_rows[index];
        if (!id)
            id = QAccessible::registerAccessibleInterface(
                new RowInterface(view(), index, RowInterface::Part::Row));
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *row = dynamic_cast<const RowInterface *>(child);
        return row && !row->isImage() ? row->row() : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // rowAt works in viewport coordinates, so the global point is mapped through the viewport
        // first.
        const int row = view()->rowAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return row >= 0 ? child(row) : nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        return view()->hasFocus() && view()->currentRow() >= 0 ? child(view()->currentRow()) : nullptr;
    }

    void forgetRows()
    {
        // After this, child() registers fresh interfaces whose row numbers match the model again.
        for (QAccessible::Id id : std::as_const(m_rows))
            QAccessible::deleteAccessibleInterface(id);
        m_rows.clear();
    }

private:
    mutable QHash<int, QAccessible::Id> m_rows;
};

QAccessibleInterface *transcriptFactory(const QString &className, QObject *object)
{
    // The factory is matched on the class name string; the widget check keeps the static_cast and
    // QAccessibleWidget to widgets.
    if (className == QLatin1String("ChatTranscriptView") && object && object->isWidgetType())
        return new TranscriptInterface(static_cast<ChatTranscriptView *>(object));
    return nullptr;
}

} // namespace

void ChatTranscriptAccessible::install()
{
    // A function-local static runs its initialiser once, so repeated install calls add the factory
    // only once.
    static const bool installed = [] {
        QAccessible::installFactory(transcriptFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void ChatTranscriptAccessible::rowsChanged(ChatTranscriptView *view)
{
    // Without an active client no interfaces are cached or listened for, so there is nothing to
    // drop or report.
    if (!QAccessible::isActive())
        return;
    // The cast yields null if the view's interface is not one this factory made, and then only the
    // event is sent.
    if (auto *list = dynamic_cast<TranscriptInterface *>(QAccessible::queryAccessibleInterface(view)))
        list->forgetRows();
    QAccessibleEvent event(view, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
}
