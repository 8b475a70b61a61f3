/*
 * Keeps variables in a map of its own, so tests neither read nor change the process environment.
 */
#pragma once

#include "platform/Environment.h"

#include <QHash>

class FakeEnvironment final : public Environment {
public:
    FakeEnvironment() = default;
    FakeEnvironment(std::initializer_list<std::pair<QString, QString>> values)
    {
        /* A name given twice keeps its last value. */
        for (const auto& [k, v] : values)
            m_values.insert(k, v);
    }
    std::optional<QString> value(const QString& name) const override
    {
        /* Looked up by iterator to tell a variable set to empty text from one that is not set. */
        auto it = m_values.find(name);
        if (it == m_values.end())
            return std::nullopt;
        return *it;
    }
    void set(const QString& name, const QString& value) { m_values.insert(name, value); }
    void unset(const QString& name) { m_values.remove(name); }

private:
    QHash<QString, QString> m_values;
};
