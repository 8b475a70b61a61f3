#pragma once

#include <QString>
#include <optional>

// The process environment, read fresh at each use.
class Environment {
public:
    virtual ~Environment() = default;
    virtual std::optional<QString> value(const QString& name) const = 0;

    bool contains(const QString& name) const { return value(name).has_value(); }
    // True only when the variable is exactly `expected` (a missing variable never matches).
    bool equals(const QString& name, const QString& expected) const
    {
        const auto v = value(name);
        return v && *v == expected;
    }
};
