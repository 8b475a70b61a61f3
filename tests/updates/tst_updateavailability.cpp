/*
 * Checks how a found update becomes visible: version ordering, the stored pending version, menu
 * and settings texts, the badge on the status icon, and the driver that listens to an updater. The
 * store writes to an in-memory key-value store, time moves when a test advances it, and a scripted
 * updater stands behind the controller. In the driver tests a signal emitted on that updater
 * passes through the controller to the store, whose state is then read back. The controller gets
 * the updater from a factory, so the tests use their borrowed pointer to it after the controller
 * has started.
 */
#include "features/updates/AppUpdateController.h"
#include "features/updates/AppUpdateLaunchCheckPolicy.h"
#include "features/updates/StatusItemUpdateCue.h"
#include "features/updates/UpdateAvailabilityStore.h"
#include "features/updates/UpdateTexts.h"
#include "features/updates/VersionOrder.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/fake/VirtualTime.h"

#include <QtTest>

namespace {
// Stands in for the real update engine. Its answers are plain fields a test can change at any
// moment, the check requests it receives are recorded, and the signals it has from Updater are
// emitted by the tests themselves.
class ScriptedUpdater final : public Updater {
public:
    bool start(QString*) override { return true; }
    bool canCheckForUpdates() const override { return canCheck; }
    bool automaticallyChecksForUpdates() const override { return automatic; }
    bool sessionInProgress() const override { return inSession; }
    void checkForUpdates() override { ++userChecks; }
    // Records when the check came, not just that it came, so a test can compare delays. The clock
    // is null by default and is dereferenced here, so a test in which a background check can fire
    // has to set it first.
    void checkForUpdatesInBackground() override { backgroundChecks.append(clock->uptime()); }
    VirtualTime* clock = nullptr;
    bool canCheck = true;
    bool automatic = true;
    bool inSession = false;
    int userChecks = 0;
    QList<double> backgroundChecks;
};

const char* availableKey = UpdateAvailabilityStore::availableVersionKey;
const char* dismissedKey = UpdateAvailabilityStore::dismissedStripVersionKey;
} // namespace

