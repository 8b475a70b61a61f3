#pragma once

#include "platform/ScreenEdgeInsets.h"
#include "platform/ScreenRect.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

// One screen as the island sees it, in screen coordinates (origin bottom-left, y up).
struct ScreenDescription {
    QString name;
    ScreenRect frame;
    // Without panels and docks (the window manager's work area).
    ScreenRect visibleFrame;
    ScreenEdgeInsets safeAreaInsets;
    // The unobscured areas beside a camera housing, on screens that report one.
    std::optional<ScreenRect> auxiliaryTopLeftArea;
    std::optional<ScreenRect> auxiliaryTopRightArea;

    bool operator==(const ScreenDescription&) const = default;
};

// The screens, primary first, as a cheap snapshot: reading them never waits on the display
// server. `screensChanged` fires after a screen was added, removed, moved or resized or its work
// area changed.
class ScreenSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ScreenSource() override = default;

    virtual QList<ScreenDescription> screens() const = 0;

signals:
    void screensChanged();
};
