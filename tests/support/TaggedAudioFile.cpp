/*
 * Builds a whole RIFF/WAVE file in memory and writes it in one go. Chunk bodies are assembled
 * before their headers, which carry the body's byte count. Numbers go out little-endian on any
 * host.
 */
#include "TaggedAudioFile.h"

#include <QFile>
#include <QtEndian>
#include <cmath>

namespace {
void put32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}
void put16(QByteArray& out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
QByteArray infoEntry(const char* id, const QString& text)
{
    QByteArray value = text.toUtf8();
    value.append('\0');
    // Chunks start on even offsets: "ab" with its NUL is 3 bytes, padded to 4, and 4 is the size
    // stored.
    if (value.size() % 2)
        value.append('\0');
    QByteArray out(id, 4);
    put32(out, quint32(value.size()));
    return out + value;
}
} // namespace

bool TaggedAudioFile::write(const QString& path, const QString& title, const QString& artist, const QString& album, double seconds)
{
    const int rate = 8000;
    const int samples = int(rate * seconds);
    QByteArray pcm;
    pcm.reserve(samples * 2);
    for (int i = 0; i < samples; ++i)
        put16(pcm, quint16(qint16(200 * std::sin(2 * M_PI * 440 * i / rate))));
    QByteArray info = "INFO" + infoEntry("INAM", title) + infoEntry("IART", artist) + infoEntry("IPRD", album);
    QByteArray list("LIST", 4);
    put32(list, quint32(info.size()));
    list += info;
    QByteArray fmt("fmt ", 4);
    put32(fmt, 16);
    // Format tag 1 is PCM, followed by one channel. A frame is thus one 2-byte sample, which makes
    // the byte rate 8000 * 2 = 16000.
    put16(fmt, 1);
    put16(fmt, 1);
    put32(fmt, rate);
    put32(fmt, rate * 2);
    put16(fmt, 2);
    put16(fmt, 16);
    QByteArray data("data", 4);
    put32(data, quint32(pcm.size()));
    data += pcm;
    QByteArray body = "WAVE" + fmt + list + data;
    QByteArray file("RIFF", 4);
    put32(file, quint32(body.size()));
    file += body;
    QFile out(path);
    // False when the file cannot be opened or takes fewer bytes than were built.
    return out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
}
