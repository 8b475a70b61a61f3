/*
 * Each begin allocates a fresh shared flag, so tokens of replaced work stay cancelled for good.
 */
#include "ClipboardTaskSlot.h"

ClipboardTaskSlot::Token ClipboardTaskSlot::begin()
{
    cancel();
    m_cancelled = std::make_shared<bool>(false);
    return Token(m_cancelled);
}

void ClipboardTaskSlot::cancel()
{
    m_timer.cancel();
    if (m_cancelled)
        *m_cancelled = true;
    m_cancelled.reset();
}
