/*
 * Checks the spring and the timed curves against mathematics instead of recorded numbers. The
 * spring is compared with its own numerical derivative, with closed formulas and with the settling
 * time it reports. Both kinds of curve run from 0 to 1, and unusable parameters must give a finite
 * result, since a NaN would spread into whatever is computed from it.
 */
#include "features/notch/MotionCurve.h"
#include "features/notch/SpringCurve.h"

#include <QtTest>
#include <cmath>
#include <numbers>

class SpringCurveTest : public QObject {
    Q_OBJECT
private slots:
    // The solution of the spring equation takes a different form below, at and above damping 1, so
    // there are rows for all three.
    void dampingRegimes_data()
    {
        QTest::addColumn<double>("damping");
        QTest::newRow("underdamped 0.5") << 0.5;
        QTest::newRow("island launch 0.9") << 0.9;
        QTest::newRow("critical") << 1.0;
        QTest::newRow("overdamped 1.6") << 1.6;
    }
    // Starts at rest at 0, ends at 1, and the velocity is the derivative of the position.
    void dampingRegimes()
    {
        QFETCH(double, damping);
        const SpringCurve spring{0.4, damping};
        QCOMPARE(spring.value(0), 0.0);
        QCOMPARE(spring.velocity(0), 0.0);
        QVERIFY(std::abs(spring.value(10) - 1) < 1e-9);
        for (double t : {0.02, 0.1, 0.2, 0.35}) {
            const double h = 1e-6;
            // A central difference: the slope between two points 1e-6 s either side of t. The
            // tolerance on the next line is relative for steep slopes and absolute for slopes
            // below 1.
            const double numeric = (spring.value(t + h) - spring.value(t - h)) / (2 * h);
            QVERIFY2(std::abs(numeric - spring.velocity(t)) < 1e-3 * std::max(1.0, std::abs(numeric)),
                     qPrintable(QStringLiteral("t=%1 numeric=%2 analytic=%3").arg(t).arg(numeric).arg(spring.velocity(t))));
        }
        // After the settling time the position stays within the tolerance.
        const double settle = spring.settlingDuration(0.001);
        QVERIFY(settle > 0 && settle < SpringCurve::maximumSettlingDuration);
        // Scans two seconds past the reported time in steps of 1 ms, because an underdamped spring
        // can leave the tolerance again after first entering it.
        for (double t = settle; t < settle + 2; t += 0.001)
            QVERIFY2(std::abs(spring.value(t) - 1) <= 0.001 + 1e-12, qPrintable(QString::number(t)));
        // Guards against a settling time that is far too long: at 80 % of it the spring must still
        // be visibly off target. Underdamped springs are exempt, as they may be crossing the
        // target at that very moment.
        QVERIFY(std::abs(spring.value(settle * 0.8) - 1) > 0.0005 || damping < 1);
    }

    void knownValues()
    {
        // Critically damped at one response period: 1 − e^(−2π)(1 + 2π).
        const double expected = 1 - std::exp(-2 * std::numbers::pi) * (1 + 2 * std::numbers::pi);
        // Time equals the response, so the angle is exactly 2π and the expected value is about
        // 0.986.
        QVERIFY(std::abs(SpringCurve{0.5, 1.0}.value(0.5) - expected) < 1e-12);
        // Damping 0.5 overshoots by e^(−πζ/√(1−ζ²)) at the first peak.
        const SpringCurve bouncy{1.0, 0.5};
        // The damped frequency is 2π·√(1 − 0.5²), which puts the first peak at about 0.577 s with
        // a value of about 1.163.
        const double wd = 2 * std::numbers::pi * std::sqrt(0.75);
        const double peak = bouncy.value(std::numbers::pi / wd);
        QVERIFY(std::abs(peak - (1 + std::exp(-std::numbers::pi * 0.5 / std::sqrt(0.75)))) < 1e-9);
    }

    void unusableParametersNeverProduceNaN()
    {
        // Without a usable response the spring becomes a jump: 0 at time 0, 1 at a later time, and
        // no settling time.
        for (double response : {0.0, -1.0, qQNaN(), qInf()}) {
            const SpringCurve jump{response, 0.8};
            QVERIFY(!jump.isAnimated());
            QCOMPARE(jump.value(0.01), 1.0);
            QCOMPARE(jump.value(0), 0.0);
            QCOMPARE(jump.settlingDuration(), 0.0);
        }
        // Here the damping is out of range or extreme while the response is fine; infinite and NaN
        // times must also give finite values.
        for (double damping : {qQNaN(), -3.0, qInf(), 0.0}) {
            const SpringCurve spring{0.3, damping};
            for (double t : {0.0, 0.1, 1.0, 100.0, qInf(), qQNaN()}) {
                QVERIFY(std::isfinite(spring.value(t)));
                QVERIFY(std::isfinite(spring.velocity(t)));
            }
            const double settle = spring.settlingDuration();
            QVERIFY(std::isfinite(settle) && settle >= 0 && settle <= SpringCurve::maximumSettlingDuration);
        }
        // An undamped spring never settles; its duration is bounded.
        QCOMPARE((SpringCurve{0.3, 0.0}.settlingDuration()), SpringCurve::maximumSettlingDuration);
    }

    void timedCurves()
    {
        // The curve is symmetric, so half the time gives half the way. Easing out must be ahead of
        // that point and easing in behind it.
        QVERIFY(std::abs(MotionCurve::easeInOut(0.4).value(0.2) - 0.5) < 1e-6);
        QVERIFY(MotionCurve::easeOut(0.4).value(0.2) > 0.6);
        QVERIFY(MotionCurve::easeIn(0.4).value(0.2) < 0.4);
        QCOMPARE(MotionCurve::linear(0.4).value(0.1), 0.25);
        for (const MotionCurve& curve : {MotionCurve::easeInOut(0.3), MotionCurve::easeOut(0.3), MotionCurve::easeIn(0.3)}) {
            QCOMPARE(curve.value(0), 0.0);
            QCOMPARE(curve.value(0.3), 1.0);
            double previous = 0;
            for (double t = 0; t <= 0.3; t += 0.003) {
                const double v = curve.value(t);
                // The curves must not run backwards; the small slack allows for rounding in the
                // curve's evaluation.
                QVERIFY(v >= previous - 1e-9);
                previous = v;
            }
            QCOMPARE(curve.logicalDuration(), 0.3);
        }
        // A NaN duration counts as zero, and a negative one means the curve has already arrived.
        QCOMPARE(MotionCurve::easeOut(qQNaN()).logicalDuration(), 0.0);
        QCOMPARE(MotionCurve::easeOut(-1).value(0.1), 1.0);
        const MotionCurve spring = MotionCurve::springWith(0.3572, 0.9, 0.08);
        // A spring is given no duration, so its logical duration is the settling time.
        QCOMPARE(spring.logicalDuration(), spring.spring.settlingDuration());
        QVERIFY(spring.logicalDuration() > 0.3 && spring.logicalDuration() < 1.0);
    }
};

QTEST_MAIN(SpringCurveTest)
#include "tst_springcurve.moc"
