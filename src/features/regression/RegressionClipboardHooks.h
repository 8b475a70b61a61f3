#pragma once

#include "features/clipboard/ClipboardItem.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <optional>

class ClipboardStore;

// What the regression channel does to the clipboard store: fixtures replace the history in
// memory (nothing reaches the disk), cards get prepared thumbnails, the selection is counted as on
// screen before and after a move, the viewport is pushed away from the selection, and a card's
// hover look and the preview's zoom are forced. The hover and zoom commands do nothing while the
// channel is off; everything else is only reached through the channel.
class RegressionClipboardHooks {
public:
    explicit RegressionClipboardHooks(ClipboardStore& store);

    // The fixture becomes the whole history; every piece of view state starts afresh and the
    // first clip is selected and counted as on screen.
    void replaceItemsForRegression(const QList<ClipboardItem>& items);
    // Makes the images the cards' thumbnails (building the cards' presentations first).
    void seedRegressionThumbnails(const QHash<QUuid, QImage>& thumbnails);
    // Ends any programmatic scroll and counts the selected clip as on screen.
    void prepareRegressionSelectionMove();
    void regressionDesyncViewportFromSelection();
    // The listed clip at `visibleIndex` looks hovered; none (or an index outside the list) clears it.
    void setRegressionPointerHover(std::optional<qsizetype> visibleIndex);
    void clearRegressionPointerHover();
    // Forces the preview's zoom, clamped to what the preview allows; none clears it.
    void setRegressionPreviewZoomScale(std::optional<double> scale);

private:
    QPointer<ClipboardStore> m_store;
};
