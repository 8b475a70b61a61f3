#pragma once

#include <QString>
#include <QStringList>
#include <QtMessageHandler>

// Records every log line written while it exists (category and message), for tests that check
// what was logged or that nothing was.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        QtMsgType type;
        QString category;
        QString message;
    };
    QList<Line> lines() const;
    // Messages (of any category) that contain `fragment`.
    QStringList messagesContaining(const QString& fragment) const;
    int count() const { return int(lines().size()); }
    void clear();

private:
    QtMessageHandler m_previous;
};
