/*
 * Gives the CLIPBOARD selection a change count, reads that do not block the caller, and writes
 * through QClipboard. A read gets a number, is stored as pending and goes to the worker thread;
 * the worker posts the contents back to deliver, which runs the callback. The newest number is
 * shared through an atomic, so the worker can tell that an older read has been replaced. Changes
 * come from the owner watcher or, without it, from QClipboard, and both paths end in
 * changedByOthers.
 */
#include "X11Pasteboard.h"

#include "X11SelectionOwnerWatcher.h"
#include "X11SelectionReader.h"
#include "platform/PasteboardTypes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

// Lives on the pasteboard's worker thread and owns the reader's X connection.
class X11PasteboardWorker : public QObject {
public:
    X11PasteboardWorker(X11Pasteboard* pasteboard, std::shared_ptr<std::atomic<quint64>> latest)
        : m_pasteboard(pasteboard)
        , m_latest(std::move(latest))
    {
    }

    void read(quint64 request, const PasteboardReadLimits& limits, qint64 changeCount)
    {
        // The shared number is compared afresh at each call, so the reader can give up midway. If
        // request 6 is made while 5 waits, 5 sees 6 and returns empty contents; they are still
        // delivered, so its callback runs as well.
        const auto superseded = [latest = m_latest, request] { return latest->load() != request; };
        // A read that a newer one has already replaced is not started at all.
        PasteboardContents contents = superseded() ? PasteboardContents() : m_reader.read(limits, superseded);
        // This is the count at the time of the request, not of the reply. A change during the read
        // leaves the contents with the older number, which the caller can compare with
        // changeCount.
        contents.changeCount = changeCount;
        // The pasteboard lives on another thread, so the call is queued there and m_pending is
        // touched by that thread alone.
        QMetaObject::invokeMethod(m_pasteboard, [pasteboard = m_pasteboard, request, contents] { pasteboard->deliver(request, contents); });
    }

private:
    X11Pasteboard* m_pasteboard;
    std::shared_ptr<std::atomic<quint64>> m_latest;
    X11SelectionReader m_reader;
};

X11Pasteboard::X11Pasteboard(QObject* parent)
    : QObject(parent)
    , m_latestRequest(std::make_shared<std::atomic<quint64>>(0))
{
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        m_watcher = new X11SelectionOwnerWatcher({QByteArrayLiteral("CLIPBOARD")}, QByteArray(), this);
        if (m_watcher->isWatching()) {
            connect(m_watcher, &X11SelectionOwnerWatcher::ownerChanged, this,
                    [this](const QByteArray&, quint32 owner, quint32) { ownerChanged(owner); });
        } else {
            // A null watcher is what announcesChanges and the fallback below go by, so one that
            // cannot watch must not be kept.
            delete m_watcher;
            m_watcher = nullptr;
        }
    }
    // One source of changes is connected, not both; otherwise the same copy would be counted
    // twice.
    if (QClipboard* clipboard = QGuiApplication::clipboard(); clipboard && !m_watcher) {
        connect(clipboard, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
            // Our own write is counted once, in write().
            if (mode == QClipboard::Clipboard && !m_writing)
                changedByOthers();
        });
    }
    m_worker = new X11PasteboardWorker(this, m_latestRequest);
    m_worker->moveToThread(&m_thread);
    // The worker has no parent, since an object with one cannot be moved to another thread. It is
    // deleted when the thread finishes.
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.setObjectName(QStringLiteral("X11Pasteboard"));
    m_thread.start();
}

X11Pasteboard::~X11Pasteboard()
{
    // Request numbers start at 1, so 0 matches none and a read in progress finds itself replaced.
    // The wait then keeps this object alive until the worker has stopped using it.
    m_latestRequest->store(0);
    m_thread.quit();
    m_thread.wait();
}

bool X11Pasteboard::announcesChanges() const
{
    return m_watcher != nullptr;
}

void X11Pasteboard::setChangeListener(QObject* context, std::function<void()> changed)
{
    m_listenerContext = context;
    m_listener = std::move(changed);
}

