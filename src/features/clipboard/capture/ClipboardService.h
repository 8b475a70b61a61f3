#pragma once

#include "ClipboardSourceAppTracker.h"
#include "features/clipboard/ClipboardItem.h"
#include "features/clipboard/ClipboardItemSink.h"
#include "platform/Clock.h"
#include "platform/Pasteboard.h"
#include "platform/Scheduler.h"

#include <QObject>
#include <QThreadPool>
#include <map>
#include <memory>
#include <optional>

// Watches the pasteboard and turns every change that may be kept into a clip. Where the system
// announces changes (the X server does), each announcement wakes the poll step at once and the
// periodic poll is only a safety net once a minute; elsewhere the poll runs five times a second.
// One read runs at a time: changes announced meanwhile make one more poll step after it, so a
// storm of changes costs one read after another, never a queue of them. Each change is: read off the GUI thread within byte and time limits, skipped when it carries the
// transient, concealed or auto-generated marker, built (on a worker), completed with its exact
// snapshot and source application, and handed to the history. Content from another device takes
// the remote path (waits for complete content, republishes it locally). Copying a clip back goes
// through here too, so the service never captures its own write.
//
// Capture that is switched off stays off for what happened meanwhile: stop() and suspendCapture()
// drop every capture still in flight, and start() or resumeCapture() treat whatever the pasteboard
// holds at that moment as already handled.
class ClipboardService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isPolling READ isPolling NOTIFY isPollingChanged)
public:
    static constexpr double pollIntervalSeconds = 0.2;
    // The poll's interval when the pasteboard announces its changes.
    static constexpr double safetyPollIntervalSeconds = 60.0;
    // A change whose owner did not answer (busy serving another reader) is read once more after this.
    static constexpr double busyOwnerRetrySeconds = 0.5;
    static constexpr double remoteRetryIntervalSeconds = 0.25;
    static constexpr int remoteRetryAttempts = 12;
    static constexpr double remoteResolveIntervalSeconds = 0.3;
    static constexpr int remoteResolveAttempts = 12;

    ClipboardService(ClipboardItemSink& store, Pasteboard& pasteboard, ClipboardSourceAppTracker& sourceAppTracker, Scheduler& scheduler,
                     Clock& clock, QObject* parent = nullptr);
    ~ClipboardService() override;

    // Starts watching (one timer however often it is called). Content present now is not captured.
    void start();
    void stop();
    void suspendCapture();
    // `markCurrentPasteboardStateHandled`: whatever the pasteboard holds now is never captured.
    void resumeCapture(bool markCurrentPasteboardStateHandled);
    // Writes the clip back exactly as captured (else its file, else its text). True when the
    // pasteboard took it. The write is never captured as a new clip.
    bool copyToPasteboard(const ClipboardItem& item);

    bool isPolling() const { return m_pollTask.isActive(); }
    qint64 lastChangeCount() const { return m_lastChangeCount; }
    void setReadLimits(const PasteboardReadLimits& limits) { m_readLimits = limits; }
    PasteboardReadLimits readLimits() const { return m_readLimits; }

    // Complete content: a snapshot with text or a real picture, or a text or link clip with text,
    // or an image clip whose thumbnail is a real picture.
    static bool hasPasteableRemoteContent(const std::optional<ClipboardItem>& item,
                                          const std::optional<ClipboardPasteboardRepresentation>& representation);
    static ClipboardItem withRemoteSourceMetadata(ClipboardItem item);

signals:
    void isPollingChanged();
    // A clip was handed to the history.
    void clipCaptured(const ClipboardItem& item);

private:
    struct Built {
        std::optional<ClipboardItem> item;
        std::optional<ClipboardPasteboardRepresentation> snapshot;
    };
    struct RemoteCapture;

    void setPolling(bool polling);
    void changeAnnounced();
    void wake();
    void poll();
    void readChange(quint64 epoch, qint64 changeCount, std::optional<ApplicationInfo> credited, QDateTime now, bool retry);
    void handleRead(quint64 epoch, qint64 changeCount, std::optional<ApplicationInfo> credited, QDateTime now, bool retry,
                    const PasteboardContents& contents);
    void finishLocal(quint64 epoch, std::optional<ApplicationInfo> credited, Built built);
    void build(const PasteboardContents& contents, bool remote, QDateTime now, std::function<void(Built)> done);

    void startRemoteCapture(quint64 epoch, qint64 changeCount, const PasteboardContents& contents);
    void remoteAttempt(std::shared_ptr<RemoteCapture> capture, Built built, bool firstLook);
    void finishRemote(std::optional<ClipboardItem> item, std::optional<ClipboardPasteboardRepresentation> snapshot, quint64 epoch);
    void scheduleRemoteResolve(qint64 changeCount);
    void remoteResolveAttempt(quint64 generation, qint64 changeCount, int attempt);
    void cancelRemoteResolve();
    void recordRemote(ClipboardItem item, bool republish);

    void logProblems(const PasteboardContents& contents) const;
    static QString ownerDescription(const PasteboardContents& contents, const std::optional<ApplicationInfo>& credited);

    ClipboardItemSink& m_store;
    Pasteboard& m_pasteboard;
    ClipboardSourceAppTracker& m_sourceAppTracker;
    Scheduler& m_scheduler;
    Clock& m_clock;
    PasteboardReadLimits m_readLimits;
    ScheduledTask m_pollTask;
    ScheduledTask m_retryTask;
    bool m_wakePosted = false;
    bool m_readInFlight = false;
    bool m_changedDuringRead = false;
    qint64 m_lastChangeCount = 0;
    // Moves on every stop and suspend: work that began under an older epoch adds nothing.
    quint64 m_epoch = 1;
    quint64 m_remoteResolveGeneration = 0;
    ScheduledTask m_remoteResolveTask;
    quint64 m_nextRemoteCapture = 1;
    std::map<quint64, ScheduledTask> m_remoteCaptureTasks;
    QThreadPool m_buildPool;
};
