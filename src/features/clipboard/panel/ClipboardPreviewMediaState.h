#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QUrl>

class QAudioOutput;
class QMediaPlayer;

// The player of an audio or video file in the clipboard preview: plays `source` as soon as the
// view that made it is complete, on the desktop's default audio output, into `videoOutput` (a
// VideoOutput item) when there is one. The view draws the bar from `isPlaying`, `progress` and
// `timeLabel` and calls `togglePlayback` and `seekToFraction`. Destroying it stops playback; the
// preview makes one per clip. A file that fails to play sets `hasFailed` and shows nothing more.
class ClipboardPreviewMediaState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QObject* videoOutput READ videoOutput WRITE setVideoOutput NOTIFY videoOutputChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY playbackChanged)
    // Position over duration, 0...1 (0 while the duration is unknown).
    Q_PROPERTY(double progress READ progress NOTIFY positionChanged)
    // "0:07 / 1:32"; "Preview unavailable" once the file failed to play.
    Q_PROPERTY(QString timeLabel READ timeLabel NOTIFY positionChanged)
    // The file could not be played (not media, corrupt, no codec); the backdrop stays as it is.
    Q_PROPERTY(bool hasFailed READ hasFailed NOTIFY playbackChanged)
    // The player itself, for tests.
    Q_PROPERTY(QObject* player READ playerObject CONSTANT)

public:
    explicit ClipboardPreviewMediaState(QObject* parent = nullptr);
    ~ClipboardPreviewMediaState() override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl& source);
    QObject* videoOutput() const { return m_videoOutput; }
    void setVideoOutput(QObject* output);
    bool isPlaying() const;
    bool hasFailed() const { return m_hasFailed; }
    double progress() const;
    QString timeLabel() const;
    QMediaPlayer* player() const { return m_player; }
    QObject* playerObject() const;

    Q_INVOKABLE void togglePlayback();
    // Seeks to that share of the duration (clamped to 0...1); nothing while the file is not
    // seekable or its duration unknown.
    Q_INVOKABLE void seekToFraction(double fraction);

    void classBegin() override { }
    void componentComplete() override;

signals:
    void sourceChanged();
    void videoOutputChanged();
    void playbackChanged();
    void positionChanged();

private:
    void startIfReady();

    QUrl m_source;
    QPointer<QObject> m_videoOutput;
    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_audio = nullptr;
    bool m_isComplete = false;
    bool m_started = false;
    bool m_hasFailed = false;
};
