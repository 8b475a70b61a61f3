/*
 * Checks an X11 session from a Qt application on the xcb platform, with xdotool moving the pointer
 * and xclip owning the clipboard text that Qt must read.
 */
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QtTest>

// The X server answers pointer queries and carries the CLIPBOARD selection between processes.
class SessionX11Test : public QObject {
    Q_OBJECT
private slots:
    void pointerFollowsXdotool()
    {
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        QVERIFY(QGuiApplication::primaryScreen());
        QCOMPARE(QProcess::execute("xdotool", {"mousemove", "321", "123"}), 0);
        QTRY_COMPARE(QCursor::pos(), QPoint(321, 123));
    }

    void clipboardOwnedByAnotherProcessIsReadable()
    {
        QProcess xclip;
        xclip.start("xclip", {"-selection", "clipboard", "-i", "-quiet"});
        QVERIFY(xclip.waitForStarted());
        xclip.write("hello from xclip");
        // The end of its input tells xclip that the text is complete; it takes the selection in
        // its own time, so the read below is retried.
        xclip.closeWriteChannel();
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QString("hello from xclip"));
        xclip.terminate();
        xclip.waitForFinished();
    }
};

QTEST_MAIN(SessionX11Test)
#include "tst_session_x11.moc"
