/*
 * Checks what TaskPillPresentation takes from a task for the reminder and success pills. The
 * moment, zone and locale are passed in explicitly, so results depend neither on the machine's
 * clock nor on its settings. Reminder cases run from a data table of offsets in seconds.
 */
#include "app/TaskPillPresentation.h"
#include "features/tasks/QuickTaskCalendar.h"

#include <QtTest>

namespace {
// Due dates are offsets from this instant and reminder() gets the same value, so label, overdue
// flag and urgency are judged at one moment.
const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

QuickTask task(const QString& title, std::optional<QDateTime> due)
{
    QuickTask t;
    // A fresh id for each task, so an equal taskID shows that the pill carries this very task.
    t.id = QUuid::createUuid();
    t.title = title;
    t.createdAt = now.addDays(-1);
    t.dueDate = due;
    return t;
}
} // namespace

// A task as the island's compact pills show it.
class TaskPillPresentationTest : public QObject {
    Q_OBJECT
private slots:
    void reminderTakesLabelOverdueAndUrgencyAtOneMoment_data()
    {
        QTest::addColumn<qint64>("dueInSeconds");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("overdue");
        QTest::addColumn<QuickTaskUrgency>("urgency");
        // An offset of -60 makes the task due at 11:59 against noon, so it is late; 600 makes it
        // due at 12:10, hence "in 10m".
        QTest::newRow("a minute late") << qint64(-60) << QStringLiteral("Overdue") << true << QuickTaskUrgency::Overdue;
        QTest::newRow("due in ten minutes") << qint64(600) << QStringLiteral("in 10m") << false
                                            << QuickTaskUrgency::DueSoon;
    }
    void reminderTakesLabelOverdueAndUrgencyAtOneMoment()
    {
        QFETCH(qint64, dueInSeconds);
        QFETCH(QString, label);
        QFETCH(bool, overdue);
        QFETCH(QuickTaskUrgency, urgency);
        const QuickTask due = task(QStringLiteral("Call the dentist"), now.addSecs(dueInSeconds));
        const QuickTaskReminderPresentation pill =
            TaskPillPresentation::reminder(due, now, QuickTaskCalendar::make("UTC", "en_GB"));
        QCOMPARE(pill.taskID, due.id);
        QCOMPARE(pill.title, due.title);
        QCOMPARE(pill.dueLabel, label);
        QCOMPARE(pill.isOverdue, overdue);
        QCOMPARE(pill.urgency, urgency);
    }

    void successCarriesTheTaskAndItsTitle()
    {
        const QuickTask created = task(QStringLiteral("Buy milk"), std::nullopt);
        const QuickTaskSuccessPresentation pill = TaskPillPresentation::success(created);
        QCOMPARE(pill.taskID, created.id);
        QCOMPARE(pill.title, QStringLiteral("Buy milk"));
    }
};

QTEST_GUILESS_MAIN(TaskPillPresentationTest)
#include "tst_taskpillpresentation.moc"
