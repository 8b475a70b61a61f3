// Renders the island in every scripted state to PNG files, with and without Reduce Motion:
//   kalvor_island_preview <output folder> [state ...]
#include "IslandPreviewScene.h"
#include "OnboardingPreviewScene.h"

#include "IslandUi.h"
#include "platform/linux/QtScheduler.h"
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQuickView>
#include <QTextStream>
#include <QTimer>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        QTextStream(stderr) << "usage: kalvor_island_preview <output folder> [state ...]\n";
        return 2;
    }
    if (args.size() == 3 && args.first() == QStringLiteral("--qml")) {
        // Renders any QML file (with the island's module available) to one PNG.
        QQuickView view;
        IslandUi::install(*view.engine(), QtScheduler::shared());
        view.setSource(QUrl::fromLocalFile(args.at(1)));
        view.show();
        QEventLoop loop;
        QTimer::singleShot(400, &loop, &QEventLoop::quit);
        loop.exec();
        return view.grabWindow().save(args.at(2)) ? 0 : 1;
    }
    if (args.size() >= 2 && args.first() == QStringLiteral("--onboarding")) {
        // The permissions setup page in each step and card state.
        const QString folder = args.at(1);
        QDir().mkpath(folder);
        OnboardingPreviewScene scene;
        int failures = 0;
        for (const bool reduceMotion : {false, true}) {
            for (const QString& state : OnboardingPreviewScene::stateNames()) {
                const QString file = QDir(folder).filePath(state + (reduceMotion ? "-reduce-motion" : "") + ".png");
                if (!scene.render(state, reduceMotion).save(file)) {
                    QTextStream(stderr) << "could not write " << file << "\n";
                    ++failures;
                    continue;
                }
                QTextStream(stdout) << file << "\n";
            }
        }
        return failures == 0 ? 0 : 1;
    }
    const QString folder = args.takeFirst();
    QDir().mkpath(folder);
    const QStringList states = args.isEmpty() ? IslandPreviewScene::stateNames() : args;
    IslandPreviewScene scene;
    int failures = 0;
    for (const bool reduceMotion : {false, true}) {
        for (const QString& state : states) {
            if (!scene.apply(state, reduceMotion)) {
                QTextStream(stderr) << "unknown state " << state << "\n";
                ++failures;
                continue;
            }
            const QString file = QDir(folder).filePath(state + (reduceMotion ? "-reduce-motion" : "") + ".png");
            if (!scene.render().save(file)) {
                QTextStream(stderr) << "could not write " << file << "\n";
                ++failures;
                continue;
            }
            QTextStream(stdout) << file << "\n";
        }
    }
    return failures == 0 ? 0 : 1;
}
