#include "NotchPanelPresentation.h"

#include "IslandHeaderStripPolicy.h"
#include "IslandPixelScale.h"
#include "components/IslandContentTransition.h"
#include "components/PanelTabPresentation.h"
#include "features/notch/NotchPanelModel.h"
#include "platform/ScreenCoordinates.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
QVariantMap stepMap(const IslandTransitionStep& step)
{
    return {{QStringLiteral("offsetX"), step.offsetX}, {QStringLiteral("offsetY"), step.offsetY},
            {QStringLiteral("scale"), step.scale},     {QStringLiteral("anchorX"), step.anchorX},
            {QStringLiteral("anchorY"), step.anchorY}, {QStringLiteral("fades"), step.fades}};
}
} // namespace

NotchPanelPresentation::NotchPanelPresentation(QObject* parent) : QObject(parent)
{
    recompute();
}

void NotchPanelPresentation::setModel(NotchPanelModel* model)
{
    if (m_model == model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        for (auto signal : {&NotchPanelModel::stateChanged, &NotchPanelModel::metricsChanged,
                            &NotchPanelModel::contentModeChanged, &NotchPanelModel::previousContentModeChanged,
                            &NotchPanelModel::motionPhaseChanged, &NotchPanelModel::launchMorphProgressChanged,
                            &NotchPanelModel::showsCommandStripChanged,
                            &NotchPanelModel::showsCommandStripGuideTipChanged,
                            &NotchPanelModel::showsShortcutHelpChanged})
            connect(m_model, signal, this, &NotchPanelPresentation::recompute);
    }
    emit modelChanged();
    recompute();
}

QObject* NotchPanelPresentation::modelObject() const
{
    return m_model.data();
}

void NotchPanelPresentation::setModelObject(QObject* model)
{
    setModel(qobject_cast<NotchPanelModel*>(model));
}

void NotchPanelPresentation::setReduceMotion(bool reduceMotion)
{
    if (m_inputs.reduceMotion == reduceMotion)
        return;
    m_inputs.reduceMotion = reduceMotion;
    emit reduceMotionChanged();
    recompute();
}

void NotchPanelPresentation::setAvailableUpdateVersion(const QString& version)
{
    if (m_inputs.availableUpdateVersion == version)
        return;
    m_inputs.availableUpdateVersion = version;
    emit inputsChanged();
    recompute();
}

void NotchPanelPresentation::setIsUpdateStripDismissed(bool dismissed)
{
    if (m_inputs.isUpdateStripDismissed == dismissed)
        return;
    m_inputs.isUpdateStripDismissed = dismissed;
    emit inputsChanged();
    recompute();
}

void NotchPanelPresentation::setCinemaPrimary(const QColor& color)
{
    // A transparent colour means no artwork palette.
    const std::optional<QColor> value =
        color.isValid() && color.alpha() > 0 ? std::optional<QColor>(color) : std::nullopt;
    if (m_inputs.cinemaPrimary == value)
        return;
    m_inputs.cinemaPrimary = value;
    emit inputsChanged();
    recompute();
}

double NotchPanelPresentation::currentPixelScale() const
{
    QList<IslandPixelScale::Screen> screens;
    const QScreen* primary = QGuiApplication::primaryScreen();
    const double flip = primary ? ScreenCoordinates::flipLine(primary->geometry()) : 0.0;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << IslandPixelScale::Screen{ScreenCoordinates::fromQt(screen->geometry(), flip),
                                           screen->devicePixelRatio()};
    const std::optional<double> main = primary ? std::optional<double>(primary->devicePixelRatio()) : std::nullopt;
    return IslandPixelScale::resolve(m_inputs.metrics.screenFrame, screens, main);
}

