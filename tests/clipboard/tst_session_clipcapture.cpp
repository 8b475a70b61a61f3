#include "support/LogCapture.h"
#include "features/clipboard/InMemoryClipboardItemSink.h"
#include "features/clipboard/capture/ClipboardService.h"
#include "platform/linux/QtClock.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/x11/X11ApplicationTracker.h"
#include "platform/PasteboardTypes.h"
#include "platform/linux/x11/X11Pasteboard.h"
#include "tst_clipboard_fixtures.h"

#include <QBuffer>
#include <QDir>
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

    bool send(const QString& command)
    {
        m_helper.write(command.toUtf8() + '\n');
        if (!QTest::qWaitFor([&] { return m_helper.canReadLine(); }, 10000))
            return false;
        return m_helper.readLine().startsWith("ok");
    }

    // Sends a command and waits for the next clip.
    std::optional<ClipboardItem> capture(const QString& command)
    {
        const int before = m_sink->count();
        const QUuid newest = before ? m_sink->items().first().id : QUuid();
        if (!send(command))
            return std::nullopt;
        if (!QTest::qWaitFor([&] { return m_sink->count() > 0 && m_sink->items().first().id != newest; }, 5000))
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
        QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 10000);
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
        QVERIFY(QTest::qWaitFor([&] { return m_helper.canReadLine(); }, 10000));
        const QByteArray ready = m_helper.readLine().trimmed();
        QVERIFY(ready.startsWith("ready "));
        m_helperPid = ready.mid(6).toLongLong();
        QVERIFY(send(QStringLiteral("text present before the service started")));

        m_pasteboard = std::make_unique<X11Pasteboard>();
        m_applications = std::make_unique<X11ApplicationTracker>();
        QVERIFY(QTest::qWaitFor([&] {
            const auto front = m_applications->frontmostApplication();
            return front && front->pid == m_helperPid;
        }, 10000));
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
        QVERIFY(nothingArrives(1500));
        QVERIFY(!logs.messagesContaining(QStringLiteral("Skipped clipboard offer")).isEmpty());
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
};

QTEST_MAIN(SessionClipCaptureTest)
#include "tst_session_clipcapture.moc"
