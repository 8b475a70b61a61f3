#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// What the Tasks tab's views read to draw themselves: the row, checkbox and chip colours, the
// completion motion, the empty state's texts and symbol, and the list's motion. Every value comes
// from a pure policy; the QML only reads.
class TasksTabStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit TasksTabStyle(QObject* parent = nullptr);

    // `urgency`: a QuickTaskUrgency raw value; `filter`: a QuickTaskFilter raw value.
    Q_INVOKABLE QColor rowBackground(const QString& urgency, const QString& filter, bool isArchived, bool isSelected, bool isHovered,
                                     bool isCompleting, bool isHighlighted) const;
    Q_INVOKABLE QColor rowBorder(const QString& urgency, const QString& filter, bool isSelected, bool isHovered) const;
    Q_INVOKABLE QColor titleColor(const QString& filter, bool isArchived) const;
    Q_INVOKABLE QColor accessoryColor(const QString& urgency, const QString& filter, bool isArchived) const;
    Q_INVOKABLE QColor completingLayer(bool isCompleting) const;
    Q_INVOKABLE QColor highlightLayer(bool isHighlighted) const;
    // The checkbox: {fill, outline, outlineWidth, showsCheckmark, checkmark, checkmarkPointSize}.
    Q_INVOKABLE QVariantMap checkbox(const QString& filter, bool isCompleted, bool isHovered) const;
    Q_INVOKABLE double checkboxScale(bool isCompleting, bool isReopening, bool reduceMotion) const;
    // Animation curves as IslandStyle describes them (for IslandNumberAnimation); no animation is
    // a curve of zero duration.
    Q_INVOKABLE QVariantMap checkboxAnimation(bool reduceMotion) const;
    Q_INVOKABLE QVariantMap rowAnimation(bool reduceMotion) const;
    Q_INVOKABLE double rowExitOffset(bool isCompleting, bool reduceMotion) const;
    Q_INVOKABLE double rowExitOpacity(bool isCompleting, bool reduceMotion) const;
    Q_INVOKABLE QColor chipOutline(bool isSelected, bool isHovered) const;
    // The list's scroll to the selection: a 0.14 s spring, none under Reduce Motion.
    Q_INVOKABLE QVariantMap scrollAnimation(bool reduceMotion) const;
    Q_INVOKABLE QVariantMap detailFadeInAnimation(bool reduceMotion) const;
    Q_INVOKABLE QVariantMap detailFadeOutAnimation(bool reduceMotion) const;
    // The backdrop behind a task detail and the create confirmation.
    Q_INVOKABLE QColor detailBackdrop() const;

    // The labelled task action buttons.
    Q_INVOKABLE double actionIconPointSize(double height) const;
    Q_INVOKABLE double actionFillOpacity(bool prominent, bool hovered) const;
    Q_INVOKABLE double actionBorderOpacity(bool prominent, bool hovered) const;
    // A named colour of the island's table ("mint", "green", "red", ...).
    Q_INVOKABLE QColor accentNamed(const QString& name) const;
    // The capture notice's settings page (none on X11).
    Q_INVOKABLE bool canOpenAccessibilitySettings() const;
    Q_INVOKABLE void openAccessibilitySettings() const;
    // The list's entrance after a create: {scale, offset, curve}.
    Q_INVOKABLE QVariantMap listLanding(bool reduceMotion, bool hasRows) const;
    // The delete effect's progress for the seconds since it started.
    Q_INVOKABLE double dustProgress(double elapsedSeconds) const;

    // The empty state. `autoArchiveDays` < 0: none.
    Q_INVOKABLE QString emptyTitle(const QString& filter, bool hasTasks, const QString& searchQuery) const;
    Q_INVOKABLE QString emptySubtitle(const QString& filter, bool hasTasks, const QString& searchQuery, int autoArchiveDays,
                                      const QString& quickAddShortcutText) const;
    Q_INVOKABLE QString emptySymbol(const QString& filter, const QString& searchQuery) const;
    Q_INVOKABLE double emptyIconPointSize(double iconSide) const;

    // Pure forms, for tests.
    static QString emptySymbolFor(bool isSearchActive, bool isCompletedFilter);
    static double emptyIconPointSizeFor(double iconSide);
};
