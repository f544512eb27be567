#pragma once

#include <QListView>

class GallerySelection;
class GalleryTileDelegate;
class ImageCache;
class QMimeData;

// The virtualised view of the gallery: one list view over the item model, laid out as a grid of
// tiles 200-280 points wide and 16 apart, or as a list of rows. It tracks the hovered tile for
// the delegate, keeps only thumbnail requests near the visible area, and reports when it is
// scrolled to the end.
class GalleryGridView : public QListView {
    Q_OBJECT

public:
    static constexpr int minTile = 200;
    static constexpr int maxTile = 280;
    static constexpr int gap = 16;
    static constexpr int padding = 16;

    GalleryGridView(ImageCache &cache, GalleryTileDelegate &delegate, const GallerySelection &selection,
        QWidget *parent = nullptr);

    void setGridMode(bool grid);
    bool isGridMode() const { return m_grid; }
    bool isScrolledToEnd() const;
    // The rows painted now plus a screen's worth either side.
    QPair<int, int> nearbyRows() const;
    int columnCount() const { return m_columns; }
    // What dragging this tile offers: the URL of a PNG copy of its file, made when a drop target
    // asks for it. The caller owns it.
    QMimeData *dragData(const QModelIndex &index) const;
    // Items are about to leave or come back: what is shown now fades out over the new layout,
    // unless motion is reduced.
    void fadeToNextLayout();

signals:
    void scrolledToEnd();
    // Selection mode: the tile or row was clicked.
    void itemToggled(const QModelIndex &index);
    // The mouse's right button, the Menu key or Shift+F10 on the current item.
    void contextMenuRequested(const QModelIndex &index, const QPoint &globalPosition);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void leaveEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void reset() override;

private:
    int layoutWidth() const;
    void layoutTiles();
    void repaintPicture(const QString &path, double maxSize);
    void repaintWhole();
    void scheduleChecks();
    void runChecks();

    void dragTile(const QModelIndex &index);

    ImageCache &m_cache;
    GalleryTileDelegate &m_delegate;
    const GallerySelection &m_selection;
    QPersistentModelIndex m_pressed;
    QPoint m_pressPosition;
    bool m_dragged = false;
    bool m_grid = true;
    int m_columns = 1;
    bool m_checkScheduled = false;
};
