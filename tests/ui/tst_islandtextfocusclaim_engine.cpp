// A text field's focus claim made by a QML engine takes its scheduler from that engine, so its
// retries run on the time the application (here: the test) installed.
#include "IslandUi.h"
#include "components/IslandFirstResponderClaim.h"
#include "components/IslandTextFocusClaim.h"
#include "platform/fake/VirtualTime.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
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
} // namespace

class TestIslandTextFocusClaimEngine : public QObject {
    Q_OBJECT

private slots:
    void retriesRunOnTheEnginesScheduler()
    {
        VirtualTime time;
        QQmlEngine engine;
        IslandUi::install(engine, time);
        QQmlComponent component(&engine);
        // A local address: the component compiles at once.
        component.setData(refusingFieldSource, QUrl::fromLocalFile(QDir::current().filePath(QStringLiteral("RefusingField.qml"))));
        std::unique_ptr<QObject> window(component.create());
        QVERIFY2(window, qPrintable(component.errorString()));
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
};

QTEST_MAIN(TestIslandTextFocusClaimEngine)
#include "tst_islandtextfocusclaim_engine.moc"
