#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <memory>

class QSocketNotifier;
class X11Connection;

// Tells when a selection (CLIPBOARD, PRIMARY) gets a new owner, from the X server's own
// announcements (XFixes selection notify, which also covers an owner window destroyed or its
// client gone), so nobody has to ask the server over and over. Lives on the thread that creates it
// and reads its private connection only when the server has something to say.
class X11SelectionOwnerWatcher final : public QObject {
    Q_OBJECT
public:
    // `selections`: atom names such as "CLIPBOARD". `displayName` empty: $DISPLAY.
    explicit X11SelectionOwnerWatcher(const QList<QByteArray>& selections, const QByteArray& displayName = QByteArray(),
                                      QObject* parent = nullptr);
    ~X11SelectionOwnerWatcher() override;

    // False without a display or without the XFixes extension; nothing is then announced.
    bool isWatching() const { return m_watching; }
    // The window owning `selection` now (0: none), asked from the server.
    quint32 currentOwner(const QByteArray& selection) const;

signals:
    // One announcement per change of owner, in the server's order. `owner` 0: nobody owns it now.
    // A burst of changes read in one go is emitted in one go; receivers coalesce their work.
    void ownerChanged(const QByteArray& selection, quint32 owner, quint32 timestamp);

private:
    void drain();

    std::unique_ptr<X11Connection> m_connection;
    QSocketNotifier* m_notifier = nullptr;
    QList<QPair<quint32, QByteArray>> m_selections;
    quint8 m_firstEvent = 0;
    bool m_watching = false;
};
