/*
 * Advances a counter by checked addition, aborting the program on overflow.
 */
#include "MotionGeneration.h"

qint64 MotionGeneration::next()
{
    qint64 advanced = 0;
    if (__builtin_add_overflow(m_value, qint64(1), &advanced))
        qFatal("MotionGeneration overflowed");
    m_value = advanced;
    return m_value;
}
