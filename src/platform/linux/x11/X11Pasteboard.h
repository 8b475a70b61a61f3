#pragma once

#include "platform/Pasteboard.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <memory>

class X11PasteboardWorker;
class X11SelectionOwnerWatcher;
class QMimeData;

// The X11 CLIPBOARD selection. The change count follows the X server's announcements of a new
// selection owner (XFixes), one step per announcement made for another client (our own writes
// count once, when made); without XFixes it follows QClipboard's notifications. Writes go through
// QClipboard, which then serves every format to other applications. Reads never touch the GUI
// thread: a worker with its own X connection converts the selection into each offered format
// (X11SelectionReader), and a newer read stops an older one that is still waiting.
class X11Pasteboard final : public QObject, public Pasteboard {
    Q_OBJECT
public:
    explicit X11Pasteboard(QObject* parent = nullptr);
    ~X11Pasteboard() override;

    qint64 changeCount() const override { return m_changeCount; }
    bool announcesChanges() const override;
    void setChangeListener(QObject* context, std::function<void()> changed) override;
    void read(const PasteboardReadLimits& limits, QObject* context, std::function<void(PasteboardContents)> done) override;
    bool write(const QList<PasteboardContents::Item>& items) override;

    // The MIME data a write of `items` offers (X11 has a single clipboard item, so several items
    // are merged: their file URLs joined into one URI list, otherwise the first item's type wins).
    static std::unique_ptr<QMimeData> mimeDataFor(const QList<PasteboardContents::Item>& items);

private:
    friend class X11PasteboardWorker;
    void deliver(quint64 request, const PasteboardContents& contents);
    void ownerChanged(quint32 owner);
    void changedByOthers();

    QThread m_thread;
    X11PasteboardWorker* m_worker = nullptr;
    qint64 m_changeCount = 0;
    bool m_writing = false;
    quint64 m_nextRequest = 1;
    std::shared_ptr<std::atomic<quint64>> m_latestRequest;
    struct Pending {
        QPointer<QObject> context;
        std::function<void(PasteboardContents)> done;
    };
    QHash<quint64, Pending> m_pending;
    X11SelectionOwnerWatcher* m_watcher = nullptr;
    // The window through which our own writes own the selection (the toolkit's), once known.
    quint32 m_ownWindow = 0;
    QPointer<QObject> m_listenerContext;
    std::function<void()> m_listener;
};
