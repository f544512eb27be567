#pragma once

#include "backend/BackendRecords.h"
#include "generate/GenerationSettings.h"
#include "generate/TimeLeftEstimate.h"

#include <QObject>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class BackendViewModel;
class ErrorLine;
class ImageCache;
class ResultPreview;

// How a run ended, for whoever tells the user about it afterwards.
struct RunOutcome {
    int requested = 1; // images asked for
    QStringList images; // the paths of those that arrived and loaded, in order
    std::optional<QString> error; // as shown on the error line
    bool cancelled = false;
    qint64 durationMs = 0;
    QString prompt;
};

Q_DECLARE_METATYPE(RunOutcome)

// Pressing Generate: the disk check, then one image or a batch strictly one after another,
// each result decoded through the cache before it is previewed. A run is one job from the
// disk check to its last image: Cancel stays offered for all of it and ends the whole batch.
class GenerationRun : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>; // milliseconds of a monotonic clock

    GenerationRun(BackendViewModel &backend, ImageCache &cache, ResultPreview &preview, ErrorLine &error,
        QObject *parent = nullptr);

    void setClock(Clock clock) { m_clock = std::move(clock); }

    bool isRunning() const { return m_running; }
    // The running job is a batch, and which of its images is being made (1-based; 0 when idle).
    bool isBatch() const { return m_batch; }
    int batchProgress() const { return m_batchProgress; }
    int batchCount() const { return m_batchCount; }
    // The record behind the last "Low Disk Space" alert.
    std::optional<DiskStatus> diskStatus() const { return m_diskStatus; }

    // What the Generate block shows: Cancel instead of Generate (for this run, or another image
    // job such as an upscale), the progress bar's percentage (none: hidden), the line under it.
    bool showsCancel() const;
    std::optional<double> progressBarValue() const;
    QString progressLine() const;

    void generate(const GenerationSettings &settings);
    // "Generate Anyway" after the low disk space warning.
    void generateSkippingDiskCheck(const GenerationSettings &settings);
    void cancel();

signals:
    void runningChanged(bool running);
    void progressChanged();
    void diskWarning(const DiskStatus &status);
    // A result's reply arrived; its image is being decoded.
    void resultArrived(const GenerationResultData &result);
    void finished(const RunOutcome &outcome);

private:
    QCoro::Task<> run(GenerationSettings settings, bool checkDisk);
    QCoro::Task<> perform(GenerationSettings settings);
    void setRunning(bool running);
    qint64 now() const { return m_clock(); }

    BackendViewModel &m_backend;
    ImageCache &m_cache;
    ResultPreview &m_preview;
    ErrorLine &m_error;
    Clock m_clock;
    TimeLeftEstimate m_estimate;

    bool m_running = false;
    bool m_cancelRequested = false;
    bool m_batch = false;
    int m_batchProgress = 0;
    int m_batchCount = 0;
    qint64 m_startedAt = 0;
    std::optional<DiskStatus> m_diskStatus;
};
