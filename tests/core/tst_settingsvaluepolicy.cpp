/*
 * Checks the functions that turn a raw number from the settings into a usable one. Each takes the
 * value, a default, a lowest and a highest bound, and tables feed in ordinary, negative, huge and
 * non-finite input. They differ on finite input out of range: durations, lengths and whole numbers
 * go to the nearer bound, while sizes go to the default.
 */
#include "core/SettingsValuePolicy.h"

#include <QtTest>
#include <cmath>
#include <limits>

// Hand-edited settings must never reach a timer or a frame unclamped.
class SettingsValuePolicyTest : public QObject {
    Q_OBJECT
private slots:
    void durationsAndLengthsAreFiniteAndBounded_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("in range") << 0.08 << 0.08;
        // NaN and both infinities take the default 0.2. Finite values are moved to a bound
        // instead: -5 gives 0 and 1e300 gives 10.
        QTest::newRow("nan") << std::nan("") << 0.2;
        QTest::newRow("+inf") << inf << 0.2;
        QTest::newRow("-inf") << -inf << 0.2;
        QTest::newRow("negative") << -5.0 << 0.0;
        QTest::newRow("huge") << 1e300 << 10.0;
    }
    void durationsAndLengthsAreFiniteAndBounded()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(SettingsValuePolicy::duration(value, 0.2, 0.0, 10.0), expected);
        QCOMPARE(SettingsValuePolicy::length(value, 0.2, 0.0, 10.0), expected);
    }

    // A size out of its range is broken, not a wish for the largest one: it takes the default.
    void absurdSizesTakeTheDefault_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("in range") << 640.0 << 640.0;
        // The upper bound itself is still allowed.
        QTest::newRow("at the bounds") << 8192.0 << 8192.0;
        QTest::newRow("largest double") << 1e308 << 580.0;
        QTest::newRow("nan") << std::nan("") << 580.0;
        QTest::newRow("negative") << -20.0 << 580.0;
        // Zero lies below the lower bound of 1, so it takes the default too.
        QTest::newRow("zero") << 0.0 << 580.0;
    }
    void absurdSizesTakeTheDefault()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(SettingsValuePolicy::size(value, 580, 1, 8192), expected);
    }

    void wholeNumbersTruncateTowardZero_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<long long>("expected");
        QTest::newRow("30.9") << 30.9 << 30LL;
        QTest::newRow("0.5") << 0.5 << 0LL;
        QTest::newRow("nan") << std::nan("") << 30LL;
        // Converting 1e30 straight to a 64-bit integer is undefined in C++, so the value has to be
        // bounded before the conversion.
        QTest::newRow("beyond 64 bits") << 1e30 << 36500LL;
        QTest::newRow("negative") << -3.5 << 0LL;
    }
    void wholeNumbersTruncateTowardZero()
    {
        QFETCH(double, value);
        QFETCH(long long, expected);
        QCOMPARE(SettingsValuePolicy::wholeNumber(value, 30, 0, 36500), expected);
    }
};

QTEST_GUILESS_MAIN(SettingsValuePolicyTest)
#include "tst_settingsvaluepolicy.moc"
