#include "FreedMemory.h"

#include <QThreadPool>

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
    QThreadPool::globalInstance()->start([] { releaseNow(); });
}

} // namespace FreedMemory
