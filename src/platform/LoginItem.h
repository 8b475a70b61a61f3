#pragma once

#include <QString>

// The desktop's record that Kalvor opens when the user logs in.
class LoginItem {
public:
    enum class Status {
        Enabled,          // registered and in force
        NotRegistered,    // no record at all
        RequiresApproval, // registered, waiting for the user's approval (never on Linux)
        Other             // a record that is present but not in force, or unreadable
    };

    virtual ~LoginItem() = default;
    virtual Status status() const = 0;
    // False with a readable reason in `error` when the desktop refused.
    virtual bool registerItem(QString* error) = 0;
    virtual bool unregisterItem(QString* error) = 0;
};
