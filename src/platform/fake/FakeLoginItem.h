/*
 * Moves the status between Enabled and NotRegistered as calls succeed, or fails them all while
 * `failure` holds text.
 */
#pragma once

#include "platform/LoginItem.h"

#include <QStringList>

// A login item whose status a test sets; records every call.
class FakeLoginItem final : public LoginItem {
public:
    Status status() const override { return currentStatus; }
    bool registerItem(QString* error) override
    {
        calls.append(QStringLiteral("register"));
        // The call is already recorded here, but the status stays unchanged.
        if (!failure.isEmpty()) {
            *error = failure;
            return false;
        }
        currentStatus = Status::Enabled;
        return true;
    }
    bool unregisterItem(QString* error) override
    {
        calls.append(QStringLiteral("unregister"));
        if (!failure.isEmpty()) {
            *error = failure;
            return false;
        }
        // Succeeds even when the item was not registered, leaving the same status.
        currentStatus = Status::NotRegistered;
        return true;
    }

    Status currentStatus = Status::NotRegistered;
    QString failure;
    QStringList calls;
};
