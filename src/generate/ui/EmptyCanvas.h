#pragma once

#include <QImage>
#include <QWidget>

// The preview pane before any image: "Your Canvas Awaits". Dropping an image file on it makes
// that file the source image.
class EmptyCanvas : public QWidget {
    Q_OBJECT
public:
    explicit EmptyCanvas(QWidget *parent = nullptr);
    bool isDropTargeted() const { return m_dropTargeted; }

signals:
    // A file with an accepted image extension was dropped.
    void sourceDropped(const QString &path);

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void setDropTargeted(bool targeted);

    bool m_dropTargeted = false;
    QImage m_logo; // drawn once per pixel ratio
};
