#pragma once

#include <QString>
#include <QWidget>

class ImageCache;
class PreviewImageArea;
class QLabel;

// One image file full size, for pictures that are not (or not yet) gallery items: its name,
// zoom controls and a close button over the zoomable image area. The image is decoded off the
// main thread through the cache; a file that cannot be read shows the missing-file notice.
class ImageViewerView : public QWidget {
    Q_OBJECT

public:
    ImageViewerView(QString path, ImageCache &cache, QWidget *parent = nullptr);

    QString path() const { return m_path; }
    PreviewImageArea &imageArea() const { return *m_area; }
    void setReduceMotion(bool reduce);

signals:
    void dismissRequested();

private:
    QWidget *buildHeader();
    void showImage();
    void updateZoomText();

    QString m_path;
    ImageCache &m_cache;
    PreviewImageArea *m_area = nullptr;
    QLabel *m_zoomText = nullptr;
};
