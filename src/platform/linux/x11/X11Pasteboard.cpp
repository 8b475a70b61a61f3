#include "X11Pasteboard.h"

#include "X11SelectionReader.h"
#include "platform/PasteboardTypes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

// Lives on the pasteboard's worker thread and owns the reader's X connection.
class X11PasteboardWorker : public QObject {
public:
    X11PasteboardWorker(X11Pasteboard* pasteboard, std::shared_ptr<std::atomic<quint64>> latest)
        : m_pasteboard(pasteboard), m_latest(std::move(latest))
    {
    }

    void read(quint64 request, const PasteboardReadLimits& limits, qint64 changeCount)
    {
        const auto superseded = [latest = m_latest, request] { return latest->load() != request; };
        // A read that a newer one has already replaced is not started at all.
        PasteboardContents contents = superseded() ? PasteboardContents() : m_reader.read(limits, superseded);
        contents.changeCount = changeCount;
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
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        connect(clipboard, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
            // Our own write is counted once, in write().
            if (mode == QClipboard::Clipboard && !m_writing)
                ++m_changeCount;
        });
    }
    m_worker = new X11PasteboardWorker(this, m_latestRequest);
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.setObjectName(QStringLiteral("X11Pasteboard"));
    m_thread.start();
}

X11Pasteboard::~X11Pasteboard()
{
    m_latestRequest->store(0);
    m_thread.quit();
    m_thread.wait();
}

void X11Pasteboard::read(const PasteboardReadLimits& limits, QObject* context, std::function<void(PasteboardContents)> done)
{
    const quint64 request = m_nextRequest++;
    m_latestRequest->store(request);
    m_pending.insert(request, {QPointer<QObject>(context), std::move(done)});
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, request, limits, count = m_changeCount] { worker->read(request, limits, count); });
}

void X11Pasteboard::deliver(quint64 request, const PasteboardContents& contents)
{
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
    if (mime->formats().isEmpty())
        return false;
    m_writing = true;
    clipboard->setMimeData(mime.release(), QClipboard::Clipboard);
    m_writing = false;
    ++m_changeCount;
    return clipboard->ownsClipboard() || QGuiApplication::platformName() != QLatin1String("xcb");
}
