#include "ClipboardScavengerHold.h"

#include <pthread.h>

ClipboardScavengerHold::ClipboardScavengerHold(Call suspend, Call resume)
    : m_suspend(suspend)
    , m_resume(resume)
{
}

ClipboardScavengerHold::~ClipboardScavengerHold()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void ClipboardScavengerHold::hold()
{
    if (m_held || !m_suspend || !m_resume)
        return;
    m_held = true;
    ask(true);
}

void ClipboardScavengerHold::release()
{
    if (!m_held)
        return;
    m_held = false;
    ask(false);
}

void ClipboardScavengerHold::ask(bool suspend)
{
    {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(suspend);
        if (!m_thread.joinable()) {
            m_thread = std::thread([this] { run(); });
            pthread_setname_np(m_thread.native_handle(), "ScavengerHold");
        }
    }
    m_wake.notify_one();
}

void ClipboardScavengerHold::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_calls.empty(); });
        if (m_calls.empty())
            return;
        const bool suspend = m_calls.front();
        m_calls.pop_front();
        lock.unlock();
        (suspend ? m_suspend : m_resume)();
        lock.lock();
    }
}
