/*
 * Runs one Generate job. run rejects re-entry and empty prompts and can first ask the backend
 * about disk space. perform then requests the images one at a time, loads each through the cache
 * into the preview, and reports a RunOutcome through finished. The backend's progress signals are
 * combined with the batch position and a time-left estimate for the bar and the line under it.
 * Every await is followed by a QPointer check, so a run whose object was destroyed returns without
 * touching members.
 */
#include "generate/GenerationRun.h"

#include "backend/BackendViewModel.h"
#include "backend/RPCModels.h"
#include "generate/ErrorLine.h"
#include "generate/GenerationRequestBuilder.h"
#include "generate/ResultPreview.h"
#include "imaging/ImageCache.h"
#include "shell/UserFriendlyError.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QRandomGenerator>

namespace {

// The server error code that isCancellation treats as a cancelled request.
constexpr qint64 cancelledCode = -32001;

qint64 monotonicNow()
{
    // The timer starts on the first call, so readings are milliseconds since then; only
    // differences between readings are used.
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

bool isCancellation(const std::exception &error)
{
    const auto *rpc = dynamic_cast<const RPCClientError *>(&error);
    // Only a server error whose payload carries that code counts; transport errors and other codes
    // are treated as real failures.
    return rpc && rpc->kind() == RPCClientError::Kind::ServerError && rpc->payload()
        && rpc->payload()->code == cancelledCode;
}

QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

} // namespace

GenerationRun::GenerationRun(
    BackendViewModel &backend, ImageCache &cache, ResultPreview &preview, ErrorLine &error, QObject *parent)
    : QObject(parent), m_backend(backend), m_cache(cache), m_preview(preview), m_error(error),
      m_clock(monotonicNow)
{
    connect(&m_backend, &BackendViewModel::progressPercentChanged, this, [this](double percent) {
        // Percentages feed the estimate only during this run's image requests, when
        // m_batchProgress is 1 or more. They do not count during the disk check or during another
        // job, such as an upscale.
        if (m_running && m_batchProgress > 0)
            m_estimate.progress(percent, now());
        emit progressChanged();
    });
    connect(&m_backend, &BackendViewModel::progressMessageChanged, this, &GenerationRun::progressChanged);
    connect(&m_backend, &BackendViewModel::isGeneratingChanged, this, &GenerationRun::progressChanged);
}

bool GenerationRun::showsCancel() const
{
    return m_running || m_backend.isGenerating();
}

std::optional<double> GenerationRun::progressBarValue() const
{
    const double percent = m_backend.progressPercent();
    // A batch keeps its bar between images instead of flashing it away.
    if (m_running && m_batch && m_batchProgress > 0)
        return percent;
    if ((m_running || m_backend.isGenerating()) && percent > 0)
        return percent;
    return std::nullopt;
}

QString GenerationRun::progressLine() const
{
    if (!progressBarValue())
        return {};
    // For a batch, the backend's message is replaced: image 2 of 4 gives "Generating 2 of 4...".
    QString line = m_running && m_batch && m_batchProgress > 0
        ? QStringLiteral("Generating %1 of %2...").arg(m_batchProgress).arg(m_batchCount)
        : m_backend.progressMessage();
    if (m_running) {
        if (const std::optional<qint64> left = m_estimate.remaining(now())) {
            const QString estimate = TimeLeftEstimate::describe(*left);
            line = line.isEmpty() ? estimate : line + QStringLiteral(" · ") + estimate;
        }
    }
    return line;
}

void GenerationRun::generate(const GenerationSettings &settings)
{
    run(settings, true);
}

void GenerationRun::generateSkippingDiskCheck(const GenerationSettings &settings)
{
    run(settings, false);
}

void GenerationRun::cancel()
{
    // The flag is only set during this run, but cancelGeneration is called in either case, because
    // showsCancel also offers Cancel while the backend generates outside a run.
    if (m_running)
        m_cancelRequested = true;
    [](QPointer<BackendViewModel> backend) -> QCoro::Task<> {
        try {
            co_await backend->cancelGeneration();
        } catch (...) {
            // The running request ends however the backend answers it.
        }
    }(&m_backend);
}

void GenerationRun::setRunning(bool running)
{
    // Signals go out only on a real change, so repeated calls with the same value emit nothing.
    if (running == m_running)
        return;
    m_running = running;
    emit runningChanged(running);
    emit progressChanged();
}

QCoro::Task<> GenerationRun::run(GenerationSettings settings, bool checkDisk)
{
    // A second press while running, or a prompt that trims to nothing, is ignored.
    if (m_running || trimmedPrompt(settings.prompt).isEmpty())
        co_return;
    QPointer<GenerationRun> self(this);
    m_error.clear();
    m_cancelRequested = false;
    m_startedAt = now();
    setRunning(true);

    if (checkDisk) {
        std::optional<DiskStatus> status;
        try {
            status = co_await m_backend.checkDiskSpace();
        } catch (...) {
            // Without an answer the generation goes ahead unchecked.
        }
        if (!self)
            co_return;
        if (status && status->critical) {
            m_error.set(QStringLiteral("Not enough disk space (%1 GB free). Free up space before generating.")
                            .arg(oneDecimal(status->freeGb)));
            setRunning(false);
            co_return;
        }
        // A warning stops the run and keeps the status for diskStatus. The listener decides
        // whether to call generateSkippingDiskCheck, which starts a fresh run.
        if (status && status->warning) {
            m_diskStatus = status;
            setRunning(false);
            emit diskWarning(*status);
            co_return;
        }
        // A Cancel pressed while the disk check was pending ends the run here, before any image is
        // requested.
        if (m_cancelRequested) {
            setRunning(false);
            co_return;
        }
    }
    co_await perform(std::move(settings));
}

QCoro::Task<> GenerationRun::perform(GenerationSettings settings)
{
    QPointer<GenerationRun> self(this);
    m_batch = settings.batchMode;
    // Outside batch mode the stored batchCount is ignored and exactly one image is made.
    m_batchCount = m_batch ? settings.batchCount : 1;
    const std::optional<qint64> typedSeed = parseSeed(settings.seed);
    if (m_batch)
        m_preview.clearBatchResults();
    m_estimate.start(m_batchCount);

    RunOutcome outcome;
    outcome.requested = m_batchCount;
    outcome.prompt = trimmedPrompt(settings.prompt);
    for (int index = 1; index <= m_batchCount && !m_cancelRequested; ++index) {
        m_batchProgress = index;
        m_estimate.imageStarted(now());
        emit progressChanged();
        // When a batch varies its seed, each image gets a fresh random 32-bit value. Otherwise
        // every image uses the typed seed, or none.
        const std::optional<qint64> seed = m_batch && settings.varySeed
            ? std::optional<qint64>(QRandomGenerator::global()->generate())
            : typedSeed;

        GenerationResultData result;
        std::optional<QString> failure;
        bool cancelled = false;
        try {
            result = co_await m_backend.generateImage(buildGenerateRequest(settings, seed));
        } catch (const std::exception &error) {
            failure = errorDescription(error);
            cancelled = isCancellation(error);
        }
        if (!self)
            co_return;
        if (failure) {
            // The user's own Cancel is not an error to advise on.
            if (cancelled && m_cancelRequested)
                outcome.cancelled = true;
            else
                outcome.error = userFriendlyError(*failure);
            // The first failure ends the whole batch: with 4 requested and the second failing,
            // outcome.images holds one path.
            break;
        }
        m_estimate.imageFinished(now());
        emit resultArrived(result);
        const QImage image = co_await m_cache.loadImage(result.imagePath);
        if (!self)
            co_return;
        // An undecodable image is not added to outcome.images, so the list can end shorter than
        // requested with no error.
        if (image.isNull())
            continue; // the preview keeps what it shows
        if (m_batch)
            m_preview.appendBatchResult(result.imagePath);
        m_preview.show(image, result.imagePath);
        outcome.images.append(result.imagePath);
        if (index < m_batchCount) {
            // The result paints in its own turn of the event loop, not together with the next
            // request's first progress, which the progress bar repaints at once.
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            if (!self)
                co_return;
        }
    }

    outcome.cancelled = outcome.cancelled || m_cancelRequested;
    outcome.durationMs = now() - m_startedAt;
    if (outcome.error)
        m_error.set(*outcome.error);
    // Reset before setRunning(false) so that the progressChanged it emits already sees the idle
    // state.
    m_batchProgress = 0;
    setRunning(false);
    emit finished(outcome);
}
