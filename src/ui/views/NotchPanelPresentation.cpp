/*
 * Combines the panel model's state with the inputs set through properties, computes the panel,
 * shell and continuity values, and signals the groups that changed. Setters and most model signals
 * run recompute at once, whereas state and motion phase changes go through recomputeSoon, which
 * folds them into one queued run. A run works on local copies, compares them with the members,
 * stores everything and only then emits, so slots read one consistent set. The getters at the end
 * derive names, transitions and body geometry from the stored values on demand.
 */
#include "NotchPanelPresentation.h"

#include "IslandPixelScale.h"
#include "components/IslandContentTransition.h"
#include "components/PanelTabPresentation.h"
#include "features/notch/NotchPanelModel.h"
#include "platform/ScreenCoordinates.h"

#include <QGuiApplication>
#include <QScreen>

#include <utility>

namespace {
// Flattens a step into a map that QML can read by key. The keys are plain strings, so the compiler
// does not notice when one no longer matches its reader.
QVariantMap stepMap(const IslandTransitionStep& step)
{
    return {{QStringLiteral("offsetX"), step.offsetX}, {QStringLiteral("offsetY"), step.offsetY}, {QStringLiteral("scale"), step.scale}, {QStringLiteral("anchorX"), step.anchorX}, {QStringLiteral("anchorY"), step.anchorY}, {QStringLiteral("fades"), step.fades}};
}
} // namespace

NotchPanelPresentation::NotchPanelPresentation(QObject* parent)
    : QObject(parent)
{
    // Runs without a model, so the getters have computed values from the start.
    recompute();
}

void NotchPanelPresentation::setModel(NotchPanelModel* model)
{
    if (m_model == model)
        return;
    // Drops the connections from the old model to this object, so that it can no longer trigger a
    // recompute.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        // These changes are applied at once, so the values are up to date when the model's signal
        // returns.
        for (auto signal : {&NotchPanelModel::metricsChanged, &NotchPanelModel::contentModeChanged,
                            &NotchPanelModel::previousContentModeChanged, &NotchPanelModel::launchMorphProgressChanged,
                            &NotchPanelModel::showsCommandStripChanged,
                            &NotchPanelModel::showsCommandStripGuideTipChanged,
                            &NotchPanelModel::showsShortcutHelpChanged})
            connect(m_model, signal, this, &NotchPanelPresentation::recompute);
        // State and phase may change one right after the other; queueing them yields one recompute
        // for the pair rather than one for each step.
        for (auto signal : {&NotchPanelModel::stateChanged, &NotchPanelModel::motionPhaseChanged})
            connect(m_model, signal, this, &NotchPanelPresentation::recomputeSoon);
    }
    emit modelChanged();
    // With a null model, the inputs last read from the previous one remain in m_inputs and are
    // used again.
    recompute();
}

void NotchPanelPresentation::setReduceMotion(bool reduceMotion)
{
    // Stopping on an equal value avoids a needless signal and recompute; the other setters follow
    // the same pattern.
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
    // Compared after the conversion, so two transparent colours with different red, green or blue
    // count as the same.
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
    // One flip line, taken from the primary screen, converts every screen, so that all the
    // rectangles share one coordinate space.
    const double flip = primary ? ScreenCoordinates::flipLine(primary->geometry()) : 0.0;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << IslandPixelScale::Screen{ScreenCoordinates::fromQt(screen->geometry(), flip),
                                            screen->devicePixelRatio()};
    const std::optional<double> main = primary ? std::optional<double>(primary->devicePixelRatio()) : std::nullopt;
    return IslandPixelScale::resolve(m_inputs.metrics.screenFrame, screens, main);
}

void NotchPanelPresentation::recomputeSoon()
{
    // Reads the flag and sets it in one step: if a run is already queued, this request joins it.
    if (std::exchange(m_recomputePending, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A direct recompute clears the flag, so a queued run that comes after it finds
            // nothing left to do. Having `this` as the context object also drops the call if the
            // object is destroyed first.
            if (m_recomputePending)
                recompute();
        },
        Qt::QueuedConnection);
}

