#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <memory>
#include <type_traits>

// One worker thread that runs submitted work strictly in order. The futures it returns are backed
// by promises, not by queued runnables, so a caller that waits on one (waitForFinished, result)
// only blocks: it can never pull the job onto its own thread ahead of earlier ones, as waiting on
// a QtConcurrent::run future that is still queued would.
class SerialExecutor {
public:
    SerialExecutor()
    {
        m_pool.setMaxThreadCount(1);
        m_pool.setExpiryTimeout(2000);
    }
    ~SerialExecutor() { m_pool.waitForDone(); }
    SerialExecutor(const SerialExecutor&) = delete;
    SerialExecutor& operator=(const SerialExecutor&) = delete;

    template<typename Work>
    auto submit(Work work) -> QFuture<std::invoke_result_t<Work&>>
    {
        using Result = std::invoke_result_t<Work&>;
        auto promise = std::make_shared<QPromise<Result>>();
        QFuture<Result> future = promise->future();
        promise->start();
        auto shared = std::make_shared<Work>(std::move(work));
        m_pool.start([promise, shared]() {
            if constexpr (std::is_void_v<Result>) {
                (*shared)();
            } else {
                promise->addResult((*shared)());
            }
            promise->finish();
        });
        return future;
    }

    // Waits until everything submitted so far has run, at most `msecs` (-1: no limit).
    bool waitForIdle(int msecs) { return m_pool.waitForDone(msecs); }

private:
    QThreadPool m_pool;
};
