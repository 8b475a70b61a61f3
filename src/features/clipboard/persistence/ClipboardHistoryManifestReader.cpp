/*
 * Turns manifest bytes into a ClipboardHistoryManifest in one streaming pass, with no document
 * tree in between. The parser reports each token to ManifestHandler, which tracks its place by
 * depth and current key and sends scalars through value(), where the type is checked and the
 * result stored in the manifest or the entry being built. When an entry object closes,
 * finishEntry() checks its required keys and moves it into the list. A callback that returns false
 * ends the parse, and the caller then gets nullopt, never a partly filled manifest. The handler's
 * state belongs to one parse, so read() makes a new one each time.
 */
#include "ClipboardHistoryManifestReader.h"

#include "ClipboardHistoryJson.h"

#include <QHash>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wclass-memaccess"
#include <rapidjson/reader.h>
#pragma GCC diagnostic pop

namespace {

// The keys of an entry, in the order of the checks made when the entry ends.
enum Field : quint32 {
    Id,
    Kind,
    Title,
    Subtitle,
    SearchPreview,
    FileURL,
    FileBookmarkData,
    SourceAppName,
    SourceBundleIdentifier,
    ContentUTI,
    PreviewStyle,
    DetectedLanguage,
    CreatedAt,
    IsPinned,
    ChunkIndex,
    HasThumbnail,
    HasSourceIcon,
    FieldCount,
    // Stands for any key not in the table. value() returns before it would build a bit from it, so
    // only the 17 real fields take part in the masks.
    Unknown = FieldCount
};

Field fieldNamed(const char* key, rapidjson::SizeType length)
{
    static const QHash<QByteArray, Field> fields{
        {"id", Id}, {"kind", Kind}, {"title", Title}, {"subtitle", Subtitle}, {"searchPreview", SearchPreview}, {"fileURL", FileURL}, {"fileBookmarkData", FileBookmarkData}, {"sourceAppName", SourceAppName}, {"sourceBundleIdentifier", SourceBundleIdentifier}, {"contentUTI", ContentUTI}, {"previewStyle", PreviewStyle}, {"detectedLanguage", DetectedLanguage}, {"createdAt", CreatedAt}, {"isPinned", IsPinned}, {"chunkIndex", ChunkIndex}, {"hasThumbnail", HasThumbnail}, {"hasSourceIcon", HasSourceIcon}};
    // The raw view saves a copy per key; it is used for this lookup only, while the parser's
    // buffer still holds the text.
    return fields.value(QByteArray::fromRawData(key, qsizetype(length)), Unknown);
}

// Each field owns one bit of a 32-bit mask: Title is 2, so its bit is 4. More than 32 fields would
// need a wider type here and in m_seen.
constexpr quint32 bit(Field field) { return 1u << field; }
constexpr quint32 requiredFields = bit(Id) | bit(Kind) | bit(Title) | bit(PreviewStyle) | bit(CreatedAt) | bit(IsPinned)
                                   | bit(ChunkIndex) | bit(HasThumbnail) | bit(HasSourceIcon);
// Ids and dates count as text because they arrive as JSON strings. A field added here also needs a
// case in takeText(), whose default stops the parse.
constexpr quint32 textFields = bit(Id) | bit(Kind) | bit(Title) | bit(Subtitle) | bit(SearchPreview) | bit(FileURL)
                               | bit(FileBookmarkData) | bit(SourceAppName) | bit(SourceBundleIdentifier) | bit(ContentUTI) | bit(PreviewStyle)
                               | bit(DetectedLanguage) | bit(CreatedAt);
constexpr quint32 boolFields = bit(IsPinned) | bit(HasThumbnail) | bit(HasSourceIcon);

// Accepts a number written with a fraction or exponent when its value is whole: 12.0 gives 12,
// 12.5 gives nothing. The limit is 2^53, up to which a double holds every whole number exactly; it
// also keeps the cast within qint64.
std::optional<qint64> wholeNumber(double number)
{
    if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) <= 9007199254740992.0)
        return qint64(number);
    return std::nullopt;
}

// Builds the manifest from the parser's events. Any value of the wrong form makes it stop
// (returning false stops the parse), leaving the verdict to the usual reading.
class ManifestHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, ManifestHandler> {
public:
    ClipboardHistoryManifest manifest;
    quint32 topFieldsSeen = 0; // 1: version, 2: chunkSize, 4: entries

