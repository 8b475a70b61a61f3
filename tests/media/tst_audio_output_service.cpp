/*
 * Checks reading, writing and the asynchronous side of AudioOutputService against a fake device.
 * The table-driven tests fill a FakeAudioOutputDevice, call the static read or write, and compare
 * the returned state or the list of writes the fake recorded. The last test goes through a service
 * instance, whose calls return futures that must finish before their effect can be checked. Every
 * test run builds its own device, so no row depends on another.
 */
#include "features/media/AudioOutputService.h"
#include "platform/fake/FakeAudioOutputDevice.h"

#include <QTest>
#include <limits>

// Makes the optional known to Qt's meta-type system, which the volume column needs to store and
// fetch it.
Q_DECLARE_METATYPE(std::optional<double>)

class AudioOutputServiceTest : public QObject {
    Q_OBJECT

private slots:
    void volumeFallsBackToChannels_data()
    {
        QTest::addColumn<QList<int>>("channels");
        QTest::addColumn<QList<double>>("levels");
        QTest::addColumn<std::optional<double>>("volume");
        // Channel 0 wins outright: a mean over all three would give about 0.33 instead of 0.7.
        QTest::newRow("main channel, 1 and 2 unread") << QList<int>{0, 1, 2} << QList<double>{0.7, 0.1, 0.2} << std::optional(0.7);
        // Without channel 0 the result is (0.4 + 0.6) / 2 = 0.5.
        QTest::newRow("channels 1 and 2: their mean") << QList<int>{1, 2} << QList<double>{0.4, 0.6} << std::optional(0.5);
        QTest::newRow("only channel 2") << QList<int>{2} << QList<double>{0.3} << std::optional(0.3);
        QTest::newRow("boosted reads above 1") << QList<int>{0} << QList<double>{1.5} << std::optional(1.5);
        QTest::newRow("no volume") << QList<int>{} << QList<double>{} << std::optional<double>();
        // A NaN on channel 0 counts as no reading, so the result comes from channel 1.
        QTest::newRow("NaN main falls back") << QList<int>{0, 1} << QList<double>{std::numeric_limits<double>::quiet_NaN(), 0.2}
                                             << std::optional(0.2);
    }
    void volumeFallsBackToChannels()
    {
        QFETCH(QList<int>, channels);
        QFETCH(QList<double>, levels);
        FakeAudioOutputDevice device;
        device.device = AudioOutputDevice::Device{5, QStringLiteral("Out"), false};
        // The two lists run in parallel, so a row needs a level for each channel it names.
        for (int i = 0; i < channels.size(); ++i)
            device.volumes.insert(channels[i], levels[i]);
        QTEST(AudioOutputService::read(device).volume, "volume");
    }

    void readsTheDevice()
    {
        FakeAudioOutputDevice device;
        // With a failure status and no device set, read returns the unavailable state. The status
        // stays at 6 for the second read, which succeeds because a device is now set.
        device.failureStatus = 6;
        QCOMPARE(AudioOutputService::read(device), AudioOutputState::unavailable());
        device.device = AudioOutputDevice::Device{5, QString(), true};
        device.muted = true;
        // Channel 2 alone is enough for canSetVolume. No level was inserted, so the same state can
        // be settable and still have no volume.
        device.settableChannels = {2};
        const AudioOutputState state = AudioOutputService::read(device);
        QCOMPARE(state.deviceID, 5u);
        QCOMPARE(state.deviceName, QStringLiteral("Unknown output"));
        QVERIFY(state.isMuted);
        QVERIFY(state.canSetVolume);
        QVERIFY(state.reportsHeadphones);
        QCOMPARE(state.volume, std::nullopt);
    }

    void setVolumeWrites_data()
    {
        QTest::addColumn<QList<int>>("settable");
        QTest::addColumn<double>("value");
        QTest::addColumn<quint32>("deviceID");
        QTest::addColumn<bool>("canSet");
        QTest::addColumn<QStringList>("writes");
        // Writes are limited to 0..1, so 1.7 goes out as 1, although a read may report a boosted
        // 1.5.
        QTest::newRow("clamped above") << QList<int>{0} << 1.7 << 5u << true << QStringList{"0=1"};
        QTest::newRow("clamped below") << QList<int>{0} << -0.2 << 5u << true << QStringList{"0=0"};
        QTest::newRow("per channel only: every settable channel")
            << QList<int>{1, 2} << 0.4 << 5u << true << QStringList{"1=0.4", "2=0.4"};
        // The device does offer channel 0 here; the flag in the state passed in is what stops the
        // write.
        QTest::newRow("not settable") << QList<int>{0} << 0.4 << 5u << false << QStringList{};
        QTest::newRow("no device") << QList<int>{0} << 0.4 << 0u << true << QStringList{};
        // Values that are not finite are dropped, not clamped: infinity does not become 1.
        QTest::newRow("NaN writes nothing") << QList<int>{0} << std::numeric_limits<double>::quiet_NaN() << 5u << true << QStringList{};
        QTest::newRow("infinity writes nothing") << QList<int>{0} << std::numeric_limits<double>::infinity() << 5u << true
                                                 << QStringList{};
    }
    void setVolumeWrites()
    {
        QFETCH(QList<int>, settable);
        QFETCH(double, value);
        QFETCH(quint32, deviceID);
        QFETCH(bool, canSet);
        FakeAudioOutputDevice device;
        device.settableChannels = settable;
        AudioOutputState state;
        state.deviceID = deviceID;
        state.canSetVolume = canSet;
        AudioOutputService::write(device, value, state);
        QTEST(device.writes, "writes");
    }

    void actorAnswersThroughFutures()
    {
        FakeAudioOutputDevice device;
        device.device = AudioOutputDevice::Device{2, QStringLiteral("Kalvor-Null-Output"), false};
        device.volumes.insert(0, 0.25);
        device.settableChannels = {0};
        AudioOutputService service(device);
        // result() blocks until the refresh is done. The returned state is then passed back to
        // setVolume, because its device ID and canSetVolume decide whether anything is written.
        const AudioOutputState state = service.refresh().result();
        QCOMPARE(state.volume, std::optional(0.25));
        // Without this wait the comparison below could run before the write is recorded.
        service.setVolume(0.5, state).waitForFinished();
        QCOMPARE(device.writes, QStringList{"0=0.5"});
    }
};

QTEST_GUILESS_MAIN(AudioOutputServiceTest)
#include "tst_audio_output_service.moc"
