#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <chrono>

#include <sys/syscall.h>
#include <unistd.h>

// Whether a thread of this program waits for the embedded database's write
// lock, which another desk holds. SQLite keeps no list of the desks that
// wait for it, as a server does; but the driver waits in its busy handler,
// asleep 10 ms at a time until the lock is free or its time runs out, and
// the kernel shows which call a thread is in. The program's own code never
// sleeps otherwise. So a thread seen asleep again and again for a while,
// and seen in no other call meanwhile, waits for the lock.
class LockWaitProbe
{
public:
    // Watches the thread that makes it.
    LockWaitProbe() : m_thread(QStringLiteral("/proc/self/task/%1/syscall").arg(::gettid())) {}

    // From another thread: true once the watched thread is seen waiting,
    // false when `limit` runs out first.
    bool untilItWaits(std::chrono::milliseconds limit) const
    {
        // A kernel that shows no thread's call leaves only time to go by:
        // the other desk then acts a second on, by when the program, on a
        // machine not overloaded, waits for it. A weaker test, never a
        // false failure.
        if (!QFile::exists(m_thread)) {
            QThread::msleep(1000);
            return true;
        }
        QElapsedTimer waited;
        waited.start();
        QElapsedTimer asleep;
        int looksAsleep = 0;
        while (!waited.hasExpired(limit.count())) {
            switch (look()) {
            case Seen::Asleep:
                if (looksAsleep++ == 0)
                    asleep.start();
                // Longer than a test's own short sleeps between events
                // (QTest::qWaitFor), seen more than once.
                if (looksAsleep >= 5 && asleep.hasExpired(50))
                    return true;
                break;
            case Seen::InAnotherCall:
                looksAsleep = 0;
                break;
            case Seen::Running:
                // Between two sleeps it runs a moment, and on a busy
                // machine it may wait a while for a processor.
                break;
            }
            QThread::usleep(500);
        }
        return false;
    }

private:
    enum class Seen { Asleep, InAnotherCall, Running };

    Seen look() const
    {
        QFile file(m_thread);
        if (!file.open(QIODevice::ReadOnly))
            return Seen::Running;
        // "230 0x0 ..." (the call and its arguments), or "running".
        bool isCall = false;
        const long call = file.readLine().split(' ').first().trimmed().toLong(&isCall);
        if (!isCall)
            return Seen::Running;
        return call == SYS_clock_nanosleep || call == SYS_nanosleep ? Seen::Asleep : Seen::InAnotherCall;
    }

    const QString m_thread;
};
