#pragma once

#include <QUuid>
#include <functional>
#include <optional>
#include <utility>

// How a store asks its views for a one-off action (focus a field, open a detail, confirm a
// delete). The request is a token that gets a fresh random UUID for every request, so a view
// watching it always hears of it, even when the same thing is asked twice; what the request
// concerns waits beside it until a view takes it, so a view that mounts late still finds it.
//
// The owner passes the signals to emit (any callable, usually a member signal of the owner):
// the token's signal for every request, the payload's only when the payload changes.
using RequestNotifier = std::function<void()>;

template<typename Owner>
RequestNotifier notifierFor(Owner* owner, void (Owner::*signal)())
{
    return [owner, signal] { (owner->*signal)(); };
}

// A token alone: "do it now", with nothing to take.
class RequestToken {
public:
    explicit RequestToken(RequestNotifier changed = {})
        : m_token(QUuid::createUuid())
        , m_changed(std::move(changed))
    {
    }

    QUuid token() const { return m_token; }
    void renew()
    {
        m_token = QUuid::createUuid();
        if (m_changed)
            m_changed();
    }

private:
    QUuid m_token;
    RequestNotifier m_changed;
};

// A value that waits until someone takes it. Setting the same value again notifies nobody.
template<typename T>
class PendingValue {
public:
    explicit PendingValue(RequestNotifier changed = {})
        : m_changed(std::move(changed))
    {
    }

    const std::optional<T>& value() const { return m_value; }
    bool has_value() const { return m_value.has_value(); }
    void set(std::optional<T> value)
    {
        if (m_value == value)
            return;
        m_value = std::move(value);
        if (m_changed)
            m_changed();
    }
    // Returns the waiting value (nothing when none waits) and clears it.
    std::optional<T> take()
    {
        std::optional<T> value = m_value;
        set(std::nullopt);
        return value;
    }

private:
    std::optional<T> m_value;
    RequestNotifier m_changed;
};

// A token and the payload of its request: request() sets the payload first, then renews the
// token, so a view reacting to the token finds the payload; take() hands the payload to one view.
template<typename T>
class PendingRequest {
public:
    explicit PendingRequest(RequestNotifier tokenChanged = {}, RequestNotifier pendingChanged = {})
        : m_token(std::move(tokenChanged))
        , m_pending(std::move(pendingChanged))
    {
    }

    QUuid token() const { return m_token.token(); }
    const std::optional<T>& pending() const { return m_pending.value(); }
    void request(T payload)
    {
        m_pending.set(std::move(payload));
        m_token.renew();
    }
    std::optional<T> take() { return m_pending.take(); }
    // Sets or clears the payload without asking anything.
    void setPending(std::optional<T> payload) { m_pending.set(std::move(payload)); }

private:
    RequestToken m_token;
    PendingValue<T> m_pending;
};

// A request without a payload that still waits to be taken ("open the composer"): its pending
// part is a flag.
template<>
class PendingRequest<void> {
public:
    explicit PendingRequest(RequestNotifier tokenChanged = {}, RequestNotifier pendingChanged = {})
        : m_token(std::move(tokenChanged))
        , m_pending(std::move(pendingChanged))
    {
    }

    QUuid token() const { return m_token.token(); }
    bool isPending() const { return m_pending.has_value(); }
    void request()
    {
        m_pending.set(true);
        m_token.renew();
    }
    // Whether a request was waiting; it waits no longer.
    bool take() { return m_pending.take().has_value(); }

private:
    RequestToken m_token;
    PendingValue<bool> m_pending;
};
