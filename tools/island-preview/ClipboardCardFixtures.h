#pragma once

#include "features/clipboard/ClipboardItem.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class ClipboardCardImageRenderer;
class ClipboardCardPreviewCache;
class ClipboardPagedHistoryPersistence;
class ClipboardPresentationCache;
class ClipboardStore;
class DBusThumbnailerService;
class HelperProcessFileThumbnailRenderer;

// One clip of the card gallery and the card strip benchmark, with the name its pictures go by.
struct ClipboardCardFixture {
    QString name;
    ClipboardItem item;
};

namespace ClipboardCardFixtures {
// The card kinds in the order they are shown: text, code (Swift), link, picture (pasted image
// data), image-file (a JPEG), pdf, video (VP8 in WebM, made by gst-launch-1.0), zip and unknown
// (a type no one knows).
QStringList kindNames();

// Writes the files the clips name into `folder` and makes `count` clips (the kinds in turn, later
// rounds naming the same files), as the capture service makes them from what the pasteboard
// holds. The first clip is the newest, one minute apart each. Empty, with `error` set, when a file
// could not be made.
QList<ClipboardCardFixture> make(const QString& folder, const QDateTime& now, int count, QString* error);
} // namespace ClipboardCardFixtures

// A clipboard store with the card work the application wires for it: the decoded-thumbnail cache,
// the renderer with the kalvor-thumbnailer helper and the desktop's thumbnailer service, and the
// presentation cache with the highlighting service. Its history lives in `historyFolder`.
class ClipboardCardFixtureStore {
public:
    explicit ClipboardCardFixtureStore(const QString& historyFolder);
    ~ClipboardCardFixtureStore();

    ClipboardStore& store() { return *m_store; }
    // Adds the clips and waits until the store lists them.
    bool add(const QList<ClipboardCardFixture>& clips, int timeoutMs = 10000);
    // Asks for each clip's card picture as a card does, then waits until every file clip's
    // picture has been upgraded (its generation rose) and every code clip has its colours. The
    // names of the clips that did not get there within `timeoutMs` (none when all did).
    QStringList settleCards(const QList<ClipboardCardFixture>& clips, int timeoutMs = 30000);

private:
    std::unique_ptr<ClipboardPagedHistoryPersistence> m_persistence;
    std::unique_ptr<HelperProcessFileThumbnailRenderer> m_fileThumbnails;
    std::unique_ptr<ClipboardCardPreviewCache> m_previews;
    std::shared_ptr<DBusThumbnailerService> m_thumbnailer;
    std::unique_ptr<ClipboardCardImageRenderer> m_renderer;
    std::unique_ptr<ClipboardPresentationCache> m_presentations;
    std::unique_ptr<ClipboardStore> m_store;
};
