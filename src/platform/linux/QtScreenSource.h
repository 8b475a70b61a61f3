#pragma once

#include "platform/ScreenSource.h"

class QScreen;

// The screens Qt knows (RandR outputs on X11), primary first, converted once per change into
// screen coordinates. Reading them is a copy of a cached list: no display-server round trip, so
// the hover monitor can ask 60 times a second. Linux reports no camera housing, so every screen
// has zero safe-area insets and no auxiliary areas.
class QtScreenSource final : public ScreenSource {
    Q_OBJECT
public:
    explicit QtScreenSource(QObject* parent = nullptr);

    QList<ScreenDescription> screens() const override { return m_screens; }

private:
    void watch(QScreen* screen);
    void refresh();

    QList<ScreenDescription> m_screens;
};