void NotchPanelPresentation::recompute()
{
    NotchPanelPresentationValues::Inputs inputs = m_inputs;
    PanelContentMode previous = m_previousContentMode;
    if (m_model) {
        inputs.state = m_model->state();
        inputs.motionPhase = m_model->motionPhase();
        inputs.progress = m_model->launchMorphProgress();
        inputs.metrics = m_model->metrics();
        inputs.contentMode = m_model->contentMode();
        inputs.showsCommandStrip = m_model->showsCommandStrip();
        inputs.showsCommandStripGuideTip = m_model->showsCommandStripGuideTip();
        inputs.showsShortcutHelp = m_model->showsShortcutHelp();
        previous = m_model->previousContentMode();
    }
    inputs.pixelScale = currentPixelScale();

    const NotchPanelPresentationValues values = NotchPanelPresentationValues::make(inputs);
    NotchIslandShellValues::Inputs shellInputs;
    shellInputs.metrics = inputs.metrics;
    shellInputs.state = inputs.state;
    shellInputs.motionPhase = inputs.motionPhase;
    shellInputs.launchProgress = inputs.progress;
    shellInputs.motionProfile = values.motionProfile;
    shellInputs.hasAtmosphere = values.shellAtmosphere.has_value();
    const NotchIslandShellValues shell = NotchIslandShellValues::make(shellInputs);
    IslandContinuityEffectValues::Inputs continuityInputs;
    continuityInputs.progress = inputs.progress;
    continuityInputs.seedSize = values.continuitySeedSize;
    continuityInputs.expandedSize = inputs.metrics.expandedSize;
    continuityInputs.seedCornerRadius = inputs.metrics.teaserCornerRadius;
    continuityInputs.expandedCornerRadius = inputs.metrics.expandedCornerRadius;
    continuityInputs.settleOvershoot = values.motionProfile.settleOvershootScale;
    continuityInputs.isLaunching = values.isExpandedIslandContinuityLaunching;
    continuityInputs.isDismissing = values.isExpandedIslandDismissContentActive;
    continuityInputs.reduceMotion = inputs.reduceMotion;
    const IslandContinuityEffectValues continuity = IslandContinuityEffectValues::make(continuityInputs);

    const bool changed = m_changeCount == 0 || !(values == m_values) || !(shell == m_shell)
                         || !(continuity == m_continuity) || !(previous == m_previousContentMode)
                         || !(inputs.contentMode == m_inputs.contentMode) || inputs.state != m_inputs.state
                         || inputs.motionPhase != m_inputs.motionPhase || inputs.progress != m_inputs.progress
                         || !(inputs.metrics == m_inputs.metrics);
    m_inputs = inputs;
    m_previousContentMode = previous;
    m_values = values;
    m_shell = shell;
    m_continuity = continuity;
    if (changed) {
        ++m_changeCount;
        emit valuesChanged();
    }
}

QString NotchPanelPresentation::contentModeIdentityText() const
{
    const PanelContentMode& mode = m_inputs.contentMode;
    if (const auto tab = mode.selectedTab())
        return QStringLiteral("tab:") + PanelTabs::rawValue(*tab);
    return PanelTabPresentation::kindName(mode);
}

QString NotchPanelPresentation::headerTitle() const
{
    if (m_inputs.contentMode == PanelContentMode::forTab(PanelTab::Live))
        return QStringLiteral("LIVE");
    return m_inputs.contentMode.title();
}

QVariantMap NotchPanelPresentation::contentTransitionMap() const
{
    const IslandTransition t =
        IslandContentTransition::directional(m_previousContentMode, m_inputs.contentMode, m_inputs.reduceMotion);
    return {{QStringLiteral("identity"), t.isIdentity()},
            {QStringLiteral("insertion"), stepMap(t.insertion)},
            {QStringLiteral("removal"), stepMap(t.removal)}};
}

QColor NotchPanelPresentation::atmosphereColor(bool leading) const
{
    if (!m_values.shellAtmosphere)
        return QColor(0, 0, 0, 0);
    const NotchShellAtmosphere& a = *m_values.shellAtmosphere;
    QColor color = leading ? a.leadingAccent : a.trailingAccent;
    const double opacity = (leading ? a.leadingOpacity : a.trailingOpacity) * m_values.shellAtmosphereOpacityMultiplier;
    color.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return color;
}

