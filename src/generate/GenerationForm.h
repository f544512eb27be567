#pragma once

#include "backend/BackendRecords.h"
#include "generate/GenerationParameters.h"
#include "generate/GenerationSettings.h"
#include "shell/Preferences.h"

#include <QImage>
#include <QObject>
#include <QSize>

#include <functional>
#include <optional>

class ImageCache;

// The Generate form's state and its rules: aspect ratios set the size, the batch count stays
// within 2-10, LoRA files are filtered, the source image's thumbnail loads through the cache,
// and the last model and size are remembered with the window.
class GenerationForm : public QObject {
    Q_OBJECT
public:
    enum class SourceState { None, Loading, Ready, Unreadable };
    // The source thumbnail's longest side in pixels.
    static constexpr double sourceThumbnailSize = 480;

    GenerationForm(ImageCache &cache, const QString &windowStateGroup, QObject *parent = nullptr);

    const GenerationSettings &settings() const { return m_settings; }
    const OverlaySettings &overlay() const { return m_overlay; }
    // The prompt trimmed of white space is not empty.
    bool hasPrompt() const;

    void setPrompt(const QString &prompt);
    void setNegativePrompt(const QString &negativePrompt);
    void setModel(const std::optional<QString> &model);
    void setWidth(qint64 width);
    void setHeight(qint64 height);
    void setSize(QSize size);
    void setSteps(std::optional<qint64> steps);
    void setSeed(const QString &seed);
    void setAspectRatio(AspectRatioPreset preset);
    void setImageStrength(double strength);
    void addLoRAFiles(const QStringList &paths);
    void removeLoRA(int index);
    void setLoRAScale(double scale);
    void setBatchMode(bool on);
    void setBatchCount(int count);
    void setVarySeed(bool on);
    void setOverlay(const OverlaySettings &overlay);

    // The source path is set at once; its thumbnail arrives from the cache.
    void setSourceImage(const QString &path);
    void removeSourceImage();
    SourceState sourceState() const { return m_sourceState; }
    QImage sourceImage() const { return m_sourceImage; }

    // The window's last model (unless it was the default) and size.
    void restoreWindowMemory();

    // Fills the form from an image's settings. The model is chosen when the backend lists it
    // (by id or name); otherwise the form keeps its model and the unknown name is returned.
    struct Reuse {
        std::optional<QString> unavailableModel;
    };
    Reuse applyParameters(const GenerationParameters &parameters, const QList<ModelEntry> &models);

signals:
    void changed();
    void sourceChanged();

private:
    void update(const std::function<void(GenerationSettings &)> &change);
    void sourcePictureArrived(const QString &path, double maxSize, bool ok);

    ImageCache &m_cache;
    WindowState m_windowState;
    GenerationSettings m_settings;
    OverlaySettings m_overlay;
    SourceState m_sourceState = SourceState::None;
    QImage m_sourceImage;
};
