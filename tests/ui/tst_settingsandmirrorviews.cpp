/*
 * Checks the settings window, the island's split view of the same settings and the mirror panel,
 * by clicking and hovering in real windows. Before each test init() builds a fresh chain of
 * in-memory stores, settings and services. The settings tests show that chain through the settings
 * view's URL or through showSplitView(), then compare the items on screen with the row model or
 * the stored settings. The mirror tests leave the chain alone: each scripts a FakeCameraBackend,
 * puts a CameraMirrorService on it and shows that in a MirrorPanelFixture. Objects that a view
 * depends on are created before it, so the view is destroyed first.
 */
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "core/ShortcutConflictAnalyzer.h"
#include "features/mirror/CameraMirrorService.h"
#include "features/settings/SettingsServices.h"
#include "platform/fake/FakeCameraBackend.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/fake/VirtualTime.h"
#include "ui/IslandUi.h"
#include "ui/components/SettingsOptionMenu.h"

#include "platform/linux/QtScheduler.h"
#include "support/MirrorPanelFixture.h"
#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QtTest>
#include <algorithm>

namespace {

// Depth first, each item ahead of its own children, without root. Some tests rely on this order,
// pairing the rows drawn with the model's rows by index or taking the last match as the last row.
QList<QQuickItem*> descendants(QQuickItem* root)
{
    QList<QQuickItem*> all;
    for (QQuickItem* child : root->childItems()) {
        all << child;
        all << descendants(child);
    }
    return all;
}

// Returns the first match that is visible together with all its parents, or null. Opacity is not
// looked at, so an item in the middle of a fade is found too.
QQuickItem* findNamed(QQuickItem* root, const QString& name)
{
    for (QQuickItem* item : descendants(root)) {
        if (item->objectName() == name && item->isVisible())
            return item;
    }
    return nullptr;
}

// The item must not be null. The click goes to the window at the item's centre, so an item
// covering that point would receive it instead.
void click(QQuickWindow* window, QQuickItem* item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

} // namespace

// One object serves all the tests, so state kept in members would carry over. init() and cleanup()
// replace the stores and services around each test; the folder and the virtual time are shared.
class TestSettingsAndMirrorViews : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;
    // Made afresh for every test: one test's settings never reach the next.
    std::unique_ptr<InMemoryKeyValueStore> m_defaults;
    // A second store that carries the onboarding defaults, apart from the one holding the
    // settings.
    std::unique_ptr<InMemoryKeyValueStore> m_standard;
    std::unique_ptr<PermissionsOnboardingDefaults> m_onboarding;
    std::unique_ptr<SettingsStore> m_settings;
    VirtualTime m_time;
    // Handed to QML as a plain pointer. Views are locals of the tests, so they are gone before
    // cleanup() frees it. Tests also replace its callbacks, and a new object per test discards
    // those.
    std::unique_ptr<SettingsServices> m_services;

    // The split view of one surface in `view`, on m_services, with its split model named
    // "splitModel"; none when it cannot be made.
    std::unique_ptr<QObject> showSplitView(QQuickView& view, bool island)
    {
        IslandUi::install(*view.engine(), QtScheduler::shared());
        QQmlComponent component(view.engine());
        component.setData("import QtQuick\nimport Kalvor\n"
                          "Item { id: root; width: 560; height: 380\n"
                          "  required property SettingsServices services; required property bool island\n"
                          "  SettingsSplitModel { id: splitModel; objectName: \"splitModel\"; services: root.services;"
                          " island: root.island; showing: true }\n"
                          "  SettingsSplitView { anchors.fill: parent; splitModel: splitModel } }",
                          QUrl());
        // Both properties are declared required, so they have to be given at creation; a plain
        // create() would fail.
        std::unique_ptr<QObject> made(component.createWithInitialProperties(
            {{QStringLiteral("services"), QVariant::fromValue(m_services.get())}, {QStringLiteral("island"), island}}));
        if (!made) {
            // The caller sees just a null result, so the reason is printed here.
            qWarning() << component.errorString();
            return nullptr;
        }
        // Only the visual parent is set and the caller keeps ownership. The view has to be
        // declared before the returned object, so that the object is destroyed while the view's
        // engine still exists.
        qobject_cast<QQuickItem*>(made.get())->setParentItem(view.contentItem());
        view.resize(560, 380);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            return nullptr;
        return made;
    }

    // The rows of a test run on both surfaces: the settings window and the island.
    static void bothSurfaces()
    {
        // Called from the _data functions, this defines the whole table: false is the settings
        // window's style, true the island's.
        QTest::addColumn<bool>("island");
        QTest::newRow("window") << false;
        QTest::newRow("island") << true;
    }

