/*
 * Builds the texts of a card's footer from a clip: its file name, type and age.
 * ClipboardCardFooterPresentation::make collects them through the name, type and time helpers,
 * with the reference time and quick-copy label handed in by the caller.
 * ClipboardCardFooterFormatter::line then joins the parts that are present into one line.
 */
#include "ClipboardCardFooterPresentation.h"

#include "features/clipboard/ClipboardCodeLanguage.h"
#include "platform/ContentTypes.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>

namespace {
QString unitLabel(qint64 count, const char* singular, const char* plural)
{
    const qint64 shown = std::max<qint64>(count, 1);
    return QStringLiteral("%1 %2 ago").arg(shown).arg(QString::fromLatin1(count <= 1 ? singular : plural));
}

std::optional<QString> extensionForIdentifier(const std::optional<QString>& identifier)
{
    if (!identifier || identifier->trimmed().isEmpty())
        return std::nullopt;
    // An identifier with no known extension gives no label, so the callers move on to their next
    // source.
    if (const std::optional<QString> suffix = ContentTypes::preferredExtension(*identifier))
        return suffix->toUpper();
    return std::nullopt;
}
} // namespace

QString ClipboardRelativeTimeFormatter::label(const QDateTime& date, const QDateTime& now)
{
    if (!date.isValid() || !now.isValid())
        return QStringLiteral("just now");
    return label(double(date.msecsTo(now)) / 1000.0);
}

QString ClipboardRelativeTimeFormatter::label(double e)
{
    // Covers negative ages too, so a clip dated after the reference time reads "just now".
    if (std::isnan(e) || e < 60)
        return QStringLiteral("just now");
    struct Row {
        double limit;
        double unit;
        const char* singular;
        const char* plural;
    };
    // The first row whose limit exceeds the age wins, so the limits must stay in ascending order.
    // 90000 s passes the first two rows and falls under 604800; 90000 / 86400 truncates to 1,
    // giving "1 day ago". Counts are cut, not rounded: 3599 s is "59 minutes ago", and 360 days is
    // "12 months ago".
    static constexpr std::array<Row, 6> rows{{
        {3600, 60, "minute", "minutes"},
        {86400, 3600, "hour", "hours"},
        {604800, 86400, "day", "days"},
        {2592000, 604800, "week", "weeks"},
        {31536000, 2592000, "month", "months"},
        {INFINITY, 31536000, "year", "years"},
    }};
    for (const Row& row : rows) {
        if (e < row.limit) {
            const double count = std::trunc(e / row.unit);
            // Capped while still a double, because converting one beyond the range of qint64 is
            // undefined.
            return unitLabel(std::isfinite(count) ? qint64(std::min(count, 1e15)) : qint64(1e15), row.singular, row.plural);
        }
    }
    // Reached only by an infinite age, which is not below even the last limit.
    return unitLabel(qint64(1e15), "year", "years");
}

std::optional<QString> ClipboardCardFilenamePolicy::label(const ClipboardItem& item)
{
    if (item.kind != ClipboardItem::Kind::File || !item.fileURL)
        return std::nullopt;
    // Percent escapes are decoded, so "%20" shows as a space. A URL ending in a slash has no file
    // name and gets no label.
    const QString name = item.fileURL->fileName(QUrl::FullyDecoded).trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<QString> ClipboardCardDisplayMetadata::fileExtensionLabel(const ClipboardItem& item)
{
    if (item.fileURL) {
        const QString name = item.fileURL->fileName(QUrl::FullyDecoded);
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // Only the part after the last dot counts: "archive.tar.gz" gives "GZ" and ".bashrc" gives
        // "BASHRC". A name that ends in a dot falls through to the content types below.
        if (dot >= 0) {
            const QString extension = name.mid(dot + 1).trimmed();
            if (!extension.isEmpty())
                return extension.toUpper();
        }
    }
    if (const std::optional<QString> fromContent = extensionForIdentifier(item.contentUTI))
        return fromContent;
    return extensionForIdentifier(item.thumbnailUTI);
}

ClipboardCardDisplayMetadata ClipboardCardDisplayMetadata::make(const ClipboardItem& item)
{
    // An extension wins over the kind, so even a code clip shows its extension instead of its
    // language when its content type has one.
    if (const std::optional<QString> extension = fileExtensionLabel(item))
        return {*extension};
    switch (item.kind) {
    case ClipboardItem::Kind::Text:
        if (item.previewStyle == ClipboardItem::PreviewStyle::Code) {
            if (item.detectedLanguage && *item.detectedLanguage != ClipboardCodeLanguage::Unknown)
                return {ClipboardCodeLanguages::displayLabel(*item.detectedLanguage)};
            return {QStringLiteral("Code")};
        }
        return {QStringLiteral("Text")};
    case ClipboardItem::Kind::Image:
        return {QStringLiteral("Image")};
    case ClipboardItem::Kind::File:
        return {QStringLiteral("File")};
    case ClipboardItem::Kind::Link:
        return {QStringLiteral("Link")};
    case ClipboardItem::Kind::Unknown:
        break;
    }
    return {QStringLiteral("Clip")};
}

ClipboardCardFooterPresentation ClipboardCardFooterPresentation::make(
    const ClipboardItem& item, const std::optional<QString>& quickCopyLabel, const QDateTime& now)
{
    ClipboardCardFooterPresentation footer;
    footer.filenameLabel = ClipboardCardFilenamePolicy::label(item);
    footer.contentTypeLabel = ClipboardCardDisplayMetadata::make(item).contentTypeLabel;
    footer.relativeTimeLabel = ClipboardRelativeTimeFormatter::label(item.createdAt, now);
    footer.quickCopyLabel = quickCopyLabel;
    return footer;
}

// A PDF might read "report.pdf · PDF · 3 minutes ago". Empty parts are skipped along with their
// separator, and the quick-copy label is not part of the line.
QString ClipboardCardFooterFormatter::line(const ClipboardCardFooterPresentation& footer, qsizetype nameLimit)
{
    QStringList parts;
    if (footer.filenameLabel)
        parts.append(displayName(*footer.filenameLabel, nameLimit));
    if (!footer.contentTypeLabel.isEmpty())
        parts.append(footer.contentTypeLabel);
    if (!footer.relativeTimeLabel.isEmpty())
        parts.append(footer.relativeTimeLabel);
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString ClipboardCardFooterFormatter::displayName(const QString& name, qsizetype nameLimit)
{
    // A negative limit has to become 0 here, as QString::left would return the whole name for it.
    QString shown = name.left(std::max<qsizetype>(0, nameLimit));
    for (QChar& c : shown) {
        // A line break or tab in a name would otherwise disturb the single line. Each is replaced
        // one for one, so the length stays within the limit.
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return shown;
}