QString NotchPanelPresentation::stripKindName() const
{
    if (!m_values.headerStripKind)
        return {};
    return m_values.headerStripKind->kind == IslandHeaderStripKind::Kind::Update ? QStringLiteral("update")
                                                                                 : QStringLiteral("commands");
}

bool NotchPanelPresentation::usesContinuityChromeValue() const
{
    return m_inputs.state == PanelState::Expanded || m_values.usesExpandedIslandContinuityMorph;
}

QSizeF NotchPanelPresentation::bodySize() const
{
    if (m_shell.isTaskReminderShell)
        return m_shell.morphCompactPillShellSize;
    if (usesContinuityChromeValue())
        return m_continuity.maskSize;
    return m_values.shellCanvasFrame.size();
}

QString NotchPanelPresentation::topEdgeFillName() const
{
    switch (m_shell.topEdgeFill) {
    case NotchIslandShellValues::TopEdgeFill::LaunchFlush:
        return QStringLiteral("launchFlush");
    case NotchIslandShellValues::TopEdgeFill::SettledSeal:
        return QStringLiteral("settledSeal");
    case NotchIslandShellValues::TopEdgeFill::None:
        break;
    }
    return QStringLiteral("none");
}

QString NotchPanelPresentation::state() const
{
    return PanelStates::name(m_inputs.state);
}

QString NotchPanelPresentation::motionPhase() const
{
    return IslandMotionPhases::name(m_inputs.motionPhase);
}

double NotchPanelPresentation::progress() const
{
    return m_inputs.progress;
}

bool NotchPanelPresentation::hasHardwareNotch() const
{
    return m_inputs.metrics.hasHardwareNotch;
}

QString NotchPanelPresentation::contentModeKind() const
{
    return PanelTabPresentation::kindName(m_inputs.contentMode);
}

QString NotchPanelPresentation::selectedTab() const
{
    return m_inputs.contentMode.selectedTab() ? PanelTabs::rawValue(*m_inputs.contentMode.selectedTab()) : QString();
}

QString NotchPanelPresentation::contentModeIdentity() const
{
    return contentModeIdentityText();
}

QString NotchPanelPresentation::headerTitleText() const
{
    return headerTitle();
}

bool NotchPanelPresentation::isLiveTabSelected() const
{
    return m_inputs.contentMode == PanelContentMode::forTab(PanelTab::Live);
}

QVariantMap NotchPanelPresentation::contentTransition() const
{
    return contentTransitionMap();
}

bool NotchPanelPresentation::isCompactTaskPill() const
{
    return m_values.isCompactTaskPill;
}

bool NotchPanelPresentation::isQuickTaskSuccess() const
{
    return m_values.isQuickTaskSuccess;
}

bool NotchPanelPresentation::isTaskReminder() const
{
    return m_values.isTaskReminder;
}

bool NotchPanelPresentation::usesMorphCompactPillShell() const
{
    return m_values.usesMorphCompactPillShell;
}

bool NotchPanelPresentation::isMorphCompactPillDismissing() const
{
    return m_values.isMorphCompactPillDismissing;
}

bool NotchPanelPresentation::isExpandedIslandDismissing() const
{
    return m_values.isExpandedIslandDismissing;
}

bool NotchPanelPresentation::isExpandedIslandContinuityLaunching() const
{
    return m_values.isExpandedIslandContinuityLaunching;
}

bool NotchPanelPresentation::usesExpandedIslandContinuityMorph() const
{
    return m_values.usesExpandedIslandContinuityMorph;
}

bool NotchPanelPresentation::isExpandedIslandDismissContentActive() const
{
    return m_values.isExpandedIslandDismissContentActive;
}

bool NotchPanelPresentation::isPassiveTeaserVisible() const
{
    return m_values.isPassiveTeaserVisible;
}

bool NotchPanelPresentation::blocksPointerDuringContinuityMorph() const
{
    return m_values.blocksPointerDuringContinuityMorph;
}

