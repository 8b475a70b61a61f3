#pragma once

#include "PanelTab.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// How settings compare (to decide whether observers hear of an assignment) and how they are
// stored in the preferences file.
struct SettingsValueRules {
    static bool same(bool a, bool b) { return a == b; }
    // Floating-point equality: NaN never equals itself, so assigning NaN always notifies.
    static bool same(double a, double b) { return a == b; }
    // Canonically equivalent texts are the same ("é" precomposed or combined). An absent text
    // (null) differs from an empty one.
    static bool same(const QString& a, const QString& b)
    {
        if (a.isNull() != b.isNull())
            return false;
        return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
    }
    static bool same(const QStringList& a, const QStringList& b)
    {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (!same(a.at(i), b.at(i)))
                return false;
        }
        return true;
    }
    static bool same(PanelTab a, PanelTab b) { return a == b; }

    static QVariant stored(bool value) { return QVariant(value); }
    static QVariant stored(double value) { return QVariant(value); }
    static QVariant stored(const QString& value) { return QVariant(value); }
    static QVariant stored(const QStringList& value) { return QVariant(value); }
    static QVariant stored(PanelTab value) { return QVariant(PanelTabs::rawValue(value)); }
};
