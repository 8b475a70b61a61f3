/*
 * Checks by table when SceneGraphBackendPolicy::choose() picks the software renderer. The rows fix
 * an order of precedence: a Qt Quick backend set by the user comes first, then a recognised
 * request through the application's own setting, and last the facts about the machine. Going by
 * those facts, a missing render node or forced software GL is each enough for software.
 */
#include "app/SceneGraphBackendPolicy.h"

#include <QTest>

class SceneGraphBackendTest : public QObject {
    Q_OBJECT
private slots:
    void choosesTheRenderer_data()
    {
        QTest::addColumn<QString>("qtQuickBackend");
        QTest::addColumn<QString>("kalvorRenderer");
        QTest::addColumn<bool>("hasGpuRenderNode");
        QTest::addColumn<bool>("softwareGlForced");
        QTest::addColumn<bool>("software");
        QTest::newRow("gpu") << ""
                             << "" << true << false << false;
        QTest::newRow("no render node: software rasteriser only") << ""
                                                                  << "" << false << false << true;
        QTest::newRow("software GL forced despite a gpu") << ""
                                                          << "" << true << true << true;
        QTest::newRow("asked for opengl without a gpu") << ""
                                                        << "opengl" << false << false << false;
        // The request is matched without regard to case or surrounding blanks, so " Software "
        // counts and overrides the GPU.
        QTest::newRow("asked for software with a gpu") << ""
                                                       << " Software " << true << false << true;
        QTest::newRow("unknown request falls back to the facts") << ""
                                                                 << "vulkan" << false << false << true;
        // False is expected although the user named software: the policy makes no Software choice
        // of its own once Qt's setting is filled in. The column therefore tells what choose()
        // returns, not how the scene is finally drawn.
        QTest::newRow("user's own Qt choice wins") << "software"
                                                   << "" << true << false << false;
        QTest::newRow("user's own Qt choice wins over ours") << "opengl"
                                                             << "software" << false << false << false;
    }
    void choosesTheRenderer()
    {
        QFETCH(QString, qtQuickBackend);
        QFETCH(QString, kalvorRenderer);
        QFETCH(bool, hasGpuRenderNode);
        QFETCH(bool, softwareGlForced);
        QFETCH(bool, software);
        const SceneGraphBackendFacts facts{qtQuickBackend, kalvorRenderer, hasGpuRenderNode, softwareGlForced};
        // Results other than Software all count as false here, so the rows do not tell them apart.
        QCOMPARE(SceneGraphBackendPolicy::choose(facts) == SceneGraphBackend::Software, software);
    }
};

QTEST_GUILESS_MAIN(SceneGraphBackendTest)
#include "tst_scenegraphbackend.moc"
