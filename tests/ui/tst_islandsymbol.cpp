#include "ui/IslandUi.h"

#include "platform/linux/QtScheduler.h"
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>

#include <QtTest>

namespace {
// How many of the item's pixels are mostly red and how many mostly blue.
QPair<int, int> redAndBlue(const QImage& frame, QQuickItem* item)
{
    const QRect area = item->mapRectToScene(item->boundingRect()).toAlignedRect().intersected(frame.rect());
    int red = 0, blue = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = frame.pixelColor(x, y);
            red += c.red() > 150 && c.blue() < 80;
            blue += c.blue() > 150 && c.red() < 80;
        }
    }
    return {red, blue};
}
} // namespace

// Drawn symbols are shared by name, size and tint: two symbols that differ only in their tint, or a
// symbol whose tint comes back, each show their own colour.
class TestIslandSymbol : public QObject {
    Q_OBJECT

private slots:
    void eachTintIsDrawnAsItsOwn()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Symbols.qml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\nimport Kalvor\nRectangle { width: 120; height: 60; color: \"black\"\n"
                   "  IslandSymbol { objectName: \"first\"; x: 10; y: 10; name: \"gearshape\"; pointSize: 30; color: \"red\" }\n"
                   "  IslandSymbol { objectName: \"second\"; x: 70; y: 10; name: \"gearshape\"; pointSize: 30; color: \"blue\" } }\n");
        file.close();
        QQuickView view;
        IslandUi::install(*view.engine(), QtScheduler::shared());
        view.setSource(QUrl::fromLocalFile(path));
        QCOMPARE(view.status(), QQuickView::Ready);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto* first = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("first"));
        auto* second = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("second"));
        QVERIFY(first && second);

        QImage frame = view.grabWindow();
        QVERIFY(redAndBlue(frame, first).first > 20);
        QCOMPARE(redAndBlue(frame, first).second, 0);
        QVERIFY(redAndBlue(frame, second).second > 20);
        QCOMPARE(redAndBlue(frame, second).first, 0);

        first->setProperty("color", QColor(Qt::blue)); // now the same as the second
        frame = view.grabWindow();
        QCOMPARE(redAndBlue(frame, first).first, 0);
        QCOMPARE(redAndBlue(frame, first), redAndBlue(frame, second));

        first->setProperty("color", QColor(Qt::red)); // and back
        frame = view.grabWindow();
        QVERIFY(redAndBlue(frame, first).first > 20);
        QCOMPARE(redAndBlue(frame, first).second, 0);
    }
};

QTEST_MAIN(TestIslandSymbol)
#include "tst_islandsymbol.moc"
