/*
 * Checks a command dictionary and builds a request from it, or gives a reason for refusing it. A
 * D-Bus message is first checked for its shape and unpacked into a map, then goes through the same
 * parse as a plain map. That parse settles the command name first and then reads the parameters
 * through a Reader, which remembers the first refusal. A request is returned only if no refusal
 * was recorded.
 */
#include "RegressionCommandParser.h"

#include "features/tasks/TaskCreateComposerKeyboardAction.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QRegularExpression>
#include <cmath>

namespace {
// Tested before any conversion, because QVariant would also turn a bool or a numeric text into an
// integer. Bool is left out on purpose of the check: true sent as "delta" counts as absent, not as
// 1.
bool isInteger(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// A command name is shown in the log only when it looks like one; anything else by its size.
QString describeCommand(const QString& raw)
{
    // Compiled once and reused. A name of 65 letters does not match and is described by its length
    // instead.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,64}$"));
    if (plain.match(raw).hasMatch())
        return QStringLiteral("\"%1\"").arg(raw);
    return QStringLiteral("of %1 characters").arg(raw.size());
}

// Lives for one parse call and refers to the caller's dictionary without copying it, so it must
// not outlive that map. An empty `refusal` means that nothing read so far was out of bounds.
struct Reader {
    const QVariantMap& dictionary;
    QString refusal;

    // The length is counted in UTF-16 units, and a text of exactly `maximumLength` passes.
    std::optional<QString> text(const char* key, int maximumLength)
    {
        const auto it = dictionary.constFind(QString::fromLatin1(key));
        if (it == dictionary.constEnd() || it->typeId() != QMetaType::QString)
            return std::nullopt;
        const QString value = it->toString();
        if (value.size() > maximumLength) {
            refuse(QStringLiteral("\"%1\" has %2 characters, more than %3")
                       .arg(QLatin1String(key))
                       .arg(value.size())
                       .arg(maximumLength));
            return std::nullopt;
        }
        return value;
    }

    std::optional<int> integer(const char* key, int bound)
    {
        const auto it = dictionary.constFind(QString::fromLatin1(key));
        if (it == dictionary.constEnd())
            return std::nullopt;
        if (!isInteger(it->typeId()))
            return std::nullopt;
        // Two limits apply: integerValue drops what does not fit in an int, then `bound` narrows
        // it. With a bound of 10000, -10000 passes and 10001 is refused. The narrowing cast below
        // relies on both.
        const auto value = RegressionCommandParser::integerValue(*it);
        if (!value || *value < -bound || *value > bound) {
            refuse(QStringLiteral("\"%1\" is outside -%2...%2").arg(QLatin1String(key)).arg(bound));
            return std::nullopt;
        }
        return int(*value);
    }

    // Has no refusal path: only a real bool counts, so an integer 1 is treated as absent.
    std::optional<bool> boolean(const char* key)
    {
        const auto it = dictionary.constFind(QString::fromLatin1(key));
        if (it == dictionary.constEnd() || it->typeId() != QMetaType::Bool)
            return std::nullopt;
        return it->toBool();
    }

    // A floating-point value; an integer is a floating-point value too.
    std::optional<double> number(const char* key, double bound)
    {
        const auto it = dictionary.constFind(QString::fromLatin1(key));
        if (it == dictionary.constEnd())
            return std::nullopt;
        double value = 0;
        if (it->typeId() == QMetaType::Double || it->typeId() == QMetaType::Float) {
            value = it->toDouble();
        } else if (isInteger(it->typeId())) {
            // A whole number such as 2 is accepted and becomes 2.0, but one beyond the int range
            // refuses the command.
            const auto integral = RegressionCommandParser::integerValue(*it);
            if (!integral) {
                refuse(QStringLiteral("\"%1\" is out of range").arg(QLatin1String(key)));
                return std::nullopt;
            }
            value = double(*integral);
        } else {
            return std::nullopt;
        }
        // The finite test cannot be dropped: NaN compares false with everything, so the bound test
        // alone would let it through.
        if (!std::isfinite(value) || std::abs(value) > bound) {
            refuse(QStringLiteral("\"%1\" is not a finite number within %2").arg(QLatin1String(key)).arg(bound));
            return std::nullopt;
        }
        return value;
    }

    // Keeps the first reason only, so with several bad values the log names the one that parse
    // reads first.
    void refuse(const QString& why)
    {
        if (refusal.isEmpty())
            refusal = why;
    }
};
}

std::optional<qint64> RegressionCommandParser::integerValue(const QVariant& value)
{
    if (!isInteger(value.typeId()))
        return std::nullopt;
    // Compared while still unsigned, since converting to a signed type first would turn the
    // largest 64-bit value into -1, which would pass the range check below.
    if (value.typeId() == QMetaType::ULongLong) {
        const qulonglong unsignedValue = value.toULongLong();
        if (unsignedValue > qulonglong(std::numeric_limits<int>::max()))
            return std::nullopt;
        return qint64(unsignedValue);
    }
    const qint64 signedValue = value.toLongLong();
    if (signedValue < std::numeric_limits<int>::min() || signedValue > std::numeric_limits<int>::max())
        return std::nullopt;
    return signedValue;
}

// The checks run from cheap to detailed: number of entries, presence and type of "command", its
// length, then the lookup. Unknown extra keys are ignored as long as the entry limit holds.
RegressionCommandParser::Result RegressionCommandParser::parse(const QVariantMap& dictionary)
{
    if (dictionary.size() > maximumEntries)
        return {std::nullopt, QStringLiteral("command has %1 entries, more than %2").arg(dictionary.size()).arg(maximumEntries)};
    const auto commandValue = dictionary.constFind(QStringLiteral("command"));
    if (commandValue == dictionary.constEnd())
        return {std::nullopt, QStringLiteral("no \"command\"")};
    if (commandValue->typeId() != QMetaType::QString)
        return {std::nullopt, QStringLiteral("\"command\" is not a text")};
    const QString raw = commandValue->toString();
    if (raw.size() > maximumCommandLength)
        return {std::nullopt, QStringLiteral("unknown command of %1 characters").arg(raw.size())};
    const auto command = RegressionCommands::fromRawValue(raw);
    if (!command)
        return {std::nullopt, QStringLiteral("unknown command %1").arg(describeCommand(raw))};

    Reader reader{dictionary, QString()};
    RegressionCommandRequest request;
    request.command = *command;
    RegressionCommandParameters& p = request.parameters;
    // Every parameter is read whatever the command is, so an over-long "title" refuses even a
    // toggleExpanded.
    p.moveDelta = reader.integer("delta", maximumDelta);
    p.draftTitle = reader.text("title", maximumTitleLength);
    p.keyboardAction = reader.text("action", maximumNameLength);
    p.showsCalendar = reader.boolean("calendar");
    p.showsMedia = reader.boolean("media");
    p.showsTasks = reader.boolean("tasks");
    p.mediaRevealPhase = reader.text("phase", maximumNameLength);
    p.hoverIndex = reader.integer("hoverIndex", maximumDelta);
    p.zoomScale = reader.number("zoomScale", maximumZoomScale);
    // This command has no default to fall back on, so "action" must be present and known. An
    // "action" of the wrong type was read as absent and is reported as missing. An earlier refusal
    // skips this check.
    if (reader.refusal.isEmpty() && request.command == RegressionCommand::ApplyCreateComposerKeyboardAction
        && !(p.keyboardAction && TaskCreateComposerKeyboardActions::fromRawValue(*p.keyboardAction)))
        reader.refuse(p.keyboardAction ? QStringLiteral("\"action\" is not a keyboard action")
                                       : QStringLiteral("no \"action\""));
    if (!reader.refusal.isEmpty())
        return {std::nullopt, QStringLiteral("%1: %2").arg(raw, reader.refusal)};
    return {request, QString()};
}

// Type and signature are checked before the arguments are unpacked, so the cast below works on
// data already declared as a{sv}.
RegressionCommandParser::Result RegressionCommandParser::parse(const QDBusMessage& message)
{
    if (message.type() != QDBusMessage::SignalMessage && message.type() != QDBusMessage::MethodCallMessage)
        return {std::nullopt, QStringLiteral("neither a signal nor a method call")};
    // The reported signature is cut to 32 characters to keep the log line short.
    if (message.signature() != QLatin1String("a{sv}"))
        return {std::nullopt, QStringLiteral("arguments of signature \"%1\", not a{sv}").arg(message.signature().left(32))};
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() != 1)
        return {std::nullopt, QStringLiteral("%1 arguments, not 1").arg(arguments.size())};
    const QVariant& argument = arguments.first();
    QVariantMap dictionary;
    // The argument may already be a map or may still be QtDBus's undecoded form, a QDBusArgument,
    // which qdbus_cast reads into a map.
    if (argument.typeId() == QMetaType::QVariantMap) {
        dictionary = argument.toMap();
    } else if (argument.canConvert<QDBusArgument>()) {
        dictionary = qdbus_cast<QVariantMap>(argument.value<QDBusArgument>());
    } else {
        return {std::nullopt, QStringLiteral("the argument is not a dictionary")};
    }
    return parse(dictionary);
}
