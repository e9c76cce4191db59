#pragma once

// What the benchmark programs share: timing, medians, memory figures and
// the line that sets a ratio against its goal.
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QString>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace bench {

inline double timeMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

inline double median(QList<double> values)
{
    if (values.isEmpty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The most memory the process has held so far.
inline long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;   // kilobytes on Linux
}

// A figure of the process's status in kilobytes ("VmRSS:", "VmHWM:").
inline long statusKilobytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// The memory the process holds now.
inline long currentKilobytes()
{
    return statusKilobytes("VmRSS:");
}

// The bytes the heap holds in live blocks now: unlike the resident size it
// falls when memory is freed, so it shows what a structure keeps alive.
inline double heapKilobytes()
{
    return double(mallinfo2().uordblks) / 1024.0;
}

// A recursive SQLite row source "n(i)", 0 to count - 1, for set-based fills.
inline QString numbers(int count)
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ")
        + QString::number(count) + QStringLiteral(") ");
}

inline void printRatio(const char *what, double ms, const char *against, double floorMs, double goal)
{
    const double ratio = floorMs > 0 ? ms / floorMs : 0.0;
    printf("%-34s %9.1f ms / %-30s %9.1f ms = %5.2fx  (goal <= %.1fx: %s)\n", what, ms, against, floorMs, ratio,
           goal, ratio <= goal ? "met" : "MISSED");
}

} // namespace bench
