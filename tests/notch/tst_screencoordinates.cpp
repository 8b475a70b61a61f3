/*
 * Checks the vertical flip between the two coordinate spaces in both directions, for rectangles
 * and for points. Each data row pairs a primary screen and a Qt rectangle with the expected screen
 * rectangle; the test derives one flip line from the primary and passes it to the conversions.
 * Only y changes, while x and sizes carry over.
 */
#include "platform/ScreenCoordinates.h"

#include <QtTest>

// Qt's top-left desktop space against the island's bottom-left screen space.
class ScreenCoordinatesTest : public QObject {
    Q_OBJECT
private slots:
    void rectangles_data()
    {
        QTest::addColumn<QRectF>("primary");
        QTest::addColumn<QRectF>("qt");
        QTest::addColumn<ScreenRect>("screen");
        const QRectF primary(0, 0, 1920, 1080);
        QTest::newRow("the primary screen sits at the origin") << primary << primary << ScreenRect{0, 0, 1920, 1080};
        QTest::newRow("its 25 pt top panel excluded") << primary << QRectF(0, 25, 1920, 1055)
                                                      << ScreenRect{0, 0, 1920, 1055};
        // The flip line is 1080 and this screen's bottom in Qt is 0 + 1440, so y becomes 1080 -
        // 1440 = -360.
        QTest::newRow("a taller screen to the right, tops aligned")
            << primary << QRectF(1920, 0, 2560, 1440) << ScreenRect{1920, -360, 2560, 1440};
        QTest::newRow("a screen above the primary") << primary << QRectF(0, -1200, 1920, 1200)
                                                    << ScreenRect{0, 1080, 1920, 1200};
        // The line is the primary's bottom edge, 200 + 1080 = 1280, not its height alone, so y
        // becomes 1280 - 1024 = 256.
        QTest::newRow("primary not at the desktop origin")
            << QRectF(1280, 200, 1920, 1080) << QRectF(0, 0, 1280, 1024) << ScreenRect{0, 256, 1280, 1024};
    }
    void rectangles()
    {
        QFETCH(QRectF, primary);
        QFETCH(QRectF, qt);
        QFETCH(ScreenRect, screen);
        const double line = ScreenCoordinates::flipLine(primary);
        QCOMPARE(ScreenCoordinates::fromQt(qt, line), screen);
        QCOMPARE(ScreenCoordinates::toQt(screen, line), qt);
        // A window placed from screen coordinates lands where Qt expects it and back.
        QCOMPARE(ScreenCoordinates::fromQt(ScreenCoordinates::toQt(screen, line), line), screen);
    }

    void points()
    {
        const double line = ScreenCoordinates::flipLine(QRectF(0, 0, 1920, 1080));
        // The top pixel row reads as the screen's top edge, the bottom-left corner as the origin.
        QCOMPARE(ScreenCoordinates::fromQt(QPointF(960, 0), line), QPointF(960, 1080));
        QCOMPARE(ScreenCoordinates::fromQt(QPointF(0, 1080), line), QPointF(0, 0));
        // A point has no height to subtract: 1080 - 1000 = 80.
        QCOMPARE(ScreenCoordinates::toQt(QPointF(100, 1000), line), QPointF(100, 80));
        // A null primary rectangle gives a line of 0.
        QCOMPARE(ScreenCoordinates::flipLine(QRectF()), 0.0);
    }
};

QTEST_MAIN(ScreenCoordinatesTest)
#include "tst_screencoordinates.moc"
