#include "features/tasks/QuickTaskCaptureService.h"
#include "platform/fake/FakeApplicationTracker.h"
#include "platform/linux/x11/X11PrimarySelectionReader.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <xcb/xcb.h>

// Selected-text capture against the real X server of the test session: the PRIMARY selection
// owned by a window of this process, by another process, by nobody, by an owner that offers no
// text and by one that never answers.
namespace {
// The application in front at the press: by default this process, whose Qt clipboard window
// owns the selection when the test sets it.
ApplicationInfo editor(quint64 windowId = 0, qint64 pid = QCoreApplication::applicationPid())
{
    ApplicationInfo info;
    info.desktopFileId = QStringLiteral("org.gnome.TextEditor");
    info.windowClass = QStringLiteral("gnome-text-editor");
    info.windowId = windowId;
    info.pid = pid;
    return info;
}

xcb_window_t primaryOwner()
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    auto* reply = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, XCB_ATOM_PRIMARY), nullptr);
    const xcb_window_t owner = reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
    free(reply);
    xcb_disconnect(c);
    return owner;
}

// A window of a client of its own (this process, another connection), mapped nowhere.
struct OtherClient {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_window_t window = 0;
    OtherClient()
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0,
                          nullptr);
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
    ~OtherClient() { xcb_disconnect(c); }
};

template<typename T>
T await(QFuture<T> future, int ms = 5000)
{
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, ms))
        qFatal("the selection read did not finish");
    return future.result();
}

// Waits until the selection holds text that starts with `prefix`.
bool primaryStartsWith(const QString& prefix)
{
    return QTest::qWaitFor([&] {
        const SelectionReadResult r = X11PrimarySelectionReader::readPrimary(QByteArray(), 1024, 500);
        return r.status == SelectionReadResult::Status::Text && r.text.startsWith(prefix);
    },
                           5000);
}
}

class SessionSelectionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }

    // A helper window of this process owns PRIMARY. Its owner answers on the GUI thread, so the
    // capture only completes because the read itself never blocks that thread.
    void helperWindowSelectionIsCaptured()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("  Call the\tdentist about\nFriday  "), QClipboard::Selection);
        X11PrimarySelectionReader reader;
        FakeApplicationTracker applications;
        QuickTaskCaptureService service(reader, applications);
        const QuickTaskSelectionCaptureResult result = await(service.captureSelectedText(editor()));
        QCOMPARE(result, QuickTaskSelectionCaptureResult::captured(QStringLiteral("Call the dentist about Friday")));
    }

    void unicodeSelectionIsCapturedWhole()
    {
        const QString text = QString::fromUtf8("Grüße an Zoë 👋🏽 und 🇩🇪");
        QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
        X11PrimarySelectionReader reader;
        FakeApplicationTracker applications;
        QuickTaskCaptureService service(reader, applications);
        QCOMPARE(await(service.captureSelectedText(editor())), QuickTaskSelectionCaptureResult::captured(text));
    }

    void nothingSelected()
    {
        QGuiApplication::clipboard()->clear(QClipboard::Selection);
        QTRY_COMPARE(X11PrimarySelectionReader::readPrimary(QByteArray(), 1024, 500).status, SelectionReadResult::Status::NoOwner);
        X11PrimarySelectionReader reader;
        FakeApplicationTracker applications;
        QuickTaskCaptureService service(reader, applications);
        QCOMPARE(await(service.captureSelectedText(editor())), QuickTaskSelectionCaptureResult::noSelection());
    }

    void selectionWithoutTextIsReported()
    {
        auto* data = new QMimeData;
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        data->setImageData(image);
        QGuiApplication::clipboard()->setMimeData(data, QClipboard::Selection);
        X11PrimarySelectionReader reader;
        FakeApplicationTracker applications;
        QuickTaskCaptureService service(reader, applications);
        QCOMPARE(await(service.captureSelectedText(editor())), QuickTaskSelectionCaptureResult::copyFallbackFailed());
    }

    // Another process owns megabytes of selected text. Only the beginning is transferred and the
    // GUI thread keeps running its event loop meanwhile.
    void megabytesAreCutToTheTitle()
    {
        // xclip reads everything, then serves the selection from a background child until
        // another client takes the selection over.
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("primary"), QStringLiteral("-i")});
        QVERIFY(xclip.waitForStarted());
        QByteArray huge("\n\n   ");
        huge += QByteArray("selected words ").repeated(400'000); // 6 MB
        xclip.write(huge);
        xclip.closeWriteChannel();
        QVERIFY(xclip.waitForFinished(10000));
        QVERIFY(primaryStartsWith(QStringLiteral("\n\n   selected words")));
        // xclip's window is the one in front.
        const xcb_window_t xclipWindow = primaryOwner();

        const SelectionReadResult raw = X11PrimarySelectionReader::readPrimary(QByteArray(), 64 * 1024, 3000);
        QCOMPARE(raw.status, SelectionReadResult::Status::Text);
        QVERIFY(raw.truncated);
        QVERIFY(raw.text.size() <= 64 * 1024);

        X11PrimarySelectionReader reader;
        FakeApplicationTracker applications;
        QuickTaskCaptureService service(reader, applications);
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(0);
        QFuture<QuickTaskSelectionCaptureResult> future = service.captureSelectedText(editor(xclipWindow, 0));
        const QuickTaskSelectionCaptureResult result = await(future);
        ticker.stop();
        QVERIFY(ticks > 0);
        QCOMPARE(result, QuickTaskSelectionCaptureResult::captured(QString("selected words ").repeated(4).left(48)));

        // Taking the selection back ends the xclip server.
        QGuiApplication::clipboard()->setText(QStringLiteral("done"), QClipboard::Selection);
    }

    // An owner that never converts: the read gives up at its timeout.
    void silentOwnerTimesOut()
    {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        QVERIFY(!xcb_connection_has_error(c));
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const xcb_window_t window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0,
                          nullptr);
        xcb_set_selection_owner(c, window, XCB_ATOM_PRIMARY, XCB_CURRENT_TIME);
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // round trip: ownership is set

        const SelectionReadResult raw = X11PrimarySelectionReader::readPrimary(QByteArray(), 1024, 300);
        QCOMPARE(raw.status, SelectionReadResult::Status::TimedOut);

        X11PrimarySelectionReader reader;
        FakeApplicationTracker applications;
        QuickTaskCaptureService service(reader, applications, QuickTaskCaptureService::defaultMaxSelectionBytes, 300);
        QCOMPARE(await(service.captureSelectedText(editor(window, 0))), QuickTaskSelectionCaptureResult::copyFallbackFailed());
        xcb_disconnect(c);
    }

    // Only the selection of the application in front is taken: its own client (any window of it,
    // by resource base) or its own process (the X-Resource extension's client pid). Text still
    // held by another application is no selection, and the composer opens instead of a task with
    // stale text.
    void onlyTheFrontApplicationsSelectionIsTaken()
    {
        // xclip in the foreground serves the selection from the process it was started as.
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("primary"), QStringLiteral("-i")});
        QVERIFY(xclip.waitForStarted());
        xclip.write("  Water the\tplants ");
        xclip.closeWriteChannel();
        QVERIFY(primaryStartsWith(QStringLiteral("  Water")));
        const xcb_window_t xclipWindow = primaryOwner();
        OtherClient other; // this process, another client

        X11PrimarySelectionReader reader;
        FakeApplicationTracker applications;
        QuickTaskCaptureService service(reader, applications);
        const auto captured = QuickTaskSelectionCaptureResult::captured(QStringLiteral("Water the plants"));
        const auto none = QuickTaskSelectionCaptureResult::noSelection();
        QCOMPARE(await(service.captureSelectedText(editor(xclipWindow, 0))), captured);       // the same client
        QCOMPARE(await(service.captureSelectedText(editor(0, xclip.processId()))), captured); // the same process
        QCOMPARE(await(service.captureSelectedText(editor(other.window, 0))), none);          // pid asked of the server
        QCOMPARE(await(service.captureSelectedText(editor(other.window, QCoreApplication::applicationPid()))), none);
        QCOMPARE(await(service.captureSelectedText(editor(0, 0))), none); // nothing known matches nothing
        QCOMPARE(X11PrimarySelectionReader::readPrimary(QByteArray(), 1024, 500, SelectionSource{other.window, 0}).status,
                 SelectionReadResult::Status::NoOwner);
        xclip.kill();
        xclip.waitForFinished();
    }

    void noDisplayIsUnavailable()
    {
        const SelectionReadResult raw = X11PrimarySelectionReader::readPrimary(QByteArrayLiteral(":4711"), 1024, 300);
        QCOMPARE(raw.status, SelectionReadResult::Status::Unavailable);
    }
};

QTEST_MAIN(SessionSelectionTest)
#include "tst_session_selection.moc"
