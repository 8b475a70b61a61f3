/*
 * Converts the record to and from a JSON object by walking one list of key and member pairs with a
 * different visitor for each direction. The visitors decide what happens to absent fields and
 * missing keys, while the toValue and fromValue overloads, picked by each field's value type, hold
 * the type rules. Each field is handled on its own, so one bad value does not cost the others.
 */
#include "RegressionSnapshot.h"

#include <QJsonValue>

// One table drives both directions, so a field added to the record is added here once.
namespace {
// Works for a const snapshot (writing) and a mutable one (reading).
template<typename Snapshot, typename Visitor>
void visitFields(Snapshot& s, Visitor&& visit)
{
    // The visitor receives the optional itself, not its value, so it can test or set presence. The
    // key is a separate literal: renaming a member does not change the file, and the compiler does
    // not check that the two match.
    visit(QStringLiteral("windowX"), s.windowX);
    visit(QStringLiteral("windowY"), s.windowY);
    visit(QStringLiteral("windowWidth"), s.windowWidth);
    visit(QStringLiteral("windowHeight"), s.windowHeight);
    visit(QStringLiteral("panelVisible"), s.panelVisible);
    visit(QStringLiteral("panelState"), s.panelState);
    visit(QStringLiteral("hasHardwareNotch"), s.hasHardwareNotch);
    visit(QStringLiteral("launchMorphProgress"), s.launchMorphProgress);
    visit(QStringLiteral("motionPhase"), s.motionPhase);
    visit(QStringLiteral("shellWidth"), s.shellWidth);
    visit(QStringLiteral("shellHeight"), s.shellHeight);
    visit(QStringLiteral("contentOpacity"), s.contentOpacity);
    visit(QStringLiteral("contentMode"), s.contentMode);
    visit(QStringLiteral("clipboardSelectedIndex"), s.clipboardSelectedIndex);
    visit(QStringLiteral("clipboardFilteredCount"), s.clipboardFilteredCount);
    visit(QStringLiteral("clipboardSelectionRevision"), s.clipboardSelectionRevision);
    visit(QStringLiteral("clipboardSearchQuery"), s.clipboardSearchQuery);
    visit(QStringLiteral("clipboardPresentationCacheCount"), s.clipboardPresentationCacheCount);
    visit(QStringLiteral("clipboardPayloadCacheCount"), s.clipboardPayloadCacheCount);
    visit(QStringLiteral("clipboardCatalogCount"), s.clipboardCatalogCount);
    visit(QStringLiteral("clipboardPreviewedItemID"), s.clipboardPreviewedItemID);
    visit(QStringLiteral("isTaskCreateOpen"), s.isTaskCreateOpen);
    visit(QStringLiteral("isTaskDetailOpen"), s.isTaskDetailOpen);
    visit(QStringLiteral("createComposerFocus"), s.createComposerFocus);
    visit(QStringLiteral("createComposerDraftTitle"), s.createComposerDraftTitle);
    visit(QStringLiteral("createComposerConfirmationTitle"), s.createComposerConfirmationTitle);
    visit(QStringLiteral("createComposerPassesDeleteKey"), s.createComposerPassesDeleteKey);
    visit(QStringLiteral("createComposerPassesSnoozeKey"), s.createComposerPassesSnoozeKey);
    visit(QStringLiteral("tasksCount"), s.tasksCount);
    visit(QStringLiteral("selectedTaskTitle"), s.selectedTaskTitle);
    visit(QStringLiteral("tasksSearchQuery"), s.tasksSearchQuery);
    visit(QStringLiteral("isTasksSearchFocused"), s.isTasksSearchFocused);
    visit(QStringLiteral("isPanelDismissing"), s.isPanelDismissing);
    visit(QStringLiteral("liveVisibleSections"), s.liveVisibleSections);
    visit(QStringLiteral("liveCalendarHeight"), s.liveCalendarHeight);
    visit(QStringLiteral("liveMediaHeight"), s.liveMediaHeight);
    visit(QStringLiteral("liveTasksHeight"), s.liveTasksHeight);
    visit(QStringLiteral("liveMediaBodyContentFits"), s.liveMediaBodyContentFits);
    visit(QStringLiteral("liveMediaUsesFooterProgress"), s.liveMediaUsesFooterProgress);
    visit(QStringLiteral("liveOutputDeviceName"), s.liveOutputDeviceName);
    visit(QStringLiteral("liveAmbientCinemaActive"), s.liveAmbientCinemaActive);
    visit(QStringLiteral("liveAmbientCinemaPresentation"), s.liveAmbientCinemaPresentation);
    visit(QStringLiteral("updatedAt"), s.updatedAt);
}

// A field of a new value type needs an overload here and a matching fromValue, or the visitors
// will not compile.
QJsonValue toValue(const QString& v) { return v; }
QJsonValue toValue(double v) { return v; }
QJsonValue toValue(int v) { return v; }
QJsonValue toValue(bool v) { return v; }

// Like the other overloads, writes `out` only on success and never converts between types: the
// number 5 is not accepted as "5".
bool fromValue(const QJsonValue& v, QString& out)
{
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}
bool fromValue(const QJsonValue& v, double& out)
{
    if (!v.isDouble())
        return false;
    out = v.toDouble();
    return true;
}
bool fromValue(const QJsonValue& v, int& out)
{
    // toInt() gives 0 for a number that is not whole or does not fit an int, and the comparison
    // catches that. 3.0 is accepted as 3, while 2.5 and 3000000000 both come back as 0, differ
    // from it and are refused.
    if (!v.isDouble() || v.toDouble() != double(v.toInt()))
        return false;
    out = v.toInt();
    return true;
}
// Only JSON true and false count; the number 1 is refused.
bool fromValue(const QJsonValue& v, bool& out)
{
    if (!v.isBool())
        return false;
    out = v.toBool();
    return true;
}
}

QJsonObject RegressionSnapshot::toJson() const
{
    QJsonObject object;
    visitFields(*this, [&object](const QString& key, const auto& field) {
        // Tests presence, not the value, so a field holding false or 0 is still written.
        if (field)
            object.insert(key, toValue(*field));
    });
    return object;
}

RegressionSnapshot RegressionSnapshot::fromJson(const QJsonObject& object)
{
    RegressionSnapshot snapshot;
    visitFields(snapshot, [&object](const QString& key, auto& field) {
        const auto it = object.constFind(key);
        // Ends the visit of this field only; the walk goes on with the next key.
        if (it == object.constEnd())
            return;
        // Read into a local first, so a value of the wrong type leaves the field absent instead of
        // holding a default 0 or false. The reference has to be stripped because `field` is one
        // and has no value_type of its own.
        typename std::remove_reference_t<decltype(field)>::value_type value{};
        if (fromValue(*it, value))
            field = value;
    });
    return snapshot;
}
