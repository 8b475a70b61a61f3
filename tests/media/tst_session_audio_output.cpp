/*
 * Checks the audio output service and the headphone classifier against a real
 * PulseAudio-compatible server, with pactl as the independent second view. The server must already
 * have a sink named kalvor_null, described as Kalvor-Null-Output. Tests change the sink with pactl
 * and read it through the device, or write through the service and ask pactl. All of them share
 * this one server, so its state is reset before each test.
 */
#include "features/media/AudioOutputService.h"
#include "features/media/HeadphoneClassifier.h"
#include "platform/linux/PulseAudioOutputDevice.h"

#include <QProcess>
#include <QTest>

namespace {
// Returns the trimmed standard output. A pactl that fails or is missing gives an empty string, not
// an error.
QString pactl(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Takes the text between the first slash and the percent sign after it, so the example gives 50.
// That is the first channel only, and empty output gives 0.
int pactlVolumePercent()
{
    // "Volume: front-left: 32768 /  50% / ..."
    const QString out = pactl({QStringLiteral("get-sink-volume"), QStringLiteral("@DEFAULT_SINK@")});
    const int slash = out.indexOf(QLatin1Char('/'));
    return out.mid(slash + 1, out.indexOf(QLatin1Char('%'), slash) - slash - 1).trimmed().toInt();
}
} // namespace

class SessionAudioOutputTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function, which undoes volumes, mute and default sink
    // left by the one before.
    void init()
    {
        pactl({QStringLiteral("set-default-sink"), QStringLiteral("kalvor_null")});
        pactl({QStringLiteral("set-sink-volume"), QStringLiteral("kalvor_null"), QStringLiteral("50%")});
        pactl({QStringLiteral("set-sink-mute"), QStringLiteral("kalvor_null"), QStringLiteral("0")});
    }

    void readsTheNullSink()
    {
        PulseAudioOutputDevice device;
        const AudioOutputState state = AudioOutputService::read(device);
        QVERIFY(state.deviceID > 0);
        QCOMPARE(state.deviceName, QStringLiteral("Kalvor-Null-Output"));
        QVERIFY(state.volume);
        // Volumes are stored in steps, so values are compared within 0.01.
        QVERIFY(qAbs(*state.volume - 0.5) < 0.01);
        QVERIFY(!state.isMuted);
        QVERIFY(state.canSetVolume);
        QVERIFY(!state.reportsHeadphones);
        QCOMPARE(HeadphoneClassifier::state(state).statusText, QStringLiteral("Current output"));
    }

    void followsPactlChanges()
    {
        PulseAudioOutputDevice device;
        pactl({QStringLiteral("set-sink-volume"), QStringLiteral("kalvor_null"), QStringLiteral("30%")});
        pactl({QStringLiteral("set-sink-mute"), QStringLiteral("kalvor_null"), QStringLiteral("1")});
        AudioOutputState state = AudioOutputService::read(device);
        QVERIFY(qAbs(*state.volume - 0.3) < 0.01);
        QVERIFY(state.isMuted);
        // Boosted: above 1.
        pactl({QStringLiteral("set-sink-volume"), QStringLiteral("kalvor_null"), QStringLiteral("130%")});
        QVERIFY(*AudioOutputService::read(device).volume > 1.2);
        // Unbalanced channels: the loudest one counts, and a write keeps the balance.
        pactl({QStringLiteral("set-sink-volume"), QStringLiteral("kalvor_null"), QStringLiteral("40%"), QStringLiteral("20%")});
        state = AudioOutputService::read(device);
        QVERIFY(qAbs(*state.volume - 0.4) < 0.01);
        // The new volume sets the loudest channel and scales the other: 0.8 / 0.4 = 2, so 40% and
        // 20% become 80% and 40%. Writing one value to both would leave no 40% in the output.
        AudioOutputService::write(device, 0.8, state);
        const QString volumes = pactl({QStringLiteral("get-sink-volume"), QStringLiteral("kalvor_null")});
        QVERIFY2(volumes.contains(QLatin1String("80%")) && volumes.contains(QLatin1String("40%")), qPrintable(volumes));
    }

    void setVolumeAsPactlSeesIt()
    {
        PulseAudioOutputDevice device;
        AudioOutputService service(device);
        const AudioOutputState state = service.refresh().result();
        service.setVolume(0.25, state).waitForFinished();
        QCOMPARE(pactlVolumePercent(), 25);
        // 7 is far above the range and ends up as 100%, so the service does not boost, although a
        // boosted volume can be read.
        service.setVolume(7, state).waitForFinished();
        QCOMPARE(pactlVolumePercent(), 100);
    }

    void followsTheDefaultSinkAndItsHeadphones()
    {
        // load-module prints the module's index, which is needed to unload it. No shell is
        // involved, so the single quotes reach the server and hold both properties together as one
        // argument.
        const QString module = pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                      QStringLiteral("sink_name=kalvor_phones"),
                                      QStringLiteral("sink_properties='device.description=Desk-Phones device.form_factor=headphone'")});
        QVERIFY(!module.isEmpty());
        pactl({QStringLiteral("set-default-sink"), QStringLiteral("kalvor_phones")});
        PulseAudioOutputDevice device;
        const AudioOutputState state = AudioOutputService::read(device);
        // The sink is removed before the comparisons, because a failing one leaves the function at
        // once and would keep the module loaded.
        pactl({QStringLiteral("set-default-sink"), QStringLiteral("kalvor_null")});
        pactl({QStringLiteral("unload-module"), module});
        QCOMPARE(state.deviceName, QStringLiteral("Desk-Phones"));
        QVERIFY(state.reportsHeadphones);
        const HeadphonesState shown = HeadphoneClassifier::state(state);
        QCOMPARE(shown.kind, HeadphonesState::Kind::Headphones);
        QCOMPARE(shown.statusText, QStringLiteral("Connected"));
    }

    void noServerIsUnavailable()
    {
        // Set before the device is made, so that it looks for this server. pactl inherits the
        // environment too, hence the unset at the end.
        qputenv("PULSE_SERVER", "unix:/nonexistent/kalvor-no-server");
        PulseAudioOutputDevice device;
        QCOMPARE(AudioOutputService::read(device), AudioOutputState::unavailable());
        // Backed off: the second read does not try again at once.
        QCOMPARE(AudioOutputService::read(device), AudioOutputState::unavailable());
        qunsetenv("PULSE_SERVER");
    }
};

QTEST_GUILESS_MAIN(SessionAudioOutputTest)
#include "tst_session_audio_output.moc"
