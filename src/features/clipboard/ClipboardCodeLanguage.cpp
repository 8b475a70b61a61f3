/*
 * Maps each code language to its stored name, its card label and its highlighter name, and finds a
 * language again from a stored name or a content type. No state is kept. The stored name is the
 * base: the reverse lookup compares against it and the highlighter name reuses it, so changing one
 * spelling affects all of these uses.
 */
#include "ClipboardCodeLanguage.h"

#include <QStringList>

QString ClipboardCodeLanguages::rawValue(ClipboardCodeLanguage language)
{
    switch (language) {
    case ClipboardCodeLanguage::Swift:
        return QStringLiteral("swift");
    case ClipboardCodeLanguage::JavaScript:
        return QStringLiteral("javascript");
    case ClipboardCodeLanguage::Json:
        return QStringLiteral("json");
    case ClipboardCodeLanguage::Xml:
        return QStringLiteral("xml");
    case ClipboardCodeLanguage::Bash:
        return QStringLiteral("bash");
    case ClipboardCodeLanguage::Python:
        return QStringLiteral("python");
    case ClipboardCodeLanguage::Css:
        return QStringLiteral("css");
    case ClipboardCodeLanguage::Sql:
        return QStringLiteral("sql");
    case ClipboardCodeLanguage::Unknown:
        return QStringLiteral("unknown");
    }
    // Reached only by a value outside the enumerators, such as a bad cast; with no default case
    // the compiler can warn when a new language is not handled.
    return QStringLiteral("unknown");
}

std::optional<ClipboardCodeLanguage> ClipboardCodeLanguages::fromRawValue(const QString& raw)
{
    // Searching through rawValue keeps both directions in step, but a language left out of `all`
    // could be stored and not read back. The text "unknown" gives Unknown, while an unrecognised
    // text gives nothing.
    for (ClipboardCodeLanguage language : all) {
        if (rawValue(language) == raw)
            return language;
    }
    return std::nullopt;
}

QString ClipboardCodeLanguages::displayLabel(ClipboardCodeLanguage language)
{
    switch (language) {
    case ClipboardCodeLanguage::Swift:
        return QStringLiteral("Swift");
    case ClipboardCodeLanguage::JavaScript:
        return QStringLiteral("JavaScript");
    case ClipboardCodeLanguage::Json:
        return QStringLiteral("JSON");
    case ClipboardCodeLanguage::Xml:
        return QStringLiteral("HTML");
    case ClipboardCodeLanguage::Bash:
        return QStringLiteral("Shell");
    case ClipboardCodeLanguage::Python:
        return QStringLiteral("Python");
    case ClipboardCodeLanguage::Css:
        return QStringLiteral("CSS");
    case ClipboardCodeLanguage::Sql:
        return QStringLiteral("SQL");
    case ClipboardCodeLanguage::Unknown:
        return QStringLiteral("Code");
    }
    return QStringLiteral("Code");
}

QString ClipboardCodeLanguages::hljsName(ClipboardCodeLanguage language)
{
    if (language == ClipboardCodeLanguage::Unknown)
        return QStringLiteral("plaintext");
    return rawValue(language);
}

std::optional<ClipboardCodeLanguage> ClipboardCodeLanguages::fromContentUTI(const std::optional<QString>& contentUTI)
{
    if (!contentUTI)
        return std::nullopt;
    // The fragments below must be lower case, since only the type is lowered.
    const QString type = contentUTI->toLower();
    const auto containsAny = [&type](std::initializer_list<const char*> fragments) {
        for (const char* fragment : fragments) {
            if (type.contains(QLatin1String(fragment)))
                return true;
        }
        return false;
    };
    // The order settles overlaps: "public.shell-script" is a shell script before it is a script,
    // and "public.python-script" is Python.
    if (containsAny({"swift"}))
        return ClipboardCodeLanguage::Swift;
    if (containsAny({"json"}))
        return ClipboardCodeLanguage::Json;
    if (containsAny({"shell", "bash", "zsh"}))
        return ClipboardCodeLanguage::Bash;
    if (containsAny({"python"}))
        return ClipboardCodeLanguage::Python;
    if (containsAny({"css"}))
        return ClipboardCodeLanguage::Css;
    if (containsAny({"sql"}))
        return ClipboardCodeLanguage::Sql;
    if (containsAny({"html", "xml"}))
        return ClipboardCodeLanguage::Xml;
    // Has to come before the test for "script", which "javascript" contains and which would answer
    // Unknown.
    if (containsAny({"javascript", "ecmascript"}))
        return ClipboardCodeLanguage::JavaScript;
    // Unknown still says the type is code: "public.source-code" ends here, while
    // "public.plain-text" gets nothing.
    if (containsAny({"source-code", "script"}))
        return ClipboardCodeLanguage::Unknown;
    return std::nullopt;
}
