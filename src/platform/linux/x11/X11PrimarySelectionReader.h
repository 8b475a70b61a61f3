#pragma once

#include "platform/SelectionReader.h"

#include <QByteArray>
#include <QThreadPool>

#include <memory>

// Reads the X11 PRIMARY selection over a private X connection on a worker thread (kept between
// reads, so a quick add costs the owner's answer, not a new connection), following
// the ICCCM conversion protocol (UTF8_STRING, else STRING; INCR transfers for large selections).
// The transfer stops at the byte limit, so a selection of megabytes costs no more than a short
// one, and the owner is never waited on for longer than the timeout. With a source, the owner
// must be that application's client or process (see SelectionReader).
class X11PrimarySelectionReader final : public SelectionReader {
public:
    // `displayName` empty: the DISPLAY of the environment.
    explicit X11PrimarySelectionReader(QByteArray displayName = QByteArray());
    ~X11PrimarySelectionReader() override;

    QFuture<SelectionReadResult> readSelectedText(qsizetype maxBytes, int timeoutMs, const std::optional<SelectionSource>& source) override;

    // The blocking read itself (runs on the worker thread; exposed for tests). The owner check
    // asks the X-Resource extension for process ids when the window does not settle it.
    static SelectionReadResult readPrimary(const QByteArray& displayName, qsizetype maxBytes, int timeoutMs,
                                           const std::optional<SelectionSource>& source = std::nullopt);

private:
    struct Session;
    // The session kept between reads; the worker's tasks share it with this object.
    struct SessionSlot {
        std::shared_ptr<Session> session;
    };
    static SelectionReadResult read(Session& session, qsizetype maxBytes, int timeoutMs, const std::optional<SelectionSource>& source,
                                    bool& clean);

    QByteArray m_displayName;
    std::shared_ptr<SessionSlot> m_session;
    QThreadPool m_worker;
};
