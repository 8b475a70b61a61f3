#pragma once

#include <QString>
#include <QStringList>

// How the global chords are named wherever people read them: the hot keys' labels and warnings,
// the conflict texts and the help sheet. The chords grabbed on the whole desktop are Hyper (Ctrl,
// Alt, Shift and Super held together) with a key, Alt+Super with the quick-add key, and the Alt
// double-tap followed by a section key.
namespace ShortcutChordNames {
// Where a key text is shown, a hand-edited setting longer than this is cut (with "…").
inline constexpr int maximumKeyLength = 24;

inline QString shownKey(const QString& key)
{
    if (key.size() <= maximumKeyLength)
        return key;
    return key.left(maximumKeyLength) + QStringLiteral("…");
}

// "Hyper+L"
inline QString hyper(const QString& key) { return QStringLiteral("Hyper+") + shownKey(key); }
// "Alt+Super+T": the quick-add hot key's label.
inline QString quickAddLabel(const QString& key) { return QStringLiteral("Alt+Super+") + shownKey(key); }
// "Alt, Alt, L": a section key after the Alt double-tap.
inline QString altLayer(const QString& key) { return QStringLiteral("Alt, Alt, ") + shownKey(key); }
// "Alt, Super, T": the quick-add chord in sentences.
inline QString quickAddChord(const QString& key) { return QStringLiteral("Alt, Super, ") + shownKey(key); }
// The key caps of the quick-add chord before its key, and of the double-tap.
inline QStringList quickAddModifierCaps() { return {QStringLiteral("Alt"), QStringLiteral("Super")}; }
inline QStringList doubleTapCaps() { return {QStringLiteral("Alt"), QStringLiteral("Alt")}; }
} // namespace ShortcutChordNames
