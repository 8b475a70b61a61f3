/*
 * Opens the onboarding page in a real window over a scripted permission probe, in-memory storage
 * and virtual time, and checks what the user would see. Most tests build a Page, wait for its
 * ready(), move the session by a mouse click or by setStep(), and then look up visible items by
 * object name. Three tests load a small piece of QML instead, to check single components without
 * the page. Timing is part of what is tested: a plain check right after a call demands that the
 * effect came inside it, while processEvents() or a QTRY macro allows a later turn of the event
 * loop.
 */
#include "components/IslandChildSurface.h"
#include "core/PermissionsOnboardingDefaults.h"
#include "features/onboarding/PermissionAccess.h"
#include "features/onboarding/PermissionsOnboardingDiagnostics.h"
#include "features/onboarding/PermissionsOnboardingSession.h"
#include "platform/fake/FakePermissionProbe.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/fake/VirtualTime.h"
#include "ui/IslandUi.h"

#include "platform/linux/QtScheduler.h"
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
using Kind = OnboardingPermissionKind;
using Step = PermissionsOnboardingStep;

// Depth first, each item ahead of its own children, and root itself is left out. It follows the
// visual tree, which may differ from the QObject ownership that findChild() walks.
QList<QQuickItem*> descendants(QQuickItem* root)
{
    QList<QQuickItem*> all;
    for (QQuickItem* child : root->childItems()) {
        all << child;
        all << descendants(child);
    }
    return all;
}

// Returns the first match in the order of descendants(). isVisible() is also false when an
// ancestor is hidden, but opacity plays no part: an item faded to 0 still counts as shown. Tests
// use the null result to check that something is absent.
QQuickItem* findShown(QQuickItem* root, const QString& name)
{
    for (QQuickItem* item : descendants(root)) {
        if (item->objectName() == name && item->isVisible())
            return item;
    }
    return nullptr;
}

// Clicks the middle of the item, mapped to window coordinates through all its parents. The item
// must not be null, and whatever lies on top at that point gets the click.
void click(QQuickWindow* window, QQuickItem* item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

// The page over a session on the scripted permissions.
struct Page {
    // Brings the session to its starting state before the page is loaded, so the page opens in
    // that state and has no change to react to. readyReactionsComeOnlyOnChange and
    // alreadyFinishedSessionIsNotReported depend on this order.
    explicit Page(bool inputMonitoring, bool accessibility, bool reduceMotion = false, Step step = Step::welcome,
                  bool finished = false)
    {
        probe.granted = inputMonitoring;
        probe.accessibility = accessibility;
        // Accessibility is read once the setup was completed (as on X11 after launch).
        standard.setValue(PermissionsOnboardingDefaults::completedKey, true);
        // Reads the permissions again now that the probe and the completed flag are set; the
        // session was constructed before either of them.
        session.refresh();
        session.setStep(step);
        if (finished)
            session.finish();
        IslandUi::install(*view.engine(), QtScheduler::shared());
        // Initial properties are applied while the root object is created, so they have to be set
        // before setSource().
        view.setInitialProperties(
            {{QStringLiteral("session"), QVariant::fromValue(&session)}, {QStringLiteral("reduceMotion"), reduceMotion}});
        view.setSource(IslandUi::onboardingViewUrl());
        view.show();
    }
    // A page that failed to load returns false at once, without waiting for the window. Check this
    // before using the other helpers, since there is no root object after a failed load.
    bool ready() { return view.status() == QQuickView::Ready && QTest::qWaitForWindowExposed(&view); }
    QQuickItem* shown(const QString& name) { return findShown(view.rootObject(), name); }
    // Needs a loaded page whose headline is visible, because the result of the lookup is used
    // unchecked.
    QString headline() { return shown(QStringLiteral("onboardingHeadline"))->property("text").toString(); }

    // The order of the members matters: those further down are built from the ones above and
    // destroyed before them. The folder comes first, so the directory outlives the objects that
    // were given its path.
    QTemporaryDir folder;
    InMemoryKeyValueStore standard;
    PermissionsOnboardingDefaults defaults{standard, folder.path()};
    VirtualTime time;
    PermissionsOnboardingDiagnostics diagnostics{folder.path(), time};
    FakePermissionProbe probe;
    // The one VirtualTime fills both time arguments. No test here advances it; the waits in the
    // tests run on the real event loop through QtScheduler.
    PermissionAccess access{{probe, standard, defaults, diagnostics, time, time}};
    PermissionsOnboardingSession session{access, defaults, time};
    // Declared last and so destroyed first: the QML holds a plain pointer to the session and must
    // be gone before it.
    QQuickView view;
};
} // namespace

