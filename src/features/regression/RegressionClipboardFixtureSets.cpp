/*
 * Builds lists of clipboard items with known content for regression runs. Small helpers fill in
 * the common fields, and each set then adds what its scenario needs, such as a code style, a file
 * URL or thumbnail bytes. Ids are fixed and times are offsets from the caller's now, so equal
 * arguments give equal ids and times. The fixed lists run from oldest to newest, while the stress
 * list starts with its newest clip. Nothing here touches the disk or a clipboard.
 */
#include "RegressionClipboardFixtureSets.h"

#include "platform/PasteboardTypes.h"

#include <QDir>

namespace {
using Kind = ClipboardItem::Kind;
using Sets = RegressionClipboardFixtureSets;

// Parses an id literal. A mistyped literal gives a null id, which the assertion catches only in
// builds that keep Q_ASSERT; elsewhere several broken literals would share that one null id.
QUuid fixedId(const char* text)
{
    const QUuid id = QUuid::fromString(QLatin1String(text));
    Q_ASSERT(!id.isNull());
    return id;
}

// Sets only the fields shared by all fixtures; everything else keeps the ClipboardItem defaults
// until a caller fills it in.
ClipboardItem item(QUuid id, Kind kind, const QString& title, const QString& preview, const QDateTime& createdAt)
{
    ClipboardItem clip;
    clip.id = id;
    clip.kind = kind;
    clip.title = title;
    clip.preview = preview;
    clip.createdAt = createdAt;
    return clip;
}

// Works on its own copy and leaves the kind alone, so a code clip built from a text clip is still
// Kind::Text and differs by style and language.
ClipboardItem code(ClipboardItem clip, ClipboardCodeLanguage language)
{
    clip.previewStyle = ClipboardItem::PreviewStyle::Code;
    clip.detectedLanguage = language;
    return clip;
}

// Uses the URL's last path segment as both title and preview, so a URL ending in a slash would
// leave both empty.
ClipboardItem file(QUuid id, const QUrl& url, const QString& contentUTI, const QDateTime& createdAt)
{
    const QString name = url.fileName();
    ClipboardItem clip = item(id, Kind::File, name, name, createdAt);
    clip.fileURL = url;
    clip.contentUTI = contentUTI;
    return clip;
}
}

QDateTime RegressionClipboardFixtureSets::createdAt(const QDateTime& now, int minutesAgo)
{
    // Widened to 64 bits before multiplying, so a large minute count cannot overflow int. Five
    // minutes ago becomes -300 seconds.
    return now.addSecs(-qint64(minutesAgo) * 60);
}

// The prefix holds the first four groups of the UUID and n becomes the last one, as 12 zero-padded
// hex digits: n = 10 gives 00000000000A. A larger n than 12 hex digits can hold would break the
// UUID form.
QUuid RegressionClipboardFixtureSets::numberedId(const char* prefix, quint64 n)
{
    return fixedId(QStringLiteral("%1-%2").arg(QLatin1String(prefix)).arg(n, 12, 16, QLatin1Char('0')).toUpper().toLatin1().constData());
}

// Ages fall from 5 minutes to 1, so "Regression 5" is the newest although it is last in the list.
// The ids are the same five that the mixed-type set uses, so the two sets cannot be told apart by
// id.
QList<ClipboardItem> RegressionClipboardFixtureSets::standard(const QDateTime& now)
{
    QList<ClipboardItem> items;
    for (int i = 1; i <= 5; ++i) {
        const QString text = QStringLiteral("Regression %1").arg(i);
        items.append(item(numberedId("AAAAAAAA-AAAA-AAAA-AAAA", quint64(i)), Kind::Text, text, text, createdAt(now, 6 - i)));
    }
    return items;
}

