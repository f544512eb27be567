#pragma once

#include <QImage>
#include <QObject>
#include <QStringList>

// The image the preview pane shows and the current batch's images. Images arrive here only
// after they have been decoded (through the cache), so the pane never decodes.
class ResultPreview : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QImage image() const { return m_image; }
    QString path() const { return m_path; }
    bool hasImage() const { return !m_image.isNull(); }
    QStringList batchResults() const { return m_batchResults; }

    void show(const QImage &image, const QString &path);
    void appendBatchResult(const QString &path);
    void clearBatchResults();

signals:
    void previewChanged();
    void batchResultsChanged();

private:
    QImage m_image;
    QString m_path;
    QStringList m_batchResults;
};