bool NotchPanelPresentation::isHeaderVisuallyExpanded() const
{
    return m_values.isHeaderVisuallyExpanded;
}

bool NotchPanelPresentation::showsHeader() const
{
    return m_values.showsHeader;
}

bool NotchPanelPresentation::shouldRenderContent() const
{
    return m_values.shouldRenderContent;
}

bool NotchPanelPresentation::isPanelSettled() const
{
    return m_values.isPanelSettled;
}

double NotchPanelPresentation::canvasWidth() const
{
    return m_values.shellCanvasSize.width();
}

double NotchPanelPresentation::canvasHeight() const
{
    return m_values.shellCanvasSize.height();
}

double NotchPanelPresentation::canvasTopInset() const
{
    return m_values.canvasTopInset;
}

double NotchPanelPresentation::shellWidth() const
{
    return m_values.shellCanvasFrame.width();
}

double NotchPanelPresentation::shellHeight() const
{
    return m_values.shellCanvasFrame.height();
}

double NotchPanelPresentation::shellOffsetX() const
{
    return m_values.shellOffset.x();
}

double NotchPanelPresentation::shellOffsetY() const
{
    return m_values.shellOffset.y();
}

double NotchPanelPresentation::shellScaleX() const
{
    return m_values.shellScaleX;
}

double NotchPanelPresentation::shellScaleY() const
{
    return m_values.shellScaleY;
}

double NotchPanelPresentation::contentHeight() const
{
    return m_values.contentHeight;
}

double NotchPanelPresentation::pixelScale() const
{
    return m_values.pixelScale;
}

double NotchPanelPresentation::expandedWidth() const
{
    return m_inputs.metrics.expandedSize.width();
}

double NotchPanelPresentation::expandedHeight() const
{
    return m_inputs.metrics.expandedSize.height();
}

double NotchPanelPresentation::headerNotchGap() const
{
    return m_inputs.metrics.headerNotchGap;
}

double NotchPanelPresentation::compactPillNotchClearance() const
{
    return m_inputs.metrics.compactPillNotchClearance;
}

double NotchPanelPresentation::notchExclusionWidth() const
{
    return m_inputs.metrics.notchExclusionWidth;
}

double NotchPanelPresentation::shellOpacity() const
{
    return m_values.shellOpacity;
}

double NotchPanelPresentation::headerOpacity() const
{
    return m_values.headerOpacity;
}

double NotchPanelPresentation::contentOpacity() const
{
    return m_values.contentOpacity;
}

double NotchPanelPresentation::morphCompactPillContentScale() const
{
    return m_values.morphCompactPillContentScale;
}

double NotchPanelPresentation::morphCompactPillContentOffset() const
{
    return m_values.morphCompactPillContentOffset;
}

bool NotchPanelPresentation::showsSheen() const
{
    return m_values.motionProfile.showsSheen;
}

bool NotchPanelPresentation::hasAtmosphere() const
{
    return m_values.shellAtmosphere.has_value();
}

QColor NotchPanelPresentation::atmosphereLeadingColor() const
{
    return atmosphereColor(true);
}

QColor NotchPanelPresentation::atmosphereTrailingColor() const
{
    return atmosphereColor(false);
}

double NotchPanelPresentation::atmosphereOpacityMultiplier() const
{
    return m_values.shellAtmosphereOpacityMultiplier;
}

QString NotchPanelPresentation::headerStripIdentity() const
{
    return m_values.headerStripKind ? m_values.headerStripKind->identity() : QString();
}

QString NotchPanelPresentation::headerStripKind() const
{
    return stripKindName();
}

bool NotchPanelPresentation::headerStripGuideTip() const
{
    return m_values.headerStripKind && m_values.headerStripKind->guideTip;
}

QString NotchPanelPresentation::headerStripVersion() const
{
    return m_values.headerStripKind ? m_values.headerStripKind->version : QString();
}

QString NotchPanelPresentation::updateStripAccessibilityLabel() const
{
    return IslandHeaderStripPolicy::updateStripAccessibilityLabel(m_values.headerStripKind ? m_values.headerStripKind->version : QString());
}

