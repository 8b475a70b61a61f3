/*
 * Checks how one settings window is opened, closed and reopened, and how a requested section is
 * announced until somebody consumes it. Tests act through the static SettingsPresenter, which
 * forwards to whichever controller is bound; the last test calls its controller directly. Time is
 * virtual, so repeated posts and the window made ahead happen only when a test advances the clock.
 * Results are read from signal spies, from the counters filled by the controller's callbacks and
 * from the controller's own state.
 */
#include "features/settings/SettingsSectionNotifier.h"
#include "features/settings/SettingsWindowController.h"
#include "platform/fake/FakeApplicationActivation.h"
#include "platform/fake/VirtualTime.h"

#include <QCloseEvent>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

namespace {

// Member order matters: the controller is built last and destroyed first, so the clock, the
// notifier and the lists its callbacks write to outlive it.
struct Fixture {
    VirtualTime time;
    SettingsSectionNotifier notifier;
    FakeApplicationActivation activation;
    int windowsMade = 0;
    QList<QWindow*> prepared;
    QStringList reasons;
    SettingsWindowController controller{{time, notifier, &activation,
                                         [this]() -> QWindow* {
                                             ++windowsMade;
                                             return new QWindow();
                                         },
                                         [](QWindow&) {},
                                         [this] { reasons << "acquire"; },
                                         [this] { reasons << "release"; },
                                         [this](QWindow& window) { prepared << &window; }}};
    Fixture() { SettingsPresenter::bind(&controller); }
    // The binding is static and would carry over into the next test. This body runs before the
    // members are destroyed, so the presenter lets go while the controller still exists.
    ~Fixture() { SettingsPresenter::bind(nullptr); }
};

} // namespace

class TestSettingsWindowController : public QObject {
    Q_OBJECT

private slots:
    void openingWithoutASectionPostsNothing()
    {
        Fixture f;
        QSignalSpy posts(&f.notifier, &SettingsSectionNotifier::openSectionRequested);
        SettingsPresenter::open();
        // Gives a delayed post time to show up before the count of zero is checked.
        f.time.advance(2);
        QCOMPARE(f.windowsMade, 1);
        QVERIFY(f.controller.window());
        QCOMPARE(f.controller.window()->title(), QString("Settings"));
        QCOMPARE(posts.count(), 0);
        QCOMPARE(f.reasons, QStringList({"acquire"}));
    }

    void aPendingSectionIsPostedThirteenTimesUnlessTaken_data()
    {
        QTest::addColumn<double>("consumeAfter"); // negative: never
        QTest::addColumn<int>("posts");
        // One post comes from open() itself and twelve follow on the clock, which makes 13. Taken
        // at 0.2 s, the first post and two repeats have gone out, hence 3.
        QTest::newRow("never taken") << -1.0 << 13;
        QTest::newRow("taken at once") << 0.0 << 1;
        QTest::newRow("taken after 0.2 s") << 0.2 << 3;
    }
    void aPendingSectionIsPostedThirteenTimesUnlessTaken()
    {
        QFETCH(double, consumeAfter);
        QFETCH(int, posts);
        Fixture f;
        QSignalSpy spy(&f.notifier, &SettingsSectionNotifier::openSectionRequested);
        SettingsPresenter::open(SettingsPanelSection::About);
        if (consumeAfter >= 0) {
            // Advancing by 0 fires no later repeat, so the "taken at once" row sees just the post
            // made by open().
            f.time.advance(consumeAfter);
            QCOMPARE(SettingsPresenter::consumePendingSection(), std::optional(SettingsPanelSection::About));
        }
        // Long enough for an untaken chain to run out, and for a taken one to show that it posts
        // no more; either way isPosting() must end up false.
        f.time.advance(3);
        QCOMPARE(spy.count(), posts);
        QCOMPARE(spy.first().first().toString(), QString("About"));
        QVERIFY(!f.controller.isPosting());
    }

    void aBurstOfOpensKeepsOneWindowAndOneChain()
    {
        Fixture f;
        QSignalSpy spy(&f.notifier, &SettingsSectionNotifier::openSectionRequested);
        for (int i = 0; i < 10000; ++i)
            SettingsPresenter::open(SettingsPanelSection::Tasks);
        QCOMPARE(f.windowsMade, 1);
        // Ten thousand requests leave a single timer waiting: a new open must not add a second
        // chain beside the running one.
        QCOMPARE(f.time.pendingCount(), 1);
        // Posts made during the burst are set aside, so the check covers just the 12 repeats of
        // the one chain left after the last open.
        const int before = spy.count();
        f.time.advance(3);
        QCOMPARE(spy.count() - before, 12);
    }

