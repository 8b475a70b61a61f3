/*
 * Turns each render request into a future, finished at once or kept with its promise until the
 * test releases it. The picture is looked up when the request is made, so a later setImage() does
 * not change a held answer.
 */
#pragma once

#include "platform/FileThumbnailRenderer.h"

#include <QHash>
#include <QList>
#include <QPromise>
#include <memory>

// Scripted pictures by path, answered at once; with `holdAnswers`, answers wait until
// releaseAll(). Records every request.
class FakeFileThumbnailRenderer final : public FileThumbnailRenderer {
public:
    struct Request {
        QString path;
        Kind kind;
        QSize box;
    };

    void setImage(const QString& path, const QImage& image) { m_images.insert(path, image); }
    void setHoldAnswers(bool hold) { m_hold = hold; }
    const QList<Request>& requests() const { return m_requests; }

    QFuture<QImage> render(const QString& path, Kind kind, QSize box) override
    {
        m_requests.append({path, kind, box});
        // QPromise can be moved but not copied; the shared pointer lets a copyable Held entry
        // carry it.
        auto promise = std::make_shared<QPromise<QImage>>();
        promise->start();
        QFuture<QImage> future = promise->future();
        if (m_hold) {
            m_held.append({promise, m_images.value(path)});
        } else {
            // A path without a picture still finishes, with a null image.
            promise->addResult(m_images.value(path));
            promise->finish();
        }
        return future;
    }

    void releaseAll()
    {
        // The list is emptied first, so a request made by a continuation during the release is not
        // added to the list being walked.
        const QList<Held> held = std::exchange(m_held, {});
        for (const Held& each : held) {
            each.promise->addResult(each.image);
            each.promise->finish();
        }
    }

private:
    struct Held {
        std::shared_ptr<QPromise<QImage>> promise;
        QImage image;
    };
    QHash<QString, QImage> m_images;
    QList<Request> m_requests;
    QList<Held> m_held;
    bool m_hold = false;
};
