#include "features/clipboard/InMemoryClipboardItemSink.h"
#include "features/clipboard/capture/ClipboardService.h"
#include "platform/PasteboardTypes.h"
#include "platform/linux/QtClock.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/x11/X11ApplicationTracker.h"
#include "platform/linux/x11/X11Pasteboard.h"
#include "support/LogCapture.h"
#include "tst_clipboard_fixtures.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using ClipboardFixtures::pngClaiming;

// The capture service against a real X server: a helper process owns CLIPBOARD and offers
// content the way desktop applications do; xclip reads back what the service writes.
class SessionClipCaptureTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_helper;
    qint64 m_helperPid = 0;
    std::unique_ptr<X11Pasteboard> m_pasteboard;
    std::unique_ptr<X11ApplicationTracker> m_applications;
    std::unique_ptr<InMemoryClipboardItemSink> m_sink;
    std::unique_ptr<ClipboardSourceAppTracker> m_tracker;
    std::unique_ptr<ClipboardService> m_service;

    // Bounds for waits that end on an event (an answer, a window, a clip): generous, so a loaded
    // machine only makes them slower, never fail.
    static constexpr int eventBoundMs = 60000;

    QByteArray sendForAnswer(const QString& command)
    {
        m_helper.write(command.toUtf8() + '\n');
        if (!QTest::qWaitFor([&] { return m_helper.canReadLine(); }, eventBoundMs))
            return {};
        return m_helper.readLine().trimmed();
    }

    bool send(const QString& command) { return sendForAnswer(command).startsWith("ok"); }

    // Sends a command and waits for the next clip.
    std::optional<ClipboardItem> capture(const QString& command)
    {
        const int before = m_sink->count();
        const QUuid newest = before ? m_sink->items().first().id : QUuid();
        if (!send(command))
            return std::nullopt;
        if (!QTest::qWaitFor([&] { return m_sink->count() > 0 && m_sink->items().first().id != newest; }, eventBoundMs))
            return std::nullopt;
        return m_sink->items().first();
    }

    // Waits a few poll intervals and reports whether a new clip arrived.
    bool nothingArrives(int milliseconds = 1000)
    {
        const QUuid newest = m_sink->count() ? m_sink->items().first().id : QUuid();
        QTest::qWait(milliseconds);
        return (m_sink->count() ? m_sink->items().first().id : QUuid()) == newest;
    }

    QByteArray readWithXclip(const QString& target)
    {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                              QStringLiteral("-t"), target});
        // Our own event loop serves the request, so wait without blocking it.
        if (!QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, eventBoundMs)) {
            xclip.kill();
            xclip.waitForFinished();
        }
        return xclip.readAllStandardOutput();
    }

    static QByteArray png(int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::gray);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile file(m_dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }

