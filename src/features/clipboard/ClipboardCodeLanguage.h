#pragma once

#include <QString>
#include <array>
#include <optional>

// The language of a clip shown as code. `Xml` covers HTML and XML alike; `Unknown` is code of no
// recognised language, for which the highlighter detects the language itself.
enum class ClipboardCodeLanguage { Swift,
                                   JavaScript,
                                   Json,
                                   Xml,
                                   Bash,
                                   Python,
                                   Css,
                                   Sql,
                                   Unknown };

struct ClipboardCodeLanguages {
    static constexpr std::array<ClipboardCodeLanguage, 9> all{
        ClipboardCodeLanguage::Swift, ClipboardCodeLanguage::JavaScript, ClipboardCodeLanguage::Json,
        ClipboardCodeLanguage::Xml, ClipboardCodeLanguage::Bash, ClipboardCodeLanguage::Python,
        ClipboardCodeLanguage::Css, ClipboardCodeLanguage::Sql, ClipboardCodeLanguage::Unknown};

    // The stored form: "swift", "javascript", "json", "xml", "bash", "python", "css", "sql", "unknown".
    static QString rawValue(ClipboardCodeLanguage language);
    // Exact, case-sensitive match of a stored raw value; anything else is no language.
    static std::optional<ClipboardCodeLanguage> fromRawValue(const QString& raw);
    // The label shown on code cards ("Swift", "JavaScript", "JSON", "HTML", "Shell", "Python", "CSS",
    // "SQL", "Code").
    static QString displayLabel(ClipboardCodeLanguage language);
    // The highlighting engine's name of the language ("plaintext" for Unknown).
    static QString hljsName(ClipboardCodeLanguage language);
    // The language a content type identifier stands for, by the first matching fragment:
    // swift, json, shell/bash/zsh, python, css, sql, html/xml, javascript/ecmascript, and finally
    // source-code/script (Unknown). Case-insensitive. Nothing for a missing or plain-text type.
    static std::optional<ClipboardCodeLanguage> fromContentUTI(const std::optional<QString>& contentUTI);
};