    bool Null() { return value(Null_); }
    bool Bool(bool b)
    {
        m_bool = b;
        return value(Bool_);
    }
    bool Int(int i) { return integer(i); }
    bool Uint(unsigned u) { return integer(u); }
    bool Int64(int64_t i) { return integer(i); }
    // A number above the qint64 maximum cannot be stored, so it stops the parse, even under a key
    // that is otherwise ignored. The range test must come before the conversion.
    bool Uint64(uint64_t u) { return u <= uint64_t(std::numeric_limits<qint64>::max()) && integer(qint64(u)); }
    bool Double(double d)
    {
        const std::optional<qint64> whole = wholeNumber(d);
        return whole ? integer(*whole) : value(Other);
    }
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        // The pointer is good only during this callback, so value() has to convert or copy the
        // text before returning.
        m_text = text;
        m_length = length;
        return value(String_);
    }
    bool StartObject()
    {
        if (m_skipDepth > 0 || (m_depth == 1 && !m_inEntries) || m_depth == 3) {
            // An object under a key nobody reads is passed over; under a known key it is wrong.
            if (m_skipDepth == 0 && !startSkipping())
                return false;
            // Counts open brackets inside an ignored value, objects and lists alike. For an unread
            // key holding {"a": [1]} it goes 1, 2, 1, 0, and normal reading resumes at 0 with
            // m_depth unchanged.
            ++m_skipDepth;
            return true;
        }
        if (m_depth == 0) {
            m_depth = 1;
            return true;
        }
        if (m_depth == 2) {
            m_depth = 3;
            // Entry and mask start afresh together, so nothing from the previous clip can fill a
            // gap in this one.
            m_entry = ClipboardCatalogEntry();
            m_seen = 0;
            return true;
        }
        return false;
    }
    bool Key(const char* key, rapidjson::SizeType length, bool)
    {
        if (m_skipDepth > 0)
            return true;
        if (m_depth == 1) {
            const QByteArray name = QByteArray::fromRawData(key, qsizetype(length));
            // The first three numbers double as bits of topFieldsSeen. The journal's 8 is not
            // recorded there because that key is optional, and 0 marks a key that is ignored.
            m_topKey = name == "version"     ? 1
                       : name == "chunkSize" ? 2
                       : name == "entries"   ? 4
                       : name == "journal"   ? 8
                                             : 0;
            return true;
        }
        m_field = fieldNamed(key, length);
        return true;
    }
    bool EndObject(rapidjson::SizeType)
    {
        if (m_skipDepth > 0) {
            --m_skipDepth;
            return true;
        }
        if (m_depth == 3) {
            m_depth = 2;
            return finishEntry();
        }
        if (m_depth == 1) {
            m_depth = 0;
            // All three required keys must have appeared, in whatever order: 1 + 2 + 4 = 7.
            // Without "chunkSize" the sum is 5 and the parse fails here.
            return topFieldsSeen == 7;
        }
        return false;
    }
    bool StartArray()
    {
        // Within the manifest object or an entry, a list is read only under "entries". Elsewhere
        // it is skipped under an unread key and stops the parse under a known one, such as
        // "title".
        if (m_skipDepth > 0 || m_depth == 3 || (m_depth == 1 && m_topKey != 4)) {
            if (m_skipDepth == 0 && !startSkipping())
                return false;
            ++m_skipDepth;
            return true;
        }
        if (m_depth == 1 && m_topKey == 4) {
            m_depth = 2;
            m_inEntries = true;
            topFieldsSeen |= 4;
            return true;
        }
        return false;
    }
    bool EndArray(rapidjson::SizeType)
    {
        if (m_skipDepth > 0) {
            --m_skipDepth;
            return true;
        }
        if (m_depth == 2) {
            m_depth = 1;
            m_inEntries = false;
            return true;
        }
        return false;
    }

