#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

class ImageCache;

// The previewed result, fitted into the pane. It paints a picture the cache made from the whole
// image at about the shown size (rounded up to a step) when there is one, else the whole image
// scaled while painting. Dragging it out hands other applications a PNG copy of the file.
class ResultImageView : public QWidget {
    Q_OBJECT
public:
    explicit ResultImageView(ImageCache &cache, QWidget *parent = nullptr);

    void setImage(const QImage &image, const QString &path);
    QString path() const { return m_path; }
    // The rectangle the image is drawn in.
    QRect imageRect() const;

signals:
    // Painted with this file's picture (for measurements).
    void painted(const QString &path);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    double pictureSize() const;

    ImageCache &m_cache;
    QImage m_image;
    QString m_path;
    QPoint m_pressAt;
    bool m_pressed = false;
};
