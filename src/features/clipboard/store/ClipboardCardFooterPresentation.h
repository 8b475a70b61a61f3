#pragma once

#include "features/clipboard/ClipboardItem.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <optional>

// A card's age in words, against a reference time: "just now", "3 minutes ago", "1 year ago".
// Months are 30 days and years 365; not localised.
struct ClipboardRelativeTimeFormatter {
    static QString label(const QDateTime& date, const QDateTime& now);
    static QString label(double elapsedSeconds);
};

// The file name a file card shows: the last path component, trimmed; none for other kinds.
struct ClipboardCardFilenamePolicy {
    static std::optional<QString> label(const ClipboardItem& item);
};

// The short type label of a card and of the preview header: a file extension in capitals where
// one is known ("PDF"), else the code language, else the kind ("Text", "Image", "File", "Link",
// "Clip").
struct ClipboardCardDisplayMetadata {
    QString contentTypeLabel;

    static ClipboardCardDisplayMetadata make(const ClipboardItem& item);
    static std::optional<QString> fileExtensionLabel(const ClipboardItem& item);
};

// What a card's footer shows.
struct ClipboardCardFooterPresentation {
    Q_GADGET
    Q_PROPERTY(QString filenameLabel READ filenameText)
    Q_PROPERTY(bool hasFilename READ hasFilename)
    Q_PROPERTY(QString contentTypeLabel MEMBER contentTypeLabel)
    Q_PROPERTY(QString relativeTimeLabel MEMBER relativeTimeLabel)
    Q_PROPERTY(QString quickCopyLabel READ quickCopyText)
    Q_PROPERTY(double actionControlSize MEMBER actionControlSize)
    Q_PROPERTY(double badgeFontSize MEMBER badgeFontSize)

public:
    static constexpr double standardActionControlSize = 32;
    static constexpr double standardBadgeFontSize = 13.5;

    std::optional<QString> filenameLabel;
    QString contentTypeLabel;
    QString relativeTimeLabel;
    std::optional<QString> quickCopyLabel;
    double actionControlSize = standardActionControlSize;
    double badgeFontSize = standardBadgeFontSize;

    bool operator==(const ClipboardCardFooterPresentation&) const = default;

    QString filenameText() const { return filenameLabel.value_or(QString()); }
    bool hasFilename() const { return filenameLabel.has_value(); }
    QString quickCopyText() const { return quickCopyLabel.value_or(QString()); }

    static ClipboardCardFooterPresentation make(
        const ClipboardItem& item, const std::optional<QString>& quickCopyLabel, const QDateTime& now);
};

// The footer as one line, "name · TYPE · age": the file name (files only) cut to `nameLimit`
// characters with control characters shown as spaces, the type and the age.
struct ClipboardCardFooterFormatter {
    static QString line(const ClipboardCardFooterPresentation& footer, qsizetype nameLimit = 4096);
    // A file name as a footer shows it: cut to `nameLimit` characters, control characters as spaces.
    static QString displayName(const QString& name, qsizetype nameLimit);
};
