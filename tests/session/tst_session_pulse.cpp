/*
 * Connects to the default PulseAudio server and compares the name of its default sink with
 * kalvor_null. The test turns the main loop itself, so both the connection and the query move on
 * only while it iterates.
 */
#include <QtTest>
#include <pulse/pulseaudio.h>

// The PulseAudio server answers and its default sink is the session's null sink.
class SessionPulseTest : public QObject {
    Q_OBJECT
private slots:
    void defaultSinkIsTheNullSink()
    {
        pa_mainloop* loop = pa_mainloop_new();
        pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "kalvor-test");
        QVERIFY(pa_context_connect(context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) >= 0);
        QElapsedTimer timer;
        timer.start();
        while (pa_context_get_state(context) != PA_CONTEXT_READY && timer.elapsed() < 5000) {
            // A failed or terminated context is no longer good, so the test stops here instead of
            // waiting out the five seconds.
            QVERIFY(PA_CONTEXT_IS_GOOD(pa_context_get_state(context)));
            pa_mainloop_iterate(loop, 1, nullptr);
        }
        QCOMPARE(pa_context_get_state(context), PA_CONTEXT_READY);
        QString sink;
        pa_operation* op = pa_context_get_server_info(
            context, [](pa_context*, const pa_server_info* info, void* user) {
                *static_cast<QString*>(user) = QString::fromUtf8(info->default_sink_name);
            },
            &sink);
        // The callback writes into sink during these iterations, so sink must outlive the
        // operation.
        while (pa_operation_get_state(op) == PA_OPERATION_RUNNING)
            pa_mainloop_iterate(loop, 1, nullptr);
        pa_operation_unref(op);
        QCOMPARE(sink, QString("kalvor_null"));
        pa_context_disconnect(context);
        pa_context_unref(context);
        pa_mainloop_free(loop);
    }
};

QTEST_GUILESS_MAIN(SessionPulseTest)
#include "tst_session_pulse.moc"