// Lets the step travel through the test table as a column value. The macro has to stand outside
// the anonymous namespace, hence the full type name instead of Step.
Q_DECLARE_METATYPE(PermissionsOnboardingStep)

class TestOnboardingView : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a starting state, the headline expected there, the names that must be visible
    // and the names that must not be. Hidden covers both an item that does not exist and one that
    // exists but is not visible.
    void eachStepShowsItsContent_data()
    {
        // The rows stream their values in the order of these columns, and the test fetches them by
        // these names.
        QTest::addColumn<Step>("step");
        QTest::addColumn<bool>("inputMonitoring");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        QTest::newRow("welcome") << Step::welcome << true << "Your computer's notch, useful"
                                 << QStringList{"welcomeContent", "secondaryButton"} << QStringList{"essentialsContent", "readyContent"};
        // The paragraph on adding the app by hand is on the page as long as nothing was requested;
        // enableRequestsInsideTheClick shows it going away.
        QTest::newRow("essentials") << Step::essentials << true << "Enable essentials"
                                    << QStringList{"essentialsContent", "inputMonitoringRow", "accessibilityRow", "manualAddParagraph"}
                                    << QStringList{"welcomeContent", "readyContent"};
        QTest::newRow("ready") << Step::ready << true << "You're ready" << QStringList{"readyContent", "altRow", "periodRow"}
                               << QStringList{"fallbackNote", "secondaryButton"};
        // Without Input Monitoring the ready page swaps the period row for the fallback note, the
        // opposite of the row above.
        QTest::newRow("ready without input monitoring") << Step::ready << false << "You're ready"
                                                        << QStringList{"altRow", "fallbackNote"} << QStringList{"periodRow"};
    }
    void eachStepShowsItsContent()
    {
        QFETCH(Step, step);
        QFETCH(bool, inputMonitoring);
        QFETCH(QString, headline);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        // Accessibility is granted in all the rows, so Input Monitoring is the one permission that
        // varies.
        Page page(inputMonitoring, true, false, step);
        QVERIFY(page.ready());
        QCOMPARE(page.headline(), headline);
        for (const QString& name : shown)
            QVERIFY2(page.shown(name), qPrintable(name));
        for (const QString& name : hidden)
            QVERIFY2(!page.shown(name), qPrintable(name));
        if (step == Step::ready) {
            const QString body = page.shown("readyBody")->property("text").toString();
            // Checks both directions at once: with Input Monitoring the text must start with the
            // double tap, and without it the text must not.
            QCOMPARE(body.startsWith(QStringLiteral("Double-tap Alt")), inputMonitoring);
        }
    }

    // The first button is checked straight after the click, so deferring its action would fail the
    // test. The second is waited for, because its action is posted.
    void primaryRunsInsideTheClickAndSecondaryOneTurnLater()
    {
        Page page(true, true);
        QVERIFY(page.ready());
        QQuickItem* primary = page.shown(QStringLiteral("Continue"));
        QVERIFY(primary);
        click(&page.view, primary);
        QCOMPARE(page.session.currentStep(), Step::essentials); // inside the click
        // Created after the first click, so the count covers what the second one causes.
        QSignalSpy finished(&page.session, &PermissionsOnboardingSession::viewFinished);
        // Looked up after the step changed: the label checked below is the one this button has on
        // the essentials step.
        QQuickItem* secondary = page.shown(QStringLiteral("secondaryButton"));
        QVERIFY(secondary);
        QCOMPARE(secondary->property("title").toString(), QStringLiteral("Skip for now"));
        click(&page.view, secondary); // posted to a later turn (see deferredButtonRunsOncePerTap)
        QTRY_VERIFY(page.session.isFinished());
        QCOMPARE(finished.count(), 1);
    }

    // Two calls in the same turn are neither run at once nor merged into one: the counter reads 0
    // before the event loop turns and 2 after it.
    void deferredButtonRunsOncePerTap()
    {
        QQmlEngine engine;
        IslandUi::install(engine, QtScheduler::shared());
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Kalvor\nItem { property int runs: 0\n"
                          "DeferredActionButton { objectName: 'button'; title: 'Later'; action: function() { parent.runs += 1; } } }",
                          QUrl());
        // Declared after the engine, so the objects are destroyed before the engine they were made
        // in.
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto* button = root->findChild<QObject*>(QStringLiteral("button"));
        QVERIFY(button);
        // Called by name because fire is a QML function. On the same thread the call is direct, so
        // anything still missing after it was put off by the button itself.
        QMetaObject::invokeMethod(button, "fire");
        QMetaObject::invokeMethod(button, "fire");
        QCOMPARE(root->property("runs").toInt(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(root->property("runs").toInt(), 2);
    }

    void gestureButtonRunsTheLatestActionAndNeverTakesFocus()
    {
        QQuickView view;
        IslandUi::install(*view.engine(), QtScheduler::shared());
        QQmlComponent component(view.engine());
        component.setData("import QtQuick\nimport Kalvor\nItem { width: 200; height: 100; property string ran: ''\n"
                          "property bool second: false\n"
                          "TCCUserGestureButton { title: 'Go'; accessibleLabel: 'Go now'\n"
                          "  clickAction: parent.second ? function() { parent.ran += 'b'; } : function() { parent.ran += 'a'; } } }",
                          QUrl());
        std::unique_ptr<QObject> made(component.create());
        QVERIFY2(made, qPrintable(component.errorString()));
        auto* root = qobject_cast<QQuickItem*>(made.get());
        // Sets the visual parent only, which puts the item in the window; the unique_ptr still
        // owns it.
        root->setParentItem(view.contentItem());
        view.resize(200, 100);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The button is found by its accessible label, not by its title "Go".
        auto* button = root->findChild<QQuickItem*>(QStringLiteral("Go now"));
        QVERIFY(button);
        click(&view, button);
        QCOMPARE(root->property("ran").toString(), QStringLiteral("a"));
        // Flips the binding of clickAction to the other function. A button that had kept the first
        // one would give "aa" instead of "ab".
        root->setProperty("second", true);
        click(&view, button);
        QCOMPARE(root->property("ran").toString(), QStringLiteral("ab"));
        QVERIFY(!button->hasActiveFocus());
        // A disabled button must ignore the click; otherwise the string would grow to "abb".
        button->setEnabled(false);
        click(&view, button);
        QCOMPARE(root->property("ran").toString(), QStringLiteral("ab"));
    }

    void enableRequestsInsideTheClick()
    {
        // Neither permission is granted, and the page opens directly on the step with the two
        // rows.
        Page page(false, false, false, Step::essentials);
        QVERIFY(page.ready());
        QVERIFY(page.shown("inertEnablePill")); // Accessibility waits for Input Monitoring
        QQuickItem* enable = page.shown(QStringLiteral("Enable Input Monitoring"));
        QVERIFY(enable);
        click(&page.view, enable);
        QVERIFY(page.session.hasRequested(Kind::inputMonitoring)); // inside the click
        // Once requested, the row offers its two links and the paragraph on adding the app by hand
        // is gone, although the probe still reports the permission as missing.
        QVERIFY(page.shown("openSettingsLink"));
        QVERIFY(page.shown("confirmEnabledLink"));
        QVERIFY(!page.shown("manualAddParagraph"));
        // A row's accessible label joins the title and the status.
        QQuickItem* row = page.shown("inputMonitoringRow");
        QCOMPARE(row->property("row").toMap().value("accessibleLabel").toString(), QStringLiteral("Input Monitoring, Needed"));
    }

    void readyReactionsComeOnlyOnChange_data()
    {
        QTest::addColumn<bool>("reduceMotion");
        QTest::newRow("motion") << false;
        QTest::newRow("reduce motion") << true;
    }
    // Entering the ready step has two effects with different timing: the session's readyAppeared
    // signal comes inside setStep(), while the page's pulse is set one turn later. Reduced motion
    // keeps the signal and drops the pulse.
    void readyReactionsComeOnlyOnChange()
    {
        QFETCH(bool, reduceMotion);
        Page page(true, true, reduceMotion, Step::ready);
        QVERIFY(page.ready());
        QSignalSpy readyAppeared(&page.session, &PermissionsOnboardingSession::readyAppeared);
        QSignalSpy finished(&page.session, &PermissionsOnboardingSession::viewFinished);
        QObject* root = page.view.rootObject();
        // Gives a wrongly posted reaction the chance to run before the checks that none came.
        QCoreApplication::processEvents();
        QVERIFY(!root->property("readyPulse").toBool()); // shown at ready: no pulse
        QCOMPARE(readyAppeared.count(), 0);
        // Leaving the step and coming back makes the change that merely opening the page at ready
        // does not.
        page.session.setStep(Step::essentials);
        page.session.setStep(Step::ready);
        QCOMPARE(readyAppeared.count(), 1);
        QVERIFY(!root->property("readyPulse").toBool()); // set on a later turn
        QCoreApplication::processEvents();
        QCOMPARE(root->property("readyPulse").toBool(), !reduceMotion);
        QCOMPARE(root->property("pulsing").toBool(), !reduceMotion);
        // While it pulses, the Alt row is drawn in a window of its own exactly over its place on
        // the page, so the page itself draws no frames; at rest that window is gone.
        QQuickItem* row = page.shown(QStringLiteral("altRow"));
        // The surface item is on the page in both rows of the test; isShown() tells whether its
        // window is up.
        auto* surface = qobject_cast<IslandChildSurface*>(page.shown(QStringLiteral("altRowPulseSurface")));
        QVERIFY(row && surface);
        QCOMPARE(surface->isShown(), !reduceMotion);
        if (!reduceMotion) {
            QCOMPARE(surface->surfaceWindow()->parent(), &page.view);
            // toAlignedRect() rounds outwards to whole pixels: a row from 90.5 to 469.5 would give
            // a window from 90 to 470, so no fractional edge is left uncovered.
            QCOMPARE(surface->surfaceWindow()->geometry(), row->mapRectToScene(row->boundingRect()).toAlignedRect());
            // The pulse runs there, as one animation over the badges and the outline, and not on the page.
            QObject* pulse = surface->contentItem()->findChild<QObject*>(QStringLiteral("altRowPulse"));
            QVERIFY(pulse);
            QVERIFY(pulse->property("running").toBool());
            QVERIFY(findShown(surface->contentItem(), QStringLiteral("altRowOutline")));
            // Behind the row the window is cleared to the page's gradient there, not the window's grey.
            const QColor top = root->property("pageTop").value<QColor>(), bottom = root->property("pageBottom").value<QColor>();
            const QColor behind = qobject_cast<QQuickWindow*>(surface->surfaceWindow())->color();
            // Strictly between the two ends of the gradient, since the row lies somewhere between
            // the page's top and bottom; a grey outside that range fails.
            QVERIFY(behind.blueF() < top.blueF() && behind.blueF() > bottom.blueF());
            QVERIFY(!row->findChild<QObject*>(QStringLiteral("altRowPulse"))->property("running").toBool());
        }
        // The page's own row stays at rest: the badges at full size and 0.88, the outline at 0.22.
        for (const char* name : {"firstAltBadge", "secondAltBadge"}) {
            // Searched inside the page's row, because the copy in the other window uses the same
            // object names.
            QQuickItem* badge = findShown(row, QString::fromLatin1(name));
            QVERIFY(badge);
            QCOMPARE(badge->scale(), 1.0);
            QCOMPARE(badge->opacity(), 0.88);
        }
        // The outline element is there but has loaded nothing, so the border checked next is the
        // card's own.
        QVERIFY(!findShown(row, QStringLiteral("altRowOutline"))->property("item").value<QQuickItem*>());
        QCOMPARE(QQmlProperty::read(row, QStringLiteral("border.width")).toInt(), 1);
        // In 8 bits 0.22 becomes 56 of 255, or about 0.2196. The tolerance of half a step, about
        // 0.002, accepts that and rejects the neighbouring values.
        QVERIFY(qAbs(QQmlProperty::read(row, QStringLiteral("border.color")).value<QColor>().alphaF() - 0.22f) < 0.5f / 255); // 8-bit alpha
        page.session.setStep(Step::essentials);
        // Checked without waiting: the window must come down within the step change.
        QVERIFY(!surface->isShown());
        page.session.finish();
        QCOMPARE(finished.count(), 1);
    }

    // The pulsing copy of the Alt row: its outline is an item of its own in the pulse's strongest
    // colour, shown at the outline's strength, in pieces where the renderer repaints only what
    // changed; the pieces are made in the row's own context (a Loader's context is refused by the
    // bound row, which left the row without an outline); its badges are layers that the pulse
    // scales. Stopped, the row is back at rest with the card's own border.
    void pulsingAltRowDrawsItsOutlineInPiecesAndItsBadgesAsLayers()
    {
        QQmlEngine engine;
        IslandUi::install(engine, QtScheduler::shared());
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Kalvor\n"
                          "OnboardingAltRow { width: 380; pulsing: true; outlineInPieces: true; badgesAsLayers: true }",
                          QUrl());
        std::unique_ptr<QObject> made(component.create());
        QVERIFY2(made, qPrintable(component.errorString()));
        auto* row = qobject_cast<QQuickItem*>(made.get());
        QVERIFY(row);
        // The row is in no window here; visibility follows the chain of parents alone, so the
        // lookup still works.
        QQuickItem* outline = findShown(row, QStringLiteral("altRowOutline"));
        QVERIFY(outline);
        QVERIFY(findShown(outline, QStringLiteral("altRowOutlinePieces")));
        // The outline is painted at its peak strength of 0.4 and dimmed by opacity. Its strength
        // at rest, 0.22, therefore gives 0.22 / 0.4 = 0.55, and the peak gives 1.
        QVERIFY(outline->opacity() >= 0.22 / 0.4 - 1e-6 && outline->opacity() <= 1.0); // the outline's strength over its peak
        // The card's own border is off while the separate outline is drawn, or the two would add
        // up.
        QCOMPARE(QQmlProperty::read(row, QStringLiteral("border.width")).toInt(), 0);
        QQuickItem* badge = findShown(row, QStringLiteral("firstAltBadge"));
        QVERIFY(badge);
        QVERIFY(QQmlProperty::read(badge, QStringLiteral("layer.enabled")).toBool());
        QVERIFY(row->findChild<QObject*>(QStringLiteral("altRowPulse"))->property("running").toBool());

        // Where the whole window is drawn anyway, one outlined ring.
        row->setProperty("outlineInPieces", false);
        QTRY_VERIFY(!findShown(outline, QStringLiteral("altRowOutlinePieces")));
        auto* ring = outline->property("item").value<QQuickItem*>();
        QVERIFY(ring);
        QCOMPARE(QQmlProperty::read(ring, QStringLiteral("border.width")).toInt(), 1);
        // The ring keeps the peak alpha of 0.4, which is 102 of 255; the pulse still works through
        // the opacity of the outline around it.
        QVERIFY(qAbs(QQmlProperty::read(ring, QStringLiteral("border.color")).value<QColor>().alphaF() - 0.4f) < 0.5f / 255); // 8-bit alpha

        row->setProperty("pulsing", false);
        row->setProperty("badgesAsLayers", false);
        QVERIFY(!row->findChild<QObject*>(QStringLiteral("altRowPulse"))->property("running").toBool());
        // The ring is unloaded, not just hidden, and the card's border of width 1 takes its place.
        QVERIFY(!outline->property("item").value<QQuickItem*>());
        QCOMPARE(QQmlProperty::read(row, QStringLiteral("border.width")).toInt(), 1);
        QCOMPARE(badge->scale(), 1.0);
        QCOMPARE(badge->opacity(), 0.88);
        QVERIFY(!QQmlProperty::read(badge, QStringLiteral("layer.enabled")).toBool());
    }

    // The controller hides the window and then puts its session back on welcome before the page
    // goes: no fade starts on a page that is not on screen.
    void aStepChangeOnAHiddenPageStartsNoFade()
    {
        Page page(true, true, false, Step::ready);
        QVERIFY(page.ready());
        QQuickItem* headline = page.shown(QStringLiteral("onboardingHeadline"));
        page.session.setStep(Step::essentials);
        // The dip below 1 has to be seen first; waiting for 1.0 alone could succeed before the
        // fade had begun.
        QTRY_VERIFY(headline->opacity() < 1.0); // on screen, the new headline fades in
        QTRY_COMPARE(headline->opacity(), 1.0);
        page.view.hide();
        page.session.setStep(Step::welcome);
        // Read straight after the step change, where a fade that began by lowering the opacity
        // would show.
        QCOMPARE(headline->opacity(), 1.0);
        // The text follows the step even so. The lookup works on the hidden window because hiding
        // a window does not change the visibility of its items.
        QCOMPARE(page.headline(), QStringLiteral("Your computer's notch, useful"));
    }

    void alreadyFinishedSessionIsNotReported()
    {
        Page page(true, true, false, Step::ready, /*finished*/ true);
        QVERIFY(page.ready());
        // The session was finished while the Page was built, so that signal is already past; a
        // count above 0 would mean the page reported it again.
        QSignalSpy finished(&page.session, &PermissionsOnboardingSession::viewFinished);
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), 0);
    }
};

QTEST_MAIN(TestOnboardingView)
#include "tst_onboardingview.moc"