private:
    enum ValueType { Null_,
                     Bool_,
                     String_,
                     Other };

    bool startSkipping()
    {
        // Only values under keys that are not read may be nested.
        return (m_depth == 1 && m_topKey == 0) || (m_depth == 3 && m_field == Unknown);
    }

    // Whole numbers travel as type Other plus the isInteger flag, so they fail the text and bool
    // checks and fit only the fields that ask for an integer.
    bool integer(qint64 number)
    {
        m_integer = number;
        return value(Other, true);
    }

    bool value(ValueType type, bool isInteger = false)
    {
        // Scalars inside an ignored value must not reach the fields below, since m_topKey and
        // m_field still name the outer key.
        if (m_skipDepth > 0)
            return true;
        if (m_depth == 1) {
            if (m_topKey == 1 || m_topKey == 2) {
                if (!isInteger)
                    return false;
                (m_topKey == 1 ? manifest.version : manifest.chunkSize) = m_integer;
                topFieldsSeen |= quint32(m_topKey);
                return true;
            }
            if (m_topKey == 8) {
                // The journal's token: text, or null for none.
                if (type == String_)
                    manifest.journal = QString::fromUtf8(m_text, qsizetype(m_length));
                return type == String_ || type == Null_;
            }
            return m_topKey == 0; // "entries" must be a list
        }
        if (m_depth != 3)
            return false; // an entry that is not an object
        if (m_field == Unknown)
            return true;
        // The latest value of a repeated key counts: "subtitle" as text and then as null leaves
        // its bit clear, and finishEntry() drops the text stored earlier.
        const quint32 flag = bit(m_field);
        if (type == Null_) {
            // Null reads as absent: fine for optional keys, a missing value for required ones.
            m_seen &= ~flag;
            return !(requiredFields & flag);
        }
        m_seen |= flag;
        if (textFields & flag)
            return type == String_ && takeText();
        if (boolFields & flag) {
            if (type != Bool_)
                return false;
            (m_field == IsPinned ? m_entry.isPinned : m_field == HasThumbnail ? m_entry.hasThumbnail
                                                                              : m_entry.hasSourceIcon) = m_bool;
            return true;
        }
        if (m_field == ChunkIndex) {
            m_entry.chunkIndex = m_integer;
            // When the value was no integer, the number just assigned is a leftover, but false
            // ends the parse before the entry can be used.
            return isInteger;
        }
        return false;
    }

    // Text that repeats from clip to clip (application names, type identifiers) is shared.
    QString shared(const char* text, rapidjson::SizeType length)
    {
        const QByteArray key = QByteArray::fromRawData(text, qsizetype(length));
        auto found = m_shared.constFind(key);
        // The lookup key only borrows the parser's buffer, so the inserted key is a deep copy; a
        // borrowed one would dangle once the parser moves on.
        if (found == m_shared.cend())
            found = m_shared.insert(QByteArray(text, qsizetype(length)), QString::fromUtf8(text, qsizetype(length)));
        return *found;
    }

    // Converts the current text into the field named by m_field. Where a conversion fails, a
    // fallback value is stored and false returned, so the fallback never leaves this parse.
    bool takeText()
    {
        const QByteArrayView bytes(m_text, qsizetype(m_length));
        switch (m_field) {
        case Id: {
            // The length is checked first because fromLatin1 reads exactly 36 characters.
            const std::optional<QUuid> id = m_length == 36 ? ClipboardHistoryJson::uuidFromText(QString::fromLatin1(m_text, 36)) : std::nullopt;
            m_entry.id = id.value_or(QUuid());
            return id.has_value();
        }
        case Kind: {
            const auto kind = ClipboardItem::kindFromRawValue(QString::fromUtf8(bytes));
            m_entry.kind = kind.value_or(ClipboardItem::Kind::Text);
            return kind.has_value();
        }
        case PreviewStyle: {
            const auto style = ClipboardItem::previewStyleFromRawValue(QString::fromUtf8(bytes));
            m_entry.previewStyle = style.value_or(ClipboardItem::PreviewStyle::PlainText);
            return style.has_value();
        }
        case DetectedLanguage:
            m_entry.detectedLanguage = ClipboardCodeLanguages::fromRawValue(QString::fromUtf8(bytes));
            return m_entry.detectedLanguage.has_value();
        case CreatedAt: {
            const std::optional<QDateTime> date = ClipboardHistoryJson::dateFromText(QString::fromUtf8(bytes));
            m_entry.createdAt = date.value_or(QDateTime());
            return date.has_value();
        }
        case Title:
            m_entry.title = QString::fromUtf8(bytes);
            return true;
        case Subtitle:
            m_entry.subtitle = shared(m_text, m_length);
            return true;
        case SearchPreview:
            m_entry.searchPreview = QString::fromUtf8(bytes);
            return true;
        case SourceAppName:
            m_entry.sourceAppName = shared(m_text, m_length);
            return true;
        case SourceBundleIdentifier:
            m_entry.sourceBundleIdentifier = shared(m_text, m_length);
            return true;
        case ContentUTI:
            m_entry.contentUTI = shared(m_text, m_length);
            return true;
        case FileURL: {
            const QUrl url = QUrl::fromEncoded(QByteArray(m_text, qsizetype(m_length)), QUrl::StrictMode);
            m_entry.fileURL = url;
            // An empty string is refused rather than read as no file; only null or a missing key
            // means that.
            return m_length > 0 && url.isValid();
        }
        case FileBookmarkData: {
            // Without the abort flag, Qt would skip invalid characters and return altered bytes;
            // with it, the result tests false and the parse stops.
            const auto decoded = QByteArray::fromBase64Encoding(QByteArray(m_text, qsizetype(m_length)),
                                                                QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
            m_entry.fileBookmarkData = decoded.decoded;
            return bool(decoded);
        }
        default:
            return false;
        }
    }

    bool finishEntry()
    {
        // Compares the whole mask, so a single missing or null required key rejects the entry and
        // with it the manifest.
        if ((m_seen & requiredFields) != requiredFields)
            return false;
        // Optional keys that were null (or never there) are absent.
        auto clearUnless = [this](Field field, auto& member) {
            if (!(m_seen & bit(field)))
                member.reset();
        };
        clearUnless(Subtitle, m_entry.subtitle);
        clearUnless(SearchPreview, m_entry.searchPreview);
        clearUnless(FileURL, m_entry.fileURL);
        clearUnless(FileBookmarkData, m_entry.fileBookmarkData);
        clearUnless(SourceAppName, m_entry.sourceAppName);
        clearUnless(SourceBundleIdentifier, m_entry.sourceBundleIdentifier);
        clearUnless(ContentUTI, m_entry.contentUTI);
        clearUnless(DetectedLanguage, m_entry.detectedLanguage);
        // A title equal to the preview (a one-line text) shares the preview's characters.
        if (m_entry.searchPreview && m_entry.title == *m_entry.searchPreview)
            m_entry.title = *m_entry.searchPreview;
        // The moved-from entry is replaced when the next entry object starts.
        manifest.entries.append(std::move(m_entry));
        return true;
    }

    // 0 is outside the manifest object, 1 inside it, 2 in the "entries" list and 3 in an entry.
    // Ignored values are counted in m_skipDepth instead.
    int m_depth = 0;
    int m_skipDepth = 0;
    bool m_inEntries = false;
    int m_topKey = 0;
    Field m_field = Unknown;
    ClipboardCatalogEntry m_entry;
    quint32 m_seen = 0;
    bool m_bool = false;
    qint64 m_integer = 0;
    const char* m_text = nullptr;
    rapidjson::SizeType m_length = 0;
    QHash<QByteArray, QString> m_shared;
};

