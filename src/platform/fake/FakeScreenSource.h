/*
 * Hands out the list last set; setting one emits screensChanged() even when it is equal, after the
 * new list is stored.
 */
#pragma once

#include "platform/ScreenSource.h"

// Screens a test describes, changed at will.
class FakeScreenSource final : public ScreenSource {
    Q_OBJECT
public:
    using ScreenSource::ScreenSource;

    QList<ScreenDescription> screens() const override { return m_screens; }
    void setScreens(const QList<ScreenDescription>& screens)
    {
        m_screens = screens;
        emit screensChanged();
    }

private:
    QList<ScreenDescription> m_screens;
};
