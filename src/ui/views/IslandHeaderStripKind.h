#pragma once

#include <QString>
#include <QtGlobal>

// The strip between the island header and its content: the command strip (with or without its
// guide tip) or the update strip for one version. Compared and hashed by case and payload, so a
// new guide-tip flag or a new version is a new strip.
struct IslandHeaderStripKind {
    enum class Kind { Commands,
                      Update };

    Kind kind = Kind::Commands;
    bool guideTip = false;
    QString version;

    static IslandHeaderStripKind commands(bool guideTip) { return {Kind::Commands, guideTip, {}}; }
    static IslandHeaderStripKind update(const QString& version) { return {Kind::Update, false, version}; }

    // A stable text naming the kind and payload ("commands", "commands-tip", "update:2.1").
    QString identity() const;

    bool operator==(const IslandHeaderStripKind&) const = default;
};

size_t qHash(const IslandHeaderStripKind& kind, size_t seed = 0);