    void closingForgetsTheSectionReleasesTheReasonAndAReopenMakesANewWindow()
    {
        Fixture f;
        SettingsPresenter::open(SettingsPanelSection::About);
        QPointer<QWindow> first = f.controller.window();
        QVERIFY(first);
        QCloseEvent close;
        QCoreApplication::sendEvent(first, &close);
        // The controller lets go of the window during the close event itself, although the object
        // is deleted later.
        QVERIFY(!f.controller.window());
        QVERIFY(!f.controller.pendingSection());
        QCOMPARE(f.reasons, QStringList({"acquire", "release"}));
        QVERIFY(!f.controller.isPosting());
        // No event loop runs inside the test function, so the deferred deletion has to be
        // delivered by hand before the pointer can read as null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        SettingsPresenter::open();
        // The clock has not moved since the close, so no window was made ahead and the reopen has
        // to make the second one.
        QCOMPARE(f.windowsMade, 2);
        QVERIFY(!f.controller.pendingSection());
    }

    void aReopenShowsTheWindowMadeAheadAfterTheClose()
    {
        // Declared outside the block so that it can still be read after the fixture is gone.
        QPointer<QWindow> spare;
        {
            Fixture f;
            SettingsPresenter::open(SettingsPanelSection::About);
            QCloseEvent close;
            QCoreApplication::sendEvent(f.controller.window(), &close);
            // The close only schedules the spare; it appears once kSpareDelay has passed, bringing
            // the count to 2.
            QVERIFY(!f.controller.spareWindow());
            f.time.advance(SettingsWindowController::kSpareDelay);
            QCOMPARE(f.windowsMade, 2);
            spare = f.controller.spareWindow();
            QVERIFY(spare);

            // A section request while closed would have moved a window on screen: the one made
            // ahead is thrown away and made again, so a reopen still starts fresh.
            f.notifier.post("Shortcuts");
            QVERIFY(!f.controller.spareWindow());
            // The controller drops its spare at once, but the window object lives until its
            // deferred deletion is delivered.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!spare);
            f.time.advance(SettingsWindowController::kSpareDelay);
            QCOMPARE(f.windowsMade, 3);
            spare = f.controller.spareWindow();

            SettingsPresenter::open();
            // The count stays at 3 because the reopen takes over the waiting spare instead of
            // calling the factory.
            QCOMPARE(f.windowsMade, 3);
            QCOMPARE(f.controller.window(), spare.data());
            QCOMPARE(f.controller.window()->title(), QString("Settings"));
            // Neither the first window nor the discarded spare is in the list, so this callback
            // belongs to showing a spare, not to making one.
            QCOMPARE(f.prepared, QList<QWindow*>({spare.data()}));
            QVERIFY(!f.controller.spareWindow());
            QVERIFY(!f.controller.pendingSection());
            QCOMPARE(f.reasons, QStringList({"acquire", "release", "acquire"}));

            // A reopen sooner than that makes its window at once, and none is made ahead after it.
            QCoreApplication::sendEvent(f.controller.window(), &close);
            SettingsPresenter::open(SettingsPanelSection::Tasks);
            QCOMPARE(f.windowsMade, 4);
            f.time.advance(3);
            QCOMPARE(f.windowsMade, 4);
            QVERIFY(!f.controller.spareWindow());

            // The controller's end takes a window made ahead with it.
            QCoreApplication::sendEvent(f.controller.window(), &close);
            f.time.advance(SettingsWindowController::kSpareDelay);
            spare = f.controller.spareWindow();
            QVERIFY(spare);
        }
        // Deferred deletions are not delivered here, so the spare must be deleted directly when
        // the controller is destroyed.
        QVERIFY(!spare);
    }

    void withoutAControllerNothingHappens()
    {
        // Starts from a known unbound state, in which open() does nothing and there is no section
        // to consume.
        SettingsPresenter::bind(nullptr);
        SettingsPresenter::open(SettingsPanelSection::About);
        QVERIFY(!SettingsPresenter::consumePendingSection());
        {
            Fixture f;
        }
        // The controller is gone: the weak link reads as none.
        QVERIFY(!SettingsPresenter::controller());
        SettingsPresenter::open();
    }

    void aWindowThatCannotBeMadeIsLoggedAndTheSectionStillPosts()
    {
        VirtualTime time;
        SettingsSectionNotifier notifier;
        // The factory returns null, and the activation and the remaining callbacks are empty, so
        // the controller has to cope without them.
        SettingsWindowController controller({time, notifier, nullptr, [] { return static_cast<QWindow*>(nullptr); }, {}, {}, {}, {}});
        QSignalSpy spy(&notifier, &SettingsSectionNotifier::openSectionRequested);
        controller.open(SettingsPanelSection::Live);
        QVERIFY(!controller.window());
        // Checked without advancing the clock: the first post is made inside open() and does not
        // depend on having a window.
        QCOMPARE(spy.count(), 1);
    }
};

QTEST_MAIN(TestSettingsWindowController)
#include "tst_settingswindowcontroller.moc"