    // The split view of one surface shown on its Shortcuts pane; no root when it cannot be made.
    struct ShortcutsPane {
        // Owns the tree; the two pointers below borrow from it and are valid as long as it lives.
        std::unique_ptr<QObject> made;
        QQuickItem* root = nullptr;
        QObject* splitModel = nullptr;
    };
    // Selects the pane through the model instead of a click on the sidebar. Callers check root
    // first and then wait for a row they need, as this does not wait for the pane to be drawn.
    ShortcutsPane showShortcutsPane(QQuickView& view, bool island)
    {
        ShortcutsPane pane;
        pane.made = showSplitView(view, island);
        if (!pane.made)
            return pane;
        pane.root = qobject_cast<QQuickItem*>(pane.made.get());
        pane.splitModel = pane.made->findChild<QObject*>(QStringLiteral("splitModel"));
        QMetaObject::invokeMethod(pane.splitModel, "selectSection", Q_ARG(QString, QStringLiteral("Shortcuts")));
        return pane;
    }

private slots:
    // Built from the bottom up, since each object is given references to the ones before it: two
    // stores, the onboarding defaults on one of them, the settings on both, then the services.
    void init()
    {
        m_defaults = std::make_unique<InMemoryKeyValueStore>();
        m_standard = std::make_unique<InMemoryKeyValueStore>();
        m_onboarding = std::make_unique<PermissionsOnboardingDefaults>(*m_standard, m_folder.path());
        m_settings = std::make_unique<SettingsStore>(*m_defaults, *m_onboarding);
        m_services = std::make_unique<SettingsServices>(*m_settings, m_time, m_time);
    }
    // Takes the chain down in the reverse order, so that no object outlives one it refers to. It
    // also runs after a test that failed.
    void cleanup()
    {
        m_services.reset();
        m_settings.reset();
        m_onboarding.reset();
        m_standard.reset();
        m_defaults.reset();
    }