// Counts matches that do not overlap. The needle must not be empty: the scan advances by its
// length and would otherwise stay in place forever.
qsizetype occurrences(const QByteArray& bytes, std::string_view needle)
{
    qsizetype count = 0;
    const char* at = bytes.constData();
    const char* const end = at + bytes.size();
    while (const void* found = ::memmem(at, size_t(end - at), needle.data(), needle.size())) {
        ++count;
        at = static_cast<const char*>(found) + needle.size();
    }
    return count;
}

} // namespace

std::optional<ClipboardHistoryManifest> ClipboardHistoryManifestReader::read(const QByteArray& bytes)
{
    ManifestHandler handler;
    // Every entry has exactly one "hasSourceIcon" key: room for all of them, without regrowing.
    handler.manifest.entries.reserve(occurrences(bytes, "\"hasSourceIcon\""));
    rapidjson::Reader reader;
    // The stream has no length of its own and reads up to a NUL, so it relies on the terminator
    // QByteArray keeps after its data.
    rapidjson::StringStream stream(bytes.constData());
    // The flag makes invalid UTF-8 a parse error; otherwise the conversions to QString would
    // quietly put replacement characters into the clip's text.
    const rapidjson::ParseResult result = reader.Parse<rapidjson::kParseValidateEncodingFlag>(stream, handler);
    // A NUL inside the bytes ends the stream early: not a manifest this reader takes.
    if (!result || stream.Tell() != size_t(bytes.size()) || handler.topFieldsSeen != 7)
        return std::nullopt;
    // The explicit move is needed because a member of a local is not moved on return by itself;
    // without it the whole manifest would be copied.
    return std::move(handler.manifest);
}
