#pragma once

#include "IslandContinuityEffectValues.h"
#include "NotchIslandShellValues.h"
#include "NotchPanelPresentationValues.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "features/notch/NotchPanelModel.h"

// The island root view's derived values for QML. It watches the panel model (which the
// controller animates frame by frame) and a few inputs the view binds (Reduce Motion, the update
// cue, the artwork colour), recomputes NotchPanelPresentationValues, NotchIslandShellValues and
// IslandContinuityEffectValues on every change and notifies only when a value actually changed.
// It keeps no state of its own beyond its inputs; it starts no timers.
class NotchPanelPresentation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The panel model (a NotchPanelModel); anything else counts as no model.
    Q_PROPERTY(QObject* model READ modelObject WRITE setModelObject NOTIFY modelChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(QString availableUpdateVersion READ availableUpdateVersion WRITE setAvailableUpdateVersion NOTIFY
                   inputsChanged)
    Q_PROPERTY(bool isUpdateStripDismissed READ isUpdateStripDismissed WRITE setIsUpdateStripDismissed NOTIFY
                   inputsChanged)
    Q_PROPERTY(QColor cinemaPrimary READ cinemaPrimary WRITE setCinemaPrimary NOTIFY inputsChanged)

    Q_PROPERTY(QString state READ state NOTIFY valuesChanged)
    Q_PROPERTY(QString motionPhase READ motionPhase NOTIFY valuesChanged)
    Q_PROPERTY(double progress READ progress NOTIFY valuesChanged)
    Q_PROPERTY(bool hasHardwareNotch READ hasHardwareNotch NOTIFY valuesChanged)
    Q_PROPERTY(QString contentModeKind READ contentModeKind NOTIFY valuesChanged)
    Q_PROPERTY(QString selectedTab READ selectedTab NOTIFY valuesChanged)
    Q_PROPERTY(QString contentModeIdentity READ contentModeIdentity NOTIFY valuesChanged)
    Q_PROPERTY(QString headerTitleText READ headerTitleText NOTIFY valuesChanged)
    Q_PROPERTY(bool isLiveTabSelected READ isLiveTabSelected NOTIFY valuesChanged)
    Q_PROPERTY(QVariantMap contentTransition READ contentTransition NOTIFY valuesChanged)
    Q_PROPERTY(bool isCompactTaskPill READ isCompactTaskPill NOTIFY valuesChanged)
    Q_PROPERTY(bool isQuickTaskSuccess READ isQuickTaskSuccess NOTIFY valuesChanged)
    Q_PROPERTY(bool isTaskReminder READ isTaskReminder NOTIFY valuesChanged)
    Q_PROPERTY(bool usesMorphCompactPillShell READ usesMorphCompactPillShell NOTIFY valuesChanged)
    Q_PROPERTY(bool isMorphCompactPillDismissing READ isMorphCompactPillDismissing NOTIFY valuesChanged)
    Q_PROPERTY(bool isExpandedIslandDismissing READ isExpandedIslandDismissing NOTIFY valuesChanged)
    Q_PROPERTY(bool isExpandedIslandContinuityLaunching READ isExpandedIslandContinuityLaunching NOTIFY valuesChanged)
    Q_PROPERTY(bool usesExpandedIslandContinuityMorph READ usesExpandedIslandContinuityMorph NOTIFY valuesChanged)
    Q_PROPERTY(bool isExpandedIslandDismissContentActive READ isExpandedIslandDismissContentActive NOTIFY valuesChanged)
    Q_PROPERTY(bool isPassiveTeaserVisible READ isPassiveTeaserVisible NOTIFY valuesChanged)
    Q_PROPERTY(bool blocksPointerDuringContinuityMorph READ blocksPointerDuringContinuityMorph NOTIFY valuesChanged)
    Q_PROPERTY(bool isHeaderVisuallyExpanded READ isHeaderVisuallyExpanded NOTIFY valuesChanged)
    Q_PROPERTY(bool showsHeader READ showsHeader NOTIFY valuesChanged)
    Q_PROPERTY(bool shouldRenderContent READ shouldRenderContent NOTIFY valuesChanged)
    Q_PROPERTY(bool isPanelSettled READ isPanelSettled NOTIFY valuesChanged)
    Q_PROPERTY(double canvasWidth READ canvasWidth NOTIFY valuesChanged)
    Q_PROPERTY(double canvasHeight READ canvasHeight NOTIFY valuesChanged)
    Q_PROPERTY(double canvasTopInset READ canvasTopInset NOTIFY valuesChanged)
    Q_PROPERTY(double shellWidth READ shellWidth NOTIFY valuesChanged)
    Q_PROPERTY(double shellHeight READ shellHeight NOTIFY valuesChanged)
    Q_PROPERTY(double shellOffsetX READ shellOffsetX NOTIFY valuesChanged)
    Q_PROPERTY(double shellOffsetY READ shellOffsetY NOTIFY valuesChanged)
    Q_PROPERTY(double shellScaleX READ shellScaleX NOTIFY valuesChanged)
    Q_PROPERTY(double shellScaleY READ shellScaleY NOTIFY valuesChanged)
    Q_PROPERTY(double contentHeight READ contentHeight NOTIFY valuesChanged)
    Q_PROPERTY(double pixelScale READ pixelScale NOTIFY valuesChanged)
    Q_PROPERTY(double expandedWidth READ expandedWidth NOTIFY valuesChanged)
    Q_PROPERTY(double expandedHeight READ expandedHeight NOTIFY valuesChanged)
    Q_PROPERTY(double headerNotchGap READ headerNotchGap NOTIFY valuesChanged)
    Q_PROPERTY(double compactPillNotchClearance READ compactPillNotchClearance NOTIFY valuesChanged)
    Q_PROPERTY(double notchExclusionWidth READ notchExclusionWidth NOTIFY valuesChanged)
    Q_PROPERTY(double shellOpacity READ shellOpacity NOTIFY valuesChanged)
    Q_PROPERTY(double headerOpacity READ headerOpacity NOTIFY valuesChanged)
    Q_PROPERTY(double contentOpacity READ contentOpacity NOTIFY valuesChanged)
    Q_PROPERTY(double morphCompactPillContentScale READ morphCompactPillContentScale NOTIFY valuesChanged)
    Q_PROPERTY(double morphCompactPillContentOffset READ morphCompactPillContentOffset NOTIFY valuesChanged)
    Q_PROPERTY(bool showsSheen READ showsSheen NOTIFY valuesChanged)
    Q_PROPERTY(bool hasAtmosphere READ hasAtmosphere NOTIFY valuesChanged)
    Q_PROPERTY(QColor atmosphereLeadingColor READ atmosphereLeadingColor NOTIFY valuesChanged)
    Q_PROPERTY(QColor atmosphereTrailingColor READ atmosphereTrailingColor NOTIFY valuesChanged)
    Q_PROPERTY(double atmosphereOpacityMultiplier READ atmosphereOpacityMultiplier NOTIFY valuesChanged)
    Q_PROPERTY(QString headerStripIdentity READ headerStripIdentity NOTIFY valuesChanged)
    Q_PROPERTY(QString headerStripKind READ headerStripKind NOTIFY valuesChanged)
    Q_PROPERTY(bool headerStripGuideTip READ headerStripGuideTip NOTIFY valuesChanged)
    Q_PROPERTY(QString headerStripVersion READ headerStripVersion NOTIFY valuesChanged)
    Q_PROPERTY(QString updateStripAccessibilityLabel READ updateStripAccessibilityLabel NOTIFY valuesChanged)
    Q_PROPERTY(bool isTaskReminderShell READ isTaskReminderShell NOTIFY valuesChanged)
    Q_PROPERTY(double shellTopRadius READ shellTopRadius NOTIFY valuesChanged)
    Q_PROPERTY(double shellBottomRadius READ shellBottomRadius NOTIFY valuesChanged)
    Q_PROPERTY(double bodyWidth READ bodyWidth NOTIFY valuesChanged)
    Q_PROPERTY(double bodyHeight READ bodyHeight NOTIFY valuesChanged)
    Q_PROPERTY(double shellShadowOpacity READ shellShadowOpacity NOTIFY valuesChanged)
    Q_PROPERTY(double shellShadowRadius READ shellShadowRadius NOTIFY valuesChanged)
    Q_PROPERTY(double shellShadowY READ shellShadowY NOTIFY valuesChanged)
    Q_PROPERTY(bool drawsJewelRim READ drawsJewelRim NOTIFY valuesChanged)
    Q_PROPERTY(double jewelRimStrength READ jewelRimStrength NOTIFY valuesChanged)
    Q_PROPERTY(double continuityAccentChromeOpacity READ continuityAccentChromeOpacity NOTIFY valuesChanged)
    Q_PROPERTY(bool usesExternalLaunchFill READ usesExternalLaunchFill NOTIFY valuesChanged)
    Q_PROPERTY(double shellFillOpacity READ shellFillOpacity NOTIFY valuesChanged)
    Q_PROPERTY(bool drawsAtmosphere READ drawsAtmosphere NOTIFY valuesChanged)
    Q_PROPERTY(bool drawsCompressionShadow READ drawsCompressionShadow NOTIFY valuesChanged)
    Q_PROPERTY(double compressionShadowOpacity READ compressionShadowOpacity NOTIFY valuesChanged)
    Q_PROPERTY(double compressionShadowHeight READ compressionShadowHeight NOTIFY valuesChanged)
    Q_PROPERTY(bool drawsBloomSheen READ drawsBloomSheen NOTIFY valuesChanged)
    Q_PROPERTY(double bloomSheenCornerRadius READ bloomSheenCornerRadius NOTIFY valuesChanged)
    Q_PROPERTY(bool compositingEnabled READ compositingEnabled NOTIFY valuesChanged)
    Q_PROPERTY(QString topEdgeFill READ topEdgeFill NOTIFY valuesChanged)
    Q_PROPERTY(double topEdgeFillHeight READ topEdgeFillHeight NOTIFY valuesChanged)
    Q_PROPERTY(double teaserGlowOpacity READ teaserGlowOpacity NOTIFY valuesChanged)
    Q_PROPERTY(double teaserCornerRadius READ teaserCornerRadius NOTIFY valuesChanged)
    Q_PROPERTY(bool usesContinuityChrome READ usesContinuityChrome NOTIFY valuesChanged)
    Q_PROPERTY(double maskWidth READ maskWidth NOTIFY valuesChanged)
    Q_PROPERTY(double maskHeight READ maskHeight NOTIFY valuesChanged)
    Q_PROPERTY(double maskBottomRadius READ maskBottomRadius NOTIFY valuesChanged)
    Q_PROPERTY(double settleScaleY READ settleScaleY NOTIFY valuesChanged)
    Q_PROPERTY(double topSealWidth READ topSealWidth NOTIFY valuesChanged)
    Q_PROPERTY(double launchContentScale READ launchContentScale NOTIFY valuesChanged)
    Q_PROPERTY(double launchContentOpacity READ launchContentOpacity NOTIFY valuesChanged)
    Q_PROPERTY(double dismissContentScale READ dismissContentScale NOTIFY valuesChanged)
    Q_PROPERTY(double dismissBlurRadius READ dismissBlurRadius NOTIFY valuesChanged)
    Q_PROPERTY(double dismissContentOpacity READ dismissContentOpacity NOTIFY valuesChanged)

public:
    explicit NotchPanelPresentation(QObject* parent = nullptr);

    NotchPanelModel* model() const { return m_model; }
    void setModel(NotchPanelModel* model);
    QObject* modelObject() const;
    void setModelObject(QObject* model);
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
    const IslandContinuityEffectValues& continuityValues() const { return m_continuity; }
    // How many times the values changed (each change is one notification).
    int changeCount() const { return m_changeCount; }

    QString state() const;
    QString motionPhase() const;
    double progress() const;
    bool hasHardwareNotch() const;
    QString contentModeKind() const;
    QString selectedTab() const;
    QString contentModeIdentity() const;
    QString headerTitleText() const;
    bool isLiveTabSelected() const;
    QVariantMap contentTransition() const;
    bool isCompactTaskPill() const;
    bool isQuickTaskSuccess() const;
    bool isTaskReminder() const;
    bool usesMorphCompactPillShell() const;
    bool isMorphCompactPillDismissing() const;
    bool isExpandedIslandDismissing() const;
    bool isExpandedIslandContinuityLaunching() const;
    bool usesExpandedIslandContinuityMorph() const;
    bool isExpandedIslandDismissContentActive() const;
    bool isPassiveTeaserVisible() const;
    bool blocksPointerDuringContinuityMorph() const;
    bool isHeaderVisuallyExpanded() const;
    bool showsHeader() const;
    bool shouldRenderContent() const;
    bool isPanelSettled() const;
    double canvasWidth() const;
    double canvasHeight() const;
    double canvasTopInset() const;
    double shellWidth() const;
    double shellHeight() const;
    double shellOffsetX() const;
    double shellOffsetY() const;
    double shellScaleX() const;
    double shellScaleY() const;
    double contentHeight() const;
    double pixelScale() const;
    double expandedWidth() const;
    double expandedHeight() const;
    double headerNotchGap() const;
    double compactPillNotchClearance() const;
    double notchExclusionWidth() const;
    double shellOpacity() const;
    double headerOpacity() const;
    double contentOpacity() const;
    double morphCompactPillContentScale() const;
    double morphCompactPillContentOffset() const;
    bool showsSheen() const;
    bool hasAtmosphere() const;
    QColor atmosphereLeadingColor() const;
    QColor atmosphereTrailingColor() const;
    double atmosphereOpacityMultiplier() const;
    QString headerStripIdentity() const;
    QString headerStripKind() const;
    bool headerStripGuideTip() const;
    QString headerStripVersion() const;
    QString updateStripAccessibilityLabel() const;
    bool isTaskReminderShell() const;
    double shellTopRadius() const;
    double shellBottomRadius() const;
    double bodyWidth() const;
    double bodyHeight() const;
    double shellShadowOpacity() const;
    double shellShadowRadius() const;
    double shellShadowY() const;
    bool drawsJewelRim() const;
    double jewelRimStrength() const;
    double continuityAccentChromeOpacity() const;
    bool usesExternalLaunchFill() const;
    double shellFillOpacity() const;
    bool drawsAtmosphere() const;
    bool drawsCompressionShadow() const;
    double compressionShadowOpacity() const;
    double compressionShadowHeight() const;
    bool drawsBloomSheen() const;
    double bloomSheenCornerRadius() const;
    bool compositingEnabled() const;
    QString topEdgeFill() const;
    double topEdgeFillHeight() const;
    double teaserGlowOpacity() const;
    double teaserCornerRadius() const;
    bool usesContinuityChrome() const;
    double maskWidth() const;
    double maskHeight() const;
    double maskBottomRadius() const;
    double settleScaleY() const;
    double topSealWidth() const;
    double launchContentScale() const;
    double launchContentOpacity() const;
    double dismissContentScale() const;
    double dismissBlurRadius() const;
    double dismissContentOpacity() const;

public slots:
    void recompute();

signals:
    void modelChanged();
    void reduceMotionChanged();
    void inputsChanged();
    void valuesChanged();

private:
    QString contentModeIdentityText() const;
    QString headerTitle() const;
    QVariantMap contentTransitionMap() const;
    QColor atmosphereColor(bool leading) const;
    QString stripKindName() const;
    QSizeF bodySize() const;
    bool usesContinuityChromeValue() const;
    QString topEdgeFillName() const;
    double currentPixelScale() const;

    QPointer<NotchPanelModel> m_model;
    NotchPanelPresentationValues::Inputs m_inputs;
    PanelContentMode m_previousContentMode;
    NotchPanelPresentationValues m_values;
    NotchIslandShellValues m_shell;
    IslandContinuityEffectValues m_continuity;
    int m_changeCount = 0;
};
