#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <optional>

// Field-level JSON helpers shared by the history's records (catalog entry, manifest, payload):
// the value forms of the history files (canonical upper-case UUIDs, standard Base64, absolute URL
// strings, ISO-8601 whole-second UTC dates) and a strict reader that remembers the first key that
// failed.
struct ClipboardHistoryJson {
    // "0C2E4B3A-...": 36 characters, upper-case hexadecimal digits.
    static QString uuidText(const QUuid& id);
    // The 36-character hyphenated form, either letter case. Anything else is no id.
    static std::optional<QUuid> uuidFromText(const QString& text);
    // ISO-8601 date (the shared coders' form, with a fast path for the "...T..:..:..Z" form the
    // files are written in, which matters when a manifest lists tens of thousands of entries).
    static std::optional<QDateTime> dateFromText(const QString& text);

    static void putOptional(QJsonObject& object, const char* key, const std::optional<QString>& value);
    static void putOptional(QJsonObject& object, const char* key, const std::optional<QByteArray>& value);
    static void putOptional(QJsonObject& object, const char* key, const std::optional<QUrl>& value);

    // Reads keys of one object. A missing key or a JSON null gives an absent optional; a present
    // value of the wrong form, or a missing required key, records a failure naming the key. After
    // the first failure every further read returns an empty value and keeps the first message.
    class Reader {
    public:
        explicit Reader(const QJsonObject& object)
            : m_object(object)
        { }

        QString requiredText(const char* key);
        std::optional<QString> optionalText(const char* key);
        std::optional<QByteArray> optionalBytes(const char* key);
        std::optional<QUrl> optionalURL(const char* key);
        QUuid requiredUUID(const char* key);
        QDateTime requiredDate(const char* key);
        bool requiredBool(const char* key);
        qint64 requiredInteger(const char* key);
        // Present (not missing, not null): the raw value, for values coded elsewhere.
        std::optional<QJsonValue> optionalValue(const char* key);

        bool ok() const { return m_failure.isEmpty(); }
        QString failure() const { return m_failure; }
        void setFailure(const QString& message);

    private:
        QJsonValue take(const char* key, bool required);

        const QJsonObject& m_object;
        QString m_failure;
    };
};
