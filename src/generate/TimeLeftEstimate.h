#pragma once

#include <QList>
#include <QString>

#include <optional>

// How long a run still needs, from the progress notifications of the image in progress and the
// durations of the images already done. Times are milliseconds of a monotonic clock.
class TimeLeftEstimate {
public:
    // A new run of this many images.
    void start(int imageCount);
    void imageStarted(qint64 now);
    void progress(double percent, qint64 now);
    void imageFinished(qint64 now);

    // The time left for the rest of the run: none until two notifications have arrived.
    std::optional<qint64> remaining(qint64 now) const;

    // "About 40 s left", "About 3 min left".
    static QString describe(qint64 milliseconds);

private:
    struct Sample {
        double percent;
        qint64 at;
    };
    std::optional<qint64> currentImageRemaining(qint64 now) const;

    int m_imageCount = 1;
    int m_imagesDone = 0;
    int m_notifications = 0;
    qint64 m_imageStartedAt = 0;
    QList<Sample> m_samples; // of the image in progress
    QList<qint64> m_durations; // of the images done
};
