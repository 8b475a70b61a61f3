#include "IslandUi.h"
#include "components/IslandSymbol.h"
#include "platform/linux/QtScheduler.h"

#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The bounding box of the pixels of `image` inside `area` that are close to `color` (empty when
// none are).
QRect coloured(const QImage& image, const QRect& area, QColor color)
{
    QRect found;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - color.red()) < 40 && std::abs(pixel.green() - color.green()) < 40
                && std::abs(pixel.blue() - color.blue()) < 40)
                found |= QRect(x, y, 1, 1);
        }
    }
    return found;
}
} // namespace

// A symbol is drawn in its colour, drawn again when its colour or size changes, and a name with
// no drawing shows nothing; the same symbol repeated shows the same drawing in every place.
class TestIslandSymbol : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Run with QSG_RHI_BACKEND=opengl to check the OpenGL path (its texture atlas).
        if (qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
            QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    void drawsFollowTheirColourAndSize()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Symbols.qml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\n"
                   "import Kalvor\n"
                   "Rectangle {\n"
                   "    width: 240; height: 80; color: \"black\"\n"
                   "    IslandSymbol { objectName: \"first\"; x: 10; y: 10; width: 40; height: 40; name: \"chevron.right\"; color: \"#ff0000\" }\n"
                   "    IslandSymbol { objectName: \"second\"; x: 70; y: 10; width: 40; height: 40; name: \"chevron.right\"; color: \"#ff0000\" }\n"
                   "    IslandSymbol { objectName: \"missing\"; x: 130; y: 10; width: 40; height: 40; name: \"no.such.symbol\"; color: \"#ff0000\" }\n"
                   "}\n");
        file.close();
        QQuickView view;
        IslandUi::install(*view.engine(), QtScheduler::shared());
        view.setSource(QUrl::fromLocalFile(path));
        QCOMPARE(view.status(), QQuickView::Ready);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto* root = view.rootObject();
        auto* first = root->findChild<IslandSymbol*>(QStringLiteral("first"));
        auto* second = root->findChild<IslandSymbol*>(QStringLiteral("second"));
        auto* missing = root->findChild<IslandSymbol*>(QStringLiteral("missing"));
        QVERIFY(first && second && missing);
        const QColor red(255, 0, 0), green(0, 255, 0);
        const auto box = [](QQuickItem* item) { return item->mapRectToScene(item->boundingRect()).toRect().adjusted(-2, -2, 2, 2); };

        QImage frame = view.grabWindow();
        const QRect drawn = coloured(frame, box(first), red);
        QVERIFY(!drawn.isEmpty());
        // The same drawing in the second place.
        QCOMPARE(coloured(frame, box(second), red).size(), drawn.size());
        QVERIFY(!missing->available());
        QVERIFY(coloured(frame, box(missing), red).isEmpty());

        first->setColor(green);
        QTRY_VERIFY(coloured(view.grabWindow(), box(first), red).isEmpty());
        frame = view.grabWindow();
        QCOMPARE(coloured(frame, box(first), green).size(), drawn.size());
        QCOMPARE(coloured(frame, box(second), red).size(), drawn.size());

        first->setSize(QSizeF(60, 60));
        QTRY_VERIFY(coloured(view.grabWindow(), box(first), green).height() > drawn.height() + 10);
    }
};

QTEST_MAIN(TestIslandSymbol)
#include "tst_islandsymbol.moc"
