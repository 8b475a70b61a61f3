#include "FreedMemory.h"
#include "BackgroundWork.h"

#include <QThreadPool>
#include <QTimer>
#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace FreedMemory {

bool releaseNow()
{
#if defined(__GLIBC__)
    return malloc_trim(0) != 0;
#else
    return false;
#endif
}

void releaseSoon()
{
    // Each call moves the trim to a quiet period after itself: only the last of a burst runs.
    static std::atomic<quint64> latest{0};
    const quint64 request = ++latest;
    QTimer::singleShot(quietPeriodMs, [request] {
        if (request == latest.load())
            BackgroundWork::pool()->start([] { releaseNow(); });
    });
}

} // namespace FreedMemory
