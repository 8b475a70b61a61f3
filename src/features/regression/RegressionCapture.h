#pragma once

#include "platform/Scheduler.h"
#include "utilities/Logger.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QImage;
class QWindow;

// How the channel reaches a window's scene: draws it into an image (a null image when it cannot),
// and runs `frame` in `context` each time a new frame of it was presented. The island's module
// provides them (RegressionQuickScene) for its Qt Quick windows; until it is installed no scene
// can be captured and no frame is waited for.
struct RegressionSceneAccess {
    std::function<QImage(QWindow*)> render;
    std::function<QMetaObject::Connection(QWindow*, QObject* context, std::function<void()> frame)> onFrameSwapped;

    static void install(RegressionSceneAccess access);
    static const RegressionSceneAccess& installed();
};

// Renders the island window's own scene (not a screen grab, so nothing else on the screen shows)
// into a PNG file. A window that has no usable size yet gets a few more tries a short moment
// apart, from the event loop (never by spinning a nested loop); after the last one nothing is
// written. Problems are logged and end the capture; nothing is reported to the harness.
class RegressionCapture final : public QObject {
    Q_OBJECT
public:
    explicit RegressionCapture(Scheduler& scheduler, QObject* parent = nullptr);

    // Writes <folder>/<RegressionCapturePolicy::fileName(label)>, replacing a file of that name.
    // `done` runs exactly once, with true when a file was written. A new capture cancels one
    // still waiting for its next try (its `done` runs with false).
    void capture(QWindow* window, const QString& folder, const QString& label, std::function<void(bool)> done);

    // Creates `folder` (0700) when missing. False, with `error`, when it is a file or cannot be
    // created; an existing folder is used as it is.
    static bool prepareFolder(const QString& folder, QString* error);
    // PNG data of the window's scene; empty when the window cannot be rendered yet.
    static QByteArray renderPng(QWindow* window);

private:
    void attempt();
    void finish(bool written);

    Scheduler& m_scheduler;
    ScheduledTask m_retry;
    QPointer<QWindow> m_window;
    QString m_path;
    int m_attempt = 0;
    std::function<void(bool)> m_done;
    Logger m_log{"RegressionCapture"};
};
