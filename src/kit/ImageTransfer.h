#pragma once

#include <QImage>
#include <QMimeData>
#include <QString>

class QPixmap;
class QWidget;

// Handing an image to other applications: the clipboard and drag-out.

// The picture and the file together: applications that paste pictures take the image, file
// managers paste a copy of the file.
void copyImageAndFile(const QImage &image, const QString &path);

// What a dragged image carries: the URL of a PNG copy, made when a drop target first asks for
// it (not for every drag that is started and abandoned). Never the stored file itself.
class PngCopyMimeData : public QMimeData {
    Q_OBJECT
public:
    explicit PngCopyMimeData(QString sourcePath, QString copyFolder = {});

    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;
    // The copy's path once made, or empty.
    QString copyPath() const { return m_copyPath; }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    QString m_source;
    QString m_folder;
    mutable QString m_copyPath;
    mutable bool m_tried = false;
};

// Starts dragging the image file out of `source` as a PNG copy, with a thumbnail under the
// pointer. Returns when the drop is done, like every drag.
void dragImageFile(QWidget *source, const QString &path, const QPixmap &thumbnail);
// The same with data already made (a PngCopyMimeData), which the drag takes over.
void dragImageData(QWidget *source, QMimeData *data, const QPixmap &thumbnail);
