/*
 * Estimates the time a run still needs from the progress rate within the current image, falling
 * back to the mean duration of finished images. Calls must come as start, then for each image
 * imageStarted, its progress notifications and imageFinished, since the samples are cleared at
 * each image boundary.
 */
#include "generate/TimeLeftEstimate.h"

#include <QtMath>

#include <algorithm>
#include <numeric>

void TimeLeftEstimate::start(int imageCount)
{
    *this = TimeLeftEstimate();
    // A count of zero or less is treated as one image.
    m_imageCount = std::max(1, imageCount);
}

void TimeLeftEstimate::imageStarted(qint64 now)
{
    m_imageStartedAt = now;
    m_samples.clear();
}

void TimeLeftEstimate::progress(double percent, qint64 now)
{
    if (percent <= 0)
        return; // the cleared progress at an image's start
    ++m_notifications;
    m_samples.append({ percent, now });
}

void TimeLeftEstimate::imageFinished(qint64 now)
{
    m_durations.append(now - m_imageStartedAt);
    ++m_imagesDone;
    m_samples.clear();
}

std::optional<qint64> TimeLeftEstimate::currentImageRemaining(qint64 now) const
{
    if (m_samples.size() >= 2) {
        const Sample &first = m_samples.first();
        const Sample &last = m_samples.last();
        const double gained = last.percent - first.percent;
        const qint64 took = last.at - first.at;
        if (gained > 0 && took > 0) {
            const double rate = gained / double(took); // percent per millisecond
            // Example: samples at 10% (0 ms) and 30% (2000 ms) give 0.01% per ms, so 70% left
            // takes 7000 ms; 500 ms since the last sample leaves 6500.
            return std::max<qint64>(0, qint64((100.0 - last.percent) / rate) - (now - last.at));
        }
    }
    if (!m_durations.isEmpty()) {
        const qint64 average
            = std::accumulate(m_durations.begin(), m_durations.end(), qint64(0)) / m_durations.size();
        return std::max<qint64>(0, average - (now - m_imageStartedAt));
    }
    return std::nullopt;
}

std::optional<qint64> TimeLeftEstimate::remaining(qint64 now) const
{
    if (m_notifications < 2)
        return std::nullopt;
    const std::optional<qint64> current = currentImageRemaining(now);
    if (!current)
        return std::nullopt;
    // The images after the current one: with 5 in the run and 2 done, 2 are still to come.
    const int after = std::max(0, m_imageCount - m_imagesDone - 1);
    if (after == 0)
        return current;
    // Images still to come take as long as those done, or as this one will.
    const qint64 perImage = m_durations.isEmpty()
        ? (now - m_imageStartedAt) + *current
        : std::accumulate(m_durations.begin(), m_durations.end(), qint64(0)) / m_durations.size();
    return *current + after * perImage;
}

QString TimeLeftEstimate::describe(qint64 milliseconds)
{
    // Example: 12 300 ms rounds up to 13 s, then to the nearest 5, giving "About 15 s left"; from
    // 90 s on the time is given in minutes.
    const qint64 seconds = qCeil(milliseconds / 1000.0);
    if (seconds < 10)
        return QStringLiteral("A few seconds left");
    if (seconds < 90)
        return QStringLiteral("About %1 s left").arg(qRound(seconds / 5.0) * 5);
    return QStringLiteral("About %1 min left").arg(qRound(seconds / 60.0));
}