bool NotchPanelPresentation::isTaskReminderShell() const
{
    return m_shell.isTaskReminderShell;
}

double NotchPanelPresentation::shellTopRadius() const
{
    return m_shell.topCornerRadius;
}

double NotchPanelPresentation::shellBottomRadius() const
{
    return m_shell.bottomCornerRadius;
}

double NotchPanelPresentation::bodyWidth() const
{
    return bodySize().width();
}

double NotchPanelPresentation::bodyHeight() const
{
    return bodySize().height();
}

double NotchPanelPresentation::shellShadowOpacity() const
{
    return m_shell.shellShadowOpacity;
}

double NotchPanelPresentation::shellShadowRadius() const
{
    return m_shell.shellShadowRadius;
}

double NotchPanelPresentation::shellShadowY() const
{
    return m_shell.shellShadowY;
}

bool NotchPanelPresentation::drawsJewelRim() const
{
    return m_shell.drawsJewelRim;
}

double NotchPanelPresentation::jewelRimStrength() const
{
    return m_shell.jewelRimStrength;
}

double NotchPanelPresentation::continuityAccentChromeOpacity() const
{
    return m_shell.continuityAccentChromeOpacity;
}

bool NotchPanelPresentation::usesExternalLaunchFill() const
{
    return m_shell.usesExternalLaunchFill;
}

double NotchPanelPresentation::shellFillOpacity() const
{
    return m_shell.shellFillOpacity;
}

bool NotchPanelPresentation::drawsAtmosphere() const
{
    return m_shell.drawsAtmosphere;
}

bool NotchPanelPresentation::drawsCompressionShadow() const
{
    return m_shell.drawsCompressionShadow;
}

double NotchPanelPresentation::compressionShadowOpacity() const
{
    return m_shell.compressionShadowOpacity;
}

double NotchPanelPresentation::compressionShadowHeight() const
{
    return m_shell.compressionShadowHeight;
}

bool NotchPanelPresentation::drawsBloomSheen() const
{
    return m_shell.drawsBloomSheen;
}

double NotchPanelPresentation::bloomSheenCornerRadius() const
{
    return m_shell.bloomSheenCornerRadius;
}

bool NotchPanelPresentation::compositingEnabled() const
{
    return m_shell.compositingEnabled;
}

QString NotchPanelPresentation::topEdgeFill() const
{
    return topEdgeFillName();
}

double NotchPanelPresentation::topEdgeFillHeight() const
{
    return m_shell.topEdgeFillHeight;
}

double NotchPanelPresentation::teaserGlowOpacity() const
{
    return m_shell.teaserGlowOpacity;
}

double NotchPanelPresentation::teaserCornerRadius() const
{
    return m_shell.bottomCornerRadius;
}

bool NotchPanelPresentation::usesContinuityChrome() const
{
    return usesContinuityChromeValue();
}

double NotchPanelPresentation::maskWidth() const
{
    return m_continuity.maskSize.width();
}

double NotchPanelPresentation::maskHeight() const
{
    return m_continuity.maskSize.height();
}

double NotchPanelPresentation::maskBottomRadius() const
{
    return m_continuity.maskBottomCornerRadius;
}

double NotchPanelPresentation::settleScaleY() const
{
    return m_continuity.settleScaleY;
}

double NotchPanelPresentation::topSealWidth() const
{
    return m_continuity.topSealWidth;
}

double NotchPanelPresentation::launchContentScale() const
{
    return m_continuity.launchContentScale;
}

double NotchPanelPresentation::launchContentOpacity() const
{
    return m_continuity.launchContentOpacity;
}

double NotchPanelPresentation::dismissContentScale() const
{
    return m_continuity.dismissContentScale;
}

double NotchPanelPresentation::dismissBlurRadius() const
{
    return m_continuity.dismissBlurRadius;
}

double NotchPanelPresentation::dismissContentOpacity() const
{
    return m_continuity.dismissContentOpacity;
}
