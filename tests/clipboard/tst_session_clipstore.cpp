// The clipboard history end to end on a real X server: other programs copy, the capture service
// hands the clips to the store the application's composition root builds, the history is written
// to disk, and a fresh start reads the same history back. Copying a clip back puts its whole
// content on the clipboard. Files copied by path get sharper card pictures in the background, and
// after a restart their cards start from the stored thumbnails.

#include "app/AppContainer.h"
#include "features/clipboard/capture/ClipboardService.h"
#include "features/clipboard/capture/ClipboardSourceAppTracker.h"
#include "features/clipboard/persistence/ClipboardPagedHistoryPersistence.h"
#include "features/clipboard/store/ClipboardCardMetrics.h"
#include "features/clipboard/store/ClipboardCardPreviewCache.h"
#include "features/clipboard/store/ClipboardStore.h"
#include "features/regression/RegressionFolders.h"
#include "platform/fake/FakeEnvironment.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/linux/QtClock.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/x11/X11ApplicationTracker.h"
#include "platform/linux/x11/X11Pasteboard.h"
#include "support/LogCapture.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <list>

namespace {

QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(20, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class SessionClipStoreTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_base;
    FakeEnvironment m_environment;
    InMemoryKeyValueStore m_preferences;
    std::unique_ptr<X11Pasteboard> m_pasteboard;
    std::unique_ptr<X11ApplicationTracker> m_applications;
    std::unique_ptr<ClipboardSourceAppTracker> m_sourceApps;
    // Clipboard owners we started; each exits once another program takes the clipboard.
    std::list<QProcess> m_owners;

    std::unique_ptr<AppContainer> makeContainer(const QString& base)
    {
        AppContainer::Environment environment{m_preferences, QtClock::shared(), QtScheduler::shared(), base};
        environment.process = &m_environment;
        auto container = std::make_unique<AppContainer>(environment);
        if (!QTest::qWaitFor([&] { return !container->clipboardStore()->isLoading(); }, 10000))
            return nullptr;
        return container;
    }

    // Another program takes the clipboard with `data` of type `target`.
    bool copyWithXclip(const QByteArray& data, const QString& target)
    {
        QProcess& owner = m_owners.emplace_back();
        owner.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                              QStringLiteral("-t"), target, QStringLiteral("-i")});
        if (!owner.waitForStarted(5000))
            return false;
        owner.write(data);
        owner.closeWriteChannel();
        return true;
    }

    QByteArray readWithXclip(const QString& target)
    {
        QProcess reader;
        reader.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                               QStringLiteral("-t"), target});
        // Our own event loop may have to answer the request: wait without blocking it.
        (void)QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, 10000);
        return reader.readAllStandardOutput();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_base.isValid());
        m_pasteboard = std::make_unique<X11Pasteboard>();
        m_applications = std::make_unique<X11ApplicationTracker>();
        m_sourceApps = std::make_unique<ClipboardSourceAppTracker>(*m_applications);
    }

    void cleanupTestCase()
    {
        for (QProcess& owner : m_owners) {
            if (owner.state() != QProcess::NotRunning) {
                owner.kill();
                owner.waitForFinished(2000);
            }
        }
    }

    void copiesBecomeAHistoryThatSurvivesARestart()
    {
        LogCapture logs;
        const QString longText = QStringLiteral("A long clip. ") + QString(2000, QLatin1Char('z')) + QStringLiteral(" The end.");
        QList<ClipboardItem> before;
        {
            std::unique_ptr<AppContainer> container = makeContainer(m_base.path());
            QVERIFY(container);
            ClipboardStore& store = *container->clipboardStore();
            QCOMPARE(store.catalogCount(), 0);
            ClipboardService service(store, *m_pasteboard, *m_sourceApps, QtScheduler::shared(), QtClock::shared());
            service.start();

            QVERIFY(copyWithXclip("first copied text", QStringLiteral("UTF8_STRING")));
            QTRY_COMPARE_WITH_TIMEOUT(store.catalogCount(), 1, 5000);
            QVERIFY(copyWithXclip(longText.toUtf8(), QStringLiteral("UTF8_STRING")));
            QTRY_COMPARE_WITH_TIMEOUT(store.catalogCount(), 2, 5000);
            QVERIFY(copyWithXclip(png(300, 200), QStringLiteral("image/png")));
            QTRY_COMPARE_WITH_TIMEOUT(store.catalogCount(), 3, 5000);

            const QList<ClipboardItem> listed = store.filteredItems();
            QCOMPARE(listed.at(0).kind, ClipboardItem::Kind::Image);
            QCOMPARE(listed.at(1).preview, std::optional(longText));
            QCOMPARE(listed.at(2).preview, std::optional(QStringLiteral("first copied text")));
            QCOMPARE(store.selectedItemID(), std::optional(listed.at(0).id));
            before = store.items();

            service.stop();
            container->flushPendingSaves(10000);
        }
        QVERIFY(QFileInfo::exists(m_base.filePath(QStringLiteral("Kalvor/clipboard-history/manifest.json"))));

        // A new start reads the same history: light records first, each clip's content on demand.
        std::unique_ptr<AppContainer> container = makeContainer(m_base.path());
        QVERIFY(container);
        ClipboardStore& store = *container->clipboardStore();
        QCOMPARE(store.catalogCount(), before.size());
        for (const ClipboardItem& expected : std::as_const(before)) {
            std::optional<ClipboardItem> full;
            bool complete = false;
            store.loadFullItem(expected.id, [&](std::optional<ClipboardItem> item, bool wasComplete) {
                full = item;
                complete = wasComplete;
            });
            QTRY_VERIFY(full.has_value());
            QVERIFY(complete);
            // Times are kept to the whole second on disk.
            ClipboardItem stored = expected;
            stored.createdAt = QDateTime::fromSecsSinceEpoch(expected.createdAt.toSecsSinceEpoch(), Qt::UTC);
            QCOMPARE(*full, stored);
        }
        QCOMPARE(store.selectedItemID(), std::optional(before.first().id));

        // Copying the long clip back writes all of it, not the 600 characters a card shows.
        ClipboardService service(store, *m_pasteboard, *m_sourceApps, QtScheduler::shared(), QtClock::shared());
        store.setPasteboardWriter([&](const ClipboardItem& item) { return service.copyToPasteboard(item); });
        std::optional<bool> copied;
        store.copy(before.at(1), [&](bool ok) { copied = ok; });
        QTRY_VERIFY(copied.has_value());
        QVERIFY(*copied);
        QCOMPARE(QString::fromUtf8(readWithXclip(QStringLiteral("UTF8_STRING"))), longText);

        // Clip content never reaches the log.
        QVERIFY(logs.messagesContaining(QStringLiteral("first copied text")).isEmpty());
        QVERIFY(logs.messagesContaining(QStringLiteral("zzzzzzzz")).isEmpty());
    }

    // A PDF, a large photo and a video copied by path: each card's picture is upgraded in the
    // background (its generation rises) with one announcement for that card. After a restart
    // each card's first picture is its clip's stored thumbnail.
    void filePicturesUpgradeAndRestartFromTheStoredThumbnails()
    {
        QTemporaryDir base;
        QTemporaryDir files;
        QVERIFY(base.isValid() && files.isValid());
        const QString pdf = files.filePath(QStringLiteral("report.pdf"));
        {
            QPdfWriter writer(pdf);
            writer.setPageSize(QPageSize(QPageSize::A4));
            QPainter painter(&writer);
            painter.fillRect(QRect(0, 0, writer.width(), writer.height() / 3), QColor(200, 40, 40));
            painter.drawText(QRect(0, writer.height() / 2, writer.width(), 400), Qt::AlignCenter, QStringLiteral("Quarterly report"));
        }
        const QString photo = files.filePath(QStringLiteral("photo.jpg"));
        {
            QImage image(3000, 2000, QImage::Format_RGB32);
            QPainter painter(&image);
            QLinearGradient gradient(0, 0, 3000, 2000);
            gradient.setColorAt(0, QColor(30, 90, 200));
            gradient.setColorAt(1, QColor(240, 160, 40));
            painter.fillRect(image.rect(), gradient);
            painter.end();
            QVERIFY(image.save(photo, "JPEG", 85));
        }
        const QString video = files.filePath(QStringLiteral("clip.webm"));
        {
            const QString gst = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
            QVERIFY2(!gst.isEmpty(), "gst-launch-1.0 (gstreamer1.0-tools) makes the video");
            QProcess make;
            make.start(gst, {QStringLiteral("-q"), QStringLiteral("videotestsrc"), QStringLiteral("num-buffers=60"), QStringLiteral("!"),
                             QStringLiteral("video/x-raw,width=640,height=360,framerate=30/1"), QStringLiteral("!"), QStringLiteral("vp8enc"),
                             QStringLiteral("!"), QStringLiteral("webmmux"), QStringLiteral("!"), QStringLiteral("filesink"),
                             QStringLiteral("location=") + video});
            QVERIFY(make.waitForFinished(60000) && make.exitCode() == 0);
        }
        const QStringList paths{pdf, photo, video};

        QHash<QUuid, QSize> storedSizes;
        {
            std::unique_ptr<AppContainer> container = makeContainer(base.path());
            QVERIFY(container);
            ClipboardStore& store = *container->clipboardStore();
            ClipboardService service(store, *m_pasteboard, *m_sourceApps, QtScheduler::shared(), QtClock::shared());
            service.start();
            for (const QString& path : paths) {
                const qsizetype before = store.catalogCount();
                QVERIFY(copyWithXclip(QUrl::fromLocalFile(path).toEncoded() + "\r\n", QStringLiteral("text/uri-list")));
                QTRY_COMPARE_WITH_TIMEOUT(store.catalogCount(), before + 1, 5000);
            }
            const QList<ClipboardItem> clips = store.filteredItems();
            QCOMPARE(clips.size(), paths.size());

            QSignalSpy announced(&store, &ClipboardStore::cardThumbnailDidUpdate);
            QHash<QUuid, quint64> firstGeneration;
            for (const ClipboardItem& clip : clips) {
                const ClipboardItem item = *store.resolvedItem(clip.id);
                QVERIFY(item.fileURL);
                firstGeneration.insert(item.id, store.presentation(item).thumbnailGeneration);
                store.requestCardThumbnail(item, ClipboardCardMetrics::standard());
            }
            // The helper renders the PDF's page and the video's frame. The photo's stored
            // thumbnail may already be sharp enough for the card (no upgrade then).
            const auto upgraded = [&] {
                for (const ClipboardItem& clip : clips) {
                    if (clip.fileURL->toLocalFile() == photo)
                        continue;
                    if (store.presentation(*store.resolvedItem(clip.id)).thumbnailGeneration <= firstGeneration.value(clip.id))
                        return false;
                }
                return true;
            };
            QTRY_VERIFY_WITH_TIMEOUT(upgraded(), 30000);
            QTest::qWait(500); // nothing more is announced
            QHash<QUuid, int> announcements;
            for (const QList<QVariant>& arguments : std::as_const(announced))
                ++announcements[arguments.first().value<QUuid>()];
            for (const ClipboardItem& clip : clips) {
                const ClipboardCardPresentation shown = store.presentation(*store.resolvedItem(clip.id));
                QVERIFY2(quint64(announcements.value(clip.id)) == shown.thumbnailGeneration - firstGeneration.value(clip.id),
                         qPrintable(clip.fileURL->fileName()));
                QVERIFY(!shown.thumbnail.isNull());
                const ClipboardItem item = *store.resolvedItem(clip.id);
                if (item.thumbnailData && !item.thumbnailData->isEmpty()) {
                    const QImage stored = ClipboardCardPreviewCache::decodeNow(*item.thumbnailData);
                    QVERIFY(!stored.isNull());
                    storedSizes.insert(clip.id, stored.size());
                }
            }
            // The photo's card picture is bounded, never the full photo.
            const ClipboardItem photoClip = *std::find_if(clips.cbegin(), clips.cend(), [&](const ClipboardItem& c) {
                return c.fileURL->toLocalFile() == photo;
            });
            const QSize photoCard = store.presentation(*store.resolvedItem(photoClip.id)).thumbnail.size();
            QVERIFY(std::max(photoCard.width(), photoCard.height()) < 3000);
            service.stop();
            container->flushPendingSaves(10000);
        }
        QVERIFY(!storedSizes.isEmpty());

        // A new start: the first picture of each card is its stored thumbnail, at generation 1.
        std::unique_ptr<AppContainer> container = makeContainer(base.path());
        QVERIFY(container);
        ClipboardStore& store = *container->clipboardStore();
        QCOMPARE(store.catalogCount(), paths.size());
        for (auto it = storedSizes.cbegin(); it != storedSizes.cend(); ++it) {
            std::optional<ClipboardItem> full;
            store.loadFullItem(it.key(), [&](std::optional<ClipboardItem> item, bool) { full = item; });
            QTRY_VERIFY(full.has_value());
            const ClipboardCardPresentation first = store.presentation(*full);
            QCOMPARE(first.thumbnail.size(), it.value());
            QCOMPARE(first.thumbnailGeneration, quint64(1));
        }
    }

    void regressionModeNeverTouchesTheUsersHistory()
    {
        // The user's history from the test above stays where it is; with the channel on, the
        // store starts empty and keeps its files in the scratch folder.
        m_environment.set(QString::fromLatin1(RegressionFolders::switchVariable), QStringLiteral("1"));
        std::unique_ptr<AppContainer> container = makeContainer(m_base.path());
        m_environment.unset(QString::fromLatin1(RegressionFolders::switchVariable));
        QVERIFY(container);
        ClipboardStore& store = *container->clipboardStore();
        QCOMPARE(store.catalogCount(), 0);
        const QString scratch = RegressionFolders::fromEnvironment(m_environment).scratchDataBase;
        QVERIFY(container->clipboardPersistence().rootDirectory().startsWith(scratch));
        QVERIFY(!container->clipboardPersistence().rootDirectory().startsWith(m_base.path()));

        ClipboardItem clip;
        clip.id = QUuid::createUuid();
        clip.title = QStringLiteral("made while testing");
        clip.preview = clip.title;
        clip.createdAt = QDateTime::currentDateTimeUtc();
        store.add(clip);
        container->flushPendingSaves(10000);
        const QByteArray userManifest = [&] {
            QFile file(m_base.filePath(QStringLiteral("Kalvor/clipboard-history/manifest.json")));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        QVERIFY(!userManifest.isEmpty());
        QVERIFY(!userManifest.contains(clip.id.toString(QUuid::WithoutBraces).toUtf8()));
    }
};

QTEST_MAIN(SessionClipStoreTest)
#include "tst_session_clipstore.moc"
