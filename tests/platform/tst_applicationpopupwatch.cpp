#include "platform/ApplicationPopupWatch.h"
#include "platform/fake/VirtualTime.h"

#include <QKeyEvent>
#include <QWindow>
#include <QtTest>

namespace {

// The key presses and releases a window is sent, in order.
class KeyRecorder final : public QObject {
public:
    QList<int> keys;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            keys << int(event->type());
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// Which windows count as the application's menus, and how long a closed one still owns a press.
class ApplicationPopupWatchTest : public QObject {
    Q_OBJECT
private slots:
    void onlyAShowingPopupIsOpen_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("counts");
        QTest::newRow("popup menu") << int(Qt::Popup) << true;
        QTest::newRow("tool window (the island)") << int(Qt::Tool) << false;
        QTest::newRow("tooltip") << int(Qt::ToolTip) << false;
        QTest::newRow("plain window") << int(Qt::Window) << false;
    }
    void onlyAShowingPopupIsOpen()
    {
        QFETCH(int, type);
        QFETCH(bool, counts);
        VirtualTime time;
        ApplicationPopupWatch watch(time);
        QWindow window;
        window.setFlags(Qt::WindowFlags(type) | Qt::FramelessWindowHint);
        window.resize(120, 80);
        QVERIFY(!ApplicationPopupWatch::isAnyOpen());
        window.show();
        QCOMPARE(ApplicationPopupWatch::isAnyOpen(), counts);
        QCOMPARE(watch.claimsPress(), counts);
        window.hide();
        QVERIFY(!ApplicationPopupWatch::isAnyOpen());
        QCOMPARE(watch.claimsPress(), counts); // just closed: the press that closed it
    }

    // The keyboard focus stays on the window behind the menu; its keys go to the menu, and none
    // becomes one of that window's shortcuts. With the menu gone they are the window's again.
    void keysAimedAtTheWindowBehindGoToTheMenu()
    {
        VirtualTime time;
        ApplicationPopupWatch watch(time);
        QWindow island;
        QWindow menu;
        menu.setFlags(Qt::Popup);
        menu.resize(120, 80);
        KeyRecorder atIsland;
        KeyRecorder atMenu;
        island.installEventFilter(&atIsland);
        menu.installEventFilter(&atMenu);
        menu.show();
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Escape, Qt::NoModifier);
        override.ignore();
        QCoreApplication::sendEvent(&island, &override);
        QVERIFY(override.isAccepted());
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(&island, &key);
        }
        QCOMPARE(atMenu.keys, QList<int>({int(QEvent::KeyPress), int(QEvent::KeyRelease)}));
        QVERIFY(atIsland.keys.isEmpty());
        menu.hide();
        QKeyEvent later(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&island, &later);
        QCOMPARE(atIsland.keys, QList<int>({int(QEvent::KeyPress)}));
        QCOMPARE(atMenu.keys.size(), 2);
    }

    void aClosedMenuOwnsPressesOnlyForTheGrace()
    {
        VirtualTime time;
        ApplicationPopupWatch watch(time);
        QVERIFY(!watch.claimsPress());
        QWindow menu;
        menu.setFlags(Qt::Popup);
        menu.resize(120, 80);
        menu.show();
        time.advance(5); // open for as long as the user likes
        QVERIFY(watch.claimsPress());
        menu.hide();
        time.advance(ApplicationPopupWatch::pressGraceSeconds);
        QVERIFY(watch.claimsPress());
        time.advance(0.01);
        QVERIFY(!watch.claimsPress());
    }
};

QTEST_MAIN(ApplicationPopupWatchTest)
#include "tst_applicationpopupwatch.moc"
