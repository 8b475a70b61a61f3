/*
 * Checks where the onboarding window is put for given screens, pointer and window size, and how
 * such a frame converts to Qt's coordinates and back. Each data row feeds one call and holds the
 * frame worked out by hand. Except in Qt's own rectangles, y grows upwards, so a smaller y is
 * lower on the screen. The screens are plain values, so the displays of the machine play no part.
 */
#include "features/onboarding/OnboardingWindowPlacement.h"
#include "platform/ScreenCoordinates.h"

#include <QtTest>

// Lets a list of these descriptions be stored as a test column, which holds its values by
// meta-type.
Q_DECLARE_METATYPE(ScreenDescription)

namespace {
ScreenDescription screen(ScreenRect frame, ScreenRect visible)
{
    ScreenDescription description;
    description.frame = frame;
    description.visibleFrame = visible;
    return description;
}
} // namespace

class TestOnboardingWindowPlacement : public QObject {
    Q_OBJECT

private slots:
    void placesTheWindow_data()
    {
        QTest::addColumn<QList<ScreenDescription>>("screens");
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<ScreenRect>("expected");
        const auto primary = screen({0, 0, 1920, 1080}, {0, 0, 1920, 1050});
        // 150 below the centre of the visible frame: y = 525 - 350 - 150 = 25.
        QTest::newRow("normal") << QList{primary} << QPointF(100, 100) << QSizeF(440, 700) << ScreenRect{740, 25, 440, 700};
        // The drop would leave the visible frame's bottom: raised to it.
        const auto shortScreen = screen({0, 0, 1280, 800}, {0, 40, 1280, 740});
        // The visible frame runs from y 40 to 780 with its centre at 410, so the drop alone would
        // give 410 - 350 - 150 = -90; it becomes 40. Centring gives x = (1280 - 440) / 2 = 420.
        QTest::newRow("clamped to the bottom") << QList{shortScreen} << QPointF(10, 10) << QSizeF(440, 700)
                                               << ScreenRect{420, 40, 440, 700};
        // A height of 900 cannot fit into 740: the bottom edge wins, and the window reaches up to
        // 940, past the visible top at 780.
        QTest::newRow("taller than the visible frame") << QList{shortScreen} << QPointF(10, 10) << QSizeF(440, 900)
                                                       << ScreenRect{420, 40, 440, 900};
        QTest::newRow("exactly as tall") << QList{shortScreen} << QPointF(10, 10) << QSizeF(440, 740)
                                         << ScreenRect{420, 40, 440, 740};
        // The pointer on a second screen left of the first, and one above it.
        const auto left = screen({-1280, 0, 1280, 1024}, {-1280, 0, 1280, 1024});
        // x counts from this screen's own left edge, -1280 + 420 = -860, and y is 512 - 350 - 150
        // = 12.
        QTest::newRow("second screen on the left") << QList{primary, left} << QPointF(-600, 500) << QSizeF(440, 700)
                                                   << ScreenRect{-860, 12, 440, 700};
        const auto above = screen({0, 1080, 1920, 1200}, {0, 1080, 1920, 1170});
        QTest::newRow("second screen above") << QList{primary, above} << QPointF(900, 1500) << QSizeF(440, 700)
                                             << ScreenRect{740, 1080 + 585 - 350 - 150, 440, 700};
        QTest::newRow("pointer on no screen: the first") << QList{primary, left} << QPointF(5000, 5000) << QSizeF(440, 700)
                                                         << ScreenRect{740, 25, 440, 700};
        // The far edges are outside a screen.
        QTest::newRow("pointer on the far edge") << QList{left, primary} << QPointF(0, 500) << QSizeF(440, 700)
                                                 << ScreenRect{740, 25, 440, 700};
    }
    void placesTheWindow()
    {
        QFETCH(QList<ScreenDescription>, screens);
        QFETCH(QPointF, pointer);
        QFETCH(QSizeF, size);
        QFETCH(ScreenRect, expected);
        const auto frame = OnboardingWindowPlacement::frame(screens, pointer, size);
        // Ends the row on an empty result, before the next line dereferences it.
        QVERIFY(frame);
        QCOMPARE(*frame, expected);
    }

    void noScreenLeavesItToQt()
    {
        QVERIFY(!OnboardingWindowPlacement::frame({}, QPointF(0, 0), QSizeF(440, 700)));
    }

    void conversionRoundTrip()
    {
        // A 1920 × 1080 primary screen at Qt's origin: the window 25 above the bottom of the
        // screen is 1080 - 25 - 700 = 355 below its top.
        const double flip = ScreenCoordinates::flipLine(QRectF(0, 0, 1920, 1080));
        const ScreenRect frame{740, 25, 440, 700};
        const QRectF qt = ScreenCoordinates::toQt(frame, flip);
        QCOMPARE(qt, QRectF(740, 355, 440, 700));
        // The same flip line undoes the conversion: 1080 - 355 - 700 = 25 again.
        QCOMPARE(ScreenCoordinates::fromQt(qt, flip), frame);
    }
};

QTEST_GUILESS_MAIN(TestOnboardingWindowPlacement)
#include "tst_onboardingwindowplacement.moc"
