#pragma once

#include "features/clipboard/store/ClipboardCardPresentation.h"
#include "features/clipboard/store/ClipboardStore.h"
#include "platform/Scheduler.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>
#include <optional>

class Clock;

// What one clipboard card remembers between evaluations; ClipboardItemCardView.qml only draws it.
//
// - Hover: set from the pointer's entries and exits while it counts (the card takes interaction
//   and the strip is still); a report that does not count clears it, and so does a change of
//   selection or of clip. A cleared hover comes back only with the pointer's next entry.
// - The shown picture (`stableThumbnail`): the first picture the presentation has is taken, a
//   presentation without one keeps it, and a new one replaces it unless it is the same image
//   (QImage::cacheKey), an inadequate image in place of an adequate one, or a type icon in place of
//   a real picture.
// - Clicks on the body: the first copies, a second within the desktop's double-click interval
//   opens the preview, on monotonic time.
// - A blank card whose clip may still get a picture asks for one again 48 ms after it settles,
//   unless the strip scrolls by then; the wait is keyed by `blankRecoveryKey` and is dropped when
//   the key changes or the card goes away.
class ClipboardItemCardState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Inputs.
    Q_PROPERTY(ClipboardStore* store READ store WRITE setStore NOTIFY storeChanged)
    // The clip, by its id as text.
    Q_PROPERTY(QString itemKey READ itemKey WRITE setItemKey NOTIFY itemKeyChanged)
    // The slot's count of pictures announced for this clip: each change reads the presentation again.
    Q_PROPERTY(int refreshToken READ refreshToken WRITE setRefreshToken NOTIFY refreshTokenChanged)
    Q_PROPERTY(bool isSelected READ isSelected WRITE setIsSelected NOTIFY isSelectedChanged)
    // The strip scrolls: the card's own flag or the store's (the scroll gate).
    Q_PROPERTY(bool isScrolling READ isScrolling WRITE setIsScrolling NOTIFY isScrollingChanged)
    Q_PROPERTY(bool allowsInteraction READ allowsInteraction WRITE setAllowsInteraction NOTIFY allowsInteractionChanged)
    // State.
    Q_PROPERTY(bool isPointerHovered READ isPointerHovered NOTIFY isPointerHoveredChanged)
    Q_PROPERTY(bool hasThumbnail READ hasThumbnail NOTIFY presentationChanged)
    Q_PROPERTY(bool hasStableThumbnail READ hasStableThumbnail NOTIFY stableThumbnailChanged)
    Q_PROPERTY(QString blankRecoveryKey READ blankRecoveryKey NOTIFY presentationChanged)
    // The footer's scrim (ClipboardCardFooterScrimPolicy), judged by the presentation's own picture.
    Q_PROPERTY(bool usesDocumentFooterScrim READ usesDocumentFooterScrim NOTIFY presentationChanged)
    Q_PROPERTY(bool usesEnhancedFooterScrim READ usesEnhancedFooterScrim NOTIFY presentationChanged)
    // The source application's icon: whether the presentation has one, whether the clip came from
    // another device, and the icon's help text (the application's name, else "Source app").
    Q_PROPERTY(bool hasSourceIcon READ hasSourceIcon NOTIFY presentationChanged)
    Q_PROPERTY(bool isRemoteSource READ isRemoteSource NOTIFY presentationChanged)
    Q_PROPERTY(QString sourceAppHelp READ sourceAppHelp NOTIFY presentationChanged)

