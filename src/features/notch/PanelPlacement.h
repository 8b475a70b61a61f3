#pragma once

#include "NotchGeometry.h"
#include "NotchPresentationMetrics.h"
#include "PanelPresentationReason.h"
#include "platform/PanelShellShape.h"
#include "platform/ScreenSource.h"

#include <QObject>
#include <QPointF>
#include <functional>
#include <optional>

class PanelHost;
class PointerSource;
class SettingsStore;

// Where the island's window goes: the screen the presentation rules choose, the metrics for the
// collapsed, open or pill island on it, the window's frame and the shell shape a window without
// compositing is cut to (kept in step with the model's state, motion phase, progress and metrics).
class PanelPlacement final : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        SettingsStore& settings;
        ScreenSource& screens;
        PointerSource& pointer;
        bool regressionEnabled = false;
        // How far a fullscreen application on a screen without a notch pushes the island down.
        // None: 0.
        std::function<double(const NotchGeometry&)> externalTopInset;
    };

    PanelPlacement(Dependencies dependencies, PanelHost& host, QObject* parent = nullptr);

    std::optional<ScreenDescription> presentationScreen(std::optional<PanelPresentationReason> reason) const;
    std::optional<NotchGeometry> geometryFor(const std::optional<ScreenDescription>& screen) const;
    // The geometry of the screen the island presents on now.
    std::optional<NotchGeometry> presentationGeometry(std::optional<PanelPresentationReason> reason = std::nullopt) const
    {
        return geometryFor(presentationScreen(reason));
    }
    double externalTopInsetFor(const NotchGeometry& geometry) const;
    std::optional<NotchPresentationMetrics> makeMetrics(bool expanded,
                                                        std::optional<PanelPresentationReason> reason) const;
    // Places the window for the collapsed or open island on the screen the rules choose; a visible
    // island that is growing, open or shrinking keeps its frame.
    void positionPanel(bool expanded);
    void applyPanelFrame(const ScreenRect& frame);
    void updateShellShape();

    // The shell's place in the window, in window coordinates.
    const PanelShellShape& shellShape() const { return m_shellShape; }

    // An index into `screens` of the screen containing `point` (half a point of slack).
    static std::optional<qsizetype> screenIndexContaining(QPointF point, const QList<ScreenDescription>& screens);

signals:
    void shellShapeChanged();

private:
    Dependencies m_deps;
    PanelHost& m_host;
    PanelShellShape m_shellShape;
};
