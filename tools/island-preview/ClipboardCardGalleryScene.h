#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

class ClipboardCardFixtureStore;
class QQuickView;
class QTemporaryDir;
struct ClipboardCardFixture;

// The clipboard cards of every kind, built from real presentations of fixture clips (files made
// at run time, the application's renderer, thumbnail helper and presentation cache), for looking
// at: one picture per kind with the card resting, hovered, selected, receded, copied and half-way
// through its delete (and the same with Reduce Motion on), and one of the Clipboard tab's strip
// caught while it scrolls.
class ClipboardCardGalleryScene {
public:
    ClipboardCardGalleryScene();
    ~ClipboardCardGalleryScene();

    // The card states of each kind's picture, left to right.
    static QStringList cardStateNames();
    // Makes the fixtures and waits for their cards' pictures; false with `error` when a fixture
    // could not be made. Clips whose pictures did not arrive in time are named on stderr.
    bool prepare(QString* error);
    // "gallery-<kind>", "gallery-<kind>-reduce-motion" and "gallery-scrolling", each with its
    // picture.
    QList<std::pair<QString, QImage>> render();

private:
    QImage renderKind(QQuickView& view, const ClipboardCardFixture& clip);
    QImage renderScrolling();

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<ClipboardCardFixtureStore> m_cards;
    QList<ClipboardCardFixture> m_clips;
};