QList<ClipboardItem> RegressionClipboardFixtureSets::stress(const QDateTime& now, int count)
{
    QList<ClipboardItem> items;
    items.reserve(std::max(count, 1));
    // A zero or negative count still yields one clip.
    for (int i = 1; i <= std::max(count, 1); ++i) {
        const QString n = QString::number(i);
        // Clip 1 is one minute old and each following clip one minute older, until the cap; beyond
        // it clips share the same time, so time alone no longer orders them.
        ClipboardItem clip = item(numberedId("BBBBBBBB-BBBB-BBBB-BBBB", quint64(i)), Kind::Text, QStringLiteral("Stress ") + n, QString(),
                                  createdAt(now, std::min(i, maximumStressAgeMinutes)));
        // The remainder cycles through five payload shapes: clip 5 is a link, 6 Swift code, 7
        // prose, 8 markup and 9 a file path. Only the link changes the kind; the path stays plain
        // text without a file URL.
        switch (i % 5) {
        case 0:
            clip.kind = Kind::Link;
            clip.preview = QStringLiteral("https://example.com/item-") + n;
            break;
        case 1:
            // arg() replaces every %1, so one call numbers both the function name and the value.
            clip.preview = QStringLiteral("func stress%1() async {\n    let value = %1\n    print(value)\n}").arg(n);
            clip = code(clip, ClipboardCodeLanguage::Swift);
            break;
        case 2:
            clip.preview = QStringLiteral("Stress clip %1 with a longer preview body to emulate real clipboard payloads.").arg(n);
            break;
        case 3:
            clip.preview = QStringLiteral("<html><body><h1>Stress %1</h1><p>HTML payload</p></body></html>").arg(n);
            clip = code(clip, ClipboardCodeLanguage::Xml);
            break;
        default:
            clip.preview = QStringLiteral("/Users/test/Library/Caches/stress-%1/payload-%1.json").arg(n);
            break;
        }
        items.append(clip);
    }
    return items;
}

// One file, two links and two texts. The file clip has no URL or content type, only a name, and
// the last link's title differs from the address in its preview.
QList<ClipboardItem> RegressionClipboardFixtureSets::mixedType(const QDateTime& now)
{
    return {
        item(fixedId("AAAAAAAA-AAAA-AAAA-AAAA-000000000001"), Kind::File, QStringLiteral("design-export.png"),
             QStringLiteral("design-export.png"), createdAt(now, 5)),
        item(fixedId("AAAAAAAA-AAAA-AAAA-AAAA-000000000002"), Kind::Link, QStringLiteral("https://example.org/docs"),
             QStringLiteral("https://example.org/docs/clipboard"), createdAt(now, 4)),
        item(fixedId("AAAAAAAA-AAAA-AAAA-AAAA-000000000003"), Kind::Text, QStringLiteral("192.168.1.24"), QStringLiteral("192.168.1.24"),
             createdAt(now, 3)),
        item(fixedId("AAAAAAAA-AAAA-AAAA-AAAA-000000000004"), Kind::Text, QStringLiteral("Persistent Visibility"),
             QStringLiteral("Persistent Visibility: The underlying data should stay readable."), createdAt(now, 2)),
        item(fixedId("AAAAAAAA-AAAA-AAAA-AAAA-000000000005"), Kind::Link, QStringLiteral("teamchat://channel"),
             QStringLiteral("https://teamchat.example.com/app_redirect?channel=clipboard"), createdAt(now, 1)),
    };
}

QList<ClipboardItem> RegressionClipboardFixtureSets::textLayout(const QDateTime& now)
{
    // Shared by title and preview, so this link shows the same long text in both places.
    const QString certificate = QStringLiteral("https://pki.example.net/aia/example-root-ca.crt");
    return {
        item(fixedId("CCCCCCCC-CCCC-CCCC-CCCC-000000000001"), Kind::Text, QStringLiteral("Analyse recording"),
             QStringLiteral("Analyse it and tell me what you see, do we still have issues left?"), createdAt(now, 6)),
        item(fixedId("CCCCCCCC-CCCC-CCCC-CCCC-000000000002"), Kind::Text, QStringLiteral("UUID"),
             QStringLiteral("c1a2ce18-7a07-4a22-b1a1-19584d5f1290"), createdAt(now, 5)),
        item(fixedId("CCCCCCCC-CCCC-CCCC-CCCC-000000000003"), Kind::Link, certificate, certificate, createdAt(now, 3)),
        item(fixedId("CCCCCCCC-CCCC-CCCC-CCCC-000000000004"), Kind::Text, QStringLiteral("10.0.12.7"), QStringLiteral("10.0.12.7"),
             createdAt(now, 2)),
    };
}