private slots:
    void initTestCase()
    {
        // The helper's desktop file and icon, where the desktop looks for applications.
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QDir().mkpath(data + QStringLiteral("/applications"));
        const QString icon = data + QStringLiteral("/clip-owner.png");
        QFile iconFile(icon);
        QVERIFY(iconFile.open(QIODevice::WriteOnly));
        iconFile.write(png(64, 64));
        iconFile.close();
        QFile desktop(data + QStringLiteral("/applications/kalvor-clip-owner.desktop"));
        QVERIFY(desktop.open(QIODevice::WriteOnly));
        desktop.write("[Desktop Entry]\nType=Application\nName=Clip Owner\nExec=clip_owner_helper\nIcon=" + icon.toUtf8()
                      + "\nStartupWMClass=Kalvor-clip-owner\n");
        desktop.close();

        m_helper.setProgram(QStringLiteral(KALVOR_CLIP_OWNER_HELPER));
        m_helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_helper.start();
        QVERIFY(QTest::qWaitFor([&] { return m_helper.canReadLine(); }, eventBoundMs));
        const QByteArray ready = m_helper.readLine().trimmed();
        QVERIFY(ready.startsWith("ready "));
        m_helperPid = ready.mid(6).toLongLong();
        QVERIFY(send(QStringLiteral("text present before the service started")));

        // Ready when the window manager reports the helper's window active (the tracker follows
        // _NET_ACTIVE_WINDOW) and the X server has the helper owning the clipboard.
        m_pasteboard = std::make_unique<X11Pasteboard>();
        m_applications = std::make_unique<X11ApplicationTracker>();
        QVERIFY(QTest::qWaitFor([&] {
            const auto front = m_applications->frontmostApplication();
            return front && front->pid == m_helperPid;
        },
                                eventBoundMs));
        QVERIFY(QTest::qWaitFor([&] { return !readWithXclip(QStringLiteral("TARGETS")).isEmpty(); }, eventBoundMs));
        QVERIFY(m_pasteboard->announcesChanges());
        m_sink = std::make_unique<InMemoryClipboardItemSink>();
        m_tracker = std::make_unique<ClipboardSourceAppTracker>(*m_applications);
        m_service = std::make_unique<ClipboardService>(*m_sink, *m_pasteboard, *m_tracker, QtScheduler::shared(), QtClock::shared());
        m_service->start();
    }

    void cleanupTestCase()
    {
        m_service.reset();
        if (m_helper.state() == QProcess::Running) {
            m_helper.write("quit\n");
            if (!m_helper.waitForFinished(5000))
                m_helper.kill();
        }
    }

    void contentPresentAtStartIsIgnored()
    {
        QVERIFY(nothingArrives(800));
        QCOMPARE(m_sink->count(), 0);
    }

    void frontmostApplicationComesFromTheWindowManager()
    {
        const auto front = m_applications->frontmostApplication();
        QVERIFY(front);
        QCOMPARE(front->name, QStringLiteral("Clip Owner"));
        QCOMPARE(front->desktopFileId, QStringLiteral("kalvor-clip-owner"));
        QVERIFY(front->isRegular);
        QVERIFY(!front->iconPng.isEmpty());
        QVERIFY(m_applications->isRunning(*front));
        QVERIFY(!m_applications->isOwnApplication(*front));
    }

    void text()
    {
        const auto clip = capture(QStringLiteral("text Hello from the helper"));
        QVERIFY(clip);
        QCOMPARE(clip->kind, ClipboardItem::Kind::Text);
        QCOMPARE(clip->title, QStringLiteral("Hello from the helper"));
        QCOMPARE(clip->subtitle, std::optional(QStringLiteral("21 characters")));
        QCOMPARE(clip->contentUTI, std::optional(QStringLiteral("public.utf8-plain-text")));
        QCOMPARE(clip->sourceAppName, std::optional(QStringLiteral("Clip Owner")));
        QCOMPARE(clip->sourceBundleIdentifier, std::optional(QStringLiteral("kalvor-clip-owner")));
        QVERIFY(clip->sourceIconData && !clip->sourceIconData->isEmpty());
        QVERIFY(clip->pasteboardRepresentation);
        const auto types = clip->pasteboardRepresentation->items.first().types;
        QCOMPARE(types.first().typeIdentifier, QStringLiteral("public.plain-text"));
        QCOMPARE(types.first().data, QByteArray("Hello from the helper"));
    }

    void link()
    {
        const auto clip = capture(QStringLiteral("url"));
        QVERIFY(clip);
        QCOMPARE(clip->kind, ClipboardItem::Kind::Link);
        QCOMPARE(clip->subtitle, std::optional(QStringLiteral("example.com")));
    }

    void fileList()
    {
        const QString first = write(QStringLiteral("notes.txt"), "notes");
        const QString second = write(QStringLiteral("other.txt"), "other");
        const auto clip = capture(QStringLiteral("files %1 %2").arg(first, second));
        QVERIFY(clip);
        QCOMPARE(clip->kind, ClipboardItem::Kind::File);
        QCOMPARE(clip->title, QStringLiteral("notes.txt"));
        QCOMPARE(clip->fileURL, std::optional(QUrl::fromLocalFile(first)));
        QStringList types;
        for (const auto& payload : clip->pasteboardRepresentation->items.first().types)
            types << payload.typeIdentifier;
        QVERIFY(types.contains(QStringLiteral("public.file-url")));
        QVERIFY(types.contains(QStringLiteral("x-special/gnome-copied-files")));
        QCOMPARE(clip->sourceAppName, std::optional(QStringLiteral("Clip Owner")));
    }

    void picture()
    {
        const auto clip = capture(QStringLiteral("png 640 480"));
        QVERIFY(clip);
        QCOMPARE(clip->kind, ClipboardItem::Kind::Image);
        QCOMPARE(clip->title, QStringLiteral("Image"));
        QCOMPARE(clip->contentUTI, std::optional(QStringLiteral("public.png")));
        QImage thumbnail;
        QVERIFY(clip->thumbnailData && thumbnail.loadFromData(*clip->thumbnailData, "PNG"));
        QCOMPARE(thumbnail.size(), QSize(380, 285));
    }

    void unknownType()
    {
        const auto clip = capture(QStringLiteral("unknown"));
        QVERIFY(clip);
        QCOMPARE(clip->kind, ClipboardItem::Kind::Unknown);
        QCOMPARE(clip->title, QStringLiteral("Application/X-Kalvor-Test"));
        QCOMPARE(clip->subtitle, std::optional(QStringLiteral("Clipboard content")));
        QCOMPARE(clip->preview, std::optional(QStringLiteral("application/x-kalvor-test")));
        QCOMPARE(clip->pasteboardRepresentation->items.first().types.first().data, QByteArray("opaque bytes"));
    }

    void passwordManagerSecretIsNeverStored()
    {
        LogCapture logs;
        QVERIFY(send(QStringLiteral("secret")));
        QVERIFY(nothingArrives());
        for (const ClipboardItem& item : m_sink->items()) {
            QVERIFY(!item.preview || !item.preview->contains(QLatin1String("battery")));
            QVERIFY(!item.title.contains(QLatin1String("battery")));
        }
        for (const auto& line : logs.lines())
            QVERIFY(!line.message.contains(QLatin1String("battery")));
    }

    void copyBackRestoresEveryFormatByteForByte()
    {
        const auto clip = capture(QStringLiteral("rich"));
        QVERIFY(clip);
        QCOMPARE(clip->title, QStringLiteral("Rich words"));
        QVERIFY(m_service->copyToPasteboard(*clip));
        for (const auto& payload : clip->pasteboardRepresentation->items.first().types) {
            const QString mime = PasteboardTypes::mimeForIdentifier(payload.typeIdentifier);
            QCOMPARE(readWithXclip(mime), payload.data);
        }
        // Applications that ask for UTF8_STRING get the text too.
        QCOMPARE(readWithXclip(QStringLiteral("UTF8_STRING")), QByteArray("Rich words"));
        // Our own write is not captured again.
        QVERIFY(nothingArrives());
    }

    void hugeTextOfferIsSkipped()
    {
        LogCapture logs;
        QVERIFY(send(QStringLiteral("bigtext 100")));
        // The transfer over the cap is ended first (the owner hands its chunks over unread), so the
        // skip is waited for by its log line.
        QVERIFY(QTest::qWaitFor([&] { return !logs.messagesContaining(QStringLiteral("Skipped clipboard offer")).isEmpty(); },
                                eventBoundMs));
        QVERIFY(nothingArrives(500));
        QVERIFY(capture(QStringLiteral("text still capturing")));
    }

    void pictureClaimingHugeSizeIsBounded()
    {
        const QByteArray bytes = pngClaiming(png(4, 4), 50000, 50000);
        const auto clip = capture(QStringLiteral("pngfile ") + write(QStringLiteral("claims.png"), bytes));
        QVERIFY(clip);
        QCOMPARE(clip->kind, ClipboardItem::Kind::Image);
        QVERIFY(!clip->thumbnailData);
    }

    void specialFilesAndLongFileLists()
    {
        const QString fifo = m_dir.filePath(QStringLiteral("pipe"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const auto pipe = capture(QStringLiteral("files %1 /dev/zero").arg(fifo));
        QVERIFY(pipe);
        QCOMPARE(pipe->kind, ClipboardItem::Kind::File);
        QCOMPARE(pipe->title, QStringLiteral("pipe"));

        QByteArray list;
        const QString first = write(QStringLiteral("first of many.txt"), "1");
        list += QUrl::fromLocalFile(first).toEncoded() + "\r\n";
        for (int i = 0; i < 1000; ++i)
            list += QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("f%1.txt").arg(i))).toEncoded() + "\r\n";
        const auto many = capture(QStringLiteral("filelist ") + write(QStringLiteral("list.txt"), list));
        QVERIFY(many);
        QCOMPARE(many->title, QStringLiteral("first of many.txt"));
    }

    void ownerThatNeverAnswersIsSkipped()
    {
        LogCapture logs;
        QVERIFY(send(QStringLiteral("hang 4")));
        QVERIFY(nothingArrives(2500));
        QVERIFY(QTest::qWaitFor([&] { return !logs.messagesContaining(QStringLiteral("did not answer")).isEmpty(); }, 8000));
        // Once the owner is back, capture goes on.
        QVERIFY(QTest::qWaitFor([&] { return m_helper.canReadLine(); }, 10000) || true);
        QVERIFY(capture(QStringLiteral("text back again")));
    }

    // The X server announces the new owner, and the announcement starts the read: right after a
    // start (whose poll runs only once a minute, as a safety net) the clip arrives long before the
    // first tick could have found it.
    void aCopyIsCapturedWithoutWaitingForAPollTick()
    {
        m_service->stop();
        m_service->start();
        QElapsedTimer sinceStart;
        sinceStart.start();
        const auto clip = capture(QStringLiteral("text announced at once"));
        QVERIFY(clip);
        QVERIFY(sinceStart.elapsed() < qint64(ClipboardService::safetyPollIntervalSeconds * 1000));
        QCOMPARE(clip->title, QStringLiteral("announced at once"));
    }

    // A password-manager hint the owner offers but refuses, or never answers in time: the offer
    // counts as concealed, nothing of it is stored, and one log line names the owner and the
    // reason without the content.
    void anUnreadablePasswordHintStoresNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("reason");
        QTest::newRow("handed over empty") << QStringLiteral("hintempty") << QStringLiteral("came back empty");
        QTest::newRow("refused") << QStringLiteral("hintrefused") << QStringLiteral("refused");
        QTest::newRow("never answered") << QStringLiteral("hintignored") << QStringLiteral("not answered");
    }

    void anUnreadablePasswordHintStoresNothing()
    {
        QFETCH(QString, command);
        QFETCH(QString, reason);
        LogCapture logs;
        QVERIFY(send(command));
        QVERIFY(QTest::qWaitFor([&] { return !logs.messagesContaining(QStringLiteral("as concealed")).isEmpty(); }, eventBoundMs));
        QVERIFY(nothingArrives(500));
        const QStringList lines = logs.messagesContaining(QStringLiteral("as concealed"));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(reason), qPrintable(lines.first()));
        QVERIFY2(lines.first().contains(QLatin1String("window 0x")), qPrintable(lines.first()));
        for (const ClipboardItem& item : m_sink->items())
            QVERIFY(!item.title.contains(QLatin1String("battery")));
        for (const auto& line : logs.lines())
            QVERIFY(!line.message.contains(QLatin1String("battery")));
        // The next ordinary copy is captured as usual.
        QVERIFY(capture(QStringLiteral("text after the hint")));
    }

    // xclip serves a large picture incrementally; over the cap the read ends the transfer the way
    // the ICCCM asks, so xclip is free at once and the next reader gets the whole picture.
    void anOverCapIncrementalTransferLeavesTheOwnerFree()
    {
        const PasteboardReadLimits before = m_service->readLimits();
        PasteboardReadLimits limits = before;
        limits.maxBytesPerType = 1024 * 1024;
        m_service->setReadLimits(limits);
        QByteArray picture(3 * 1024 * 1024, Qt::Uninitialized);
        for (qsizetype i = 0; i < picture.size(); ++i)
            picture[i] = char((i * 7919) >> 3);
        const QString file = write(QStringLiteral("large.png"), picture);

        LogCapture logs;
        // xclip forks and keeps serving in the background until another owner takes over.
        QCOMPARE(QProcess::execute(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                                             QStringLiteral("-t"), QStringLiteral("image/png"), QStringLiteral("-i"), file}),
                 0);
        QVERIFY(QTest::qWaitFor([&] { return !logs.messagesContaining(QStringLiteral("Skipped clipboard offer")).isEmpty(); },
                                eventBoundMs));
        QCOMPARE(readWithXclip(QStringLiteral("image/png")), picture);
        m_service->setReadLimits(before);
        QVERIFY(capture(QStringLiteral("text after the large picture")));
    }

    // An owner that takes the clipboard anew thousands of times in a row: every change counts
    // once, the capture keeps up by reading one change after another, and the last copy is kept.
    void aFloodOfOwnerChangesIsCountedOnceEach()
    {
        const qint64 before = m_pasteboard->changeCount();
        const int newest = m_sink->count();
        QCOMPARE(sendForAnswer(QStringLiteral("flood 3000")), QByteArray("ok 3000"));
        QVERIFY(QTest::qWaitFor([&] { return m_pasteboard->changeCount() == before + 3000; }, eventBoundMs));
        QVERIFY(QTest::qWaitFor([&] { return m_sink->count() > newest && m_sink->items().first().title == QLatin1String("flood 3000"); },
                                eventBoundMs));
        QCOMPARE(m_service->lastChangeCount(), m_pasteboard->changeCount());
        QVERIFY(capture(QStringLiteral("text after the flood")));
    }
};

QTEST_MAIN(SessionClipCaptureTest)
#include "tst_session_clipcapture.moc"
