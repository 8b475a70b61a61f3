#pragma once

#include "features/clipboard/store/ClipboardCardPreviewLayoutPolicy.h"

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The clipboard card's interaction and spotlight rules for its view: each invokable hands its
// arguments to ClipboardCardInteractionPolicy or ClipboardSpotlightPolicy, which read the scroll
// gate when asked.
class ClipboardItemCardPolicy : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Where a text, code or link card's text sits (ClipboardCardPreviewLayoutPolicy).
    Q_PROPERTY(double textTopInset READ textTopInset CONSTANT)
    Q_PROPERTY(double textBottomInset READ textBottomInset CONSTANT)

public:
    explicit ClipboardItemCardPolicy(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    double textTopInset() const { return ClipboardCardPreviewLayoutPolicy::textTopInset; }
    double textBottomInset() const { return ClipboardCardPreviewLayoutPolicy::textBottomInset; }

    Q_INVOKABLE bool acceptsPointerHover(bool allowsInteraction, bool isScrolling) const;
    Q_INVOKABLE bool showsPointerHoverChrome(bool allowsInteraction, bool isScrolling, bool isPointerHovered, bool isSelected) const;
    Q_INVOKABLE bool showsDeleteAffordance(bool allowsInteraction, bool isScrolling, bool isPointerHovered, bool isSelected) const;
    Q_INVOKABLE bool allowsPinHitTesting(bool allowsInteraction, bool isScrolling, bool isPointerHovered, bool isSelected) const;
    Q_INVOKABLE bool allowsDeleteHitTesting(bool allowsInteraction, bool isScrolling, bool isPointerHovered, bool isSelected) const;
    Q_INVOKABLE bool showsPreviewAffordance(bool allowsInteraction, bool isScrolling, bool isPointerHovered) const;
    Q_INVOKABLE bool allowsPreviewHitTesting(bool allowsInteraction, bool isScrolling, bool isPointerHovered) const;
    Q_INVOKABLE bool showsPointerHoverMotion(bool allowsInteraction, bool isScrolling, bool isPointerHovered) const;
    Q_INVOKABLE bool allowsCardBodyPrimaryClick(bool allowsInteraction, bool isScrolling) const;

    Q_INVOKABLE bool isHero(bool isSelected, bool isDeleting) const;
    Q_INVOKABLE double opacity(bool isReceded, bool isPointerHovered, bool isDeleting) const;
    Q_INVOKABLE double scale(bool isHero, bool isReceded, bool isPointerHovered, bool isDeleting, bool reduceMotion) const;
    Q_INVOKABLE double hoverOffset(bool isPointerHovered, bool isDeleting, bool reduceMotion) const;
    Q_INVOKABLE int stackingOrder(bool isHero) const;
    Q_INVOKABLE bool isReceded(bool hasHero, bool isSelected, bool isDeleting) const;
    // Whether spotlight changes animate now: `isScrolling` counts together with the scroll gate,
    // and nothing animates before the tab says `animatesSpotlight`.
    Q_INVOKABLE bool animatesSpotlight(bool reduceMotion, bool isScrolling, bool animatesSpotlight) const;
    // {"duration": ms, "type", "overshoot"} of the spotlight's spring, for IslandNumberAnimation.
    Q_INVOKABLE QVariantMap spotlightCurve() const;

    // The footer's scrim (ClipboardCardFooterScrimPolicy): its colours top to bottom, evenly
    // spaced, how far above the label row it starts, and the height of the footer's rows under it.
    Q_INVOKABLE QVariantList footerScrimColors(bool enhanced, bool document) const;
    Q_INVOKABLE double footerTopPadding(bool enhanced, bool document) const;
    Q_INVOKABLE double footerRequiredHeight(bool hasFilename, bool document, bool enhanced) const;
};
