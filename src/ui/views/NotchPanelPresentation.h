#pragma once

#include "IslandContinuityEffectValues.h"
#include "NotchIslandShellValues.h"
#include "NotchPanelPresentationValues.h"
#include "components/IslandTransition.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "features/notch/NotchPanelModel.h"

// The island root view's derived values for QML. It watches the panel model (which the
// controller animates frame by frame) and a few inputs the view binds (Reduce Motion, the update
// cue, the artwork colour) and recomputes three groups of values on every change:
// `panel` (NotchPanelPresentationValues: state predicates, canvas and shell geometry, opacities,
// the pill morph, the strip), `shell` (NotchIslandShellValues: what the shell draws) and
// `continuity` (IslandContinuityEffectValues: the launch and dismiss morph of the open island).
// QML reads them grouped (`presentation.shell.drawsJewelRim`). Each group, and the few facts of
// the content mode and the body outline that combine them, notifies only when it changed, so a
// frame of growth re-evaluates only the bindings whose values moved.
// A frame of motion (the launch morph's progress) is taken in at once. A change of state or motion
// phase is taken in once the event-loop turn that made it is done, before the next frame is drawn:
// the controller makes several changes in one step, and the click that starts a dismissal should
// not wait for every binding of the island to settle. recompute() catches up at once.
// It keeps no state of its own beyond its inputs; it starts no timers.
class NotchPanelPresentation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(NotchPanelModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(QString availableUpdateVersion READ availableUpdateVersion WRITE setAvailableUpdateVersion NOTIFY
                   inputsChanged)
    Q_PROPERTY(bool isUpdateStripDismissed READ isUpdateStripDismissed WRITE setIsUpdateStripDismissed NOTIFY
                   inputsChanged)
    Q_PROPERTY(QColor cinemaPrimary READ cinemaPrimary WRITE setCinemaPrimary NOTIFY inputsChanged)

    // The three value groups.
    Q_PROPERTY(NotchPanelPresentationValues panel READ values NOTIFY panelChanged)
    Q_PROPERTY(NotchIslandShellValues shell READ shellValues NOTIFY shellChanged)
    Q_PROPERTY(IslandContinuityEffectValues continuity READ continuityValues NOTIFY continuityChanged)
    // Apart from the panel's values: it changes every frame while the island closes.
    Q_PROPERTY(double shellOpacity READ shellOpacity NOTIFY shellOpacityChanged)

    // The panel's state and content mode, and the metrics the views lay out by.
    Q_PROPERTY(QString state READ state NOTIFY modeChanged)
    Q_PROPERTY(QString motionPhase READ motionPhase NOTIFY modeChanged)
    Q_PROPERTY(bool hasHardwareNotch READ hasHardwareNotch NOTIFY modeChanged)
    Q_PROPERTY(QString contentModeKind READ contentModeKind NOTIFY modeChanged)
    Q_PROPERTY(QString selectedTab READ selectedTab NOTIFY modeChanged)
    Q_PROPERTY(QString contentModeIdentity READ contentModeIdentity NOTIFY modeChanged)
    Q_PROPERTY(QString headerTitleText READ headerTitleText NOTIFY modeChanged)
    Q_PROPERTY(bool isLiveTabSelected READ isLiveTabSelected NOTIFY modeChanged)
    // The content switch between the previous and the current mode: no motion at all, or the
    // entering and leaving views' steps ({offsetX, offsetY, scale, anchorX, anchorY, fades}).
    Q_PROPERTY(bool isContentTransitionIdentity READ isContentTransitionIdentity NOTIFY modeChanged)
    Q_PROPERTY(QVariantMap contentInsertion READ contentInsertion NOTIFY modeChanged)
    Q_PROPERTY(QVariantMap contentRemoval READ contentRemoval NOTIFY modeChanged)
    Q_PROPERTY(double headerNotchGap READ headerNotchGap NOTIFY modeChanged)
    Q_PROPERTY(double compactPillNotchClearance READ compactPillNotchClearance NOTIFY modeChanged)
    Q_PROPERTY(double notchExclusionWidth READ notchExclusionWidth NOTIFY modeChanged)
    Q_PROPERTY(double expandedCornerRadius READ expandedCornerRadius NOTIFY modeChanged)

    // The shell body's outline: the pill, the continuity mask or the canvas frame.
    Q_PROPERTY(bool usesContinuityChrome READ usesContinuityChrome NOTIFY bodyChanged)
    Q_PROPERTY(double bodyWidth READ bodyWidth NOTIFY bodyChanged)
    Q_PROPERTY(double bodyHeight READ bodyHeight NOTIFY bodyChanged)
    Q_PROPERTY(double bodyBottomRadius READ bodyBottomRadius NOTIFY bodyChanged)

public:
    explicit NotchPanelPresentation(QObject* parent = nullptr);

    NotchPanelModel* model() const { return m_model; }
    void setModel(NotchPanelModel* model);
    bool reduceMotion() const { return m_inputs.reduceMotion; }
    void setReduceMotion(bool reduceMotion);
    QString availableUpdateVersion() const { return m_inputs.availableUpdateVersion; }
    void setAvailableUpdateVersion(const QString& version);
    bool isUpdateStripDismissed() const { return m_inputs.isUpdateStripDismissed; }
    void setIsUpdateStripDismissed(bool dismissed);
    QColor cinemaPrimary() const { return m_inputs.cinemaPrimary.value_or(QColor()); }
    void setCinemaPrimary(const QColor& color);

    const NotchPanelPresentationValues& values() const { return m_values; }
    const NotchIslandShellValues& shellValues() const { return m_shell; }
    double shellOpacity() const { return m_values.shellOpacity; }
    const IslandContinuityEffectValues& continuityValues() const { return m_continuity; }
    // How many times the values changed (each change is one notification).
    int changeCount() const { return m_changeCount; }

    QString state() const;
    QString motionPhase() const;
    bool hasHardwareNotch() const { return m_inputs.metrics.hasHardwareNotch; }
    QString contentModeKind() const;
    QString selectedTab() const;
    QString contentModeIdentity() const;
    QString headerTitleText() const;
    bool isLiveTabSelected() const;
    bool isContentTransitionIdentity() const;
    QVariantMap contentInsertion() const;
    QVariantMap contentRemoval() const;
    double headerNotchGap() const { return m_inputs.metrics.headerNotchGap; }
    double compactPillNotchClearance() const { return m_inputs.metrics.compactPillNotchClearance; }
    double notchExclusionWidth() const { return m_inputs.metrics.notchExclusionWidth; }
    double expandedCornerRadius() const { return m_inputs.metrics.expandedCornerRadius; }

    bool usesContinuityChrome() const;
    double bodyWidth() const { return bodySize().width(); }
    double bodyHeight() const { return bodySize().height(); }
    double bodyBottomRadius() const;

public slots:
    void recompute();

signals:
    void modelChanged();
    void reduceMotionChanged();
    void inputsChanged();
    void panelChanged();
    void shellChanged();
    void continuityChanged();
    void modeChanged();
    void bodyChanged();
    void shellOpacityChanged();

private:
    // One catch-up at the end of this event-loop turn, however many changes asked for it.
    void recomputeSoon();
    QSizeF bodySize() const;
    double currentPixelScale() const;
    IslandTransition contentTransition() const;

    QPointer<NotchPanelModel> m_model;
    NotchPanelPresentationValues::Inputs m_inputs;
    PanelContentMode m_previousContentMode;
    NotchPanelPresentationValues m_values;
    NotchIslandShellValues m_shell;
    IslandContinuityEffectValues m_continuity;
    int m_changeCount = 0;
    bool m_recomputePending = false;
};
