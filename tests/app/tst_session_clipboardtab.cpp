#include "support/KalvorTestEnvironment.h"
#include "support/RegressionChannelCall.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

// The real application's Clipboard tab in the test session: clips copied by xclip (text, code, a
// PNG, a file list, and a PDF, a text file and a video by their paths) reach the strip; keys open and close
// each one's preview, copy a clip back (read with `xclip -o`), pin one to the front, delete one
// and bring it back, and search. With KALVOR_SESSION_SHOTS naming a folder, the strip and every
// preview are saved there as the X server composes them.
namespace {
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

QString xdotool(const QStringList& arguments)
{
    return run(QStringLiteral("xdotool"), arguments);
}
} // namespace

class SessionClipboardTabTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    QTemporaryDir m_files;
    QProcess m_app;
    // The xclip serving the clipboard now (in the foreground: it ends when another owner takes
    // the clipboard, or at the end).
    std::unique_ptr<QProcess> m_owner;

    QString stateFile() const { return m_home.path() + "/.local/share/Kalvor/regression-state.json"; }
    QJsonObject snapshot() const
    {
        QFile file(stateFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    QString field(const char* name) const { return snapshot().value(QLatin1String(name)).toVariant().toString(); }
    bool call(const QString& dictionary) { return regressionChannelCall(m_app.processId(), dictionary); }
    // The snapshot published anew (a selection step of 0 changes nothing).
    QString freshField(const char* name)
    {
        call("{'command': <'moveTasksSelectionRegression'>, 'delta': <0>}");
        return field(name);
    }
    QString clipboardText() { return run(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"}); }
    bool islandHasFocus() { return xdotool({"getwindowfocus", "getwindowpid"}) == QString::number(m_app.processId()); }
    void shot(const QString& name)
    {
        const QString folder = qEnvironmentVariable("KALVOR_SESSION_SHOTS");
        if (!folder.isEmpty())
            QProcess::execute("import", {"-window", "root", QDir(folder).filePath("clipboard-" + name + ".png")});
    }

    // Copies `bytes` as `type` with xclip and waits until the history holds one clip more.
    bool copy(const QByteArray& bytes, const QString& type)
    {
        const int before = freshField("clipboardCatalogCount").toInt();
        std::unique_ptr<QProcess> previous = std::exchange(m_owner, std::make_unique<QProcess>());
        m_owner->start(QStringLiteral("xclip"), {"-quiet", "-selection", "clipboard", "-t", type, "-i"});
        if (!m_owner->waitForStarted(5000))
            return false;
        m_owner->write(bytes);
        m_owner->closeWriteChannel();
        const bool taken = QTest::qWaitFor([&] { return freshField("clipboardCatalogCount").toInt() == before + 1; }, 10000);
        // The previous owner ends once the new one holds the clipboard.
        if (previous && !previous->waitForFinished(3000))
            previous->kill();
        return taken;
    }
    QByteArray uriList(const QStringList& paths)
    {
        QByteArray list;
        for (const QString& path : paths)
            list += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
        return list;
    }

    bool openClipboardTab()
    {
        if (!call("{'command': <'toggleExpanded'>}") || !QTest::qWaitFor([&] { return field("panelState") == "expanded"; }, 5000)
            || !QTest::qWaitFor([&] { return islandHasFocus(); }, 5000))
            return false;
        xdotool({"key", "c"});
        return QTest::qWaitFor([&] { return field("contentMode") == "tab(Kalvor.PanelTab.clipboard)"; }, 5000);
    }
    bool selectIndex(int index)
    {
        for (int i = 0; i < 12 && freshField("clipboardSelectedIndex").toInt() != index; ++i) {
            xdotool({"key", freshField("clipboardSelectedIndex").toInt() < index ? "Right" : "Left"});
            QTest::qWait(150);
        }
        return freshField("clipboardSelectedIndex").toInt() == index;
    }

private slots:
    void initTestCase()
    {
        xdotool({"key", "Escape"});
        xdotool({"mousemove", "200", "700"});
        QImage photo(640, 420, QImage::Format_RGB32);
        photo.fill(QColor(40, 110, 190));
        {
            QPainter painter(&photo);
            painter.fillRect(QRect(60, 220, 520, 160), QColor(230, 170, 40));
            painter.setBrush(QColor(250, 240, 200));
            painter.drawEllipse(QPoint(480, 110), 60, 60);
        }
        QVERIFY(photo.save(m_files.filePath("photo.png")));
        {
            QPdfWriter writer(m_files.filePath("report.pdf"));
            writer.setPageSize(QPageSize(QPageSize::A4));
            QPainter painter(&writer);
            QFont font = painter.font();
            font.setPointSize(28);
            painter.setFont(font);
            for (int page = 1; page <= 3; ++page) {
                if (page > 1)
                    writer.newPage();
                painter.fillRect(QRect(0, 0, writer.width(), writer.height() / 6), QColor(20, 60, 120));
                painter.drawText(QRect(0, writer.height() / 4, writer.width(), writer.height() / 8), Qt::AlignCenter,
                                 QStringLiteral("Quarterly report, page %1").arg(page));
            }
        }
        // A short VP8 video made by GStreamer's own tools (gstreamer1.0-tools).
        QProcess gst;
        gst.start("gst-launch-1.0", {"-q", "videotestsrc", "num-buffers=90", "!", "video/x-raw,width=480,height=270,framerate=30/1", "!", "vp8enc",
                                     "!", "webmmux", "!", "filesink", "location=" + m_files.filePath("clip.webm")});
        QVERIFY(gst.waitForFinished(60000) && gst.exitCode() == 0);
        {
            QFile notes(m_files.filePath("notes.txt"));
            QVERIFY(notes.open(QIODevice::WriteOnly));
            notes.write("Shopping list\n- bread\n- apples\n- coffee beans\n");
        }

        QProcessEnvironment environment = KalvorTestEnvironment::forHome(m_home.path(), KalvorTestEnvironment::Channel::On);
        m_app.setProcessEnvironment(environment);
        m_app.setProcessChannelMode(QProcess::ForwardedChannels);
        m_app.start(QStringLiteral(KALVOR_EXECUTABLE), {});
        QVERIFY(m_app.waitForStarted(10000));
        QVERIFY(QTest::qWaitFor([&] { return snapshot().value("updatedAt").toDouble() > 0; }, 60000));
        xdotool({"key", "ctrl+alt+shift+super+F12"});
        QTest::qWait(500);
    }

    void cleanupTestCase()
    {
        if (m_app.state() != QProcess::NotRunning) {
            m_app.kill();
            m_app.waitForFinished();
        }
        if (m_owner && m_owner->state() != QProcess::NotRunning) {
            m_owner->kill();
            m_owner->waitForFinished();
        }
    }

    // Every kind copied by another program becomes one clip, the newest first.
    void copiesOfEveryKindReachTheStrip()
    {
        QVERIFY(copy(uriList({m_files.filePath("clip.webm")}), "text/uri-list"));
        QVERIFY(copy("Plain words copied by xclip", "UTF8_STRING"));
        QVERIFY(copy(uriList({m_files.filePath("notes.txt")}), "text/uri-list"));
        QVERIFY(copy(uriList({m_files.filePath("report.pdf")}), "text/uri-list"));
        QVERIFY(copy(uriList({m_files.filePath("photo.png"), m_files.filePath("notes.txt")}), "text/uri-list"));
        QFile png(m_files.filePath("photo.png"));
        QVERIFY(png.open(QIODevice::ReadOnly));
        QVERIFY(copy(png.readAll(), "image/png"));
        QVERIFY(copy("def area(radius):\n    \"\"\"The area of a circle.\"\"\"\n    return 3.14159 * radius * radius  # pi r squared\n\n"
                     "for r in range(1, 4):\n    print(r, area(r))\n",
                     "UTF8_STRING"));
        QVERIFY(openClipboardTab());
        QTRY_COMPARE_WITH_TIMEOUT(freshField("clipboardFilteredCount"), QString("7"), 5000);
        QTest::qWait(1500); // thumbnails and colours arrive
        shot("strip");
    }

    // Space opens the selected clip's preview and closes it again, for each kind.
    void eachPreviewOpensAndClosesByKeys()
    {
        const QStringList names{"code", "image", "files", "pdf", "text-file", "text", "video"};
        for (int index = 0; index < names.size(); ++index) {
            QVERIFY(selectIndex(index));
            xdotool({"key", "space"});
            QTRY_VERIFY_WITH_TIMEOUT(!freshField("clipboardPreviewedItemID").isEmpty(), 5000);
            // Pages, colours and the video's first frames arrive.
            QTest::qWait(names.at(index) == "pdf" || names.at(index) == "code" || names.at(index) == "video" ? 4000 : 1500);
            shot("preview-" + names.at(index));
            xdotool({"key", "space"});
            QTRY_VERIFY_WITH_TIMEOUT(freshField("clipboardPreviewedItemID").isEmpty(), 5000);
            QCOMPARE(field("panelState"), QString("expanded"));
        }
    }

    // Return copies the selected clip back; P pins it to the front; delete and undo; a search
    // narrows the strip and an empty result shows no card.
    void copyPinDeleteAndSearchByKeys()
    {
        QVERIFY(selectIndex(5));
        xdotool({"key", "p"});
        QTRY_COMPARE_WITH_TIMEOUT(freshField("clipboardSelectedIndex"), QString("0"), 5000); // pinned first, still selected
        xdotool({"key", "Return"});
        QTRY_COMPARE_WITH_TIMEOUT(clipboardText(), QString("Plain words copied by xclip"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(field("panelState"), QString("collapsed"), 5000);

        QVERIFY(openClipboardTab());
        const int count = freshField("clipboardCatalogCount").toInt();
        QVERIFY(selectIndex(1));
        xdotool({"key", "BackSpace"});
        QTRY_COMPARE_WITH_TIMEOUT(freshField("clipboardCatalogCount"), QString::number(count - 1), 5000);
        QTest::qWait(400);
        shot("undo-toast");
        xdotool({"key", "ctrl+z"});
        QTRY_COMPARE_WITH_TIMEOUT(freshField("clipboardCatalogCount"), QString::number(count), 5000);

        xdotool({"key", "slash"});
        xdotool({"type", "--delay", "30", "area"});
        QTRY_COMPARE_WITH_TIMEOUT(freshField("clipboardSearchQuery"), QString("area"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(freshField("clipboardFilteredCount"), QString("1"), 5000);
        shot("search");
        xdotool({"type", "--delay", "30", "zzq"});
        QTRY_COMPARE_WITH_TIMEOUT(freshField("clipboardFilteredCount"), QString("0"), 5000);
        QTest::qWait(300);
        shot("no-matches");
        xdotool({"key", "Escape"});
        QTRY_COMPARE_WITH_TIMEOUT(freshField("clipboardSearchQuery"), QString(), 5000);

        // The field gave its focus up with the query: a letter typed now is no search text, nor
        // once the island has closed and opened again with a query in the field.
        xdotool({"key", "x"});
        QTest::qWait(300);
        QCOMPARE(freshField("clipboardSearchQuery"), QString());
        xdotool({"key", "slash"});
        xdotool({"type", "--delay", "30", "ar"});
        QTRY_COMPARE_WITH_TIMEOUT(freshField("clipboardSearchQuery"), QString("ar"), 5000);
        QVERIFY(call("{'command': <'toggleExpanded'>}"));
        QTRY_COMPARE_WITH_TIMEOUT(field("panelState"), QString("collapsed"), 5000);
        QVERIFY(openClipboardTab());
        const QString query = freshField("clipboardSearchQuery");
        xdotool({"key", "x"});
        QTest::qWait(300);
        QCOMPARE(freshField("clipboardSearchQuery"), query);
    }
};

QTEST_MAIN(SessionClipboardTabTest)
#include "tst_session_clipboardtab.moc"
