/*
 * Both answers rest on one test: a login item awaiting approval counts as already in force, so it
 * is neither registered again nor shown as off.
 */
#include "OpenAtLoginPolicy.h"

namespace {
bool isInForce(OpenAtLoginSystemStatus status)
{
    return status == OpenAtLoginSystemStatus::Enabled || status == OpenAtLoginSystemStatus::RequiresApproval;
}
} // namespace

OpenAtLoginPolicy::Actions OpenAtLoginPolicy::toggleActions(bool desired, OpenAtLoginSystemStatus status)
{
    return {desired && !isInForce(status), !desired && isInForce(status)};
}

bool OpenAtLoginPolicy::reconcile(bool preference, OpenAtLoginSystemStatus status)
{
    return isInForce(status) ? true : preference;
}
