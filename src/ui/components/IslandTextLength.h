#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The units of an edited text that an edit put past its field's length (see
// QuickTaskTextPolicy::overflowOfEdit): the field removes them as it would a typed character.
struct IslandTextOverflow {
    Q_GADGET
    QML_VALUE_TYPE(islandTextOverflow)
    Q_PROPERTY(int start MEMBER start)
    Q_PROPERTY(int end MEMBER end)
    Q_PROPERTY(bool isEmpty READ isEmpty)

public:
    int start = 0;
    int end = 0;
    bool isEmpty() const { return end <= start; }
};

// Lengths of the island's text fields, counted in characters as drawn: the task title's and
// notes', and what an edit put past a length.
class IslandTextLength : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int taskTitle READ taskTitle CONSTANT)
    Q_PROPERTY(int taskNotes READ taskNotes CONSTANT)

public:
    using QObject::QObject;
    static int taskTitle();
    static int taskNotes();
    Q_INVOKABLE static IslandTextOverflow overflowOfEdit(const QString& before, const QString& after, int length);
};
