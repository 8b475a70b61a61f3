/*
 * Checks how text selected in another application becomes a task title, or a reason why not. A
 * fake reader supplies the outcome of the read and a fake tracker the frontmost application; the
 * capture service combines the two, and the tests compare its result and what it asked the reader
 * for. The source matters twice: its window and process limit the read, and a browser as source
 * makes a bare web address count as a failed copy. The notices shown for the results and the
 * recognition of browsers are checked on their own.
 */
#include "features/tasks/QuickTaskBrowserSelectionPolicy.h"
#include "features/tasks/QuickTaskCaptureService.h"
#include "platform/fake/FakeApplicationTracker.h"
#include "platform/fake/FakeSelectionReader.h"

#include <QtTest>

using Result = QuickTaskSelectionCaptureResult;
using Status = SelectionReadResult::Status;

// addColumn and QFETCH carry values through the metatype system, so the optional must be declared
// to it.
Q_DECLARE_METATYPE(std::optional<ApplicationInfo>)

namespace {
// Process and window ids are fixed, so that a test can tell whether they reached the reader; the
// applications differ just in desktop id and class.
ApplicationInfo app(const QString& desktopId, const QString& windowClass)
{
    ApplicationInfo info;
    info.pid = 4242;
    info.windowId = 0x2a00007;
    info.desktopFileId = desktopId;
    info.windowClass = windowClass;
    info.name = windowClass;
    return info;
}
const ApplicationInfo kEditor = app("org.gnome.TextEditor", "gnome-text-editor");
const ApplicationInfo kFirefox = app("firefox-esr", "firefox-esr");
// Has no desktop id, so it can be recognised as a browser by its window class alone.
const ApplicationInfo kChromeByClass = app("", "Google-chrome");

Result capture(QuickTaskCaptureService& service, const std::optional<ApplicationInfo>& source)
{
    QFuture<Result> future = service.captureSelectedText(source);
    // Runs the event loop for up to two seconds, because a result may need events to arrive. A
    // future still unfinished then gives noSelection, since result() would block the test.
    if (!future.isFinished())
        (void)QTest::qWaitFor([&] { return future.isFinished(); }, 2000);
    return future.isFinished() ? future.result() : Result::noSelection();
}
}

class QuickTaskCaptureTest : public QObject {
    Q_OBJECT
private slots:
    void readsBecomeResults_data()
    {
        QTest::addColumn<SelectionReadResult>("read");
        QTest::addColumn<std::optional<ApplicationInfo>>("source");
        QTest::addColumn<Result>("expected");
        auto text = [](const QString& t) { return SelectionReadResult{Status::Text, t, false}; };
        const std::optional<ApplicationInfo> editor = kEditor;
        const std::optional<ApplicationInfo> firefox = kFirefox;
        // Runs of white space become one blank and the ends are trimmed, so the result fits on a
        // title line.
        QTest::newRow("selected words") << text("  Renew the\tpassport \n") << editor << Result::captured("Renew the passport");
        // Ten groups of nine letters and a line break make 100 characters. Each break becomes a
        // blank and the title is cut to 48: four groups of 10 and the 8 letters "abcdefgh", with
        // no mark for the cut.
        QTest::newRow("100 characters with line breaks")
            << text(QString("abcdefghi\n").repeated(10)) << editor << Result::captured(QString("abcdefghi ").repeated(4) + "abcdefgh");
        QTest::newRow("only white space") << text(" \n\t ") << editor << Result::noSelection();
        // No owner means that nothing is selected. The three rows after it differ: there a
        // selection could not be had as text, which is reported as a failed copy.
        QTest::newRow("nothing selected anywhere") << SelectionReadResult{Status::NoOwner, {}, false} << editor << Result::noSelection();
        QTest::newRow("an image is selected") << SelectionReadResult{Status::NotText, {}, false} << editor << Result::copyFallbackFailed();
        QTest::newRow("the owner never answered") << SelectionReadResult{Status::TimedOut, {}, false} << editor << Result::copyFallbackFailed();
        QTest::newRow("no X display") << SelectionReadResult{Status::Unavailable, {}, false} << editor << Result::copyFallbackFailed();
        // Refused because the whole text is one http or https address and the source is a browser.
        // The rows below change one thing at a time: the source, words around the link, the
        // scheme, a missing host.
        QTest::newRow("browser tab address") << text("https://example.org/path?q=1") << firefox << Result::copyFallbackFailed();
        // The blanks around the address do not save it, so the check works on trimmed text.
        QTest::newRow("browser, address by window class") << text(" http://intranet.local ") << std::optional(kChromeByClass)
                                                          << Result::copyFallbackFailed();
        QTest::newRow("same address from an editor") << text("https://example.org/path?q=1") << editor
                                                     << Result::captured("https://example.org/path?q=1");
        QTest::newRow("browser, sentence with a link") << text("read https://example.org later") << firefox
                                                       << Result::captured("read https://example.org later");
        QTest::newRow("browser, other scheme") << text("ftp://example.org/file") << firefox << Result::captured("ftp://example.org/file");
        QTest::newRow("browser, address without host") << text("https:///nohost") << firefox << Result::captured("https:///nohost");
    }

