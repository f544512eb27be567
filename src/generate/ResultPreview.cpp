/*
 * Holds the decoded image and path the preview shows, and the batch's result paths, signalling
 * after each change.
 */
#include "generate/ResultPreview.h"

void ResultPreview::show(const QImage &image, const QString &path)
{
    m_image = image;
    m_path = path;
    emit previewChanged();
}

void ResultPreview::appendBatchResult(const QString &path)
{
    m_batchResults.append(path);
    emit batchResultsChanged();
}

void ResultPreview::clearBatchResults()
{
    // Clearing an empty list emits nothing.
    if (m_batchResults.isEmpty())
        return;
    m_batchResults.clear();
    emit batchResultsChanged();
}
