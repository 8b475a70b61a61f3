#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class SettingsStore;

// ShortcutHelpContent for the help sheet in QML: the two columns of sections and the closing
// hint, rebuilt whenever one of the settings they are made from changes.
class ShortcutHelpSheetContent : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* settings READ settings WRITE setSettings NOTIFY settingsChanged)
    // [{id, title, rows: [{id, keys: [..], join: "plus"|"comma", label}]}]
    Q_PROPERTY(QVariantList leftColumn READ leftColumn NOTIFY contentChanged)
    Q_PROPERTY(QVariantList rightColumn READ rightColumn NOTIFY contentChanged)
    Q_PROPERTY(QString dismissHint READ dismissHint NOTIFY contentChanged)

public:
    explicit ShortcutHelpSheetContent(QObject* parent = nullptr);

    QObject* settings() const;
    void setSettings(QObject* settings);
    QVariantList leftColumn() const { return m_left; }
    QVariantList rightColumn() const { return m_right; }
    QString dismissHint() const { return m_hint; }

public slots:
    void rebuild();

signals:
    void settingsChanged();
    void contentChanged();

private:
    QPointer<SettingsStore> m_settings;
    QVariantList m_left;
    QVariantList m_right;
    QString m_hint;
};
