#pragma once

#include "features/clipboard/ClipboardItem.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

// The clip sets of the regression channel's clipboard fixtures, as pure data: fixed ids parsed
// from fixed strings, times `minutes` before `now`, and fixed texts, so snapshots and captures
// compare between builds. Sets are listed in build order; the strip shows them newest first, so
// the last item of every set but the stress set is the first card. Link hosts are reserved
// example hosts and addresses private ones.
struct RegressionClipboardFixtureSets {
    // `now` minus `minutesAgo` minutes.
    static QDateTime createdAt(const QDateTime& now, int minutesAgo);
    // The id of "PREFIX-...-%012X" with `n` (twelve upper-case hexadecimal digits).
    static QUuid numberedId(const char* prefix, quint64 n);

    // Five text clips "Regression 1" .. "Regression 5", item i created 6 - i minutes ago.
    static QList<ClipboardItem> standard(const QDateTime& now);
    // `count` clips (at least one) whose kind and text rotate with i mod 5; item i is i minutes
    // old, at most seven days.
    static QList<ClipboardItem> stress(const QDateTime& now, int count);
    static constexpr int maximumStressAgeMinutes = 10080;
    static QList<ClipboardItem> mixedType(const QDateTime& now);
    static QList<ClipboardItem> textLayout(const QDateTime& now);
    static QList<ClipboardItem> textGhost(const QDateTime& now);
    static QList<ClipboardItem> codeGhost(const QDateTime& now);
    static QList<ClipboardItem> thumbnailContrast(const QDateTime& now);

    // The media files a harness puts into the media folder. The fixtures only name them.
    static constexpr const char* movieFileName = "kalvor-regression-test.mov";
    static constexpr const char* imageFileName = "kalvor-regression-test.png";
    static constexpr const char* pdfFileName = "quarterly-business-review.pdf";
    static QUrl mediaURL(const QString& mediaDirectory, const char* fileName);

    // The sets built around the media files: the movie with its bookmark (empty when the file
    // cannot be identified), the movie and the image without thumbnails, the pasted image with
    // its thumbnail data, the PDF.
    static QList<ClipboardItem> playablePreview(const QDateTime& now, const QUrl& movie, const std::optional<QByteArray>& bookmark);
    static QUuid playableMovieId();
    static QList<ClipboardItem> thumbnailPending(const QDateTime& now, const QUrl& movie, const QUrl& image);
    static QList<ClipboardItem> pastedImage(const QDateTime& now, const std::optional<QByteArray>& thumbnailData);
    static QList<ClipboardItem> pdfFooter(const QDateTime& now, const QUrl& pdf);
};
