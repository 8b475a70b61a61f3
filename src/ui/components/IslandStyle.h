#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QQmlEngine>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The island's style vocabulary for QML: every island view reads its fonts, colours, motion,
// hover and press values, surfaces and shapes from here, and this reads them from the token types
// (IslandTypography, IslandColor, IslandStateTransitionTokens, IslandGlassSurfaceAppearance, …),
// so C++ and QML never disagree. Stateless apart from the fonts it caches.
class IslandStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString systemFamily READ systemFamily CONSTANT)
    Q_PROPERTY(QString monospacedFamily READ monospacedFamily CONSTANT)

    Q_PROPERTY(QColor textPrimary READ textPrimary CONSTANT)
    Q_PROPERTY(QColor textSecondary READ textSecondary CONSTANT)
    Q_PROPERTY(QColor textTertiary READ textTertiary CONSTANT)
    Q_PROPERTY(QColor textPlaceholder READ textPlaceholder CONSTANT)
    Q_PROPERTY(QColor border READ border CONSTANT)
    Q_PROPERTY(QColor strongBorder READ strongBorder CONSTANT)
    Q_PROPERTY(QColor cardFill READ cardFill CONSTANT)
    Q_PROPERTY(QColor elevatedFill READ elevatedFill CONSTANT)
    Q_PROPERTY(QColor baseFill READ baseFill CONSTANT)
    Q_PROPERTY(QColor cyan READ cyan CONSTANT)
    Q_PROPERTY(QColor mint READ mint CONSTANT)
    Q_PROPERTY(QColor green READ green CONSTANT)
    Q_PROPERTY(QColor orange READ orange CONSTANT)
    Q_PROPERTY(QColor blue READ blue CONSTANT)
    Q_PROPERTY(QColor red READ red CONSTANT)
    Q_PROPERTY(QColor gray READ gray CONSTANT)
    Q_PROPERTY(QColor dueSoonAccent READ dueSoonAccent CONSTANT)
    Q_PROPERTY(QColor externalLaunchFill READ externalLaunchFill CONSTANT)
    Q_PROPERTY(QColor externalSettledTopSeal READ externalSettledTopSeal CONSTANT)
    Q_PROPERTY(QColor compactPillNotchBridge READ compactPillNotchBridge CONSTANT)
    Q_PROPERTY(QColor clipboardSelectionAccent READ clipboardSelectionAccent CONSTANT)
    Q_PROPERTY(QColor clipboardSelectionRing READ clipboardSelectionRing CONSTANT)
    Q_PROPERTY(QVariantList shellFillGradient READ shellFillGradient CONSTANT)

public:
    explicit IslandStyle(QObject* parent = nullptr);

    QString systemFamily() const;
    QString monospacedFamily() const;
    QColor textPrimary() const;
    QColor textSecondary() const;
    QColor textTertiary() const;
    QColor textPlaceholder() const;
    QColor border() const;
    QColor strongBorder() const;
    QColor cardFill() const;
    QColor elevatedFill() const;
    QColor baseFill() const;
    QColor cyan() const;
    QColor mint() const;
    QColor green() const;
    QColor orange() const;
    QColor blue() const;
    QColor red() const;
    QColor gray() const;
    QColor dueSoonAccent() const;
    QColor externalLaunchFill() const;
    QColor externalSettledTopSeal() const;
    QColor compactPillNotchBridge() const;
    QColor clipboardSelectionAccent() const;
    QColor clipboardSelectionRing() const;
    QVariantList shellFillGradient() const;

    // Fonts: a typography token by name ("title", "caption", "monoMicro", …), or any size and
    // weight (Font.Medium, …) of the island's family; `rounded` designs use the same family.
    Q_INVOKABLE QFont font(const QString& token) const;
    Q_INVOKABLE QFont systemFont(double size, int weight) const;
    Q_INVOKABLE QFont monospacedFont(double size, int weight) const;
    Q_INVOKABLE QFont trackedFont(double size, int weight, double letterSpacing) const;

    // Colour helpers.
    Q_INVOKABLE QColor withOpacity(const QColor& color, double opacity) const;
    Q_INVOKABLE QColor white(double opacity) const;
    Q_INVOKABLE QColor black(double opacity) const;

    // Motion: {"duration": ms, "bezier": [...]} for IslandNumberAnimation.
    Q_INVOKABLE QVariantMap overlayAnimation(bool reduceMotion) const;
    Q_INVOKABLE QVariantMap contentSwitchAnimation(bool reduceMotion) const;
    Q_INVOKABLE QVariantMap stateSwapAnimation(bool reduceMotion) const;
    Q_INVOKABLE QVariantMap teaserGlowAnimation(bool reduceMotion) const;
    Q_INVOKABLE QVariantMap liveSectionRevealAnimation(bool reduceMotion) const;
    Q_INVOKABLE QVariantMap spring(double response, double dampingFraction) const;
    Q_INVOKABLE QVariantMap easeOut(double seconds) const;
    Q_INVOKABLE QVariantMap easeInOut(double seconds) const;
    // The spring of hover changes (0.22, 0.86) and of the pressed state (0.16, 0.74).
    Q_INVOKABLE QVariantMap hoverAnimation() const;
    Q_INVOKABLE QVariantMap pressAnimation() const;

    Q_INVOKABLE double hoverScale(bool isHovered, bool reduceMotion, bool prominent) const;
    Q_INVOKABLE double hoverOffset(bool isHovered, bool reduceMotion) const;
    Q_INVOKABLE QVariantMap stateSwapTransition(bool reduceMotion) const;

    // Task urgency by raw value ("overdue", "dueSoon", …).
    Q_INVOKABLE QColor urgencyAccent(const QString& urgency) const;
    Q_INVOKABLE QColor urgencyDueIconColor(const QString& urgency) const;
    Q_INVOKABLE QColor urgencyDueTextColor(const QString& urgency) const;
    // The Live task row's fill for an urgency.
    Q_INVOKABLE QColor urgencyLiveRowFill(const QString& urgency, bool isHovered) const;
    Q_INVOKABLE QString urgencyReminderSymbol(const QString& urgency) const;

    // Every layer value of a glass surface; chrome is "standard", "jewel" or "clipboard".
    Q_INVOKABLE QVariantMap glassSurface(const QColor& accent, bool isHovered, bool isProminent, bool isSelected,
                                         bool showsGlow, const QString& chrome, bool usesOverlaySelectionRing) const;
    Q_INVOKABLE QVariantList jewelBorderGradient(double strength) const;
    Q_INVOKABLE double topEdgeExclusionHeight(bool hasHardwareNotch) const;

    // Outlines with continuous corners, as SVG paths for Qt Quick Shapes.
    Q_INVOKABLE QString roundedPath(double width, double height, double topRadius, double bottomRadius) const;
    Q_INVOKABLE QString capsulePath(double width, double height) const;
    // The band between the outline and the outline inset by `lineWidth`: a border drawn inside the
    // edge, for filling with a gradient (odd-even fill).
    Q_INVOKABLE QString ringPath(double width, double height, double radius, double lineWidth) const;

    Q_INVOKABLE QString keyName(const QString& key) const;
    Q_INVOKABLE double liveSectionTracking(const QString& title) const;
};
