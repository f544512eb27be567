#pragma once

// What the main thread did during a gap between two ticks of a benchmark's timer, from the
// kernel's scheduler statistics (/proc/thread-self/schedstat): its time on a core, its wait in
// the run queue for one, and the rest asleep (in poll, or on a lock).

#include <QtGlobal>

#include <algorithm>
#include <cstdio>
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
