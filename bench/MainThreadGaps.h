#pragma once

// The main thread's stalls during a benchmark: the gaps between the ticks of a 1 ms timer, each
// split, from the kernel's scheduler statistics (/proc/thread-self/schedstat), into the thread's
// time on a core, its wait in the run queue for one, and the rest asleep (in poll, or on a lock).
// A long gap spent waiting is other work holding the cores, not the code measured.

#include <QElapsedTimer>
#include <QList>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

struct SchedulerTimes {
    qint64 onCore = 0;
    qint64 waiting = 0;
};

inline SchedulerTimes schedulerTimes(int statFd)
{
    char text[96] = {};
    const ssize_t length = pread(statFd, text, sizeof text - 1, 0);
    SchedulerTimes times;
    if (length > 0)
        std::sscanf(text, "%lld %lld", reinterpret_cast<long long *>(&times.onCore),
            reinterpret_cast<long long *>(&times.waiting));
    return times;
}

struct Gap {
    qint64 length = 0;
    SchedulerTimes spent;
};

inline void printGap(const char *label, const Gap &gap)
{
    std::printf("%s%.2f ms: %.2f on a core, %.2f waiting for one, %.2f asleep\n", label, gap.length / 1e6,
        gap.spent.onCore / 1e6, gap.spent.waiting / 1e6,
        std::max<qint64>(0, gap.length - gap.spent.onCore - gap.spent.waiting) / 1e6);
}

class MainThreadGaps {
public:
    static constexpr qint64 longGapNs = 16'000'000;

    MainThreadGaps() : m_statFd(open("/proc/thread-self/schedstat", O_RDONLY))
    {
        m_clock.start();
        m_ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { tick(); });
    }
    ~MainThreadGaps() { close(m_statFd); }

    // From the main thread: ticks every millisecond from now on.
    void start() { m_ticker.start(1); }
    SchedulerTimes times() const { return schedulerTimes(m_statFd); }

    const Gap &longest() const { return m_longest; }
    // The most the main thread itself worked between two ticks.
    qint64 mostWork() const { return m_mostWork; }
    const QList<Gap> &longGaps() const { return m_longGaps; }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        const SchedulerTimes times = schedulerTimes(m_statFd);
        if (m_lastTick) {
            const Gap gap{ now - m_lastTick,
                { times.onCore - m_last.onCore, times.waiting - m_last.waiting } };
            if (gap.length > m_longest.length)
                m_longest = gap;
            m_mostWork = std::max(m_mostWork, gap.spent.onCore);
            if (gap.length > longGapNs)
                m_longGaps.append(gap);
        }
        m_lastTick = now;
        m_last = times;
    }

    int m_statFd;
    QElapsedTimer m_clock;
    QTimer m_ticker;
    qint64 m_lastTick = 0;
    qint64 m_mostWork = 0;
    SchedulerTimes m_last;
    Gap m_longest;
    QList<Gap> m_longGaps;
};
