/*
 * Renders a window through an installed scene hook, encodes the image as PNG and saves it, trying
 * again while there is nothing to encode. A capture first checks the window and the folder; each
 * try then writes the file, schedules the next try or gives up. Every path that ends a capture
 * goes through one finishing step, and the stored callback doubles as the mark that a capture is
 * pending.
 */
#include "RegressionCapture.h"

#include "RegressionCapturePolicy.h"
#include "platform/AppFolder.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QWindow>

namespace {
RegressionSceneAccess& sceneAccess()
{
    // Built on first use, so installing does not depend on the order in which static objects are
    // initialised.
    static RegressionSceneAccess access;
    return access;
}
} // namespace

void RegressionSceneAccess::install(RegressionSceneAccess access)
{
    sceneAccess() = std::move(access);
}

const RegressionSceneAccess& RegressionSceneAccess::installed()
{
    return sceneAccess();
}

RegressionCapture::RegressionCapture(Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
{
}

bool RegressionCapture::prepareFolder(const QString& folder, QString* error)
{
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir()) {
        *error = QStringLiteral("%1 is not a folder").arg(folder);
        return false;
    }
    if (info.exists())
        return true;
    return AppFolder::ensurePrivateFolder(folder, error);
}

QByteArray RegressionCapture::renderPng(QWindow* window)
{
    const RegressionSceneAccess& scene = RegressionSceneAccess::installed();
    if (!scene.render || !window || !window->isVisible() || !RegressionCapturePolicy::isCapturable(window->width(), window->height()))
        return QByteArray();
    const QImage image = scene.render(window);
    // The image is checked again because its size can differ from the window's.
    if (image.isNull() || !RegressionCapturePolicy::isCapturable(image.width(), image.height()))
        return QByteArray();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return QByteArray();
    return png;
}

void RegressionCapture::capture(QWindow* window, const QString& folder, const QString& label,
                                std::function<void(bool)> done)
{
    // Ends the pending capture first; otherwise its callback would be overwritten and never run.
    if (m_done)
        finish(false);
    m_done = std::move(done);
    m_window = window;
    m_attempt = 0;
    if (!m_window) {
        m_log.warning(QStringLiteral("Capture skipped: no island window to render"));
        finish(false);
        return;
    }
    QString error;
    if (!prepareFolder(folder, &error)) {
        m_log.warning(QStringLiteral("Capture skipped: %1").arg(error));
        finish(false);
        return;
    }
    m_path = QDir(folder).filePath(RegressionCapturePolicy::fileName(label));
    attempt();
}

void RegressionCapture::attempt()
{
    ++m_attempt;
    const QByteArray png = renderPng(m_window.data());
    if (png.isEmpty()) {
        // A destroyed window clears the QPointer, which ends the tries early. Otherwise four tries
        // 0.04 s apart give up about 0.12 s after the first.
        if (m_attempt >= RegressionCapturePolicy::attempts || !m_window) {
            m_log.warning(QStringLiteral("Capture skipped: the island window has nothing to show after %1 tries")
                              .arg(m_attempt));
            finish(false);
            return;
        }
        m_retry = m_scheduler.after(RegressionCapturePolicy::attemptInterval, this, [this] { attempt(); });
        return;
    }
    QSaveFile file(m_path);
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        // Permissions are narrowed before image data reaches the temporary file. Only commit()
        // renames it into place, so a short write leaves an earlier capture untouched.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        written = file.write(png) == png.size() && file.commit();
    }
    if (!written)
        m_log.warning(QStringLiteral("Capture not written to %1: %2").arg(m_path, file.errorString()));
    else
        m_log.info(QStringLiteral("Capture written: %1 (%2 bytes)").arg(m_path).arg(png.size()));
    finish(written);
}

void RegressionCapture::finish(bool written)
{
    m_retry.cancel();
    // Taken out before it runs, so the callback can start a new capture without being mistaken for
    // the pending one.
    auto done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(written);
}