void NotchPanelPresentation::recompute()
{
    m_recomputePending = false;
    // Starting from a copy keeps the inputs set through properties, while m_inputs still holds the
    // previous values for the comparisons below.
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
    // The panel values have to be made first: the shell takes its motion profile and atmosphere
    // flag from them, and the continuity effect takes its seed size and launch flags.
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

    // On the first run every group counts as changed, even where the new values equal the
    // defaults.
    const bool first = m_changeCount == 0;
    // Sets the shell opacity to the same value on both sides of the comparison, so a pure fade
    // emits shellOpacityChanged and leaves panelChanged silent.
    const auto withoutShellOpacity = [](NotchPanelPresentationValues v) {
        v.shellOpacity = 1;
        return v;
    };
    const bool panelMoved = first || !(withoutShellOpacity(values) == withoutShellOpacity(m_values));
    const bool shellOpacityMoved = first || values.shellOpacity != m_values.shellOpacity;
    const bool shellMoved = first || !(shell == m_shell);
    const bool continuityMoved = first || !(continuity == m_continuity);
    // Besides the two content modes this covers state, phase, metrics and reduced motion, since
    // the getters for names and transitions read those inputs directly.
    const bool modeMoved = first || !(previous == m_previousContentMode) || !(inputs.contentMode == m_inputs.contentMode)
                           || inputs.state != m_inputs.state || inputs.motionPhase != m_inputs.motionPhase
                           || !(inputs.metrics == m_inputs.metrics) || inputs.reduceMotion != m_inputs.reduceMotion;
    // The body getters read the members, so the old results must be taken before the assignments
    // below and compared with fresh calls after them.
    const QSizeF bodyBefore = bodySize();
    const double radiusBefore = bodyBottomRadius();
    const bool chromeBefore = usesContinuityChrome();
    m_inputs = inputs;
    m_previousContentMode = previous;
    m_values = values;
    m_shell = shell;
    m_continuity = continuity;
    const bool bodyMoved = first || bodyBefore != bodySize() || radiusBefore != bodyBottomRadius()
                           || chromeBefore != usesContinuityChrome();
    // When nothing moved there is no signal and the change count stays as it is.
    if (!(panelMoved || shellOpacityMoved || shellMoved || continuityMoved || modeMoved || bodyMoved))
        return;
    ++m_changeCount;
    // Emission starts only after all members are stored; a slot that reads values from another
    // group therefore gets the new ones as well.
    if (modeMoved)
        emit modeChanged();
    if (panelMoved)
        emit panelChanged();
    if (shellOpacityMoved)
        emit shellOpacityChanged();
    if (shellMoved)
        emit shellChanged();
    if (continuityMoved)
        emit continuityChanged();
    if (bodyMoved)
        emit bodyChanged();
}

QString NotchPanelPresentation::state() const
{
    return PanelStates::name(m_inputs.state);
}

QString NotchPanelPresentation::motionPhase() const
{
    return IslandMotionPhases::name(m_inputs.motionPhase);
}

QString NotchPanelPresentation::contentModeKind() const
{
    return PanelTabPresentation::kindName(m_inputs.contentMode);
}

QString NotchPanelPresentation::selectedTab() const
{
    // An empty string stands for a mode without a selected tab.
    return m_inputs.contentMode.selectedTab() ? PanelTabs::rawValue(*m_inputs.contentMode.selectedTab()) : QString();
}

QString NotchPanelPresentation::contentModeIdentity() const
{
    const PanelContentMode& mode = m_inputs.contentMode;
    // Tabs get an identity of their own, so switching between two tabs changes it; modes without a
    // tab are told apart by kind alone. The prefix keeps the two sorts of name from colliding.
    if (const auto tab = mode.selectedTab())
        return QStringLiteral("tab:") + PanelTabs::rawValue(*tab);
    return PanelTabPresentation::kindName(mode);
}

QString NotchPanelPresentation::headerTitleText() const
{
    // The live tab has a fixed title here in place of the one its mode supplies.
    if (m_inputs.contentMode == PanelContentMode::forTab(PanelTab::Live))
        return QStringLiteral("LIVE");
    return m_inputs.contentMode.title();
}

bool NotchPanelPresentation::isLiveTabSelected() const
{
    return m_inputs.contentMode == PanelContentMode::forTab(PanelTab::Live);
}

IslandTransition NotchPanelPresentation::contentTransition() const
{
    // Built anew on each call from the stored modes and motion setting, so the identity test,
    // insertion and removal agree as long as no recompute comes between them.
    return IslandContentTransition::directional(m_previousContentMode, m_inputs.contentMode, m_inputs.reduceMotion);
}

bool NotchPanelPresentation::isContentTransitionIdentity() const
{
    return contentTransition().isIdentity();
}

QVariantMap NotchPanelPresentation::contentInsertion() const
{
    return stepMap(contentTransition().insertion);
}

QVariantMap NotchPanelPresentation::contentRemoval() const
{
    return stepMap(contentTransition().removal);
}

bool NotchPanelPresentation::usesContinuityChrome() const
{
    // The Expanded state qualifies by itself, so the body keeps using the continuity mask after
    // the morph has finished.
    return m_inputs.state == PanelState::Expanded || m_values.usesExpandedIslandContinuityMorph;
}

QSizeF NotchPanelPresentation::bodySize() const
{
    // The reminder shell is tested first because its own morph size takes priority over both the
    // continuity mask and the canvas frame.
    if (m_shell.isTaskReminderShell)
        return m_shell.morphCompactPillShellSize;
    if (usesContinuityChrome())
        return m_continuity.maskSize;
    return m_values.shellCanvasFrame.size();
}

double NotchPanelPresentation::bodyBottomRadius() const
{
    // Picks its source by the same test as bodySize, so outside the reminder shell the radius
    // belongs to the same outline as the size.
    return usesContinuityChrome() ? m_continuity.maskBottomCornerRadius : m_shell.bottomCornerRadius;
}
