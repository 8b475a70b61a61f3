#pragma once

// A card renderer for tests that want no rendering: it records what it is asked, answers
// best-effort images from a table, upgrades the clips the test names, and holds every
// high-quality render until the test releases it.

#include "features/clipboard/store/ClipboardCardPreviewRenderer.h"

#include <QHash>
#include <QList>
#include <QPromise>
#include <QSet>
#include <QUuid>
#include <deque>
#include <memory>

class RecordingCardRenderer final : public ClipboardCardPreviewRenderer {
public:
    struct HeldRender {
        QUuid itemID;
        ClipboardCardMetrics metrics;
        std::shared_ptr<QPromise<QImage>> promise;
    };

    QHash<QUuid, QImage> bestEffortImages;
    QSet<QUuid> upgradeWanted;
    QList<QUuid> bestEffortRequests;
    QList<QUuid> upgradeQuestions;
    QList<QUuid> renderRequests;
    std::deque<HeldRender> held;

    QFuture<QImage> videoFrameImage(const ClipboardItem&, const QUrl&, const ClipboardCardMetrics&, RenderPurpose) override
    {
        return QtFuture::makeReadyFuture(QImage());
    }
    bool looksLikeMediaContentFrame(const QImage&, const ClipboardItem&) const override { return false; }
    bool prefersInteractivePreview(const ClipboardItem&) const override { return false; }
    QImage bestEffortImage(const ClipboardItem& item, const ClipboardCardMetrics&) override
    {
        bestEffortRequests.append(item.id);
        return bestEffortImages.value(item.id);
    }
    bool shouldUpgrade(const ClipboardItem& item, const QImage&) const override
    {
        const_cast<RecordingCardRenderer*>(this)->upgradeQuestions.append(item.id);
        return upgradeWanted.contains(item.id);
    }
    QFuture<QImage> resolveHighQuality(const ClipboardItem& item, const ClipboardCardMetrics& metrics) override
    {
        renderRequests.append(item.id);
        auto promise = std::make_shared<QPromise<QImage>>();
        QFuture<QImage> future = promise->future();
        promise->start();
        held.push_back(HeldRender{item.id, metrics, promise});
        return future;
    }

    // Ends the oldest held render of the clip with `image` (null: nothing made). False when none
    // is held.
    bool release(const QUuid& itemID, const QImage& image)
    {
        for (auto it = held.begin(); it != held.end(); ++it) {
            if (it->itemID != itemID)
                continue;
            const std::shared_ptr<QPromise<QImage>> promise = it->promise;
            held.erase(it);
            if (!image.isNull() || !promise->isCanceled())
                promise->addResult(image);
            promise->finish();
            return true;
        }
        return false;
    }
    // Whether the oldest held render of the clip was cancelled.
    bool isCancelled(const QUuid& itemID) const
    {
        for (const HeldRender& render : held) {
            if (render.itemID == itemID)
                return render.promise->isCanceled();
        }
        return false;
    }
};
