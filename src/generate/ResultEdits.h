#pragma once

#include "generate/GenerationSettings.h"

#include <QObject>

#include <QCoro/QCoroTask>

class BackendViewModel;
class ErrorLine;
class ImageCache;
class ResultPreview;

// What the preview's result can become: upscaled to 3K, or lettered with the text overlay. The
// backend writes a new file; its cache entry is dropped and the file decoded afresh before the
// preview shows it, so later actions work on the new image.
class ResultEdits : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 upscaleTarget = 3000;

    ResultEdits(BackendViewModel &backend, ImageCache &cache, ResultPreview &preview, ErrorLine &error,
        QObject *parent = nullptr);

    bool isApplyingOverlay() const { return m_applyingOverlay; }

    void upscale();
    void applyOverlay(const OverlaySettings &overlay);

signals:
    void busyChanged();

private:
    QCoro::Task<> runUpscale(QString path);
    QCoro::Task<> runOverlay(QString path, OverlaySettings overlay);
    QCoro::Task<> showRewritten(QString path);

    BackendViewModel &m_backend;
    ImageCache &m_cache;
    ResultPreview &m_preview;
    ErrorLine &m_error;
    bool m_applyingOverlay = false;
};
