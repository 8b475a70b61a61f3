/*
 * Creates one process-wide thread pool on first use; callers borrow the pointer.
 */
#include "BackgroundWork.h"

#include <QThreadPool>

namespace {
Q_GLOBAL_STATIC(QThreadPool, sharedPool)
}

QThreadPool* BackgroundWork::pool()
{
    return sharedPool();
}