    void readsBecomeResults()
    {
        QFETCH(SelectionReadResult, read);
        QFETCH(std::optional<ApplicationInfo>, source);
        QFETCH(Result, expected);
        FakeSelectionReader reader;
        reader.result = read;
        FakeApplicationTracker applications;
        QuickTaskCaptureService service(reader, applications);
        QCOMPARE(capture(service, source), expected);
        // One read for one capture, also when it fails: the service does not try again by itself.
        QCOMPARE(reader.readCount, 1);
        QCOMPARE(reader.lastMaxBytes, QuickTaskCaptureService::defaultMaxSelectionBytes);
        // Only the source application's own selection is asked for.
        QCOMPARE(reader.lastSource, (SelectionSource{source->windowId, source->pid}));
    }

    void noSourceApplicationReadsNothing()
    {
        FakeSelectionReader reader;
        reader.setText("selected");
        FakeApplicationTracker applications;
        QuickTaskCaptureService service(reader, applications);
        // Nothing has been activated in the tracker yet, so there is no source.
        QVERIFY(!service.frontmostApplication());
        QCOMPARE(capture(service, service.frontmostApplication()), Result::noSelection());
        // The reader has text ready, but without a source whose selection could be asked for it is
        // not touched.
        QCOMPARE(reader.readCount, 0);

        // The window manager's frontmost application is the source; a browser's tab address is
        // refused because of it.
        reader.setText("https://example.org/");
        applications.activate(kEditor);
        QCOMPARE(capture(service, service.frontmostApplication()), Result::captured("https://example.org/"));
        applications.activate(kFirefox);
        QCOMPARE(capture(service, service.frontmostApplication()), Result::copyFallbackFailed());
        // One read for each activated application. The refusal for the browser depends on the
        // text, so it comes after the read.
        QCOMPARE(reader.readCount, 2);
    }

    void noticesAndTheirTexts()
    {
        // A successful capture has nothing to explain; the two failures map to a notice of their
        // own.
        QVERIFY(!Result::captured("x").notice());
        QCOMPARE(Result::noSelection().notice(), std::optional(QuickTaskSelectionCaptureNotice::NoSelection));
        QCOMPARE(Result::copyFallbackFailed().notice(), std::optional(QuickTaskSelectionCaptureNotice::CopyFallbackFailed));
        using N = QuickTaskSelectionCaptureNotices;
        QVERIFY(N::showsSettingsAction(QuickTaskSelectionCaptureNotice::AccessibilityPermission));
        QVERIFY(!N::showsSettingsAction(QuickTaskSelectionCaptureNotice::NoSelection));
        QCOMPARE(N::title(QuickTaskSelectionCaptureNotice::CopyFallbackFailed), QStringLiteral("Selected text could not be copied"));
        QCOMPARE(N::message(QuickTaskSelectionCaptureNotice::NoSelection),
                 QStringLiteral("Select text in another app, then press Alt+Super+T, or type a task below"));
        QVERIFY(N::message(QuickTaskSelectionCaptureNotice::AccessibilityPermission).contains(" in Settings."));
    }

    // Either the desktop id or the window class is enough, and "Google-chrome" is matched with its
    // capital. No application and a null string both count as no browser.
    void browserRecognition()
    {
        QVERIFY(QuickTaskBrowserSelectionPolicy::isBrowser(std::optional(kFirefox)));
        QVERIFY(QuickTaskBrowserSelectionPolicy::isBrowser(std::optional(app("org.mozilla.firefox", ""))));
        QVERIFY(QuickTaskBrowserSelectionPolicy::isBrowser(std::optional(kChromeByClass)));
        QVERIFY(!QuickTaskBrowserSelectionPolicy::isBrowser(std::optional(kEditor)));
        QVERIFY(!QuickTaskBrowserSelectionPolicy::isBrowser(std::optional<ApplicationInfo>()));
        QVERIFY(!QuickTaskBrowserSelectionPolicy::isBrowser(QString()));
    }
};

// No GUI application is started: the fakes stand in for the reader and the tracker.
QTEST_GUILESS_MAIN(QuickTaskCaptureTest)
#include "tst_quicktaskcapture.moc"
