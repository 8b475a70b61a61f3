/*
 * Wraps one media player and its audio output as a QML-created object that starts by itself. The
 * source and the completion of the QML object may come in either order; both lead to
 * startIfReady(), which loads and plays once both are there. Player signals are passed on as two
 * notifications, one for playback and one for position and label. A failure is latched in a flag
 * that the label and the play toggle check first.
 */
#include "ClipboardPreviewMediaState.h"

#include "ClipboardPanelViewModel.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <algorithm>
#include <cmath>

ClipboardPreviewMediaState::ClipboardPreviewMediaState(QObject* parent)
    : QObject(parent)
    , m_player(new QMediaPlayer(this))
    , m_audio(new QAudioOutput(this))
{
    m_player->setAudioOutput(m_audio);
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, &ClipboardPreviewMediaState::playbackChanged);
    connect(m_player, &QMediaPlayer::positionChanged, this, &ClipboardPreviewMediaState::positionChanged);
    // The time label and the progress both depend on the duration, so a newly known duration is
    // announced as a position change.
    connect(m_player, &QMediaPlayer::durationChanged, this, &ClipboardPreviewMediaState::positionChanged);
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
        if (error == QMediaPlayer::NoError || m_hasFailed)
            return;
        // Set before stop(), so a handler run by the stop's own state change already reads the
        // failure. The flag also makes a second error, or the InvalidMedia status for the same
        // file, return early.
        m_hasFailed = true;
        m_player->stop();
        emit playbackChanged();
        // The label's text changes with the failure but is notified through positionChanged, so
        // both signals are needed.
        emit positionChanged();
    });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status != QMediaPlayer::InvalidMedia || m_hasFailed)
            return;
        m_hasFailed = true;
        emit playbackChanged();
        emit positionChanged();
    });
}

ClipboardPreviewMediaState::~ClipboardPreviewMediaState()
{
    m_player->stop();
}

void ClipboardPreviewMediaState::setSource(const QUrl& source)
{
    if (m_source == source)
        return;
    m_source = source;
    // Lets startIfReady() run again for the new source. While QML is still setting properties it
    // returns at once, and componentComplete() starts playback later.
    m_started = false;
    emit sourceChanged();
    startIfReady();
}

void ClipboardPreviewMediaState::setVideoOutput(QObject* output)
{
    if (m_videoOutput == output)
        return;
    m_videoOutput = output;
    m_player->setVideoOutput(output);
    emit videoOutputChanged();
}

void ClipboardPreviewMediaState::componentComplete()
{
    m_isComplete = true;
    startIfReady();
}

void ClipboardPreviewMediaState::startIfReady()
{
    if (!m_isComplete || m_started || m_source.isEmpty())
        return;
    m_started = true;
    m_player->setSource(m_source);
    m_player->play();
}

bool ClipboardPreviewMediaState::isPlaying() const { return m_player->playbackState() == QMediaPlayer::PlayingState; }

double ClipboardPreviewMediaState::progress() const
{
    const qint64 duration = m_player->duration();
    if (duration <= 0)
        return 0;
    // Converted to double before dividing, as an integer division would give 0 until the end:
    // 23000 of 92000 ms gives 0.25. The clamp covers a position reported past the duration.
    return std::clamp(double(m_player->position()) / double(duration), 0.0, 1.0);
}

QString ClipboardPreviewMediaState::timeLabel() const
{
    if (m_hasFailed)
        return QStringLiteral("Preview unavailable");
    return ClipboardPanelViewModel::mediaTimeLabel(m_player->position(), m_player->duration());
}

QObject* ClipboardPreviewMediaState::playerObject() const { return m_player; }

void ClipboardPreviewMediaState::togglePlayback()
{
    if (m_hasFailed)
        return;
    if (isPlaying())
        m_player->pause();
    else
        m_player->play();
}

void ClipboardPreviewMediaState::seekToFraction(double fraction)
{
    const qint64 duration = m_player->duration();
    // NaN has to be refused here because std::clamp lets it through and llround has no defined
    // result for it.
    if (!m_player->isSeekable() || duration <= 0 || std::isnan(fraction))
        return;
    // With a duration of 92000 ms, 0.25 seeks to 23000, and 1.7 is clamped to 1 and seeks to the
    // end.
    m_player->setPosition(qint64(std::llround(std::clamp(fraction, 0.0, 1.0) * double(duration))));
}
