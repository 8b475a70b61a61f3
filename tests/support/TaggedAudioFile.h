#pragma once

#include <QString>

// Writes a short PCM WAV file (a quiet tone) with title, artist and album in its INFO chunk, for
// real players to play in tests.
struct TaggedAudioFile {
    static bool write(const QString& path, const QString& title, const QString& artist, const QString& album, double seconds);
};
