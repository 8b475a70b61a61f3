#include "views/NotchShellJewelRimStroke.h"

#include "components/NotchShellChromeStyle.h"

#include <QTest>

// The jewel rim's band of triangles: it hugs the shell's edge, fades out along the top edge, and
// carries the border gradient from the top left to the bottom right.
class JewelRimStrokeTest : public QObject {
    Q_OBJECT

private slots:
    void nothingToDrawGivesNoTriangles_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("strength");
        QTest::newRow("no size") << QSizeF(0, 0) << 1.0;
        QTest::newRow("thinner than the line") << QSizeF(400, 1) << 1.0;
        QTest::newRow("no strength") << QSizeF(400, 200) << 0.0;
        QTest::newRow("not a number") << QSizeF(qQNaN(), 200) << 1.0;
    }
    void nothingToDrawGivesNoTriangles()
    {
        QFETCH(QSizeF, size);
        QFETCH(double, strength);
        QVERIFY(NotchShellJewelRimStroke::triangles(size, 20, 30, strength, false).isEmpty());
    }

    void theBandHugsTheEdgeAndFadesAtTheTop()
    {
        const QSizeF size(580, 380);
        const auto vertices = NotchShellJewelRimStroke::triangles(size, 12, 40, 1, false);
        QVERIFY(!vertices.isEmpty());
        QCOMPARE(vertices.size() % 3, 0);
        const double fade = NotchShellChromeStyle::topEdgeExclusionHeight(false);
        bool leftSideShows = false;
        for (const QSGGeometry::ColoredPoint2D& v : vertices) {
            // Within half a pixel of fringe beyond the item, and never far inside its edge.
            QVERIFY2(v.x >= -0.6 && v.x <= size.width() + 0.6 && v.y >= -0.6 && v.y <= size.height() + 0.6,
                     qPrintable(QString("%1,%2").arg(v.x).arg(v.y)));
            if (v.x > 60 && v.x < size.width() - 60 && v.y > 60 && v.y < size.height() - 60)
                QFAIL("a vertex lies inside the shell");
            // Premultiplied: no channel above its alpha.
            QVERIFY(v.r <= v.a && v.g <= v.a && v.b <= v.a);
            // Along the top edge the rim fades to nothing: at the line's centre, under a fifth of
            // its strength (the stops' alphas are 0.3 and more).
            if (v.y < 0.7)
                QVERIFY2(v.a <= 0.2 * 0.3 * 255, qPrintable(QString::number(v.a)));
            if (v.x < 2 && v.y > fade + 40 && v.y < size.height() / 2 && v.a > 0)
                leftSideShows = true;
        }
        QVERIFY(leftSideShows);
    }

    void theGradientRunsFromTopLeftToBottomRight()
    {
        const QSizeF size(580, 380);
        const auto vertices = NotchShellJewelRimStroke::triangles(size, 12, 40, 1, false);
        // The brightest vertex near the bottom right corner holds the last stop, near black.
        const QList<QColor> stops = NotchShellChromeStyle::jewelBorderGradient(1);
        int bottomRightAlpha = 0, bottomRightRed = 255;
        for (const QSGGeometry::ColoredPoint2D& v : vertices) {
            if (v.x > size.width() - 30 && v.y > size.height() - 30 && v.a > bottomRightAlpha) {
                bottomRightAlpha = v.a;
                bottomRightRed = v.r;
            }
        }
        QVERIFY(qAbs(bottomRightAlpha - qRound(stops.last().alphaF() * 255)) <= 26);
        QVERIFY(bottomRightRed <= 8);
        // Half the strength, half the alpha.
        const auto weaker = NotchShellJewelRimStroke::triangles(size, 12, 40, 0.5, false);
        QCOMPARE(weaker.size(), vertices.size());
        int strongest = 0, weakest = 0;
        for (qsizetype i = 0; i < vertices.size(); ++i) {
            strongest = std::max<int>(strongest, vertices[i].a);
            weakest = std::max<int>(weakest, weaker[i].a);
        }
        QVERIFY(qAbs(weakest * 2 - strongest) <= 2);
    }
};

QTEST_GUILESS_MAIN(JewelRimStrokeTest)
#include "tst_jewelrimstroke.moc"
