/*
 * Copies a preset result into a future that is already finished, so the caller has nothing to wait
 * for.
 */
#pragma once

#include "platform/SelectionReader.h"

#include <QFuture>
#include <QPromise>

// A selection reader that answers with whatever the test scripted, and records each request.
class FakeSelectionReader final : public SelectionReader {
public:
    SelectionReadResult result;
    int readCount = 0;
    qsizetype lastMaxBytes = 0;
    int lastTimeoutMs = 0;
    std::optional<SelectionSource> lastSource;

    QFuture<SelectionReadResult> readSelectedText(qsizetype maxBytes, int timeoutMs, const std::optional<SelectionSource>& source) override
    {
        ++readCount;
        lastSource = source;
        lastMaxBytes = maxBytes;
        lastTimeoutMs = timeoutMs;
        // The limits are recorded but not applied: a text longer than `maxBytes` comes back whole,
        // and a timeout happens only if the test sets such a status.
        return QtFuture::makeReadyFuture(result);
    }

    void setText(const QString& text) { result = SelectionReadResult{SelectionReadResult::Status::Text, text, false}; }
    void setStatus(SelectionReadResult::Status status) { result = SelectionReadResult{status, QString(), false}; }
};
