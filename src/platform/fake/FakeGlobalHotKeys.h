/*
 * Keeps hot key registrations in a list and applies the scripted refusals, without grabbing real
 * keys. Handler installation and key registration are independent here: registering does not check
 * that the handler was installed, and unregisterAll() resets both.
 */
#pragma once

#include "platform/GlobalHotKeys.h"

#include <QList>
#include <QSet>

// Records registrations; refusals are scripted per key (any modifiers) or for the handler.
class FakeGlobalHotKeys final : public GlobalHotKeys {
    Q_OBJECT
public:
    struct Registration {
        int qtKey;
        HotKeyModifiers modifiers;
        quint32 id;
        bool operator==(const Registration&) const = default;
    };

    bool installHandler(QString* error) override
    {
        ++handlerInstallAttempts;
        if (refuseHandler) {
            if (error)
                *error = QStringLiteral("scripted refusal");
            return false;
        }
        handlerInstalled = true;
        return true;
    }

    bool registerHotKey(int qtKey, HotKeyModifiers modifiers, quint32 id, QString* error) override
    {
        for (const Registration& held : registrations) {
            // The id plays no part: the same key and modifiers under another id are still refused,
            // while the same key with other modifiers passes.
            if (held.qtKey == qtKey && held.modifiers == modifiers) {
                if (error)
                    *error = QStringLiteral("already registered");
                return false;
            }
        }
        // Comes after the duplicate check, so a key already held with these modifiers reports that
        // reason first.
        if (refusedKeys.contains(qtKey)) {
            if (error)
                *error = QStringLiteral("held by another application");
            return false;
        }
        registrations.append({qtKey, modifiers, id});
        return true;
    }

    void unregisterAll() override
    {
        ++unregisterCount;
        registrations.clear();
        // The refusal settings and attempt counter survive, so a test can follow a second round.
        handlerInstalled = false;
    }

    void press(quint32 id) { emit pressed(id); }

    QList<Registration> registrations;
    QSet<int> refusedKeys;
    bool refuseHandler = false;
    bool handlerInstalled = false;
    int handlerInstallAttempts = 0;
    int unregisterCount = 0;
};
