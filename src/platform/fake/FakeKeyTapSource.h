#pragma once

#include "platform/KeyTapSource.h"

// A tap source that hears what the test says; `available` scripts whether it can start.
class FakeKeyTapSource final : public KeyTapSource {
    Q_OBJECT
public:
    bool start() override
    {
        ++startCount;
        listening = available;
        return listening;
    }
    void stop() override { listening = false; }
    bool isListening() const override { return listening; }

    void key(Key key, bool down, quint32 time) { emit keyChanged(key, down, time); }
    void button(quint32 time) { emit buttonPressed(time); }

    bool available = true;
    bool listening = false;
    int startCount = 0;
};
