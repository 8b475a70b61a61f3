// Renders the island in every scripted state to PNG files, with and without Reduce Motion, and the
// clipboard card gallery ("gallery", see ClipboardCardGalleryScene):
//   kalvor_island_preview <output folder> [state ...]
#include "ClipboardCardGalleryScene.h"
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

// Returns 0 when each picture was written, 1 when something failed and 2 when no arguments were
// given. In the modes that write several pictures a failure is counted and the run goes on, so one
// bad state does not cost the others.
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
        // Comes before setSource(), which resolves the file's imports as it loads.
        IslandUi::install(*view.engine(), QtScheduler::shared());
        view.setSource(QUrl::fromLocalFile(args.at(1)));
        view.show();
        QEventLoop loop;
        // Gives the scene 400 ms of running event loop to load and draw before the grab.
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
    const QString gallery = QStringLiteral("gallery");
    // No state named: every state and the gallery.
    const bool everything = args.isEmpty();
    // Taking "gallery" out leaves only island states in the arguments. `everything` is worked out
    // before that: with "gallery" alone the list is empty here too, but then it means no island
    // states, not every one.
    const bool rendersGallery = args.removeAll(gallery) > 0 || everything;
    const QStringList states = everything ? IslandPreviewScene::stateNames() : args;
    int failures = 0;
    if (rendersGallery) {
        ClipboardCardGalleryScene cards;
        QString error;
        // A failed prepare() does not skip render(), which returns no pictures if the store was
        // never made.
        if (!cards.prepare(&error)) {
            QTextStream(stderr) << "card gallery: " << error << "\n";
            ++failures;
        }
        for (const auto& [name, picture] : cards.render()) {
            const QString file = QDir(folder).filePath(name + ".png");
            // A null picture stands for a scene that could not be drawn, such as a strip that was
            // not found, and counts as a failure.
            if (picture.isNull() || !picture.save(file)) {
                QTextStream(stderr) << "could not write " << file << "\n";
                ++failures;
                continue;
            }
            QTextStream(stdout) << file << "\n";
        }
    }
    // One scene serves each state in turn; apply() clears what the state before left behind.
    IslandPreviewScene scene;
    for (const bool reduceMotion : {false, true}) {
        for (const QString& state : states) {
            // An unknown name is reported and counted twice, once in each Reduce Motion pass.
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
