#pragma once

#include "platform/KeyTapSource.h"

// The keys and buttons that reach this application's own windows, for desktops where the whole
// desktop cannot be heard. Always starts; Alt taps then work only while one of our windows has
// the keyboard.
class QtWindowKeyTapSource final : public KeyTapSource {
    Q_OBJECT
public:
    using KeyTapSource::KeyTapSource;
    ~QtWindowKeyTapSource() override;

    bool start() override;
    void stop() override;
    bool isListening() const override { return m_listening; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_listening = false;
};
