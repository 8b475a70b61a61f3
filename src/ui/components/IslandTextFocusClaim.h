#pragma once

#include "IslandFocusTarget.h"
#include "IslandTextFocusCoordinator.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <memory>

class Scheduler;

// The focus claim of one island text field, for QML: `target` is the TextInput or TextEdit,
// `focused` whether the owner wants it to have keyboard focus. The field follows `focused`
// through IslandTextFocusCoordinator, and re-claims focus when it enters a window or (single
// line) its window becomes active again.
//
// Its deferred steps run on the scheduler of the engine that created it (IslandEngineServices);
// a claim made outside an engine is given one with setScheduler.
class IslandTextFocusClaim : public QObject, public QQmlParserStatus, private IslandFocusTarget {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged)
    Q_PROPERTY(bool singleLine READ singleLine WRITE setSingleLine NOTIFY singleLineChanged)

public:
    explicit IslandTextFocusClaim(QObject* parent = nullptr);
    ~IslandTextFocusClaim() override;

    QQuickItem* target() const { return m_item; }
    void setTarget(QQuickItem* item);
    bool focused() const { return m_focused; }
    void setFocused(bool focused);
    bool singleLine() const { return m_singleLine; }
    void setSingleLine(bool singleLine);
    // The scheduler of the retries; replaces the one taken from the engine.
    void setScheduler(Scheduler& scheduler);
    const IslandTextFocusCoordinator* coordinator() const { return m_coordinator.get(); }

    void classBegin() override;
    void componentComplete() override { }

signals:
    void targetChanged();
    void focusedChanged();
    void singleLineChanged();

private:
    bool hasWindow() const override;
    bool ownsFocus() const override;
    void requestFocus() override;
    bool holdsFocus() const override;
    void releaseFocus() override;
    bool hasActiveEditor() const override;
    void selectAll() override;

    void rebuildCoordinator();
    IslandTextFocusCoordinator& coordinatorForUse();
    void watchWindow();

    QPointer<QQuickItem> m_item;
    bool m_focused = false;
    bool m_singleLine = true;
    Scheduler* m_scheduler = nullptr;
    std::unique_ptr<IslandTextFocusCoordinator> m_coordinator;
    QMetaObject::Connection m_windowConnection;
    QMetaObject::Connection m_activeConnection;
};