public:
    static constexpr double blankRecoveryDelaySeconds = 0.048;

    explicit ClipboardItemCardState(QObject* parent = nullptr);
    ~ClipboardItemCardState() override;

    ClipboardStore* store() const { return m_store; }
    void setStore(ClipboardStore* store);
    QString itemKey() const { return m_itemKey; }
    void setItemKey(const QString& key);
    int refreshToken() const { return m_refreshToken; }
    void setRefreshToken(int token);
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected);
    bool isScrolling() const { return m_isScrolling; }
    void setIsScrolling(bool scrolling);
    bool allowsInteraction() const { return m_allowsInteraction; }
    void setAllowsInteraction(bool allows);

    bool isPointerHovered() const { return m_isPointerHovered; }
    bool hasThumbnail() const { return m_presentation && !m_presentation->thumbnail.isNull(); }
    bool hasStableThumbnail() const { return !m_stableThumbnail.isNull(); }
    const QImage& stableThumbnail() const { return m_stableThumbnail; }
    QString blankRecoveryKey() const;
    bool usesDocumentFooterScrim() const;
    bool usesEnhancedFooterScrim() const;
    bool hasSourceIcon() const { return m_presentation && !m_presentation->sourceIcon.isNull(); }
    bool isRemoteSource() const;
    QString sourceAppHelp() const;
    const std::optional<ClipboardCardPresentation>& presentation() const { return m_presentation; }

    // The pointer entered (true) or left (false) the card.
    Q_INVOKABLE void updatePointerHover(bool hovered);
    // A primary click on the card's body: emits copyRequested or previewRequested, or nothing while
    // the card takes no interaction (and then it does not count as the first of two clicks).
    Q_INVOKABLE void handleBodyPrimaryClick();

    // Shows `presentation` as this card's (what reading the store does); for tests and tools that
    // have no store.
    void setPresentation(const ClipboardCardPresentation& presentation);
    // The clock of the click memory and the scheduler of the blank recovery: by default the
    // process's monotonic clock and the engine's (or the GUI thread's) scheduler.
    void setTimeSources(Clock* clock, Scheduler* scheduler);
    // Reads the desktop's double-click interval at each click unless set (seconds; tests).
    void setDoubleClickIntervalForTesting(std::optional<double> seconds) { m_doubleClickInterval = seconds; }

    // What the replacement rule asks of a picture: whether it suits the standard cards and whether
    // it is only the clip's type icon.
    struct PictureVerdict {
        bool adequate = false;
        bool systemIcon = false;
    };
    static PictureVerdict judge(const ClipboardItem& item, const QImage& image);
    // Whether `incoming` replaces `current` as the shown picture of `item`'s card.
    static bool replacesStableThumbnail(const ClipboardItem& item, const QImage& current, const QImage& incoming);
    // The same with both pictures' verdicts already known (`currentVerdict` is ignored for no
    // current picture).
    static bool replacesStableThumbnail(const QImage& current, const PictureVerdict& currentVerdict, const QImage& incoming,
                                        const PictureVerdict& incomingVerdict);

signals:
    void storeChanged();
    void itemKeyChanged();
    void refreshTokenChanged();
    void isSelectedChanged();
    void isScrollingChanged();
    void allowsInteractionChanged();
    void isPointerHoveredChanged();
    void presentationChanged();
    void stableThumbnailChanged();
    void copyRequested();
    void previewRequested();
    // The card asked for a better picture (the store was asked too, when there is one).
    void thumbnailUpgradeRequested();

private:
    void reload();
    void present(const ClipboardCardPresentation& presentation);
    void syncStableThumbnail();
    void restartBlankRecovery();
    void requestThumbnailUpgrade(const std::optional<ClipboardItem>& resolved = std::nullopt);
    void setPointerHovered(bool hovered);
    bool mayRecoverBlankThumbnail() const;
    Clock& clock() const;
    Scheduler& scheduler() const;

    QPointer<ClipboardStore> m_store;
    QString m_itemKey;
    int m_refreshToken = 0;
    bool m_isSelected = false;
    bool m_isScrolling = false;
    bool m_allowsInteraction = true;

    bool m_isPointerHovered = false;
    std::optional<ClipboardCardPresentation> m_presentation;
    QImage m_stableThumbnail;
    // The shown picture's verdict, worked out when it was taken.
    PictureVerdict m_stableVerdict;
    QUuid m_stableClipID;
    std::optional<double> m_lastBodyPrimaryClickAt;
    std::optional<double> m_doubleClickInterval;
    QString m_recoveryKey;
    ScheduledTask m_blankRecovery;
    Clock* m_clock = nullptr;
    Scheduler* m_scheduler = nullptr;
};