// Each card starts with its own marker word, so text from one card showing up in another can be
// recognised.
QList<ClipboardItem> RegressionClipboardFixtureSets::textGhost(const QDateTime& now)
{
    return {
        item(fixedId("EEEEEEEE-EEEE-EEEE-EEEE-000000000001"), Kind::Text, QStringLiteral("ALPHA marker"),
             QStringLiteral("ALPHA marker: first card should only show this sentence."), createdAt(now, 8)),
        item(fixedId("EEEEEEEE-EEEE-EEEE-EEEE-000000000002"), Kind::Text, QStringLiteral("BRAVO marker"),
             QStringLiteral("BRAVO marker: second card should only show this sentence."), createdAt(now, 6)),
        item(fixedId("EEEEEEEE-EEEE-EEEE-EEEE-000000000003"), Kind::Text, QStringLiteral("CHARLIE marker"),
             QStringLiteral("CHARLIE marker: third card should only show this sentence."), createdAt(now, 5)),
    };
}

QList<ClipboardItem> RegressionClipboardFixtureSets::codeGhost(const QDateTime& now)
{
    ClipboardItem python = code(item(fixedId("DDDDDDDD-DDDD-DDDD-DDDD-00000000CC01"), Kind::Text, QStringLiteral("notch import"),
                                     QStringLiteral("from notch import settings"), createdAt(now, 8)),
                                ClipboardCodeLanguage::Python);
    // The content type is set beside the detected language, and the two must be kept in agreement
    // when a clip is changed.
    python.contentUTI = QString::fromLatin1(PasteboardTypes::pythonSource);
    ClipboardItem swift = code(item(fixedId("DDDDDDDD-DDDD-DDDD-DDDD-00000000CC02"), Kind::Text, QStringLiteral("swift import"),
                                    QStringLiteral("import SwiftUI"), createdAt(now, 6)),
                               ClipboardCodeLanguage::Swift);
    swift.contentUTI = QString::fromLatin1(PasteboardTypes::swiftSource);
    return {python, swift,
            item(fixedId("DDDDDDDD-DDDD-DDDD-DDDD-00000000CC03"), Kind::Text, QStringLiteral("CODE anchor"),
                 QStringLiteral("CODE anchor: third card should only show this sentence."), createdAt(now, 5))};
}

QList<ClipboardItem> RegressionClipboardFixtureSets::thumbnailContrast(const QDateTime& now)
{
    // Built without the file helper because that would make title and preview equal; here the
    // title is a shortened name and the preview the full one. The content type stays unset.
    ClipboardItem screenshot = item(fixedId("DDDDDDDD-DDDD-DDDD-DDDD-000000000001"), Kind::File, QStringLiteral("Screenshot...21.16.48.png"),
                                    QStringLiteral("Screenshot 2026-06-15 at 21.16.48.png"), createdAt(now, 8));
    screenshot.fileURL = QUrl::fromLocalFile(QStringLiteral("/tmp/Screenshot 2026-06-15 at 21.16.48.png"));
    ClipboardItem recording = item(fixedId("DDDDDDDD-DDDD-DDDD-DDDD-000000000002"), Kind::File, QStringLiteral("Screen Reco...6.43.45.mov"),
                                   QStringLiteral("Screen Recording 2026-06-15 at 06.43.45.mov"), createdAt(now, 6));
    recording.fileURL = QUrl::fromLocalFile(QStringLiteral("/tmp/Screen Recording 2026-06-15 at 06.43.45.mov"));
    return {screenshot, recording,
            item(fixedId("DDDDDDDD-DDDD-DDDD-DDDD-000000000003"), Kind::Text, QStringLiteral("192.168.50.0/24"),
                 QStringLiteral("192.168.50.0/24"), createdAt(now, 5))};
}

