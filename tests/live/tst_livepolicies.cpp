/*
 * Pins down the arithmetic behind the Live tab without building its interface: plain inputs go
 * into value functions, and the returned numbers, texts and identities are compared. The calendar
 * tests share one fixed moment, kNow, with events placed around it in minutes. The outline and
 * artwork glow tests turn seconds since a reference date into a phase or pulse and follow that
 * into strokes, polylines, baked images and the wait until the next visible step. Table-driven
 * tests take their rows from the function of the same name ending in _data; the others keep their
 * cases inline.
 */
#include "features/live/ArtworkPlaybackGlowTexture.h"
#include "features/live/ArtworkPlaybackGlowValues.h"
#include "features/live/CalendarEventColumnValues.h"
#include "features/live/CalendarEventLayoutTier.h"
#include "features/live/CalendarEventMotionBorderValues.h"
#include "features/live/CalendarLiveAccent.h"
#include "features/live/CalendarLiveCardPresentation.h"
#include "features/live/LiveClockPolicy.h"
#include "features/live/LiveSectionRevealLogic.h"
#include "features/live/LiveTaskDetailPresentationPolicy.h"
#include "features/live/UpcomingTasksLiveMetrics.h"

#include <QtTest>
#include <cmath>
#include <limits>
#include <vector>

#include <numbers>

// These types are used as test columns, which QTest stores as QVariant values, so they are
// declared to the metatype system.
Q_DECLARE_METATYPE(LiveVisibleSections)
Q_DECLARE_METATYPE(std::optional<CalendarLiveEvent>)
Q_DECLARE_METATYPE(LiveClockPolicy::ShownEvent)

using Kind = LiveSectionRevealLogic::SectionKind;
using Status = CalendarPermissionStatus;
using Body = CalendarLiveCardPresentation::Body;
using Tier = CalendarEventLayoutTier::Tier;

namespace {
const QDateTime kNow(QDate(2026, 3, 11), QTime(10, 0), QTimeZone::utc());

// The flags come in the order calendar, media, tasks, the same order in which the sections are
// revealed.
LiveVisibleSections sections(bool c, bool m, bool t)
{
    return LiveVisibleSections{c, m, t};
}

// Builds an event from minutes relative to kNow, negative for the past. Link, provider and colour
// stay unset unless given, which lets a row leave out exactly the part it tests. The title does
// not depend on the id.
CalendarLiveEvent makeEvent(const QString& id, int startMinutes, int endMinutes, std::optional<QUrl> url = std::nullopt,
                            std::optional<QString> provider = std::nullopt, std::optional<CalendarEventColor> color = std::nullopt)
{
    CalendarLiveEvent e;
    e.id = id;
    // Markup in the title lets columnValues() check that the text comes through character for
    // character.
    e.title = QStringLiteral("<b>Stand-up</b> <img src=\"http://127.0.0.1:9/x.png\">");
    e.startDate = kNow.addSecs(startMinutes * 60);
    e.endDate = kNow.addSecs(endMinutes * 60);
    e.calendarName = QStringLiteral("Work");
    e.meetingURL = url;
    e.meetingProviderName = provider;
    e.calendarColor = color;
    return e;
}

// A user calendar an hour ahead of UTC in March, so mixing up local time and UTC would show.
UserCalendar berlin()
{
    return UserCalendar::make("Europe/Berlin", "en_GB");
}
} // namespace

// The Live tab's pure decisions: the reveal arithmetic, the shared clock's next tick, the calendar
// card's states and heights, the event tiles' values and tiers, the outline's motion and the
// tasks card's metrics.
class LivePoliciesTest : public QObject {
    Q_OBJECT
private slots:
    void revealSteps_data()
    {
        QTest::addColumn<LiveVisibleSections>("visible");
        QTest::addColumn<int>("calendar");
        QTest::addColumn<int>("media");
        QTest::addColumn<int>("tasks");
        // A visible section's step is the number of visible sections before it.
        QTest::newRow("all three") << sections(true, true, true) << 0 << 1 << 2;
        // A hidden section gets the number of visible sections as its step, which puts it after
        // them: two are visible here, so the calendar gets 2.
        QTest::newRow("media and tasks") << sections(false, true, true) << 2 << 0 << 1;
        QTest::newRow("calendar and tasks") << sections(true, false, true) << 0 << 2 << 1;
        QTest::newRow("calendar alone") << sections(true, false, false) << 0 << 1 << 1;
        QTest::newRow("none") << sections(false, false, false) << 0 << 0 << 0;
    }
    void revealSteps()
    {
        QFETCH(LiveVisibleSections, visible);
        QFETCH(int, calendar);
        QFETCH(int, media);
        QFETCH(int, tasks);
        QCOMPARE(LiveSectionRevealLogic::revealStep(Kind::Calendar, visible), calendar);
        QCOMPARE(LiveSectionRevealLogic::revealStep(Kind::Media, visible), media);
        QCOMPARE(LiveSectionRevealLogic::revealStep(Kind::Tasks, visible), tasks);
    }

    void revealCounts()
    {
        // The last argument reveals a section whatever the count, here step 2 at count 0. Without
        // it the step must be below the count: 1 is below 2, but 2 is not.
        QVERIFY(LiveSectionRevealLogic::isSectionRevealed(2, 0, true));
        QVERIFY(!LiveSectionRevealLogic::isSectionRevealed(2, 2, false));
        QVERIFY(LiveSectionRevealLogic::isSectionRevealed(1, 2, false));
        // Gives the full count at once when the flag is set and there is something to show. With
        // no sections or no flag there is no value, rather than a count of zero.
        QCOMPARE(LiveSectionRevealLogic::instantFullRevealCount(3, true), std::optional<int>(3));
        QCOMPARE(LiveSectionRevealLogic::instantFullRevealCount(0, true), std::nullopt);
        QCOMPARE(LiveSectionRevealLogic::instantFullRevealCount(3, false), std::nullopt);
        // Catching up applies to a reveal that has begun but falls short: 1 of 3 qualifies, 0 of 3
        // has not begun and 3 of 3 is complete.
        QVERIFY(LiveSectionRevealLogic::shouldCatchUpReveal(1, 3));
        QVERIFY(!LiveSectionRevealLogic::shouldCatchUpReveal(0, 3));
        QVERIFY(!LiveSectionRevealLogic::shouldCatchUpReveal(3, 3));
        QCOMPARE(LiveSectionRevealLogic::caughtUpRevealCount(1, 3), 3);
        // The count does not go back when sections disappear: with 3 revealed and 2 visible it
        // stays 3.
        QCOMPARE(LiveSectionRevealLogic::caughtUpRevealCount(3, 2), 3);
        QVERIFY(LiveTaskDetailPresentationPolicy::usesPanelLevelOverlay(LiveTasksLayoutMode::Standard));
        QVERIFY(!LiveTaskDetailPresentationPolicy::usesPanelLevelOverlay(LiveTasksLayoutMode::Expanded));
    }