class UpdateAvailabilityTest : public QObject {
    Q_OBJECT
private slots:
    void versionOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        // As text 1.10 would sort before 1.9, because the character 1 comes before 9; read as
        // numbers, 10 is greater than 9.
        QTest::newRow("digit runs by value") << "1.10"
                                             << "1.9" << 1;
        // A trailing .0 is not ignored: when one version runs out first, the longer one is
        // greater.
        QTest::newRow("longer with equal prefix") << "1.2.0"
                                                  << "1.2" << 1;
        QTest::newRow("equal") << "1.2"
                               << "1.2" << 0;
        QTest::newRow("leading zeros") << "1.02"
                                       << "1.2" << 0;
        // The digit runs are too long for a 64-bit integer and differ in the last digit, so
        // converting them to numbers would overflow or lose the difference.
        QTest::newRow("beyond 64 bits") << "1.99999999999999999999999"
                                        << "1.99999999999999999999998" << 1;
        QTest::newRow("case-sensitive") << "1.0b"
                                        << "1.0B" << 1;
        QTest::newRow("letters one by one") << "1.0a"
                                            << "1.0b" << -1;
        QTest::newRow("empty") << ""
                               << "0" << -1;
    }
    void versionOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        // The sign alone is compared: qBound turns 7 into 1 and -7 into -1, so compare() may
        // return any magnitude. The swapped call below checks that exchanging the arguments
        // reverses the order.
        QCOMPARE(qBound(-1, VersionOrder::compare(a, b), 1), order);
        QCOMPARE(qBound(-1, VersionOrder::compare(b, a), 1), -order);
    }

    void noting_data()
    {
        QTest::addColumn<QString>("running"); // "<none>": unknown
        QTest::addColumn<QString>("noted");
        QTest::addColumn<QString>("available"); // empty: none
        QTest::addColumn<int>("changes");
        QTest::newRow("blanks trimmed") << "1.4"
                                        << "  1.5\n"
                                        << "1.5" << 1;
        QTest::newRow("all blank") << "1.4"
                                   << " \t"
                                   << "" << 0;
        QTest::newRow("same as running") << "1.4"
                                         << "1.4"
                                         << "" << 0;
        QTest::newRow("patch newer") << "1.4"
                                     << "1.4.1"
                                     << "1.4.1" << 1;
        QTest::newRow("1.10 after 1.9") << "1.9"
                                        << "1.10"
                                        << "1.10" << 1;
        // With no running version to compare against, even 0.1 is accepted.
        QTest::newRow("running unknown") << "<none>"
                                         << "0.1"
                                         << "0.1" << 1;
    }
    void noting()
    {
        QFETCH(QString, running);
        QFETCH(QString, noted);
        QFETCH(QString, available);
        QFETCH(int, changes);
        InMemoryKeyValueStore defaults;
        // The marker row becomes an empty optional, which stands for an unknown running version
        // rather than for a version string.
        UpdateAvailabilityStore store(defaults, running == "<none>" ? std::nullopt : std::optional<QString>(running));
        int calls = 0;
        store.onChange = [&] { ++calls; };
        store.noteAvailableUpdate(noted);
        QCOMPARE(store.availableVersionText(), available);
        QCOMPARE(store.hasAvailableUpdate(), !available.isEmpty());
        QCOMPARE(calls, changes);
        QCOMPARE(defaults.stringValue(availableKey).value_or(QString()), available);
        store.noteAvailableUpdate(noted); // the same again: written, not announced
        QCOMPARE(calls, changes);
    }

    void notingAnOlderVersionClearsThePendingCue()
    {
        InMemoryKeyValueStore defaults;
        UpdateAvailabilityStore store(defaults, QStringLiteral("1.4"));
        store.noteAvailableUpdate(QStringLiteral("1.5"));
        int calls = 0;
        store.onChange = [&] { ++calls; };
        // 1.4 is the running version itself, so it is not newer and the pending 1.5 is withdrawn:
        // one announcement, and the key is removed rather than left empty.
        store.noteAvailableUpdate(QStringLiteral("1.4"));
        QVERIFY(!store.hasAvailableUpdate());
        QCOMPARE(calls, 1);
        QVERIFY(!defaults.contains(availableKey));
    }

    void clearing_data()
    {
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("storedOnly");
        QTest::addColumn<int>("changes");
        QTest::newRow("nothing known") << false << false << 0;
        QTest::newRow("known") << true << false << 1;
        QTest::newRow("only the stored key") << false << true << 1;
    }
    void clearing()
    {
        QFETCH(bool, known);
        QFETCH(bool, storedOnly);
        QFETCH(int, changes);
        InMemoryKeyValueStore defaults;
        UpdateAvailabilityStore store(defaults, QStringLiteral("1.4"));
        if (known)
            store.noteAvailableUpdate(QStringLiteral("1.5"));
        // Written behind the store's back after it was built, so it has been told of no update
        // while the key exists. Clearing must still remove the key and announce one change.
        if (storedOnly)
            defaults.setValue(availableKey, QStringLiteral("1.6"));
        int calls = 0;
        store.onChange = [&] { ++calls; };
        store.clearAvailableUpdate();
        QCOMPARE(calls, changes);
        QVERIFY(!defaults.contains(availableKey));
    }

    void relaunchKeepsTheCueUntilTheAppCatchesUp_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("restored");
        QTest::newRow("still newer") << " 1.5 "
                                     << "1.4"
                                     << "1.5";
        QTest::newRow("caught up") << "1.5"
                                   << "1.5"
                                   << "";
        QTest::newRow("blank") << "  "
                               << "1.5"
                               << "";
    }
    void relaunchKeepsTheCueUntilTheAppCatchesUp()
    {
        QFETCH(QString, stored);
        QFETCH(QString, running);
        QFETCH(QString, restored);
        InMemoryKeyValueStore defaults;
        // The key is in place before the store is built, as an earlier run would have left it.
        defaults.setValue(availableKey, stored);
        UpdateAvailabilityStore store(defaults, running);
        QCOMPARE(store.availableVersionText(), restored);
        // A stored version that is blank or no longer newer is also deleted from the defaults, not
        // merely ignored.
        QCOMPARE(defaults.contains(availableKey), !restored.isEmpty());
    }

    void dismissedStripFollowsTheVersion()
    {
        InMemoryKeyValueStore defaults;
        {
            UpdateAvailabilityStore store(defaults, QStringLiteral("1.4"));
            QVERIFY(store.isUpdateStripDismissed()); // nothing known
            store.dismissUpdateStrip();
            QVERIFY(!defaults.contains(dismissedKey));
            store.noteAvailableUpdate(QStringLiteral("1.5"));
            QVERIFY(!store.isUpdateStripDismissed());
            int calls = 0;
            store.onChange = [&] { ++calls; };
            store.dismissUpdateStrip();
            store.dismissUpdateStrip();
            QCOMPARE(calls, 1);
        }
        // The first store is gone by now; what this one knows about 1.5 and its dismissal comes
        // from the shared defaults.
        UpdateAvailabilityStore relaunched(defaults, QStringLiteral("1.4"));
        QVERIFY(relaunched.isUpdateStripDismissed());
        QCOMPARE(relaunched.statusMenuTitle(), QStringLiteral("Update Available…"));
        // The dismissal is tied to the version: it was given for 1.5, so 1.6 brings the strip
        // back.
        relaunched.noteAvailableUpdate(QStringLiteral("1.6"));
        QVERIFY(!relaunched.isUpdateStripDismissed());
    }

    void texts_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("button");
        QTest::newRow("none") << ""
                              << "Check for Updates…"
                              << ""
                              << "Check for Updates";
        QTest::newRow("blank") << " \n"
                               << "Check for Updates…"
                               << ""
                               << "Check for Updates";
        QTest::newRow("known") << " 2.0 "
                               << "Update Available…"
                               << "Version 2.0 is available"
                               << "Update Now";
    }
    void texts()
    {
        QFETCH(QString, version);
        QFETCH(QString, menu);
        QFETCH(QString, subtitle);
        QFETCH(QString, button);
        QCOMPARE(UpdateTexts::statusMenuTitle(version), menu);
        QCOMPARE(UpdateTexts::settingsUpdateSubtitle(version).value_or(QString()), subtitle);
        QCOMPARE(UpdateTexts::settingsUpdateButtonTitle(version), button);
    }

    void cue_data()
    {
        QTest::addColumn<double>("side");
        QTest::addColumn<double>("diameter");
        QTest::addColumn<double>("inset");
        // The rows follow a diameter of 0.28 of the side and an inset of 0.15 of the diameter: 16
        // * 0.28 = 4.48 and 4.48 * 0.15 = 0.672.
        QTest::newRow("16") << 16.0 << 4.48 << 0.672;
        // 0.28 of 10 would be 2.8, below the smallest diameter of 3.5. The inset follows the
        // enlarged dot: 3.5 * 0.15 = 0.525.
        QTest::newRow("10: the minimum") << 10.0 << 3.5 << 0.525;
        QTest::newRow("32") << 32.0 << 8.96 << 1.344;
    }
    void cue()
    {
        QFETCH(double, side);
        QFETCH(double, diameter);
        QFETCH(double, inset);
        const QRectF dot = StatusItemUpdateCue::badgeDot(QSizeF(side, side));
        QVERIFY(qFuzzyCompare(dot.width(), diameter));
        // qFuzzyCompare is relative and unreliable near zero, so both sides are shifted by 1. The
        // next check measures the gap to the right edge, which must equal the gap at the top: the
        // dot sits in the top right corner.
        QVERIFY(qFuzzyCompare(dot.top() + 1, inset + 1));
        QVERIFY(qFuzzyCompare(side - dot.right() + 1, inset + 1));
        // The dot is drawn where it is said to be, and only with an update.
        const int pixels = int(side) * 4;
        // Drawn at four times the size, the dot is large enough for its centre pixel to lie well
        // away from the edge: for side 16 it is about 18 pixels wide in a 64-pixel image.
        const QRectF big = StatusItemUpdateCue::badgeDot(QSizeF(pixels, pixels));
        const QPoint centre = big.center().toPoint();
        QVERIFY(qAlpha(StatusItemUpdateCue::image(true, pixels).pixel(centre)) > 200);
        QCOMPARE(StatusItemUpdateCue::toolTip(true), QStringLiteral("Update available"));
        QCOMPARE(StatusItemUpdateCue::toolTip(false), QStringLiteral("Kalvor"));
        QCOMPARE(StatusItemUpdateCue::accessibilityDescription(true), QStringLiteral("Kalvor — Update available"));
    }

    // The icon is drawn when a size is asked for: every offered size, and any other, as the same
    // drawing as image(), with the dot only for an update.
    void iconDrawsWhatIsAskedFor()
    {
        for (const bool update : {false, true}) {
            const QIcon icon = StatusItemUpdateCue::icon(update);
            QVERIFY(!icon.isNull());
            QCOMPARE(icon.availableSizes(), StatusItemUpdateCue::iconSizes());
            for (const int pixels : {16, 22, 30, 128}) {
                // QImage equality also looks at the pixel format, so the pixmap's image is
                // converted before it is compared with image().
                const QImage drawn = icon.pixmap(QSize(pixels, pixels)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
                QCOMPARE(drawn.size(), QSize(pixels, pixels));
                QCOMPARE(drawn, StatusItemUpdateCue::image(update, pixels));
            }
        }
    }

    // --- The update driver --------------------------------------------------------------------

    void findingsAndChoicesReachTheCue()
    {
        VirtualTime time;
        InMemoryKeyValueStore defaults;
        UpdateAvailabilityStore store(defaults, QStringLiteral("1.4"));
        ScriptedUpdater* updater = nullptr;
        AppUpdateController controller(store, time, [&] {
            auto made = std::make_unique<ScriptedUpdater>();
            updater = made.get();
            return made;
        });
        QVERIFY(!controller.canCheckForUpdates());
        controller.checkForUpdates(); // starts first
        QVERIFY(controller.didStart());
        QCOMPARE(updater->userChecks, 1);
        emit updater->validUpdateFound(QStringLiteral("1.5"));
        QCOMPARE(store.availableVersionText(), QStringLiteral("1.5"));
        emit updater->userAttentionReceived();
        QVERIFY(store.isUpdateStripDismissed());
        emit updater->userMadeChoice(UpdateChoice::RemindLater, QStringLiteral("1.5"));
        QVERIFY(store.hasAvailableUpdate());
        emit updater->userMadeChoice(UpdateChoice::Skip, QStringLiteral("1.5"));
        QVERIFY(!store.hasAvailableUpdate());
        // 1.3 is older than the running 1.4, so it is turned down even though the updater reported
        // it as valid.
        emit updater->validUpdateFound(QStringLiteral("1.3"));
        QVERIFY(!store.hasAvailableUpdate());
    }

    void quietLaunchCheck_data()
    {
        QTest::addColumn<QList<double>>("schedules"); // (at, delay) pairs flattened
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<bool>("inSession");
        QTest::addColumn<QList<double>>("checks");
        // The quiet check comes 12 s after the scheduling, and just when the updater's own check
        // is further off than that; at exactly 12 s there is none.
        QTest::newRow("12 s: none") << QList<double>{0, 12} << true << false << QList<double>{};
        QTest::newRow("12.5 s: after 12 s") << QList<double>{0, 12.5} << true << false << QList<double>{12};
        // The first scheduling alone would give a check at 12 s. The one at 5 s replaces it, so a
        // single check comes at 5 + 12 = 17 s.
        QTest::newRow("second scheduling wins") << QList<double>{0, 100, 5, 100} << true << false << QList<double>{17};
        QTest::newRow("automatic checks off") << QList<double>{0, 100} << false << false << QList<double>{};
        QTest::newRow("busy: five retries, then silence") << QList<double>{0, 100} << true << true << QList<double>{};
    }
    void quietLaunchCheck()
    {
        QFETCH(QList<double>, schedules);
        QFETCH(bool, automatic);
        QFETCH(bool, inSession);
        QFETCH(QList<double>, checks);
        VirtualTime time;
        InMemoryKeyValueStore defaults;
        UpdateAvailabilityStore store(defaults, QStringLiteral("1.4"));
        ScriptedUpdater* updater = nullptr;
        AppUpdateController controller(store, time, [&] {
            auto made = std::make_unique<ScriptedUpdater>();
            // Set up before it is handed over, because the controller may question the updater as
            // soon as it has it.
            made->clock = &time;
            made->automatic = automatic;
            made->inSession = inSession;
            updater = made.get();
            return made;
        });
        controller.start();
        const double origin = time.uptime();
        double now = 0;
        for (qsizetype i = 0; i < schedules.size(); i += 2) {
            time.advance(schedules[i] - now);
            now = schedules[i];
            emit updater->willScheduleUpdateCheck(schedules[i + 1]);
        }
        // Long enough to pass both the 12 s wait and the last retry, 22 s after the scheduling.
        time.advance(60);
        QList<double> seen;
        for (double at : updater->backgroundChecks)
            seen.append(at - origin);
        QCOMPARE(seen, checks);
        if (inSession) {
            // Attempts at 12, 14, ..., 22 s: a session that ends after the last one gets no check.
            updater->inSession = false;
            // The updater is free now and another minute passes, yet no check comes: the retries
            // have run out and are not resumed.
            time.advance(60);
            QVERIFY(updater->backgroundChecks.isEmpty());
        }
    }
};

// Drawing pixmaps needs a GUI application, which QTEST_MAIN creates when Qt Gui or Widgets is
// enabled. The moc output is included below because the Q_OBJECT class is declared in a source
// file, not a header.
QTEST_MAIN(UpdateAvailabilityTest)
#include "tst_updateavailability.moc"