// Only joins the path and does not check that the file exists. An absolute file name would replace
// the directory, as QDir::filePath returns it unchanged.
QUrl RegressionClipboardFixtureSets::mediaURL(const QString& mediaDirectory, const char* fileName)
{
    return QUrl::fromLocalFile(QDir(mediaDirectory).filePath(QString::fromLatin1(fileName)));
}

// Kept in one place so that the movie clip can be found again by the same id after the set has
// been built.
QUuid RegressionClipboardFixtureSets::playableMovieId()
{
    return fixedId("EEEEEEEE-EEEE-EEEE-EEEE-00000000FF01");
}

QList<ClipboardItem> RegressionClipboardFixtureSets::playablePreview(const QDateTime& now, const QUrl& movie,
                                                                     const std::optional<QByteArray>& bookmark)
{
    ClipboardItem clip = file(playableMovieId(), movie, QString::fromLatin1(PasteboardTypes::movie), createdAt(now, 8));
    // Passed on as given; without a bookmark the clip has only its URL to lead to the movie.
    clip.fileBookmarkData = bookmark;
    return {clip, item(fixedId("EEEEEEEE-EEEE-EEEE-EEEE-00000000FF02"), Kind::Text, QStringLiteral("Playback anchor"),
                       QStringLiteral("Playback anchor text beside the screen recording."), createdAt(now, 6))};
}

// Neither file clip is given thumbnail data here, unlike the pasted image set; the text clip
// serves as a neighbour that needs none.
QList<ClipboardItem> RegressionClipboardFixtureSets::thumbnailPending(const QDateTime& now, const QUrl& movie, const QUrl& image)
{
    return {file(fixedId("AAAAAAAA-AAAA-AAAA-AAAA-00000000FF01"), movie, QString::fromLatin1(PasteboardTypes::movie), createdAt(now, 8)),
            file(fixedId("AAAAAAAA-AAAA-AAAA-AAAA-00000000FF02"), image, QString::fromLatin1(PasteboardTypes::png), createdAt(now, 6)),
            item(fixedId("AAAAAAAA-AAAA-AAAA-AAAA-00000000FF03"), Kind::Text, QStringLiteral("Thumbnail anchor"),
                 QStringLiteral("Thumbnail anchor text for pending upgrade checks."), createdAt(now, 5))};
}

QList<ClipboardItem> RegressionClipboardFixtureSets::pastedImage(const QDateTime& now, const std::optional<QByteArray>& thumbnailData)
{
    ClipboardItem image = item(fixedId("BBBBBBBB-BBBB-BBBB-BBBB-00000000FF01"), Kind::Image, QStringLiteral("Pasted image"),
                               QStringLiteral("Pasted image"), createdAt(now, 8));
    image.thumbnailData = thumbnailData;
    // Both types are set to PNG even when no thumbnail bytes were passed, so bytes that are passed
    // must be PNG data. The clip has no file URL.
    image.thumbnailUTI = QString::fromLatin1(PasteboardTypes::png);
    image.contentUTI = QString::fromLatin1(PasteboardTypes::png);
    return {image, item(fixedId("BBBBBBBB-BBBB-BBBB-BBBB-00000000FF02"), Kind::Text, QStringLiteral("Image anchor"),
                        QStringLiteral("Image anchor text beside the pasted image card."), createdAt(now, 6))};
}

// A single clip whose title and preview both come from the PDF's file name, so the caller's choice
// of name decides the text.
QList<ClipboardItem> RegressionClipboardFixtureSets::pdfFooter(const QDateTime& now, const QUrl& pdf)
{
    return {file(fixedId("FFFFFFFF-FFFF-FFFF-FFFF-000000000001"), pdf, QString::fromLatin1(PasteboardTypes::pdf), createdAt(now, 4))};
}