    // The next instant a shown phrase, tint or outline can change.
    void nextTick_data()
    {
        QTest::addColumn<QList<LiveClockPolicy::ShownEvent>>("events");
        QTest::addColumn<QList<QDateTime>>("dues");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime at = kNow; // 11:00 in Berlin
        // With nothing to wait for, the clock still ticks after 60 seconds. The later rows give a
        // shorter wait when something changes sooner.
        QTest::newRow("nothing shown: a minute") << QList<LiveClockPolicy::ShownEvent>{} << QList<QDateTime>{} << at << at.addSecs(60);
        // The remaining minutes change when exactly 60 s are left, and 90.5 - 60 = 30.5 s from
        // now.
        QTest::newRow("start in 90.5 s: the minute step 30.5 s on")
            << QList<LiveClockPolicy::ShownEvent>{{at.addMSecs(90500), at.addSecs(3600)}} << QList<QDateTime>{} << at
            << at.addMSecs(30500);
        // Now lies exactly on a minute step. That step must not be returned again, or the clock
        // would not move on; the next one is 60 s away.
        QTest::newRow("start in exactly 120 s: 60 s on") << QList<LiveClockPolicy::ShownEvent>{{at.addSecs(120), at.addSecs(3600)}}
                                                         << QList<QDateTime>{} << at << at.addSecs(60);
        // No whole-minute step is left before the start, so the start itself is the next change.
        QTest::newRow("start in 2 s: the start") << QList<LiveClockPolicy::ShownEvent>{{at.addSecs(2), at.addSecs(3600)}}
                                                 << QList<QDateTime>{} << at << at.addSecs(2);
        // The start is 320.5 s away and counts as soon from 300 s on, which is 20.5 s from now.
        QTest::newRow("starts-soon edge") << QList<LiveClockPolicy::ShownEvent>{{at.addMSecs(300000 + 20000 + 500), at.addSecs(7200)}}
                                          << QList<QDateTime>{} << at << at.addMSecs(20500);
        // For an event already running, the end is what matters. The milliseconds are kept, not
        // rounded to a whole second.
        QTest::newRow("end of a running event") << QList<LiveClockPolicy::ShownEvent>{{at.addSecs(-600), at.addMSecs(15250)}}
                                                << QList<QDateTime>{} << at << at.addMSecs(15250);
        // A due time counts as soon from two hours before it: 7207 - 7200 = 7 s from now.
        QTest::newRow("due-soon edge") << QList<LiveClockPolicy::ShownEvent>{} << QList<QDateTime>{at.addMSecs(7200000 + 7000)} << at
                                       << at.addSecs(7);
        // 22:59:30 UTC is 23:59:30 in Berlin, so the local day changes in 30 s, ahead of the 60 s
        // fallback.
        QTest::newRow("local midnight") << QList<LiveClockPolicy::ShownEvent>{} << QList<QDateTime>{}
                                        << QDateTime(QDate(2026, 3, 11), QTime(22, 59, 30), QTimeZone::utc())
                                        << QDateTime(QDate(2026, 3, 11), QTime(23, 0), QTimeZone::utc());
        // Instants that have passed must not give a tick in the past or an immediate one; the
        // fallback applies.
        QTest::newRow("past instants ignored") << QList<LiveClockPolicy::ShownEvent>{{at.addSecs(-7200), at.addSecs(-3600)}}
                                               << QList<QDateTime>{at.addSecs(-10)} << at << at.addSecs(60);
    }
    void nextTick()
    {
        QFETCH(QList<LiveClockPolicy::ShownEvent>, events);
        QFETCH(QList<QDateTime>, dues);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, expected);
        // The zone is passed in, so the midnight row does not depend on the zone of the machine
        // running the test.
        QCOMPARE(LiveClockPolicy::nextTick(now, events, dues, QTimeZone("Europe/Berlin")), expected);
    }

    // The card's body, texts, button and identity per calendar state.
    void calendarCard_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("hasCurrent");
        QTest::addColumn<bool>("hasNext");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("inFlight");
        QTest::addColumn<int>("body");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<QString>("identity");
        // Enum values travel through the table as int, so Status and Body need no metatype
        // declaration. The test casts them back.
        const int clear = int(Body::ClearDay), permission = int(Body::Permission), events = int(Body::Events);
        QTest::newRow("unknown") << int(Status::unknown) << false << false << QString() << false << clear << "Your day is clear"
                                 << "Checking your calendar" << QString() << false << "unknown";
        QTest::newRow("not determined") << int(Status::notDetermined) << false << false << QString() << false << permission
                                        << "Connect Calendar"
                                        << "Show current and upcoming events in Live"
                                        << "Connect" << false
                                        << "not-determined";
        // While access is undecided, an error takes the place of the subtitle. The title, button
        // and identity stay as in the row without an error.
        QTest::newRow("connect error") << int(Status::notDetermined) << false << false << "No calendar files were found on this computer"
                                       << false << permission << "Connect Calendar"
                                       << "No calendar files were found on this computer"
                                       << "Connect" << false << "not-determined";
        // A running request changes the title and the button and disables the button, so a second
        // request cannot be started from the card. It also has its own identity.
        QTest::newRow("requesting") << int(Status::notDetermined) << false << false << QString() << true << permission
                                    << "Connecting Calendar"
                                    << "Show current and upcoming events in Live"
                                    << "Requesting" << true
                                    << "requesting";
        // Once access is denied the way out is Settings, so the subtitle keeps saying that and the
        // error is not shown.
        QTest::newRow("denied hides the error") << int(Status::denied) << false << false << "boom" << false << permission
                                                << "Calendar access is off"
                                                << "Allow Kalvor in Settings to show your events"
                                                << "Open Settings" << false << "denied";
        // A request in flight disables the button here too, but the texts and the identity stay
        // those of the denied state.
        QTest::newRow("denied while a request runs") << int(Status::denied) << false << false << QString() << true << permission
                                                     << "Calendar access is off"
                                                     << "Allow Kalvor in Settings to show your events"
                                                     << "Open Settings" << true << "denied";
        // With access granted and no events the error is likewise left out.
        QTest::newRow("clear day") << int(Status::authorized) << false << false << "boom" << false << clear << "Your day is clear"
                                   << "No more timed events on your calendar" << QString() << false << "empty";
        // The identity is built from the ids of the current and the next event, with none for a
        // missing one. It therefore changes when an event is replaced, not just when the body
        // changes.
        QTest::newRow("only next") << int(Status::authorized) << false << true << QString() << false << events << QString() << QString()
                                   << QString() << false << "events-none-b";
        QTest::newRow("only current") << int(Status::authorized) << true << false << QString() << false << events << QString()
                                      << QString() << QString() << false << "events-a-none";
        QTest::newRow("both") << int(Status::authorized) << true << true << QString() << false << events << QString() << QString()
                              << QString() << false << "events-a-b";
    }
    void calendarCard()
    {
        QFETCH(int, status);
        QFETCH(bool, hasCurrent);
        QFETCH(bool, hasNext);
        QFETCH(QString, error);
        QFETCH(bool, inFlight);
        CalendarLiveCardPresentation::Input input;
        input.status = Status(status);
        if (hasCurrent)
            input.current = makeEvent(QStringLiteral("a"), -10, 20);
        if (hasNext)
            input.next = makeEvent(QStringLiteral("b"), 30, 60);
        if (!error.isEmpty())
            input.errorMessage = error;
        input.isRequestInFlight = inFlight;
        const auto content = CalendarLiveCardPresentation::content(input);
        // QTEST compares with the named column of the current row, so the expected values need no
        // QFETCH of their own.
        QTEST(int(content.body), "body");
        QTEST(content.title, "title");
        QTEST(content.subtitle, "subtitle");
        QTEST(content.buttonTitle, "button");
        QTEST(content.isButtonDisabled, "disabled");
        QTEST(CalendarLiveCardPresentation::calendarStateIdentity(input), "identity");
    }

    void calendarHeights_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("spacious");
        QTest::addColumn<double>("interior");
        QTest::addColumn<double>("column");
        // Compact density takes 35 off the height, giving 76, and the column uses the whole
        // interior.
        QTest::newRow("compact 111") << 111.0 << false << 111.0 - 17 - 6 - 8 - 4 << 111.0 - 17 - 6 - 8 - 4;
        // Spacious density takes 43 off, leaving 157, and the column gives up another 6, leaving
        // 151.
        QTest::newRow("spacious 200") << 200.0 << true << 200.0 - 17 - 6 - 10 - 10 << 200.0 - 17 - 6 - 10 - 10 - 6;
        QTest::newRow("too small: zero, never negative") << 30.0 << true << 0.0 << 0.0;
        // The two heights are clamped separately: 45 - 43 leaves an interior of 2, and 2 - 6 would
        // put the column below zero.
        QTest::newRow("spacious 45: interior 2, column 0") << 45.0 << true << 2.0 << 0.0;
    }
    void calendarHeights()
    {
        QFETCH(double, height);
        QFETCH(bool, spacious);
        const auto density = spacious ? LiveSectionDensity::Spacious : LiveSectionDensity::Compact;
        QTEST(CalendarLiveCardPresentation::interiorContentHeight(height, density), "interior");
        QTEST(CalendarLiveCardPresentation::columnHeight(height, density), "column");
        // The flag picks the now or next prefix, so the two columns stay distinct even when both
        // are empty or show the same event.
        QCOMPARE(CalendarLiveCardPresentation::columnIdentity(std::nullopt, true), QStringLiteral("now-none"));
        QCOMPARE(CalendarLiveCardPresentation::columnIdentity(makeEvent(QStringLiteral("b"), 1, 2), false), QStringLiteral("next-b"));
    }

    void tiers_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("spacious");
        QTest::addColumn<int>("tier");
        QTest::addColumn<double>("minimum");
        // 132 belongs to Tall; the next row, a tenth below, shows that the boundary is inclusive.
        QTest::newRow("132 spacious: tall") << 132.0 << true << int(Tier::Tall) << 82.0;
        QTest::newRow("131.9 spacious: regular") << 131.9 << true << int(Tier::Regular) << 82.0;
        // The regular minimum is 82 but not more than the height at hand, so a tile given 60 does
        // not ask for more than it has.
        QTest::newRow("60 regular: minimum 60") << 60.0 << true << int(Tier::Regular) << 60.0;
        // Compact density keeps the Compact tier even at 200, far above the Tall boundary, and its
        // minimum is the full height.
        QTest::newRow("compact at 200") << 200.0 << false << int(Tier::Compact) << 200.0;
    }
    void tiers()
    {
        QFETCH(double, height);
        QFETCH(bool, spacious);
        const Tier tier = CalendarEventLayoutTier::tier(height, spacious ? LiveSectionDensity::Spacious : LiveSectionDensity::Compact);
        QTEST(int(tier), "tier");
        QTEST(CalendarEventLayoutTier::minimumHeight(tier, height), "minimum");
    }

    // A tile's values: accent, border, bar, highlights, help, accessibility and the URL rule.
    void columnValues_data()
    {
        QTest::addColumn<std::optional<CalendarLiveEvent>>("shown");
        QTest::addColumn<bool>("isCurrentRole");
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("barOpacity");
        QTest::addColumn<bool>("currentHighlight");
        QTest::addColumn<bool>("startsSoon");
        const QUrl zoom(QStringLiteral("https://example.zoom.us/j/1"));
        // With no event the label falls back to the role's name and the accent bar is invisible.
        QTest::newRow("no event") << std::optional<CalendarLiveEvent>() << true << QUrl() << QString() << "Now" << 0.0 << false << false;
        // An accepted link turns the tile into a button, and the provider's name goes into both
        // the help text and the accessibility label.
        QTest::newRow("current with Zoom") << std::optional(makeEvent(QStringLiteral("a"), -5, 25, zoom, QStringLiteral("Zoom"))) << true
                                           << zoom << "Open Zoom"
                                           << "Open Zoom" << 0.95 << true << false;
        QTest::newRow("link without provider") << std::optional(makeEvent(QStringLiteral("a"), -5, 25, zoom)) << true << zoom
                                               << "Open meeting"
                                               << "Open meeting" << 0.95 << true << false;
        // Five minutes away still counts as starting soon, and the bar's opacity rises to 0.88.
        // Without a link the label is the title, which makeEvent gives regardless of id.
        QTest::newRow("next at the starts-soon edge") << std::optional(makeEvent(QStringLiteral("b"), 5, 25)) << false << QUrl() << QString()
                                                      << makeEvent(QString(), 0, 0).title << 0.88 << false << true;
        // One minute past that edge the highlight is gone and the bar falls back to 0.72.
        QTest::newRow("next later") << std::optional(makeEvent(QStringLiteral("b"), 6, 25)) << false << QUrl() << QString()
                                    << makeEvent(QString(), 0, 0).title << 0.72 << false << false;
        // A link with a refused scheme is dropped entirely: no URL, no help text and no button,
        // even though a provider is set. The label goes back to the title.
        QTest::newRow("refused file: link") << std::optional(makeEvent(QStringLiteral("a"), -5, 25, QUrl(QStringLiteral("file:///etc/passwd")),
                                                                       QStringLiteral("Meeting")))
                                            << true << QUrl() << QString() << makeEvent(QString(), 0, 0).title << 0.95 << true << false;
        QTest::newRow("refused javascript:") << std::optional(makeEvent(QStringLiteral("a"), -5, 25, QUrl(QStringLiteral("javascript:alert(1)"))))
                                             << true << QUrl() << QString() << makeEvent(QString(), 0, 0).title << 0.95 << true << false;
    }
    void columnValues()
    {
        QFETCH(std::optional<CalendarLiveEvent>, shown);
        QFETCH(bool, isCurrentRole);
        QFETCH(QUrl, url);
        const auto role = isCurrentRole ? CalendarLiveEventRole::current : CalendarLiveEventRole::next;
        // The moment is passed in rather than read from the system clock, so the highlights depend
        // on the row alone.
        const auto v = CalendarEventColumnValues::make(shown, role, kNow, berlin());
        QCOMPARE(v.meetingURL, url);
        // Compares with the expected link, not the event's own, so a refused link must also leave
        // the tile unclickable.
        QCOMPARE(v.isButton, !url.isEmpty());
        QTEST(v.meetingHelpText, "help");
        QTEST(v.accessibilityLabel, "label");
        QTEST(v.accentBarOpacity, "barOpacity");
        QTEST(v.isCurrentHighlight, "currentHighlight");
        QTEST(v.startsSoonHighlight, "startsSoon");
        // The width follows the role alone: the row without an event also gets the 4-point bar of
        // the current role.
        QCOMPARE(v.accentBarWidth, isCurrentRole ? 4.0 : 3.0);
        if (shown)
            QCOMPARE(v.title, shown->title); // shown literally, never as markup
    }

    void accents()
    {
        const auto neutral = CalendarLiveAccent::columnAccent(std::nullopt);
        // QColor stores its channels as 16-bit integers, so an opacity may come back slightly
        // rounded; hence a tolerance instead of equality.
        QVERIFY(qAbs(neutral.alphaF() - 0.42f) < 0.005f);
        QVERIFY(qAbs(CalendarLiveAccent::columnBorder(std::nullopt, false, CalendarLiveEventRole::current).alphaF() - 0.12f) < 0.005f);
        // Without an event the flag lifts the border's opacity from 0.12 to 0.1416, a factor of
        // 1.18.
        QVERIFY(qAbs(CalendarLiveAccent::columnBorder(std::nullopt, true, CalendarLiveEventRole::current).alphaF() - 0.1416f) < 0.005f);
        const auto colored = makeEvent(QStringLiteral("a"), 0, 1, std::nullopt, std::nullopt, CalendarEventColor(1, 0, 0, 1));
        // An event's own colour is used as it is, with its own opacity rather than the neutral
        // 0.42.
        QCOMPARE(CalendarLiveAccent::columnAccent(colored), QColor::fromRgbF(1, 0, 0, 1));
        QVERIFY(qAbs(CalendarLiveAccent::columnBorder(colored, false, CalendarLiveEventRole::next).alphaF() - 0.2f) < 0.005f);
        QVERIFY(qAbs(CalendarLiveAccent::columnBorder(colored, false, CalendarLiveEventRole::current).alphaF() - 0.32f) < 0.005f);
        // With a coloured event the flag takes the next role's border from 0.2 to 0.42, above the
        // 0.32 of an unflagged current event.
        QVERIFY(qAbs(CalendarLiveAccent::columnBorder(colored, true, CalendarLiveEventRole::next).alphaF() - 0.42f) < 0.005f);
    }

    // The outline follows the wall clock from the reference date; the segment wraps in two pieces.
    void motionBorder()
    {
        QCOMPARE(CalendarEventMotionBorderValues::elapsed(QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc())), 0.0);
        // One lap takes 7.2 s, so 3.6 s is half way round.
        QCOMPARE(CalendarEventMotionBorderValues::phase(3.6), 0.5);
        // Whole laps drop out: after 1000 of them, 1.8 s is left, and 1.8 / 7.2 = 0.25.
        QCOMPARE(CalendarEventMotionBorderValues::phase(7.2 * 1000 + 1.8), 0.25);
        // The segment covers 0.26 of the outline. From 0.74 it ends exactly at 1 and stays in one
        // piece; from 0.75 it overshoots by 0.01, which becomes a second piece at the path's
        // start.
        QCOMPARE(CalendarEventMotionBorderValues::segmentPieces(0.74).size(), 1);
        const auto wrapped = CalendarEventMotionBorderValues::segmentPieces(0.75);
        QCOMPARE(wrapped.size(), 2);
        QCOMPARE(wrapped.at(0), qMakePair(0.75, 1.0));
        QVERIFY(qAbs(wrapped.at(1).second - 0.01) < 1e-9);
        QCOMPARE(wrapped.at(1).first, 0.0);
        using Stroke = CalendarEventMotionBorderValues::Stroke;
        const QList<Stroke> trough = CalendarEventMotionBorderValues::startingSoonLayers(0);
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        QCOMPARE(trough, (QList<Stroke>{{0.42, 1.7, 0}, {0.16, 6.7, 4}, {0.12, 0.7, 0}}));
        const QList<Stroke> crest = CalendarEventMotionBorderValues::startingSoonLayers(1);
        // At full pulse the opacities rise from 0.42, 0.16 and 0.12 to 0.64, 0.34 and 0.20. They
        // are computed sums, so they are compared with a small tolerance.
        QVERIFY(qAbs(crest.at(0).opacity - 0.64) < 1e-9 && qAbs(crest.at(1).opacity - 0.34) < 1e-9 && qAbs(crest.at(2).opacity - 0.2) < 1e-9);
        QCOMPARE(crest.at(1).blurRadius, 7.0);
        QVERIFY(qAbs(CalendarEventMotionBorderValues::pulse(0) - 0.5) < 1e-9);
    }

    // The moving segment's polyline: 0.26 of the inset rounded rectangle's length from the phase,
    // every point on that outline, straight from the top edge's left end clockwise, across the
    // path's start when it passes the end, and nothing for a tile with no room inside the inset.
    void motionSegmentPolyline_data()
    {
        QTest::addColumn<double>("phase");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("radius");
        // A point the polyline passes through.
        QTest::addColumn<QPointF>("through");
        // The radius inside the inset is 12 - 1.2 = 10.8, so the top edge's straight part begins
        // at x = 1.2 + 10.8 = 12. That point is the path's start.
        QTest::newRow("from the path's start") << 0.0 << QSizeF(200, 100) << 12.0 << QPointF(12, 1.2);
        // The outline is about 571.9 long, so the segment runs from 114.4 to 263.1. The top right
        // corner spans 176 to 193 along the path and ends at this point.
        QTest::newRow("over a corner") << 0.2 << QSizeF(200, 100) << 12.0 << QPointF(198.8, 12);
        // From 0.9 the segment runs to 1.16, so it has to pass the path's start on the way.
        QTest::newRow("across the path's start") << 0.9 << QSizeF(200, 100) << 12.0 << QPointF(12, 1.2);
        // With no radius the outline is 117.6 by 57.6. Half of its length is one long and one
        // short side, which puts the segment's beginning exactly on the bottom right corner.
        QTest::newRow("square corners") << 0.5 << QSizeF(120, 60) << 0.0 << QPointF(118.8, 58.8);
        // 40 - 1.2 is more than the shape allows, so the radius is capped at half the inner
        // height: 21.6 / 2 = 10.8.
        QTest::newRow("a pill, the radius capped") << 0.8 << QSizeF(80, 24) << 40.0 << QPointF(12, 1.2);
    }
    void motionSegmentPolyline()
    {
        QFETCH(double, phase);
        QFETCH(QSizeF, size);
        QFETCH(double, radius);
        QFETCH(QPointF, through);
        constexpr double inset = 1.2;
        const QList<QPointF> points = CalendarEventMotionBorderValues::segmentPolyline(size, radius, inset, phase);
        QVERIFY(points.size() >= 2);
        const double w = size.width() - 2 * inset, h = size.height() - 2 * inset;
        // Computes the expected radius independently of the tested code: reduced by the inset, not
        // below zero, and at most half the shorter side.
        const double r = std::clamp(radius - inset, 0.0, std::min(w, h) / 2);
        // Four straight sides without their corners, plus the four quarter arcs, which together
        // make one full circle.
        const double perimeter = 2 * (w - 2 * r) + 2 * (h - 2 * r) + 2 * M_PI * r;
        // Each point lies on the inset rounded rectangle.
        const auto distanceToOutline = [&](const QPointF& p) {
            // The point clamped to the rectangle of arc centres. For a point in a corner region
            // this is the centre of that corner's arc.
            const double cx = std::clamp(p.x(), inset + r, inset + w - r), cy = std::clamp(p.y(), inset + r, inset + h - r);
            const bool inCorner = (p.x() < inset + r || p.x() > inset + w - r) && (p.y() < inset + r || p.y() > inset + h - r);
            // In a corner the distance to the outline is how far the point's distance from the arc
            // centre differs from the radius. Elsewhere the nearest of the four sides counts.
            if (inCorner)
                return std::abs(std::hypot(p.x() - cx, p.y() - cy) - r);
            return std::min({std::abs(p.x() - inset), std::abs(p.x() - inset - w), std::abs(p.y() - inset), std::abs(p.y() - inset - h)});
        };
        double length = 0;
        for (qsizetype i = 0; i < points.size(); ++i) {
            QVERIFY2(distanceToOutline(points.at(i)) < 1e-6, qPrintable(QStringLiteral("point %1 off the outline").arg(i)));
            if (i > 0)
                length += std::hypot(points.at(i).x() - points.at(i - 1).x(), points.at(i).y() - points.at(i - 1).y());
        }
        // Chords cut the corners by under a percent at 10-degree steps.
        QVERIFY2(std::abs(length - 0.26 * perimeter) < 0.01 * perimeter, qPrintable(QString::number(length / perimeter)));
        // The tight tolerance asks for a vertex at this position; a chord passing nearby is not
        // enough.
        QVERIFY(std::any_of(points.begin(), points.end(),
                            [&](const QPointF& p) { return std::hypot(p.x() - through.x(), p.y() - through.y()) < 1e-6; }));
        // The same phase one lap later gives the same polyline.
        QCOMPARE(CalendarEventMotionBorderValues::segmentPolyline(size, radius, inset, phase + 1), points);
    }
    void motionSegmentPolylineWithoutRoom()
    {
        // An inset of 1.2 on both sides takes 2.4 from a width of 2, so no outline remains.
        QVERIFY(CalendarEventMotionBorderValues::segmentPolyline(QSizeF(2, 40), 12, 1.2, 0.3).isEmpty());
        QVERIFY(CalendarEventMotionBorderValues::segmentPolyline(QSizeF(0, 0), 12, 1.2, 0).isEmpty());
        QVERIFY(CalendarEventMotionBorderValues::segmentPolyline(QSizeF(100, 40), 12, 1.2, qQNaN()).isEmpty());
        // An unusable radius does not make the outline disappear, unlike an unusable phase, which
        // gives no position to draw from.
        QVERIFY(!CalendarEventMotionBorderValues::segmentPolyline(QSizeF(100, 40), qQNaN(), 1.2, 0.5).isEmpty());
    }

    // The cover's glow at the trough and the crest of its pulse, in both layouts.
    void artworkGlow_data()
    {
        QTest::addColumn<double>("pulse");
        QTest::addColumn<bool>("compact");
        // a, b, c, d, e, f, g, wide inset, middle inset, rim line
        QTest::addColumn<QList<double>>("expected");
        QTest::newRow("regular trough") << 0.0 << false << QList<double>{0.46, 6.5, 4, 1, 4.8, 2.8, 1, 0.65, 0.35, 0.85};
        // From trough to crest the three blurs grow by a factor of 1.18, for example 4.8 to 5.664,
        // while both insets stay put. The compact layout uses the same factor on smaller values.
        QTest::newRow("regular crest") << 1.0 << false << QList<double>{0.80, 8.5, 5.2, 1.22, 5.664, 3.304, 1.18, 0.65, 0.35, 1.2};
        QTest::newRow("compact trough") << 0.0 << true << QList<double>{0.46, 5, 3, 1, 3.6, 2.0, 0.75, 0.45, 0.25, 0.85};
        QTest::newRow("compact crest") << 1.0 << true << QList<double>{0.80, 7, 4.2, 1.22, 4.248, 2.36, 0.885, 0.45, 0.25, 1.2};
        // The pulse is clamped to its range first, so 7 gives exactly the crest's values.
        QTest::newRow("above the range is the crest") << 7.0 << false << QList<double>{0.80, 8.5, 5.2, 1.22, 5.664, 3.304, 1.18, 0.65, 0.35, 1.2};
        QTest::newRow("NaN is the trough") << qQNaN() << true << QList<double>{0.46, 5, 3, 1, 3.6, 2.0, 0.75, 0.45, 0.25, 0.85};
    }
    void artworkGlow()
    {
        QFETCH(double, pulse);
        QFETCH(bool, compact);
        QFETCH(QList<double>, expected);
        const ArtworkPlaybackGlowValues::Parameters v = ArtworkPlaybackGlowValues::parameters(pulse, compact);
        // The order must match the list in the expected column, because the loop below compares by
        // index.
        const QList<double> got{v.intensity, v.outerGlowRadius, v.accentGlowRadius, v.widthFactor, v.wideBandBlur,
                                v.middleBandBlur, v.rimBlur, v.wideBandInset, v.middleBandInset, v.rimLineWidth};
        for (int i = 0; i < got.size(); ++i)
            QVERIFY2(qAbs(got.at(i) - expected.at(i)) < 1e-9, qPrintable(QStringLiteral("value %1: %2").arg(i).arg(got.at(i))));

        // The strokes: always the same number, back to front, the rim line last and unblurred.
        using Stroke = ArtworkPlaybackGlowValues::Stroke;
        using Colour = ArtworkPlaybackGlowValues::Colour;
        const QList<Stroke> strokes = ArtworkPlaybackGlowValues::strokes(pulse, compact);
        QCOMPARE(strokes.size(), ArtworkPlaybackGlowValues::strokeCount);
        const double a = v.intensity;
        // Drawn last, the white line lies on top. It has no inset and takes 0.16 of the layer's
        // intensity.
        QCOMPARE(strokes.last(), (Stroke{Colour::White, 0, v.rimLineWidth, 0.16 * a}));
        // The bright rim: its core at half the layer's light, the widest copy spread by the blur.
        QCOMPARE(strokes.at(12).colour, Colour::Glow);
        // At the regular trough this is 2.8 * 1 + 2 * 1 = 4.8: the band's own width plus the blur
        // on both sides.
        QVERIFY(qAbs(strokes.at(12).lineWidth - (2.8 * v.widthFactor + 2 * v.rimBlur)) < 1e-9);
        // At the regular trough the intensity is 0.46, so the expected opacity is 0.42 * 0.46 *
        // 0.5 = 0.0966.
        QVERIFY(qAbs(strokes.at(14).opacity - 0.42 * a * 0.5) < 1e-9);
        // The wide accent band sits at its inset.
        QCOMPARE(strokes.at(6).colour, Colour::Accent);
        QCOMPARE(strokes.at(6).inset, v.wideBandInset);
        // A halo has no core line of its own.
        QCOMPARE(strokes.at(2).lineWidth, 0.0);
        QVERIFY(strokes.at(0).lineWidth > 0 && strokes.at(0).opacity > 0);
    }

    void artworkGlowPulse()
    {
        // The reference date itself is the mid-point; a quarter cycle later the crest.
        const QDateTime reference = QDateTime::fromSecsSinceEpoch(ArtworkPlaybackGlowValues::referenceDateUnixSeconds, Qt::UTC);
        QVERIFY(qAbs(ArtworkPlaybackGlowValues::pulse(reference) - 0.5) < 1e-9);
        // A quarter of the sine's period, rounded to whole milliseconds because QDateTime holds no
        // finer time. The sine is flat at its crest, so the rounding stays within the 1e-6 allowed
        // below.
        const qint64 quarterMs = qRound64(std::numbers::pi / 2 / ArtworkPlaybackGlowValues::pulseRate * 1000);
        QVERIFY(qAbs(ArtworkPlaybackGlowValues::pulse(reference.addMSecs(quarterMs)) - 1.0) < 1e-6);
        // Infinite seconds and an invalid date name no moment. Both give the mid-point, so the
        // glow keeps an ordinary look instead of passing NaN on.
        QVERIFY(qAbs(ArtworkPlaybackGlowValues::pulse(qInf()) - 0.5) < 1e-9);
        QCOMPARE(ArtworkPlaybackGlowValues::pulse(QDateTime()), 0.5);
    }

    void artworkGlowTextureWeights_data()
    {
        QTest::addColumn<double>("pulse");
        QTest::addColumn<double>("weight");
        QTest::newRow("trough") << 0.0 << 0.0;
        QTest::newRow("crest") << 1.0 << 1.0;
        QTest::newRow("mid-point") << 0.5 << 0.5;
        // Weights move in eighths: 0.58 * 8 = 4.64 rounds to 5, giving 5/8.
        QTest::newRow("rounds to the nearest step") << 0.58 << 5.0 / 8;
        // A third of an eighth above the mid-point is 4.33 steps, which rounds back to 4.
        QTest::newRow("a third of a step is the same step") << 0.5 + 1.0 / 24 << 0.5;
        QTest::newRow("below the range") << -3.0 << 0.0;
        QTest::newRow("above the range") << 9.0 << 1.0;
        QTest::newRow("NaN") << qQNaN() << 0.0;
        // Infinity goes to the trough like NaN, although a large finite pulse is clamped to the
        // crest.
        QTest::newRow("infinity") << qInf() << 0.0;
    }
    void artworkGlowTextureWeights()
    {
        QFETCH(double, pulse);
        QFETCH(double, weight);
        QVERIFY(qAbs(ArtworkPlaybackGlowTexture::crestWeight(pulse) - weight) < 1e-12);
    }

    void artworkGlowNextStep_data()
    {
        using Values = ArtworkPlaybackGlowValues;
        // Seconds since the reference date, the same scale that the pulse uses.
        QTest::addColumn<double>("seconds");
        // The range begins just after the computed edge and allows 4 ms more. A tick before the
        // edge would find the old weight and redraw nothing new.
        QTest::addColumn<int>("earliestMs");
        QTest::addColumn<int>("latestMs");
        // The mid-point, rising: the weight leaves 4/8 when the pulse passes 4.5/8, at
        // asin(0.125) / 2.8 s = 44.8 ms.
        QTest::newRow("mid-point, rising") << 0.0 << 45 << 49;
        // The trough holds 0 until the pulse passes 1/16: acos(0.875) / 2.8 s = 180.5 ms later.
        QTest::newRow("trough") << 1.5 * std::numbers::pi / Values::pulseRate << 181 << 185;
        // Just before a step's edge the next tick still waits the tick interval.
        QTest::newRow("just before an edge") << 0.044 << Values::tickIntervalMs << Values::tickIntervalMs;
        // With no usable time there is no edge to compute, so the answer falls back to the plain
        // tick interval.
        QTest::newRow("NaN") << qQNaN() << Values::tickIntervalMs << Values::tickIntervalMs;
        QTest::newRow("infinity") << qInf() << Values::tickIntervalMs << Values::tickIntervalMs;
    }
    void artworkGlowNextStep()
    {
        QFETCH(double, seconds);
        QFETCH(int, earliestMs);
        QFETCH(int, latestMs);
        const int ms = ArtworkPlaybackGlowTexture::msUntilNextStep(seconds);
        QVERIFY2(ms >= earliestMs && ms <= latestMs, qPrintable(QString::number(ms)));
    }

    void artworkGlowTicksOnlyOnSteps()
    {
        // Following the ticks over a cycle of the pulse: each lands on a new weight, none comes
        // sooner than the tick interval, and a cycle takes two passes over the steps.
        using Texture = ArtworkPlaybackGlowTexture;
        using Values = ArtworkPlaybackGlowValues;
        // The length of one pulse in seconds: once up and once down.
        const double cycle = 2 * std::numbers::pi / Values::pulseRate;
        // At this size a double still resolves about a ten-millionth of a second, well below the
        // milliseconds being tested.
        const double start = 8.1e8 + 0.3; // a moment of this century
        int ticks = 0;
        // The next tick starts from where the last one landed, the way a timer that rearms itself
        // would run.
        for (double t = start; t < start + cycle; ++ticks) {
            const int ms = Texture::msUntilNextStep(t);
            QVERIFY(ms >= Values::tickIntervalMs);
            const double next = t + ms / 1000.0;
            QVERIFY(Texture::crestWeight(Values::pulse(next)) != Texture::crestWeight(Values::pulse(t)));
            // Four milliseconds before the tick the old weight must still hold, so the tick is not
            // late. Waits close to the minimum are left out, because there the interval and not
            // the edge may have set the time.
            if (ms - 4 >= Values::tickIntervalMs)
                QCOMPARE(Texture::crestWeight(Values::pulse(next - 0.004)), Texture::crestWeight(Values::pulse(t)));
            t = next;
        }
        // The weight climbs through the steps and comes back down once per cycle. One tick either
        // way allows for where the start falls between two edges.
        QVERIFY2(ticks >= 2 * Texture::blendLevels - 1 && ticks <= 2 * Texture::blendLevels + 1, qPrintable(QString::number(ticks)));
    }

    void slowMotionStepsShareTheGlowsFrames()
    {
        // Over a cycle of the pulse, another motion's step due at every 10 ms moves onto one of the
        // glow's own steps whenever one lies within the tolerance (the nearest such), and otherwise
        // stays when it was due.
        using Texture = ArtworkPlaybackGlowTexture;
        const double start = 8.1e8 + 0.3;
        std::vector<int> glowSteps; // ms after start
        // Collects the glow's ticks until 3200 ms, beyond the last window checked, which ends at
        // 3000 + 90 ms.
        for (int at = 0; at < 3200;)
            glowSteps.push_back(at += Texture::msUntilNextStep(start + at / 1000.0));
        constexpr int tolerance = 90;
        int moved = 0;
        for (int due = 100; due <= 3000; due += 10) {
            const int shared = Texture::msUntilSharedStep(start, due, tolerance);
            // Works out the expected answer by plain search; -1 means that no glow step lies in
            // the window.
            int nearest = -1;
            for (const int step : glowSteps) {
                // The window includes both ends, and the earliest step inside it is kept. For a
                // due time of 150, steps at 70 and 160 would give 70.
                if (std::abs(step - due) <= tolerance && (nearest < 0 || step < nearest))
                    nearest = step;
            }
            // Without a glow step in the window the due time must come back unchanged.
            QCOMPARE(shared, nearest < 0 ? due : nearest);
            moved += shared != due;
        }
        // The glow steps at least every 89 ms where the pulse moves fastest and waits up to 0.36 s
        // at its ends, so most but not all steps find a glow step beside them.
        QVERIFY2(moved > 200 && moved < 291, qPrintable(QString::number(moved)));
        // Inputs that name no moment or no window: the due time, and never under 1 ms.
        QCOMPARE(Texture::msUntilSharedStep(std::nan(""), 250, tolerance), 250);
        QCOMPARE(Texture::msUntilSharedStep(std::numeric_limits<double>::infinity(), 250, tolerance), 250);
        // A tolerance of zero switches the sharing off.
        QCOMPARE(Texture::msUntilSharedStep(start, 250, 0), 250);
        // A due time that is zero or already past becomes 1 ms, so a timer set from it does not
        // fire in a tight loop.
        QCOMPARE(Texture::msUntilSharedStep(start, -5, tolerance), 1);
        QCOMPARE(Texture::msUntilSharedStep(start, 0, tolerance), 1);
    }

    void artworkGlowTextureBake()
    {
        using Texture = ArtworkPlaybackGlowTexture;
        const double extent = Texture::outsideExtent(false);
        // The crest's wide accent band (23.5 points wide, 0.65 in) reaches 11.1 points out: whole
        // points, 12.
        QCOMPARE(extent, 12.0);
        // The compact layout's bands are narrower, so its image needs a smaller margin around the
        // cover.
        QVERIFY(Texture::outsideExtent(true) < extent);
        const int e = int(extent);

        // A 64-point cover at ratio 2 with radius 12 in the regular layout, two colours, and the
        // pulse last, starting at the trough.
        Texture::Key key{QSizeF(64, 64), 2, 12, false, qRgb(0, 200, 255), qRgb(255, 40, 120), 0};
        const QImage trough = Texture::bake(key);
        // The margin lies on both sides: 64 + 2 * 12 = 88 points, or 176 pixels at ratio 2.
        QCOMPARE(trough.size(), QSize(2 * (64 + 2 * e), 2 * (64 + 2 * e)));
        QCOMPARE(trough.devicePixelRatio(), 2.0);
        key.pulse = 1;
        const QImage crest = Texture::bake(key);
        // Light on the outline's straight edge, none in the cover's middle or at the corner.
        const QPoint edge(2 * (e + 32), 2 * e);
        QVERIFY(qAlpha(trough.pixel(edge)) > 0);
        // A stronger pulse must show as more light at the same pixel, not just as a wider glow.
        QVERIFY(qAlpha(crest.pixel(edge)) > qAlpha(trough.pixel(edge)));
        // Pixel 88, 88 is the centre of the cover; the glow must leave the artwork itself clear.
        QCOMPARE(qAlpha(crest.pixel(2 * (e + 32), 2 * (e + 32))), 0);
        QCOMPARE(qAlpha(crest.pixel(0, 0)), 0);
        // Ten and a half points out only the crest's light reaches.
        const QPoint outside(2 * (e + 32), 2 * (e - 11));
        // The chosen row is 2 * (12 - 11) = 2 pixels from the image's top, still inside the
        // margin.
        QCOMPARE(qAlpha(trough.pixel(outside)), 0);
        QVERIFY(qAlpha(crest.pixel(outside)) > 0);

        // Outlines that cannot be painted give no image.
        for (const QSizeF size : {QSizeF(0, 64), QSizeF(-4, 4), QSizeF(qQNaN(), 10), QSizeF(qInf(), 10), QSizeF(5000, 5000)})
            QVERIFY(Texture::bake(Texture::Key{size, 1, 12, false, 0, 0, 1}).isNull());
        // An unusable pixel ratio is refused like an unusable size.
        QVERIFY(Texture::bake(Texture::Key{QSizeF(64, 64), qQNaN(), 12, false, 0, 0, 1}).isNull());

        // The cache paints a key once.
        key.size = QSizeF(61, 61);
        // The counter runs on across bakes, so the checks compare differences rather than absolute
        // values.
        const int before = Texture::bakeCount();
        const QImage first = Texture::cached(key);
        QCOMPARE(Texture::bakeCount(), before + 1);
        QCOMPARE(Texture::cached(key), first);
        QCOMPARE(Texture::bakeCount(), before + 1);
    }

    void tasksMetrics()
    {
        QCOMPARE(UpcomingTasksLiveMetrics::requiredHeight(0, LiveTasksLayoutMode::Standard), 38.0);
        QCOMPARE(UpcomingTasksLiveMetrics::requiredHeight(0, LiveTasksLayoutMode::Expanded), 73.0);
        // Two tasks add 44 + 3 to the empty card's 38, giving 85.
        QCOMPARE(UpcomingTasksLiveMetrics::requiredHeight(2, LiveTasksLayoutMode::Standard), 38.0 + 44 + 3);
        // A negative count is treated as no tasks and cannot shrink the card below its empty
        // height.
        QCOMPARE(UpcomingTasksLiveMetrics::requiredHeight(-3, LiveTasksLayoutMode::Standard), 38.0);
        // The tight layout ends at 61, which itself is no longer tight. The icon size below
        // switches from 24 to 38 at the same height, so the two must change together.
        QVERIFY(UpcomingTasksLiveMetrics::usesTightEmptyDensity(60.5));
        QVERIFY(!UpcomingTasksLiveMetrics::usesTightEmptyDensity(61));
        QCOMPARE(UpcomingTasksLiveMetrics::emptyIconSize(60.5), 24.0);
        QCOMPARE(UpcomingTasksLiveMetrics::emptyIconSize(61), 38.0);
    }
};

// Runs under a QCoreApplication. That is enough here because the glow is painted on QImage, which
// needs no display.
QTEST_GUILESS_MAIN(LivePoliciesTest)
#include "tst_livepolicies.moc"
