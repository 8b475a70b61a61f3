/*
 * Checks the assignment helpers behind property setters: the field takes the new value, and the
 * signal fires if the two compared unequal. A small QObject supplies a field and a signal to spy
 * on, and a table drives two assignments in a row on a fresh object.
 */
#include "utilities/PropertyAssign.h"

#include <QSignalSpy>
#include <QtTest>
#include <cmath>

namespace {
class Observable : public QObject {
    Q_OBJECT
public:
    double value = 0;
    void setValue(double v) { assignProperty(this, value, v, &Observable::valueChanged); }
signals:
    void valueChanged();
};
} // namespace

// The one setter rule: observers hear only of real changes.
class PropertyAssignTest : public QObject {
    Q_OBJECT
private slots:
    void notifiesOnlyRealChanges_data()
    {
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("second");
        QTest::addColumn<int>("notifications");
        // The field starts at 0, so the first 2.0 is a change and the second is not.
        QTest::newRow("same value twice") << 2.0 << 2.0 << 1;
        QTest::newRow("two values") << 2.0 << 3.0 << 2;
        QTest::newRow("the initial value") << 0.0 << 0.0 << 0;
        QTest::newRow("NaN always changes") << std::nan("") << std::nan("") << 2;
    }
    void notifiesOnlyRealChanges()
    {
        QFETCH(double, first);
        QFETCH(double, second);
        QFETCH(int, notifications);
        Observable o;
        QSignalSpy spy(&o, &Observable::valueChanged);
        o.setValue(first);
        o.setValue(second);
        QCOMPARE(spy.count(), notifications);
    }

    void assignIfChangedReportsTheChange()
    {
        QString text = QStringLiteral("a");
        QVERIFY(!assignIfChanged(text, QStringLiteral("a")));
        QVERIFY(assignIfChanged(text, QStringLiteral("b")));
        QCOMPARE(text, QStringLiteral("b"));
    }
};

// The .moc include below holds the meta-object code of the Q_OBJECT classes in this .cpp; without
// it the link fails.
QTEST_GUILESS_MAIN(PropertyAssignTest)
#include "tst_propertyassign.moc"