    void everyPaneDrawsInTheWindowAndNothingTakesFocus_data()
    {
        QTest::addColumn<QString>("section");
        // Each title serves twice: as the end of the sidebar row's object name and as the expected
        // title of the pane.
        for (const char* section : {"General", "Live", "Clipboard", "Tasks", "Shortcuts", "Permissions", "About"})
            QTest::newRow(section) << QString::fromLatin1(section);
    }
    void everyPaneDrawsInTheWindowAndNothingTakesFocus()
    {
        QFETCH(QString, section);
        QQuickView view;
        IslandUi::install(*view.engine(), QtScheduler::shared());
        view.setInitialProperties({{QStringLiteral("services"), QVariant::fromValue(m_services.get())}});
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setSource(IslandUi::settingsViewUrl());
        // Shows the first QML error when loading failed, which the bare status would not explain.
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(view.errors().isEmpty() ? QString() : view.errors().first().toString()));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QQuickItem* row = findNamed(view.rootObject(), QStringLiteral("settingsSidebarRow_") + section);
        QVERIFY(row);
        click(&view, row);
        QTRY_COMPARE(findNamed(view.rootObject(), QStringLiteral("settingsPaneTitle"))->property("text").toString(), section);
        // Clicks and Tab presses leave every control without focus.
        for (QQuickItem* item : descendants(view.rootObject())) {
            // Clicks the first visible switch, if the pane has one. This changes a setting, which
            // the fresh stores of the next test do not see.
            if (item->objectName() == QLatin1String("settingSwitch") && item->isVisible()) {
                click(&view, item);
                // One switch is enough. Stopping here also means that the list, collected before
                // the click, is not used after it.
                break;
            }
        }
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(&view, Qt::Key_Tab);
        QQuickItem* focused = view.activeFocusItem();
        // Focus may rest nowhere, on the window's content item or on the root. Anything else is a
        // control that took it, and the message names its class and object name.
        QVERIFY2(!focused || focused == view.contentItem() || focused == view.rootObject(),
                 qPrintable(focused ? focused->metaObject()->className() + QStringLiteral(" ") + focused->objectName() : QString()));
    }

    // The About pane shows the application's own icon (the one its windows and the tray use).
    void theAboutPaneShowsTheApplicationIcon()
    {
        // Turns a matching warning into a failure. It has to be set before the view loads, because
        // that is when a missing image would be reported.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Cannot open|app-icon")));
        // A flat colour, so that a single pixel from the middle is enough to recognise the icon.
        QPixmap drawn(64, 64);
        drawn.fill(QColor(0x20, 0xC0, 0x60));
        // The window icon belongs to the whole application, so the former one is kept and put back
        // at the end for the tests that follow.
        const QIcon before = QGuiApplication::windowIcon();
        QGuiApplication::setWindowIcon(QIcon(drawn));
        QQuickView view;
        IslandUi::install(*view.engine(), QtScheduler::shared());
        view.setInitialProperties({{QStringLiteral("services"), QVariant::fromValue(m_services.get())}});
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setSource(IslandUi::settingsViewUrl());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        click(&view, findNamed(view.rootObject(), QStringLiteral("settingsSidebarRow_About")));
        QTRY_VERIFY(findNamed(view.rootObject(), QStringLiteral("aboutApplicationIcon")));
        QQuickItem* icon = findNamed(view.rootObject(), QStringLiteral("aboutApplicationIcon"));
        // The pane fades in as it is chosen; the icon is looked at once it has.
        const auto shownOpacity = [icon] {
            // Multiplies the opacity of the icon with that of all its parents. In a pane at 0.5
            // the result is 0.5, while the icon's own value would read 1 throughout the fade.
            double opacity = 1;
            for (QQuickItem* item = icon; item; item = item->parentItem())
                opacity *= item->opacity();
            return opacity;
        };
        QTRY_COMPARE(shownOpacity(), 1.0);
        // The scene point is used directly as a pixel of the grabbed image, which fits a device
        // pixel ratio of 1.
        const QPointF centre = icon->mapToScene(QPointF(icon->width() / 2, icon->height() / 2));
        // The icon is scaled to its slot: a channel may round one step either way.
        const auto isTheIconsGreen = [](const QColor& c) {
            // Each channel may differ by up to 2: red is 0x20, or 32, so 30 to 34 passes.
            return qAbs(c.red() - 0x20) <= 2 && qAbs(c.green() - 0xC0) <= 2 && qAbs(c.blue() - 0x60) <= 2;
        };
        // The window is grabbed anew at each attempt, so a frame drawn late is still picked up.
        QTRY_VERIFY2(isTheIconsGreen(view.grabWindow().pixelColor(centre.toPoint())),
                     qPrintable(view.grabWindow().pixelColor(centre.toPoint()).name()));
        QGuiApplication::setWindowIcon(before);
    }

    void aSwitchInTheWindowWritesTheSetting()
    {
        QQuickView view;
        view.setInitialProperties({{QStringLiteral("services"), QVariant::fromValue(m_services.get())}});
        view.setSource(IslandUi::settingsViewUrl());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Makes sure the setting starts switched on; otherwise the check after the click could
        // pass without the click doing anything.
        QVERIFY(m_settings->hoverEnabled());
        // No pane is selected first, so this row has to be on the one the window opens with.
        QQuickItem* row = findNamed(view.rootObject(), QStringLiteral("settingsRow_hoverEnabled"));
        QVERIFY(row);
        QQuickItem* toggle = nullptr;
        // Searched within the row, because switches share one object name across rows.
        for (QQuickItem* item : descendants(row)) {
            if (item->objectName() == QLatin1String("settingSwitch"))
                toggle = item;
        }
        QVERIFY(toggle);
        click(&view, toggle);
        // Read from the settings object and not from the switch, so the test covers the way from
        // the click to the stored value.
        QTRY_VERIFY(!m_settings->hoverEnabled());
    }

    // Each kind of row has a component of its own; a kind without one would be drawn as a plain
    // caption, so every row of every pane, in both styles, is checked against its kind.
    void everyRowIsDrawnByTheComponentOfItsKind_data()
    {
        bothSurfaces();
    }
    void everyRowIsDrawnByTheComponentOfItsKind()
    {
        QFETCH(bool, island);
        // The expected component for each kind. Two kinds, caption and footnote, share one; a kind
        // missing from this table fails the test below, so a new kind needs an entry here.
        const QHash<QString, QString> componentOfKind{
            {QStringLiteral("caption"), QStringLiteral("SettingCaptionRow")},
            {QStringLiteral("footnote"), QStringLiteral("SettingCaptionRow")},
            {QStringLiteral("header"), QStringLiteral("SettingSectionHeader")},
            {QStringLiteral("toggle"), QStringLiteral("SettingToggleRow")},
            {QStringLiteral("guarded"), QStringLiteral("SettingGuardedToggleRow")},
            {QStringLiteral("disclosure"), QStringLiteral("SettingDisclosureRow")},
            {QStringLiteral("picker"), QStringLiteral("SettingShortcutPickerRow")},
            {QStringLiteral("readonly"), QStringLiteral("SettingShortcutRow")},
            {QStringLiteral("slider"), QStringLiteral("SettingSliderRow")},
            {QStringLiteral("action"), QStringLiteral("SettingActionRow")},
            {QStringLiteral("snooze"), QStringLiteral("SettingSnoozePresetsRow")},
            {QStringLiteral("resolve"), QStringLiteral("SettingShortcutConflictResolveCard")},
            {QStringLiteral("aboutHeader"), QStringLiteral("SettingsAboutIdentityHeader")},
        };
        // A conflict, so the Shortcuts pane shows its card too.
        m_services->errorConflicts = [] {
            // One made-up conflict is enough to bring up the card; the settings themselves have no
            // part in it here.
            return QList{ShortcutConflict(ShortcutConflictSeverity::error, {ShortcutBindingID::hyperClipboard, ShortcutBindingID::hyperMirror},
                                          QStringLiteral("Hyper+C is assigned to Clipboard and Mirror"))};
        };
        QQuickView view;
        std::unique_ptr<QObject> made = showSplitView(view, island);
        QVERIFY(made);
        auto* root = qobject_cast<QQuickItem*>(made.get());
        auto* splitModel = root->findChild<QObject*>(QStringLiteral("splitModel"));
        QVERIFY(splitModel);
        auto* rows = splitModel->property("rows").value<QAbstractItemModel*>();
        QVERIFY(rows);
        // Finds the role number by its name, as data() takes the number and the numbering is the
        // model's own affair.
        const int kindRole = rows->roleNames().key("kind");
        const int prefixRole = rows->roleNames().key("prefix");
        const int selectionLabelRole = rows->roleNames().key("selectionLabel");
        QSet<QString> kindsSeen;
        // The sections come from the model and not from a fixed list, so a pane added there is
        // checked as well.
        for (const QString& section : splitModel->property("sectionTitles").toStringList()) {
            QMetaObject::invokeMethod(splitModel, "selectSection", Q_ARG(QString, section));
            // Waits until the pane has changed before collecting rows; otherwise those of the
            // previous section could be compared with the new model.
            QTRY_COMPARE(findNamed(root, QStringLiteral("settingsPaneTitle"))->property("text").toString(), section);
            QList<QQuickItem*> drawn;
            for (QQuickItem* item : descendants(root)) {
                if (item->objectName().startsWith(QLatin1String("settingsRow_")))
                    drawn << item;
            }
            // The counts must agree before rows are paired by index: the item drawn at position i
            // is taken to be row i of the model.
            QCOMPARE(drawn.size(), rows->rowCount());
            for (int i = 0; i < rows->rowCount(); ++i) {
                const QString kind = rows->data(rows->index(i, 0), kindRole).toString();
                kindsSeen << kind;
                QVERIFY2(componentOfKind.contains(kind), qPrintable(section + QStringLiteral(": ") + kind));
                const QString type = QString::fromLatin1(drawn.at(i)->metaObject()->className());
                // The engine names a QML type's class after its component plus a suffix beginning
                // with _QML and a number that can vary, so just the beginning is compared.
                // Including _QML keeps a longer component name with the same start from matching.
                QVERIFY2(type.startsWith(componentOfKind.value(kind) + QStringLiteral("_QML")),
                         qPrintable(section + QStringLiteral(" row ") + QString::number(i) + QStringLiteral(": ") + kind
                                    + QStringLiteral(" drawn by ") + type));
                // A picker names what the key does and the key under its title; its capsule shows
                // the key alone. An action's button is the prominent one.
                if (kind == QLatin1String("picker")) {
                    const QString key = rows->data(rows->index(i, 0), selectionLabelRole).toString();
                    // The caption is the row's prefix followed directly by the key, with no
                    // separator added in between; the capsule below repeats the key alone.
                    QCOMPARE(findNamed(drawn.at(i), QStringLiteral("pickerCaption"))->property("text").toString(),
                             rows->data(rows->index(i, 0), prefixRole).toString() + key);
                    QCOMPARE(findNamed(drawn.at(i), QStringLiteral("settingPickerCapsule"))->property("text").toString(), key);
                }
                if (kind == QLatin1String("action")) {
                    QQuickItem* button = findNamed(drawn.at(i), QStringLiteral("settingActionButton"));
                    QVERIFY(button);
                    // The two styles use different buttons, and the property that marks the main
                    // one differs: prominent on the island, highlighted in the window.
                    QVERIFY(button->property(island ? "prominent" : "highlighted").toBool());
                }
            }
        }
        // The conflict card and About's header were among the rows checked.
        QVERIFY2(kindsSeen.contains(QStringLiteral("resolve")) && kindsSeen.contains(QStringLiteral("aboutHeader")),
                 qPrintable(QStringList(kindsSeen.values()).join(QLatin1Char(' '))));
    }

    // With Clipboard and Mirror on the same key, the card's buttons each do their one thing, and
    // the conflict line and accent bar stand beside exactly the marked pickers: the two clashing
    // keys (until the fix) and Tasks' note.
    void theConflictCardActsAndMarksOnlyTheClashingKeys_data()
    {
        bothSurfaces();
    }
    // Uses the real conflict analysis on real settings, wired into the services' callbacks, so the
    // card, the marks and the fix all follow from the stored keys.
    void theConflictCardActsAndMarksOnlyTheClashingKeys()
    {
        QFETCH(bool, island);
        // C is also the Clipboard key in fresh settings, so this one change creates the clash.
        m_settings->setMirrorShortcutKey(QStringLiteral("C"));
        // A plain pointer for the callbacks to copy. It stays valid for them because cleanup()
        // frees the services before the settings.
        SettingsStore* settings = m_settings.get();
        int fixes = 0;
        m_services->errorConflicts = [settings] { return ShortcutConflictAnalyzer::errorConflicts(*settings); };
        // The view asks by the binding's raw string, so the matching id is searched for first. A
        // string that fits no binding counts as having no conflict.
        m_services->primaryConflict = [settings](const QString& binding) -> std::optional<ShortcutConflict> {
            for (ShortcutBindingID id : ShortcutBindingIDs::all()) {
                if (ShortcutBindingIDs::rawValue(id) == binding)
                    return ShortcutConflictAnalyzer::primaryConflict(id, *settings);
            }
            return std::nullopt;
        };
        m_services->canAutoFixConflicts = [settings] { return !ShortcutConflictAnalyzer::assignableErrorConflicts(*settings).isEmpty(); };
        // Counts the runs as well as fixing, so the test can tell "Review", which must leave the
        // count at 0, from "Fix for me".
        m_services->resolveConflicts = [settings, &fixes] {
            ++fixes;
            settings->resolveShortcutConflicts();
        };
        QQuickView view;
        const ShortcutsPane pane = showShortcutsPane(view, island);
        QVERIFY(pane.root);
        QQuickItem* root = pane.root;
        QTRY_VERIFY(findNamed(root, QStringLiteral("conflictResolveCard")));
        // The Alt-layer clash and the same clash of the two Hyper chords.
        QCOMPARE(findNamed(root, QStringLiteral("conflictCardHeadline"))->property("text").toString(),
                 QString("2 shortcut issues need a fix"));
        // The key rows start closed, which gives the press on "Review" something to change.
        QVERIFY(!pane.splitModel->property("showsShortcutCustomization").toBool());

        // "Review" opens the key rows and fixes nothing.
        click(&view, findNamed(root, QStringLiteral("conflictReviewButton")));
        QTRY_VERIFY(pane.splitModel->property("showsShortcutCustomization").toBool());
        QCOMPARE(fixes, 0);
        // Lists the settings rows that hold a visible mark of the given name. From each mark it
        // climbs the parents to the enclosing row; a mark outside any row is listed as "?", so it
        // fails the comparison instead of being overlooked.
        const auto markedRows = [root](const QString& mark) {
            QStringList rows;
            for (QQuickItem* item : descendants(root)) {
                if (item->objectName() != mark || !item->isVisible())
                    continue;
                QQuickItem* row = item->parentItem();
                while (row && !row->objectName().startsWith(QLatin1String("settingsRow_")))
                    row = row->parentItem();
                rows << (row ? row->objectName() : QStringLiteral("?"));
            }
            // Sorted so that the drawing order does not matter; the expected list below is written
            // in the same alphabetical order.
            rows.sort();
            return rows;
        };
        // Tasks keeps its note that quick add is another chord.
        const QStringList tasks{QStringLiteral("settingsRow_tasksShortcutKey")};
        const QStringList marked{QStringLiteral("settingsRow_clipboardShortcutKey"), QStringLiteral("settingsRow_mirrorShortcutKey"),
                                 tasks.first()};
        // Waits for the lines to appear; the bars are then compared at once, as they have to come
        // together with them.
        QTRY_COMPARE(markedRows(QStringLiteral("inlineConflictLabel")), marked);
        QCOMPARE(markedRows(QStringLiteral("conflictAccentBar")), marked);
        QQuickItem* mirrorRow = findNamed(root, QStringLiteral("settingsRow_mirrorShortcutKey"));
        // The message names the other side of the clash, so Mirror's row has to speak of
        // Clipboard.
        QCOMPARE(findNamed(mirrorRow, QStringLiteral("conflictMessage"))->property("text").toString(), QString("Also used by Clipboard"));

        // "Fix for me" runs the fix once; the card, the lines and the bars go with the clash.
        click(&view, findNamed(root, QStringLiteral("conflictFixButton")));
        // Checked straight after the click: the fix runs within it, and once.
        QCOMPARE(fixes, 1);
        QTRY_VERIFY(!findNamed(root, QStringLiteral("conflictResolveCard")));
        // Tasks' note is no clash, so it has to survive the fix while the other two marks go.
        QCOMPARE(markedRows(QStringLiteral("inlineConflictLabel")), tasks);
        QCOMPARE(markedRows(QStringLiteral("conflictAccentBar")), tasks);
    }

    // "Customize keys" opens from a press anywhere on its row, not only on the small chevron, and
    // closes the same way; the key pickers come and go with it.
    void theCustomizeKeysRowOpensFromAPressOnItsTitle_data()
    {
        bothSurfaces();
    }
    void theCustomizeKeysRowOpensFromAPressOnItsTitle()
    {
        QFETCH(bool, island);
        QQuickView view;
        const ShortcutsPane pane = showShortcutsPane(view, island);
        QVERIFY(pane.root);
        QQuickItem* root = pane.root;
        QTRY_VERIFY(findNamed(root, QStringLiteral("settingsRow_customizeKeys")));
        // Presses 30 pixels from the row's left edge, at the title and away from the chevron. The
        // row is looked up anew each time, so no pointer is kept across a change of the rows.
        const auto pressTitle = [&] {
            QQuickItem* row = findNamed(root, QStringLiteral("settingsRow_customizeKeys"));
            QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, row->mapToScene(QPointF(30, row->height() / 2)).toPoint());
        };
        // One key picker stands for the whole group. It must be absent at first, or its appearance
        // later would prove nothing.
        QVERIFY(!findNamed(root, QStringLiteral("settingsRow_liveShortcutKey")));
        pressTitle();
        QTRY_VERIFY(pane.splitModel->property("showsShortcutCustomization").toBool());
        QTRY_VERIFY(findNamed(root, QStringLiteral("settingsRow_liveShortcutKey")));
        pressTitle();
        QTRY_VERIFY(!pane.splitModel->property("showsShortcutCustomization").toBool());
        QTRY_VERIFY(!findNamed(root, QStringLiteral("settingsRow_liveShortcutKey")));
    }

    // A picker's menu takes the island's dark colours in the island, and the desktop's in the
    // settings window, like the window around it.
    void aPickersMenuTakesTheColoursOfItsSurface_data()
    {
        bothSurfaces();
    }
    void aPickersMenuTakesTheColoursOfItsSurface()
    {
        QFETCH(bool, island);
        QQuickView view;
        const ShortcutsPane pane = showShortcutsPane(view, island);
        QVERIFY(pane.root);
        QTRY_VERIFY(findNamed(pane.root, QStringLiteral("settingsRow_fallbackShortcutKey")));
        // The capsule is searched within this row, since each picker's capsule has the same object
        // name.
        QQuickItem* capsule = findNamed(findNamed(pane.root, QStringLiteral("settingsRow_fallbackShortcutKey")), QStringLiteral("settingPickerCapsule"));
        QVERIFY(capsule);
        // Found through QObject ownership, because the menu is not looked for among the visual
        // items.
        auto* menu = capsule->findChild<SettingsOptionMenu*>();
        QVERIFY(menu);
        // Opened directly with two options and "Space" as the last argument; the test is about the
        // colours, not about the click that opens a menu.
        menu->open({QStringLiteral("Space"), QStringLiteral("K")}, {}, {}, QStringLiteral("Space"));
        // The menu is a widget popup and not a Quick item, so it is looked for in the application
        // and not in the view.
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        const int fill = shown->palette().color(QPalette::Window).lightness();
        const int text = shown->palette().color(QPalette::WindowText).lightness();
        // Lightness runs from 0 to 255, so on the island the fill has to be nearly black and the
        // text nearly white. In the window the colour must equal the one the application's palette
        // gives for such a menu.
        if (island)
            QVERIFY2(fill < 40 && text > 200, qPrintable(QStringLiteral("%1 / %2").arg(fill).arg(text)));
        else
            QCOMPARE(shown->palette().color(QPalette::Window), QApplication::palette(shown).color(QPalette::Window));
        // Closed and waited for, so that no open popup takes the input of the next test.
        menu->close();
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    // The island's row plate rises under the pointer and settles back when it leaves.
    void theIslandPlateRisesUnderThePointer()
    {
        QQuickView view;
        std::unique_ptr<QObject> made = showSplitView(view, true);
        QVERIFY(made);
        auto* root = qobject_cast<QQuickItem*>(made.get());
        QQuickItem* row = findNamed(root, QStringLiteral("settingsRow_hoverEnabled"));
        QVERIFY(row);
        QQuickItem* surface = nullptr;
        // The plate is recognised by its QML type, as the start of its class name; if there were
        // several, the last one would be kept.
        for (QQuickItem* item : descendants(row)) {
            if (QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String("SettingsRowSurface_QML")))
                surface = item;
        }
        QVERIFY(surface);
        struct Layer {
            // A property of the plate with the value it settles at without the pointer and the one
            // it settles at under it.
            const char* name;
            double rest;
            double hovered;
        };
        // The wash, for example, goes from 0.045 to 0.105, while the glow and the accent shadow
        // start at 0 and so are not there at rest.
        const QList<Layer> layers{{"washOpacity", 0.045, 0.105}, {"tintOpacity", 0.026, 0.072}, {"edgeOpacity", 0.105, 0.24}, {"glowOpacity", 0, 0.16}, {"accentShadowOpacity", 0, 0.08}, {"accentShadowRadius", 0, 8}, {"dropShadowOpacity", 0.16, 0.26}, {"dropShadowRadius", 5, 9}, {"dropShadowOffset", 3, 5}};
        // True once all the layers have reached their values for the given state. The margin of
        // 1e-6 allows for rounding and nothing more, so values halfway through an animation do not
        // pass.
        const auto settledAt = [surface, &layers](bool hovered) {
            for (const Layer& layer : layers) {
                if (qAbs(surface->property(layer.name).toDouble() - (hovered ? layer.hovered : layer.rest)) > 1e-6)
                    return false;
            }
            return true;
        };
        QVERIFY(settledAt(false));
        const QPointF inside = row->mapToScene(QPointF(row->width() / 3, row->height() / 2));
        QTest::mouseMove(&view, inside.toPoint());
        // Waits because the values may take time to reach their end; a single layer that stops
        // short makes this time out.
        QTRY_VERIFY(settledAt(true));
        // Near the lower left corner of the view, off the row, so that the hover ends.
        QTest::mouseMove(&view, QPoint(2, view.height() - 2));
        QTRY_VERIFY(settledAt(false));
    }

    // Each row gives the camera permission and whether a camera exists, then the card expected for
    // them. The last column names what the button must cause: "settings" stands for opening the
    // system settings, another word for a call on the backend, and an empty one means the effect
    // is not checked.
    void theMirrorCardsFollowTheService_data()
    {
        // The permission is carried as a plain int and cast back to its enum in the test.
        QTest::addColumn<int>("authorization");
        QTest::addColumn<bool>("hasCamera");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("call");
        QTest::newRow("not determined") << int(CameraAuthorization::NotDetermined) << true << "Quick Mirror"
                                        << "Connect"
                                        << "requestAccess";
        QTest::newRow("denied") << int(CameraAuthorization::Denied) << true << "Camera access is off"
                                << "Open Settings"
                                << "settings";
        // Restricted leads to the same card and button as denied.
        QTest::newRow("restricted") << int(CameraAuthorization::Restricted) << true << "Camera access is off"
                                    << "Open Settings"
                                    << "settings";
        // Permission is granted here, so the card comes from the empty camera list alone.
        QTest::newRow("no camera") << int(CameraAuthorization::Authorized) << false << "No camera found"
                                   << "Try Again"
                                   << "";
    }
    void theMirrorCardsFollowTheService()
    {
        QFETCH(int, authorization);
        QFETCH(bool, hasCamera);
        QFETCH(QString, title);
        QFETCH(QString, button);
        QFETCH(QString, call);
        FakeCameraBackend backend;
        backend.authorization = CameraAuthorization(authorization);
        if (hasCamera)
            backend.cameras = {{QStringLiteral("usb"), QStringLiteral("USB camera"), 0, false}};
        CameraMirrorService service(backend);
        MirrorPanelFixture panel;
        // show() returns a message that is empty on success, which gives the check below something
        // to print.
        const QString failure = panel.show(service);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QQuickView& view = *panel.view;
        QTRY_VERIFY(findNamed(view.rootObject(), QStringLiteral("mirrorCardTitle")));
        QCOMPARE(findNamed(view.rootObject(), QStringLiteral("mirrorCardTitle"))->property("text").toString(), title);
        if (!hasCamera)
            QCOMPARE(findNamed(view.rootObject(), QStringLiteral("mirrorCardSubtitle"))->property("text").toString(),
                     QString("No camera was found on this computer"));
        QQuickItem* cardButton = findNamed(view.rootObject(), QStringLiteral("mirrorCardButton"));
        QCOMPARE(cardButton->property("text").toString(), button);
        // Drops the calls made while the panel opened, so that a match below comes from the
        // button.
        backend.calls.clear();
        click(&view, cardButton);
        // The service runs its jobs in order on the event loop.
        if (call == QLatin1String("settings"))
            QTRY_COMPARE(backend.settingsOpened, 1);
        else if (!call.isEmpty())
            QTRY_VERIFY(backend.calls.contains(call));
    }

    void theMirrorShowsThePreviewWithTheCameraChip()
    {
        FakeCameraBackend backend;
        // Two cameras, so there is something to choose from: the chip has a menu, and the second
        // entry is later picked by its id "b".
        backend.cameras = {{QStringLiteral("a"), QStringLiteral("Desk camera"), 0, false}, {QStringLiteral("b"), QStringLiteral("Lid camera"), 0, true}};
        // Holds the camera's start until release() is called, which keeps the warming overlay up
        // long enough to be checked.
        backend.holdStarts = true;
        CameraMirrorService service(backend);
        MirrorPanelFixture panel;
        const QString failure = panel.show(service);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QQuickView& view = *panel.view;
        QTRY_VERIFY(findNamed(view.rootObject(), QStringLiteral("mirrorPreview")));
        QVERIFY(backend.attached); // the view's output is the session's preview
        QVERIFY(findNamed(view.rootObject(), QStringLiteral("mirrorWarmingOverlay")));
        // A failed start shows its reason in place of the warming caption.
        backend.release(0, false);
        QTRY_COMPARE(findNamed(view.rootObject(), QStringLiteral("mirrorWarmingCaption"))->property("text").toString(),
                     QString("Kalvor could not start this camera"));
        QQuickItem* chip = findNamed(view.rootObject(), QStringLiteral("mirrorCameraPickerChip"));
        QVERIFY(chip);
        // Checked after the failed start: the other camera must still be within reach.
        QVERIFY(chip->property("hasMenu").toBool());
        // Opens the list through the chip's property instead of a press on it.
        chip->setProperty("listWanted", true);
        QTRY_VERIFY(findNamed(view.rootObject(), QStringLiteral("mirrorCameraRow")));
        // The loop keeps the last match, which is the row of camera "b".
        QQuickItem* second = nullptr;
        for (QQuickItem* item : descendants(view.rootObject())) {
            if (item->objectName() == QLatin1String("mirrorCameraRow"))
                second = item; // the last row
        }
        click(&view, second);
        // Without waiting: the list has to be dismissed within the click that chose a camera.
        QVERIFY(!chip->property("listWanted").toBool());
        QCOMPARE(service.selectedCameraIDText(), QString("b"));
    }

    // With the camera list open, no tooltip covers one of its rows: the chip's name (above the
    // chip, where the list's lowest row is) is held back while the list shows, and a row's name
    // shows beside the list.
    void noTooltipCoversTheCameraList_data()
    {
        // An index into the camera rows, in the order they are drawn, with -1 standing for the
        // chip itself.
        QTest::addColumn<int>("hoveredRow"); // -1: the chip
        QTest::addColumn<bool>("tooltipShown");
        QTest::newRow("chip") << -1 << false;
        QTest::newRow("first row") << 0 << true;
        QTest::newRow("second row") << 1 << true;
    }
    void noTooltipCoversTheCameraList()
    {
        QFETCH(int, hoveredRow);
        QFETCH(bool, tooltipShown);
        FakeCameraBackend backend;
        backend.cameras = {{QStringLiteral("a"), QStringLiteral("Desk camera"), 0, false}, {QStringLiteral("b"), QStringLiteral("Lid camera"), 0, true}};
        CameraMirrorService service(backend);
        MirrorPanelFixture panel;
        const QString failure = panel.show(service);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QQuickView& view = *panel.view;
        QTRY_VERIFY(findNamed(view.rootObject(), QStringLiteral("mirrorCameraPickerChip")));
        QQuickItem* chip = findNamed(view.rootObject(), QStringLiteral("mirrorCameraPickerChip"));
        QTRY_VERIFY(chip->property("hasMenu").toBool());
        chip->setProperty("listWanted", true);
        QList<QQuickItem*> rows;
        QTRY_VERIFY(findNamed(view.rootObject(), QStringLiteral("mirrorCameraList")));
        // The list must have finished fading in before its rows are collected and hovered.
        QTRY_COMPARE(findNamed(view.rootObject(), QStringLiteral("mirrorCameraList"))->opacity(), 1.0);
        for (QQuickItem* item : descendants(view.rootObject())) {
            if (item->objectName() == QLatin1String("mirrorCameraRow"))
                rows << item;
        }
        QCOMPARE(rows.size(), 2);

        QQuickItem* hovered = hoveredRow < 0 ? chip : rows.at(hoveredRow);
        // Puts the pointer in the upper right corner first, so that the later move enters the item
        // afresh and starts its tooltip delay.
        QTest::mouseMove(&view, QPoint(view.width() - 4, 4)); // clear of every item first
        QTest::qWait(300);
        // The chip's mouse area lies in its capsule; hover the capsule's left part, clear of the list.
        const QPointF at = hovered->mapToScene(QPointF(hoveredRow < 0 ? 20 : hovered->width() / 2, hovered->height() / 2));
        QTest::mouseMove(&view, at.toPoint());
        // A real wait, since a tooltip that must not appear gives no event to wait for.
        QTest::qWait(1300); // past the tooltips' delay
        QList<QRectF> tooltips;
        bool hoveredTooltipShown = false;
        // Starts from the window's content item and not from the root object, because Qt Quick
        // Controls puts popups in an overlay beside the root.
        for (QQuickItem* item : descendants(view.contentItem())) {
            // A popup's own item is recognised by its class name. Hidden and fully faded ones
            // cover nothing and are passed over.
            if (!QByteArray(item->metaObject()->className()).contains("PopupItem") || !item->isVisible() || item->opacity() <= 0)
                continue;
            tooltips << item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            // The tooltip's owner (the item it is declared in): inside the hovered row, or inside
            // the chip's capsule and none of the rows.
            auto* owner = item->parent() ? item->parent()->property("parent").value<QQuickItem*>() : nullptr;
            // Climbs from the inner item through its parents. An item counts as within itself, and
            // a null inner item is within nothing.
            const auto within = [](QQuickItem* inner, QQuickItem* outer) {
                for (; inner; inner = inner->parentItem()) {
                    if (inner == outer)
                        return true;
                }
                return false;
            };
            const bool inRow = std::any_of(rows.cbegin(), rows.cend(), [&](QQuickItem* row) { return within(owner, row); });
            // Over a row the owner has to be inside that row. Over the chip it has to be inside
            // the chip but outside the rows, so that a row's tooltip is not taken for the chip's.
            if (hoveredRow >= 0 ? within(owner, hovered) : within(owner, chip) && !inRow)
                hoveredTooltipShown = true;
        }
        QCOMPARE(hoveredTooltipShown, tooltipShown);
        // Applies to all the visible popups found, not just to the one expected, so a tooltip of
        // another item over a row fails too.
        for (const QRectF& tooltip : std::as_const(tooltips)) {
            for (QQuickItem* row : std::as_const(rows)) {
                const QRectF rowArea = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
                // Touching edges do not count as an intersection, so a tooltip may stand right
                // beside the list.
                QVERIFY2(!tooltip.intersects(rowArea), qPrintable(QStringLiteral("tooltip %1,%2 %3x%4 over a row")
                                                                      .arg(tooltip.x())
                                                                      .arg(tooltip.y())
                                                                      .arg(tooltip.width())
                                                                      .arg(tooltip.height())));
            }
        }
    }
};

// The menu test needs a QApplication, since QMenu is a widget; this macro creates one when the
// Widgets module is part of the build.
QTEST_MAIN(TestSettingsAndMirrorViews)
#include "tst_settingsandmirrorviews.moc"
