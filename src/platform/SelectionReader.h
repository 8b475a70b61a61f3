#pragma once

#include <QFuture>
#include <QMetaType>
#include <QString>
#include <optional>

// The outcome of reading the text another application has selected.
struct SelectionReadResult {
    enum class Status {
        Text,        // `text` holds the selection (maybe empty)
        NoOwner,     // nothing is selected anywhere
        NotText,     // something is selected, but not as text (an image, files)
        TimedOut,    // the owner did not hand the selection over in time
        Unavailable, // no selection service to ask (no X display)
    };
    Status status = Status::NoOwner;
    QString text;
    // The selection was longer than the byte limit and `text` holds only its beginning.
    bool truncated = false;

    bool operator==(const SelectionReadResult&) const = default;
};

Q_DECLARE_METATYPE(SelectionReadResult)

// The application a selection may be taken from: its active window and its process. A selection
// owned by any other client is not this application's and reads as no owner.
struct SelectionSource {
    // The X11 window id of the application's active window; 0 when unknown.
    quint64 windowId = 0;
    // The application's process; 0 when unknown.
    qint64 pid = 0;

    bool operator==(const SelectionSource&) const = default;
};

// Reads the selected text of whatever application owns the selection (on X11 the PRIMARY
// selection, which holds the text most recently selected anywhere). Reading never touches the
// clipboard and sends no keystrokes. All waiting happens off the calling thread; the future
// finishes within about `timeoutMs`, with at most `maxBytes` of the selection transferred.
// With a `source`, only a selection that application owns is read: a selection another
// application still holds (stale text from a background window) is reported as NoOwner.
class SelectionReader {
public:
    virtual ~SelectionReader() = default;
    virtual QFuture<SelectionReadResult> readSelectedText(qsizetype maxBytes, int timeoutMs,
                                                          const std::optional<SelectionSource>& source) = 0;
};
