#pragma once

#include <QObject>

// Every key press and release and every pointer button press on the whole desktop, heard without
// taking anything from the application that has focus (listen-only: nothing is grabbed or
// swallowed). Used to recognise taps of a lone modifier key.
//
// Times are the display's own milliseconds, a 32-bit counter that wraps around; receivers compare
// them modulo 2^32. Signals are emitted on the GUI thread.
class KeyTapSource : public QObject {
    Q_OBJECT
public:
    enum class Key {
        Alt,   // left or right Alt
        Super, // left or right Super
        Other, // any other key
    };
    Q_ENUM(Key)

    using QObject::QObject;
    ~KeyTapSource() override = default;

    // Starts listening. False when this source cannot hear the whole desktop.
    virtual bool start() = 0;
    virtual void stop() = 0;
    virtual bool isListening() const = 0;

signals:
    void keyChanged(KeyTapSource::Key key, bool down, quint32 time);
    void buttonPressed(quint32 time);
};
