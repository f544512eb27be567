#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <tuple>
#include <unistd.h>
#include <utility>

// Measures how long the main thread goes without serving its event loop: a 1 ms timer notes the
// gap since its last tick. Between start() and stop() it keeps the longest gap, how much of it
// the thread spent running and how much waiting for a core (the kernel's schedstat; the rest it
// slept), and counts the gaps over a frame (16 ms).
class StallMeter : public QObject {
public:
    StallMeter() : m_schedstat(open("/proc/thread-self/schedstat", O_RDONLY))
    {
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(1);
        QObject::connect(&m_ticker, &QTimer::timeout, this, [this] { tick(); });
    }
    ~StallMeter() override
    {
        if (m_schedstat >= 0)
            close(m_schedstat);
    }

    void start()
    {
        m_longest = m_longestRunning = m_longestWaiting = m_longestWork = 0;
        m_overFrame = 0;
        m_clock.start();
        m_last = 0;
        std::tie(m_lastRunning, m_lastWaiting) = running();
        m_ticker.start();
    }
    void stop() { m_ticker.stop(); }

    double longestMs() const { return m_longest / 1e6; }
    // Of the longest gap, the time the main thread was running, and waiting to run.
    double longestRunningMs() const { return m_longestRunning / 1e6; }
    double longestWaitingMs() const { return m_longestWaiting / 1e6; }
    // The most time the main thread ran between two ticks.
    double longestWorkMs() const { return m_longestWork / 1e6; }
    int gapsOverFrame() const { return m_overFrame; }

    void print(const char *what) const
    {
        std::printf(
            "%s: longest main-thread stall %.2f ms (%.2f running, %.2f waiting for a core, the rest asleep), "
            "longest run of main-thread work %.2f ms, %d gaps over 16 ms\n",
            what, longestMs(), longestRunningMs(), longestWaitingMs(), longestWorkMs(), gapsOverFrame());
    }

private:
    // Nanoseconds the thread has run and has waited in the run queue, so far.
    std::pair<qint64, qint64> running() const
    {
        char text[96] = {};
        long long ran = 0, waited = 0;
        if (m_schedstat >= 0 && pread(m_schedstat, text, sizeof text - 1, 0) > 0)
            std::sscanf(text, "%lld %lld", &ran, &waited);
        return { ran, waited };
    }
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        const auto [ran, waited] = running();
        const qint64 gap = now - m_last;
        const qint64 work = ran - m_lastRunning;
        if (gap > m_longest) {
            m_longest = gap;
            m_longestRunning = work;
            m_longestWaiting = waited - m_lastWaiting;
        }
        m_longestWork = std::max(m_longestWork, work);
        if (gap > 16'000'000)
            ++m_overFrame;
        m_last = now;
        m_lastRunning = ran;
        m_lastWaiting = waited;
    }

    int m_schedstat;
    QTimer m_ticker;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_lastRunning = 0;
    qint64 m_lastWaiting = 0;
    qint64 m_longest = 0;
    qint64 m_longestRunning = 0;
    qint64 m_longestWaiting = 0;
    qint64 m_longestWork = 0;
    int m_overFrame = 0;
};