void X11Pasteboard::ownerChanged(quint32 owner)
{
    // Our own write was counted when it was made. An owner of 0 (the owner quit, the selection
    // was cleared) is a change too: the content is gone.
    if (owner != 0 && owner == m_ownWindow)
        return;
    changedByOthers();
}

void X11Pasteboard::changedByOthers()
{
    // The count goes up before the listener is called, so a listener that asks for changeCount
    // sees the new value.
    ++m_changeCount;
    if (m_listenerContext && m_listener)
        m_listener();
}

void X11Pasteboard::read(const PasteboardReadLimits& limits, QObject* context, std::function<void(PasteboardContents)> done)
{
    const quint64 request = m_nextRequest++;
    m_latestRequest->store(request);
    // The callback is stored before the worker is told, so the reply always finds its entry.
    m_pending.insert(request, {QPointer<QObject>(context), std::move(done)});
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, request, limits, count = m_changeCount] { worker->read(request, limits, count); });
}

void X11Pasteboard::deliver(quint64 request, const PasteboardContents& contents)
{
    // The entry is taken out before the callback runs, which lets the callback start another read.
    // If its context has been destroyed meanwhile, the contents are dropped.
    const Pending pending = m_pending.take(request);
    if (pending.context && pending.done)
        pending.done(contents);
}

std::unique_ptr<QMimeData> X11Pasteboard::mimeDataFor(const QList<PasteboardContents::Item>& items)
{
    auto mime = std::make_unique<QMimeData>();
    const QString fileURL = QString::fromLatin1(PasteboardTypes::fileURL);
    const QString utf8Text = QString::fromLatin1(PasteboardTypes::utf8PlainText);
    const QString plainText = QString::fromLatin1(PasteboardTypes::plainText);
    QByteArray uriList;
    for (const PasteboardContents::Item& item : items) {
        for (const QString& type : item.types) {
            const std::optional<QByteArray> data = item.dataForType(type);
            if (!data)
                continue;
            if (type == fileURL) {
                // One URI list for all items: several copied files stay several files.
                QByteArray lines = *data;
                if (!lines.endsWith('\n'))
                    lines += "\r\n";
                uriList += lines;
                continue;
            }
            const QString format = PasteboardTypes::mimeForIdentifier(type);
            // The first item to offer a format keeps it; later data for the same format is
            // ignored.
            if (!mime->hasFormat(format))
                mime->setData(format, *data);
        }
    }
    if (!uriList.isEmpty())
        mime->setData(PasteboardTypes::mimeForIdentifier(fileURL), uriList);
    // X11 applications ask for text as UTF8_STRING or STRING, which Qt serves from "text/plain".
    if (!mime->hasFormat(QStringLiteral("text/plain"))) {
        const std::optional<QByteArray> text = [&]() -> std::optional<QByteArray> {
            for (const PasteboardContents::Item& item : items) {
                if (auto data = item.dataForType(utf8Text))
                    return data;
            }
            return std::nullopt;
        }();
        if (text)
            mime->setData(PasteboardTypes::mimeForIdentifier(plainText), *text);
    }
    return mime;
}

bool X11Pasteboard::write(const QList<PasteboardContents::Item>& items)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    std::unique_ptr<QMimeData> mime = mimeDataFor(items);
    // Nothing to offer means the clipboard and the change count stay as they were.
    if (mime->formats().isEmpty())
        return false;
    // QClipboard may report the change from within setMimeData, and the flag keeps that report
    // from being counted on top of the increment below. The clipboard takes ownership of the
    // released data.
    m_writing = true;
    clipboard->setMimeData(mime.release(), QClipboard::Clipboard);
    m_writing = false;
    ++m_changeCount;
    const bool owns = clipboard->ownsClipboard();
    // The owner is asked for only while the clipboard is ours, since otherwise another client's
    // window would be remembered and its copies ignored.
    if (owns && m_watcher && !m_ownWindow) {
        // The toolkit owns the selection through one window for its whole life; its
        // announcements are our own writes from now on.
        m_ownWindow = m_watcher->currentOwner(QByteArrayLiteral("CLIPBOARD"));
    }
    // On X11 a write succeeded only if the selection is now ours; on other platforms ownership is
    // not demanded.
    return owns || QGuiApplication::platformName() != QLatin1String("xcb");
}
