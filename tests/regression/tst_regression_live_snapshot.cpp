/*
 * Fills a regression snapshot from a real settings store and a real live activity store, both kept
 * in memory and on virtual time, and compares it with a table. Each row chooses which sections
 * stand beside the playing track and which artwork bytes it carries. Settings and playback state
 * must be in place before fill(), since the snapshot is read straight after that one call. The
 * media height is checked against a LiveLayoutBudget built separately from the same settings.
 */
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/media/AmbientCinemaPalette.h"
#include "features/media/LiveActivityStore.h"
#include "features/media/LiveLayoutBudget.h"
#include "features/regression/RegressionLiveSnapshotProvider.h"
#include "features/regression/RegressionSnapshot.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/fake/VirtualTime.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Encodes a plain 32 by 32 picture as genuine PNG bytes, the counterpart of the "garbage" row,
// whose bytes are present but form no image.
QByteArray orangeCover()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(QColor(220, 72, 28));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
} // namespace

// The Live snapshot's ambient fields follow the cover and the sections, and the budget takes the
// context's activity as its cinema preference.
class RegressionLiveSnapshotTest : public QObject {
    Q_OBJECT

private slots:
    void ambientFields_data()
    {
        QTest::addColumn<bool>("calendar");
        QTest::addColumn<bool>("tasks");
        QTest::addColumn<QByteArray>("artwork");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("presentation");
        const QByteArray cover = orangeCover();
        QTest::newRow("three sections, cover") << true << true << cover << true << "strip";
        QTest::newRow("with calendar, cover") << true << false << cover << true << "duo";
        QTest::newRow("alone, cover") << false << false << cover << true << "hero";
        // Artwork that is present but cannot be decoded leaves the cinema inactive, yet the
        // presentation is still "hero": it depends on the sections alone.
        QTest::newRow("alone, not an image") << false << false << QByteArray("garbage") << false << "hero";
        QTest::newRow("with tasks, no artwork") << false << true << QByteArray() << false << "duo";
    }
    void ambientFields()
    {
        QFETCH(bool, calendar);
        QFETCH(bool, tasks);
        QFETCH(QByteArray, artwork);
        InMemoryKeyValueStore defaults;
        QTemporaryDir folder;
        PermissionsOnboardingDefaults onboarding{defaults, folder.path()};
        SettingsStore settings(defaults, onboarding);
        VirtualTime time;
        LiveActivityStore store(time);
        settings.setShowUpcomingTasksInLive(tasks);
        settings.setCalendarIntegrationEnabled(calendar);
        // Empty bytes in the table stand for a track without artwork, so they become an absent
        // value here and not an empty picture.
        store.setNowPlayingState(NowPlayingState::make(
            QStringLiteral("Music:T"), NowPlayingProvider::Music, QStringLiteral("T"), QStringLiteral("A"), std::nullopt,
            artwork.isEmpty() ? std::nullopt : std::optional<QByteArray>(artwork), std::nullopt, std::nullopt, std::nullopt, 100,
            0, NowPlayingState::PlaybackState::Playing, time.now(), {}));
        RegressionLiveSnapshotProvider provider(settings, store, [] { return 420.0; });
        RegressionSnapshot snapshot;
        provider.fill(snapshot, {});
        QTEST(snapshot.liveAmbientCinemaActive.value_or(false), "active");
        QTEST(snapshot.liveAmbientCinemaPresentation.value_or(QString()), "presentation");
        // The width must equal the 420 that the provider's callback returns, or the two heights
        // would be computed for different panels.
        const LiveLayoutBudget budget{settings.liveVisibleSections(), 420, *snapshot.liveAmbientCinemaActive};
        QCOMPARE(snapshot.liveMediaHeight.value_or(-1), budget.mediaHeight());
    }
};

QTEST_GUILESS_MAIN(RegressionLiveSnapshotTest)
#include "tst_regression_live_snapshot.moc"
