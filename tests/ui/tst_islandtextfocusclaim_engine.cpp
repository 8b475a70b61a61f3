// A text field's focus claim made by a QML engine takes its scheduler from that engine, so its
// retries run on the time the application (here: the test) installed.
#include "IslandUi.h"
#include "components/IslandFirstResponderClaim.h"
#include "components/IslandTextFocusClaim.h"
#include "platform/fake/VirtualTime.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtTest>

namespace {
// A field that cannot take focus (disabled), so every request fails and the claim keeps retrying.
const QByteArray refusingFieldSource = R"(
import QtQuick
import Kalvor
Window {
    property alias claim: claim
    TextInput { id: field; enabled: false }
    IslandTextFocusClaim { id: claim; target: field; focused: true }
}
)";

// A field whose focus follows the window's `wanted`.
const QByteArray followingFieldSource = R"(
import QtQuick
import Kalvor
Window {
    property bool wanted: false
    property alias field: field
    width: 200; height: 60
    TextInput { id: field; anchors.fill: parent }
    IslandTextFocusClaim { target: field; focused: wanted }
}
)";

// The window of `source`, made by `engine` with the island's types installed over `time`; a local
// address, so the component compiles at once. Null (with the errors logged) when it fails.
std::unique_ptr<QObject> createWindow(QQmlEngine& engine, VirtualTime& time, const QByteArray& source, const QString& name)
{
    IslandUi::install(engine, time);
    QQmlComponent component(&engine);
    component.setData(source, QUrl::fromLocalFile(QDir::current().filePath(name)));
    std::unique_ptr<QObject> window(component.create());
    if (!window)
        qWarning() << component.errorString();
    return window;
}
} // namespace

class TestIslandTextFocusClaimEngine : public QObject {
    Q_OBJECT

private slots:
    void retriesRunOnTheEnginesScheduler()
    {
        VirtualTime time;
        QQmlEngine engine;
        std::unique_ptr<QObject> window = createWindow(engine, time, refusingFieldSource, QStringLiteral("RefusingField.qml"));
        QVERIFY(window);
        auto* claim = window->property("claim").value<IslandTextFocusClaim*>();
        QVERIFY(claim);
        QVERIFY(claim->coordinator());
        QVERIFY(claim->coordinator()->isRetryLoopActive());
        const int attempts = claim->coordinator()->attemptCount();
        QVERIFY(time.pendingCount() > 0);

        // Only virtual time moves the retries on.
        QTest::qWait(50);
        QCOMPARE(claim->coordinator()->attemptCount(), attempts);
        time.advance(IslandTextFocusCoordinator::retryInterval);
        QCOMPARE(claim->coordinator()->attemptCount(), attempts + 1);
        time.advance(1.0);
        QVERIFY(!claim->coordinator()->isRetryLoopActive());

        window.reset();
        QCOMPARE(IslandFirstResponderClaim::count(), 0);
    }

    void aClaimOutsideAnEngineIsHandedItsScheduler()
    {
        VirtualTime time;
        IslandTextFocusClaim claim;
        claim.setScheduler(time);
        QVERIFY(claim.coordinator());
        claim.setFocused(true);
        QCOMPARE(time.pendingCount(), 0); // no target: nothing to ask, nothing to retry
        claim.setFocused(false);
        QCOMPARE(IslandFirstResponderClaim::count(), 0);
    }

    // A field no longer wanted gives the focus up, in a shown window and in a hidden one, so a
    // window shown again does not hand the field its old focus back.
    void aFieldNoLongerWantedGivesItsFocusUp()
    {
        VirtualTime time;
        QQmlEngine engine;
        std::unique_ptr<QObject> root = createWindow(engine, time, followingFieldSource, QStringLiteral("FollowingField.qml"));
        QVERIFY(root);
        auto* window = qobject_cast<QQuickWindow*>(root.get());
        auto* field = root->property("field").value<QQuickItem*>();
        QVERIFY(window && field);
        window->show();
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));

        root->setProperty("wanted", true);
        QTRY_VERIFY(field->hasActiveFocus());
        root->setProperty("wanted", false);
        QVERIFY(!field->hasActiveFocus());
        QVERIFY(!field->hasFocus());

        root->setProperty("wanted", true);
        QTRY_VERIFY(field->hasActiveFocus());
        window->hide();
        root->setProperty("wanted", false);
        QVERIFY(!field->hasFocus());
        window->show();
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::qWait(50);
        QVERIFY(!field->hasActiveFocus());
        QVERIFY(!field->hasFocus());
        QCOMPARE(IslandFirstResponderClaim::count(), 0);
    }
};

QTEST_MAIN(TestIslandTextFocusClaimEngine)
#include "tst_islandtextfocusclaim_engine.moc"
