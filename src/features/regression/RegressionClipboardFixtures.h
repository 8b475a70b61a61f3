#pragma once

#include "RegressionBridge.h"
#include "features/clipboard/ClipboardItem.h"
#include "platform/Scheduler.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class ClipboardHighlightService;
class ClipboardStore;
class Clock;
class NotchPanelController;
class QWindow;
class Scheduler;

// The regression channel's clipboard fixtures: fixed clip sets (RegressionClipboardFixtureSets)
// loaded into the clipboard store in memory, generated thumbnails (RegressionClipboardPainters),
// scripted selection moves, the preview opened, closed and zoomed, a hovered card and a viewport
// that lost the selection. Loading a set puts the history into fixture mode: nothing more is
// written in this run.
//
// Commands that must see the result drawn (preview, zoom, media preview) or highlighted (the set
// loaders) finish asynchronously: no nested event loop runs, so commands stay one at a time.
class RegressionClipboardFixtures final : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        NotchPanelController& controller;
        ClipboardStore& store;
        // None: the set loaders do not wait for highlighting.
        ClipboardHighlightService* highlighter = nullptr;
        Clock& clock;
        Scheduler& scheduler;
        // The folder the harness puts the fixture media into.
        QString mediaDirectory;
        // The island window whose frames the flush waits for (may give null).
        std::function<QWindow*()> window;
        std::function<void()> publish;
    };
    using Done = std::function<void()>;

    explicit RegressionClipboardFixtures(Dependencies dependencies, QObject* parent = nullptr);

    // Registers the clipboard commands with the channel.
    void connect(RegressionBridge& bridge);

    // Loads `items` as the whole history, shows the Clipboard tab with list navigation and
    // publishes; `done` runs once the leading code cards are highlighted (or the wait bound
    // passed).
    void prepareRegressionClipboard(const QList<ClipboardItem>& items, Done done = {});
    void prepareRegressionClipboardStress(int count, Done done = {});
    void regressionMoveClipboardSelection(int delta);
    void prepareRegressionClipboardHeroSpotlight(Done done = {});
    void openRegressionClipboardPreview(Done done = {});
    void closeRegressionClipboardPreview(Done done = {});
    void regressionSetClipboardPreviewZoom(std::optional<double> scale, Done done = {});
    void prepareRegressionClipboardTextLayout(Done done = {});
    void prepareRegressionClipboardThumbnailContrast(Done done = {});
    void prepareRegressionClipboardTextGhost(Done done = {});
    void prepareRegressionClipboardCodeGhost(Done done = {});
    void prepareRegressionClipboardThumbnailPending(Done done = {});
    void prepareRegressionClipboardPastedImage(Done done = {});
    void prepareRegressionClipboardPDFFooter(Done done = {});
    void openRegressionClipboardMediaPreview(Done done = {});
    void regressionSetClipboardPointerHover(std::optional<int> visibleIndex);
    void regressionClearClipboardPointerHover();
    void regressionDesyncClipboardViewportFromSelection();

    // The fixture movie's bookmark: only for a regular file in the media folder that begins like
    // a QuickTime movie. Anything else (missing, empty, a folder, a pipe, a link to a device, a
    // file of another kind, a media folder that is itself a file or a link elsewhere) gives none;
    // nothing it opens can block, and it reads at most the first few bytes.
    static std::optional<QByteArray> movieBookmark(const QString& mediaDirectory, const QUrl& movie);

    // Waits for three drawn frames of the island window, each at most frameWait, then publishes.
    void flushRegressionClipboardUI(Done done);
    static constexpr int flushFrames = 3;
    static constexpr double frameWait = 0.02;
    // The longest a set loader waits for its code cards to be highlighted, well inside the
    // channel's time limit for a command.
    static constexpr double highlightWaitBound = 2.0;

private:
    void publish();
    void prewarm(const QList<ClipboardItem>& items, Done done);
    void loadThenClearHover(const QList<ClipboardItem>& items, Done done);
    void waitForFrame(QPointer<QWindow> window, int remaining, Done done);

    Dependencies m_deps;
    // The bound on a loader's wait for its highlights; owned here (not by the highlighting
    // service's waiting answers, which may outlive the scheduler).
    ScheduledTask m_highlightWait;
};
