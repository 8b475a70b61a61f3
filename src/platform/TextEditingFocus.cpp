/*
 * Decides from properties and an input-method query whether the focused object wants typed keys,
 * keeping no state.
 */
#include "TextEditingFocus.h"

#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QVariant>

bool TextEditingFocus::isTextEditing(QObject* focusObject)
{
    if (!focusObject)
        return false;
    if (focusObject->property(markerProperty).toBool())
        return true;
    // An object that leaves the query unanswered yields an invalid variant, which reads as false.
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(focusObject, &query);
    return query.value(Qt::ImEnabled).toBool();
}

bool TextEditingFocus::takesAllKeys(QObject* focusObject)
{
    // The marker sits on the dialog; focus may be on one of its buttons.
    for (QObject* object = focusObject; object; object = object->parent()) {
        if (object->property(takesAllKeysProperty).toBool())
            return true;
    }
    return false;
}

bool TextEditingFocus::focusedWindowEditsText()
{
    // Without a GUI application there is no focus to ask about, so the cast comes first.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || !QGuiApplication::focusWindow())
        return false;
    return isTextEditing(QGuiApplication::focusObject());
}
