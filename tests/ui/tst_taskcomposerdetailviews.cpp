// The composer, the detail and their small views loaded offscreen over a real task store: the
// action label's hit area and hover, the pills and the picker, the notice banner, the create
// button, the detail overlay's pass-through and the delete effect's timeline.
#include "../tasks/TaskStoreFixture.h"
#include "IslandUi.h"
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/linux/QtScheduler.h"
#include "support/QuickItemSearch.h"
#include "views/QuickTaskCustomDateTimePickerState.h"
#include "views/TaskDeleteDustOverlay.h"
#include "views/TasksPanelViewModel.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using F = TaskFixtures;

namespace {
const char* tabHost = R"(
import QtQuick
import Kalvor
Item {
    id: host
    required property QuickTaskStore store
    required property SettingsStore settings
    width: 640; height: 300
    IslandTabContext { id: context; settings: host.settings; quickTaskStore: host.store; isPanelSettled: true }
    TasksPanelView { anchors.fill: parent; context: context }
}
)";

const char* labelHost = R"(
import QtQuick
import Kalvor
Item {
    id: host
    required property QuickTaskStore store
    required property SettingsStore settings
    width: 300; height: 200
    property int clicks: 0
    TaskActionButtonLabel {
        objectName: "label"
        x: 20; y: 20
        fixedWidth: 100
        height: 32
        title: "Back"
        systemImage: "chevron.left"
        onClicked: host.clicks += 1
    }
}
)";

const char* overlayHost = R"(
import QtQuick
import Kalvor
Item {
    id: host
    required property QuickTaskStore store
    required property SettingsStore settings
    property string taskID: ""
    property real overlayOpacity: 1
    property int clicksBeneath: 0
    readonly property bool hoveredBeneath: beneath.containsMouse
    width: 640; height: 300
    MouseArea { id: beneath; anchors.fill: parent; hoverEnabled: true; onClicked: host.clicksBeneath += 1 }
    TaskDetailOverlay {
        objectName: "overlay"
        anchors.fill: parent
        store: host.store
        settings: host.settings
        taskID: host.taskID
        overlayOpacity: host.overlayOpacity
    }
}
)";

// The Live tab with only tasks: its detail over the tab is the Tasks tab's editor.
const char* liveHost = R"(
import QtQuick
import Kalvor
Item {
    id: host
    required property QuickTaskStore store
    required property SettingsStore settings
    width: 640; height: 360
    IslandTabContext { id: tabContext; quickTaskStore: host.store; settings: host.settings }
    LiveActivitiesView { anchors.fill: parent; context: tabContext }
}
)";

const char* bannerHost = R"(
import QtQuick
import Kalvor
Item {
    id: host
    required property QuickTaskStore store
    required property SettingsStore settings
    property string notice: ""
    width: 400; height: 80
    QuickTaskCaptureNoticeBanner {
        objectName: "banner"
        width: 380
        notice: host.notice
        title: "Title"
        message: "Message"
        showsSettingsAction: host.notice === "accessibilityPermission"
    }
}
)";

const char* dustHost = R"(
import QtQuick
import Kalvor
Rectangle {
    required property QuickTaskStore store
    required property SettingsStore settings
    width: 120; height: 80
    color: "#808080"
    TaskDeleteDustOverlay {
        objectName: "dust"
        anchors.fill: parent
        cornerRadius: 16
    }
}
)";
} // namespace

class TaskComposerDetailViewsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<InMemoryKeyValueStore> m_defaults;
    std::unique_ptr<PermissionsOnboardingDefaults> m_onboarding;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<TaskStoreFixture> m_fixture;
    std::unique_ptr<QQuickView> m_view;

    static QQuickItem* findIn(QQuickItem* item, const QString& name) { return QuickItemSearch::findIn(item, name); }
    QQuickItem* find(const QString& name) const { return findIn(m_view->rootObject(), name); }
    QuickTaskStore& store() const { return *m_fixture->store; }
    TasksPanelViewModel* viewModel() const
    {
        QQuickItem* tab = find(QStringLiteral("tasksPanelView"));
        return tab ? tab->property("viewModel").value<TasksPanelViewModel*>() : nullptr;
    }
    QPoint centerOf(QQuickItem* item) const { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint(); }

    void load(const char* source, QList<QuickTask> tasks = {})
    {
        m_fixture = std::make_unique<TaskStoreFixture>();
        m_fixture->make(std::move(tasks));
        const QString path = m_dir.filePath(QStringLiteral("Host%1.qml").arg(qHash(QByteArray(source))));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(source);
        file.close();
        m_view = std::make_unique<QQuickView>();
        IslandUi::install(*m_view->engine(), QtScheduler::shared());
        m_view->setInitialProperties({{QStringLiteral("store"), QVariant::fromValue(m_fixture->store.get())},
                                      {QStringLiteral("settings"), QVariant::fromValue(m_settings.get())}});
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->setSource(QUrl::fromLocalFile(path));
        QVERIFY2(m_view->status() == QQuickView::Ready,
                 qPrintable(m_view->errors().isEmpty() ? QString() : m_view->errors().first().toString()));
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }
    void typeText(const QString& text)
    {
        for (QChar c : text)
            QTest::keyClick(m_view.get(), c.toLatin1());
    }
    void openComposer()
    {
        QTRY_VERIFY(viewModel());
        viewModel()->addNewTask();
        QTRY_VERIFY(find(QStringLiteral("taskCreateView")));
    }

private slots:
    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/.*(Cannot|Error|TypeError|ReferenceError|Unable)")));
        m_defaults = std::make_unique<InMemoryKeyValueStore>();
        m_onboarding = std::make_unique<PermissionsOnboardingDefaults>(*m_defaults, QDir::tempPath());
        m_settings = std::make_unique<SettingsStore>(*m_defaults, *m_onboarding);
    }
    void cleanup()
    {
        m_view.reset();
        m_fixture.reset();
        m_settings.reset();
        m_onboarding.reset();
        m_defaults.reset();
    }

    // The icon size by height, at and around its two boundaries.
    void theLabelsIconFollowsItsHeight_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("icon");
        QTest::newRow("31.5") << 31.5 << 11.0;
        QTest::newRow("32") << 32.0 << 12.0;
        QTest::newRow("37.9") << 37.9 << 12.0;
        QTest::newRow("38") << 38.0 << 14.0;
        QTest::newRow("40") << 40.0 << 14.0;
    }
    void theLabelsIconFollowsItsHeight()
    {
        QFETCH(double, height);
        load(labelHost);
        QQuickItem* label = find(QStringLiteral("label"));
        label->setHeight(height);
        QTEST(label->property("iconPointSize").toDouble(), "icon");
    }

    // The whole rounded shape is the hit area: a transparent corner inside the radius counts, a
    // point outside the rounding does not.
    void aClickInsideTheRoundedCornerCounts_data()
    {
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<int>("clicks");
        QTest::newRow("inside the radius") << QPoint(5, 5) << 1;
        QTest::newRow("outside the rounding") << QPoint(1, 1) << 0;
        QTest::newRow("centre") << QPoint(50, 16) << 1;
    }
    void aClickInsideTheRoundedCornerCounts()
    {
        QFETCH(QPoint, offset);
        load(labelHost);
        QQuickItem* label = find(QStringLiteral("label"));
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, label->mapToScene(QPointF(offset)).toPoint());
        QTest::qWait(30);
        QTEST(m_view->rootObject()->property("clicks").toInt(), "clicks");
    }

    // Forcing the resting look drops the hover at once; turning it off brings nothing back.
    void forcedRestingDropsTheHover()
    {
        load(labelHost);
        QQuickItem* label = find(QStringLiteral("label"));
        QTest::mouseMove(m_view.get(), QPoint(250, 180));
        QTest::mouseMove(m_view.get(), centerOf(label) - QPoint(3, 0));
        QTest::mouseMove(m_view.get(), centerOf(label));
        QTRY_VERIFY(label->property("isHovered").toBool());
        QCOMPARE(label->property("fillOpacity").toDouble(), 0.18);
        label->setProperty("forceRestingAppearance", true);
        QCOMPARE(label->property("isHovered").toBool(), false);
        QCOMPARE(label->property("fillOpacity").toDouble(), 0.10);
        label->setProperty("forceRestingAppearance", false);
        QCOMPARE(label->property("isHovered").toBool(), false);
    }

    // Each notice's symbol; "Open" never shows on X11.
    void theNoticeBannerShowsEachNotice_data()
    {
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("accessibilityPermission") << "accessibilityPermission"
                                                 << "accessibility";
        QTest::newRow("copyFallbackFailed") << "copyFallbackFailed"
                                            << "text.cursor";
        QTest::newRow("noSelection") << "noSelection"
                                     << "text.cursor";
    }
    void theNoticeBannerShowsEachNotice()
    {
        QFETCH(QString, notice);
        load(bannerHost);
        m_view->rootObject()->setProperty("notice", notice);
        QQuickItem* banner = find(QStringLiteral("banner"));
        QTEST(banner->property("symbol").toString(), "symbol");
        QCOMPARE(find(QStringLiteral("noticeOpenButton"))->isVisible(), false);
        QCOMPARE(find(QStringLiteral("noticeTitle"))->property("text").toString(), QStringLiteral("Title"));
    }

    // The composer: the create button waits for a title, a pill click keeps the composer's focus,
    // and the picker shows only under Custom, top-trailing above the row.
    void theComposerCreatesOnlyWithATitle()
    {
        load(tabHost);
        openComposer();
        QQuickItem* create = find(QStringLiteral("composerCreateButton"));
        QCOMPARE(create->isEnabled(), false);
        QCOMPARE(create->opacity(), 0.55);
        viewModel()->setCreateTitle(QStringLiteral("Water plants"));
        QTRY_COMPARE(create->isEnabled(), true);
        QCOMPARE(create->opacity(), 1.0);
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, centerOf(create));
        QTRY_COMPARE(store().list().taskCount(), 1);
        QCOMPARE(store().list().tasks().first().title, QStringLiteral("Water plants"));
    }
    void aPillClickKeepsTheFocusAndCustomShowsThePicker()
    {
        load(tabHost);
        openComposer();
        store().composer().setCreateComposerFocus(TaskCreateComposerFocus::Notes);
        QQuickItem* row = find(QStringLiteral("composerDuePresetPills"));
        QQuickItem* loader = find(QStringLiteral("customPickerLoader"));
        QCOMPARE(loader->property("active").toBool(), false);
        // The pills share the row's width once it is laid out.
        QTRY_VERIFY(find(QStringLiteral("duePresetPill_Custom"))->x() > find(QStringLiteral("duePresetPill_1h"))->x() + 100);
        QTRY_VERIFY(find(QStringLiteral("duePresetPill_1h"))->mapToScene(QPointF()).y() > 150);
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, centerOf(find(QStringLiteral("duePresetPill_1h"))));
        QTRY_COMPARE(viewModel()->createDuePresetRawValue(), QStringLiteral("1h"));
        QCOMPARE(store().composer().createComposerFocus(), TaskCreateComposerFocus::Notes);
        QCOMPARE(loader->property("active").toBool(), false);
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, centerOf(find(QStringLiteral("duePresetPill_Custom"))));
        QTRY_COMPARE(loader->property("active").toBool(), true);
        QCOMPARE(store().composer().createComposerFocus(), TaskCreateComposerFocus::Notes);
        QCOMPARE(store().composer().createComposerDuePreset(), QuickTaskDuePreset::Custom);
        QTRY_VERIFY(find(QStringLiteral("composerCustomPicker")));
        QCOMPARE(loader->y(), -38.0);
        QCOMPARE(loader->x() + loader->width(), row->width());
        QCOMPARE(loader->z(), 20.0);
        // A click on the date opens the month grid (made from its file at this first click).
        QQuickItem* picker = find(QStringLiteral("composerCustomPicker"));
        QCOMPARE(picker->property("isMonthGridOpen").toBool(), false);
        // Its days make no complaint, and the picked day is the one lit.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".+")));
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, centerOf(find(QStringLiteral("pickerDateField"))));
        QTRY_COMPARE(picker->property("isMonthGridOpen").toBool(), true);
        int litDays = 0;
        std::function<void(QQuickItem*)> countLit = [&](QQuickItem* item) {
            if (item->property("isChosen").toBool())
                ++litDays;
            for (QQuickItem* child : item->childItems())
                countLit(child);
        };
        countLit(m_view->contentItem());
        QCOMPARE(litDays, 1);
        // The window clips the island: the grid lies whole inside it, beside the date it picks.
        auto* grid = picker->property("monthPopup").value<QObject*>();
        QVERIFY(grid);
        auto* plate = grid->property("background").value<QQuickItem*>();
        QTRY_VERIFY(plate && plate->height() > 0);
        QCOMPARE(plate->height(), grid->property("implicitHeight").toReal()); // not squeezed
        const QRectF gridRect = plate->mapRectToScene(plate->boundingRect());
        QVERIFY2(QRectF(0, 0, m_view->width(), m_view->height()).contains(gridRect),
                 qPrintable(QStringLiteral("grid at %1,%2 %3x%4")
                                .arg(gridRect.x())
                                .arg(gridRect.y())
                                .arg(gridRect.width())
                                .arg(gridRect.height())));
        QQuickItem* dateField = find(QStringLiteral("pickerDateField"));
        QVERIFY(!gridRect.intersects(dateField->mapRectToScene(dateField->boundingRect())));
        // A date stepped in its fields while the grid is open moves the grid to its month.
        auto* state = grid->property("pickerState").value<QuickTaskCustomDateTimePickerState*>();
        QVERIFY(state);
        const QDateTime later = state->selection().addMonths(2);
        state->setSelection(later);
        QCOMPARE(grid->property("shownMonth").toInt(), later.date().month() - 1);
        QCOMPARE(grid->property("shownYear").toInt(), later.date().year());
    }

    // The overlay takes clicks above the pass-through threshold and lets clicks and hover through
    // at it.
    void theOverlayPassesThroughWhenNearlyTransparent_data()
    {
        QTest::addColumn<double>("opacity");
        QTest::addColumn<int>("clicksBeneath");
        QTest::addColumn<bool>("hoveredBeneath");
        QTest::newRow("0.5 takes the click") << 0.5 << 0 << false;
        QTest::newRow("0.01 lets it through") << 0.01 << 1 << true;
    }
    void theOverlayPassesThroughWhenNearlyTransparent()
    {
        QFETCH(double, opacity);
        load(overlayHost, {F::task(1, TaskStoreFixture().now())});
        m_view->rootObject()->setProperty("taskID", QStringLiteral("00000000-0000-4000-8000-000000000001"));
        m_view->rootObject()->setProperty("overlayOpacity", opacity);
        const QPoint bottomLeft(20, 290);
        QTest::mouseMove(m_view.get(), bottomLeft);
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, bottomLeft);
        QTest::qWait(20);
        QTEST(m_view->rootObject()->property("clicksBeneath").toInt(), "clicksBeneath");
        QTEST(m_view->rootObject()->property("hoveredBeneath").toBool(), "hoveredBeneath");
    }

    // A row opens its detail; Delete shows the dust effect, the task leaves and the detail closes;
    // the effect's timeline stops once it is done.
    void deletingFromTheDetailPlaysTheEffectAndCloses()
    {
        load(tabHost, {F::task(1, TaskStoreFixture().now().addSecs(-60), TaskStoreFixture().now().addSecs(3600))});
        QTRY_VERIFY(viewModel());
        viewModel()->selectRow(QStringLiteral("00000000-0000-4000-8000-000000000001"));
        QTRY_VERIFY(find(QStringLiteral("taskDetailView")));
        auto* dust = qobject_cast<TaskDeleteDustOverlay*>(find(QStringLiteral("detailDeleteDust")));
        QVERIFY(dust);
        QCOMPARE(dust->isVisible(), false);
        QQuickItem* del = find(QStringLiteral("detailDeleteButton"));
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, centerOf(del));
        QTRY_VERIFY(dust->isVisible());
        QTRY_COMPARE(dust->progress(), 1.0);
        QTRY_COMPARE(store().list().taskCount(), 0);
        QTRY_VERIFY(!find(QStringLiteral("taskDetailView")));
    }

    // The Custom snooze picker opens under the pills, below the card's bottom in the Tasks tab:
    // the body scrolls it into view whole, and scrolls back when another pill takes its place.
    void theCustomSnoozePickerIsScrolledIntoView()
    {
        // The Tasks tab at the height the open island gives it.
        const QByteArray islandTabHost = QByteArray(tabHost).replace("width: 640; height: 300", "width: 560; height: 280");
        load(islandTabHost.constData(), {F::task(1, TaskStoreFixture().now().addSecs(-60), TaskStoreFixture().now().addSecs(3600))});
        QTRY_VERIFY(viewModel());
        viewModel()->selectRow(QStringLiteral("00000000-0000-4000-8000-000000000001"));
        QTRY_VERIFY(find(QStringLiteral("taskDetailView")));
        QQuickItem* detail = find(QStringLiteral("taskDetailView"));
        QQuickItem* custom = find(QStringLiteral("snoozePill_Custom"));
        QVERIFY(custom);
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, centerOf(custom));
        QTRY_VERIFY(find(QStringLiteral("snoozeCustomPicker")));
        QQuickItem* picker = find(QStringLiteral("snoozeCustomPicker"));
        const auto bottomInDetail = [&] { return picker->mapToItem(detail, QPointF(0, picker->height())).y(); };
        QTRY_VERIFY2(bottomInDetail() <= detail->height(), qPrintable(QString::number(bottomInDetail())));
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, centerOf(find(QStringLiteral("snoozePill_1h"))));
        QTRY_VERIFY(!find(QStringLiteral("snoozeCustomPicker")));
        QTRY_COMPARE(find(QStringLiteral("detailTitleField"))->mapToItem(detail, QPointF(0, 0)).y() > 0, true);
    }

    // An archived task shows its notes as the two-line summary; restored, the summary goes and
    // the notes are in their editor, and typing there leaves the hidden summary empty.
    void theArchivedSummaryShowsTheNotesOnlyWhileArchived()
    {
        const QDateTime now = TaskStoreFixture().now();
        QuickTask task = F::archived(F::completed(F::task(1, now.addSecs(-7200)), now.addSecs(-3600)), now.addSecs(-60));
        task.notes = QStringLiteral("Bring the receipts");
        load(overlayHost, {task});
        m_view->rootObject()->setProperty("taskID", QStringLiteral("00000000-0000-4000-8000-000000000001"));
        QQuickItem* summary = find(QStringLiteral("detailArchivedNotes"));
        QQuickItem* summaryText = find(QStringLiteral("detailArchivedNotesText"));
        QQuickItem* notesSection = find(QStringLiteral("detailNotesSection"));
        QVERIFY(summary && summaryText && notesSection);
        QTRY_VERIFY(summary->isVisible());
        QCOMPARE(summaryText->property("text").toString(), QStringLiteral("Bring the receipts"));
        QVERIFY(!notesSection->isVisible());

        QQuickItem* restore = find(QStringLiteral("detailCompletionButton"));
        QVERIFY(restore);
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, centerOf(restore));
        QTRY_VERIFY(!store().list().tasks().value(0).isArchived());
        QTRY_VERIFY(notesSection->isVisible());
        QVERIFY(!summary->isVisible());
        QQuickItem* notes = find(QStringLiteral("detailNotesField"));
        QVERIFY(notes);
        QCOMPARE(notes->property("text").toString(), QStringLiteral("Bring the receipts"));
        notes->setProperty("text", QStringLiteral("Bring the receipts and the keys"));
        QCOMPARE(summaryText->property("text").toString(), QString());
        QTRY_COMPARE(store().list().tasks().value(0).notes, std::optional<QString>(QStringLiteral("Bring the receipts and the keys")));
    }

    // With a capture notice the fields scroll, and Tab scrolls the field it moves to into view:
    // the due pills sat below the fold while the keys worked on them unseen. Moving the focus
    // between the title and the notes logs no binding loop.
    void tabScrollsTheFocusedFieldIntoViewBelowANotice()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Binding loop")));
        load(tabHost);
        m_view->resize(640, 272);
        QTRY_VERIFY(viewModel());
        store().composer().requestCreateTask(QuickTaskSelectionCaptureNotice::NoSelection);
        QTRY_VERIFY(find(QStringLiteral("composerCaptureNotice")));
        QQuickItem* area = find(QStringLiteral("composerFieldArea"));
        QQuickItem* pills = find(QStringLiteral("composerDuePresetPills"));
        QQuickItem* title = find(QStringLiteral("composerTitleField"));
        QVERIFY(area && pills && title);
        const auto inView = [area](QQuickItem* item) {
            const QRectF r = item->mapRectToItem(area, QRectF(0, 0, item->width(), item->height()));
            return r.top() >= -0.5 && r.bottom() <= area->height() + 0.5;
        };
        QTRY_VERIFY(title->property("editor").value<QQuickItem*>()->hasActiveFocus());
        QVERIFY(inView(title));
        QVERIFY(!inView(pills));
        QTest::keyClick(m_view.get(), Qt::Key_Tab);
        QTRY_COMPARE(store().composer().createComposerFocus(), TaskCreateComposerFocus::Notes);
        QTest::keyClick(m_view.get(), Qt::Key_Tab);
        QTRY_COMPARE(store().composer().createComposerFocus(), TaskCreateComposerFocus::Due);
        QTRY_VERIFY(inView(pills));
        // Back to the title (the island's key chain does this for Tab on the pills).
        store().composer().setCreateComposerFocus(TaskCreateComposerFocus::Title);
        QTRY_VERIFY(inView(title));
    }

    // Typing past a field's length keeps the text typed so far and the cursor where it is: the
    // keys past the length are dropped, wherever they are typed (the notes once put them at the
    // start and cut the text's end for each).
    void typingPastTheLengthKeepsWhatWasTyped_data()
    {
        QTest::addColumn<bool>("inDetail");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("length");
        QTest::newRow("composer title") << false << QStringLiteral("composerTitleField") << 48;
        QTest::newRow("composer notes") << false << QStringLiteral("composerNotesField") << 110;
        QTest::newRow("detail title") << true << QStringLiteral("detailTitleField") << 48;
        QTest::newRow("detail notes") << true << QStringLiteral("detailNotesField") << 110;
    }
    void typingPastTheLengthKeepsWhatWasTyped()
    {
        QFETCH(bool, inDetail);
        QFETCH(QString, field);
        QFETCH(int, length);
        if (inDetail) {
            load(overlayHost, {F::task(1, TaskStoreFixture().now())});
            m_view->rootObject()->setProperty("taskID", QStringLiteral("00000000-0000-4000-8000-000000000001"));
        } else {
            load(tabHost);
            openComposer();
        }
        QTRY_VERIFY(find(field));
        auto* editor = find(field)->property("editor").value<QQuickItem*>();
        QVERIFY(editor);
        editor->setProperty("text", QString());
        editor->forceActiveFocus();
        QTRY_VERIFY(editor->hasActiveFocus());
        QString typed;
        for (int i = 0; typed.size() < length + 12; ++i)
            typed += QStringLiteral("word%1 ").arg(i);
        typeText(typed);
        QCOMPARE(editor->property("text").toString(), typed.left(length));
        QCOMPARE(editor->property("cursorPosition").toInt(), length);
        editor->setProperty("cursorPosition", 4);
        typeText(QStringLiteral("ZZ"));
        QCOMPARE(editor->property("text").toString(), typed.left(length));
        QCOMPARE(editor->property("cursorPosition").toInt(), 4);
        // Room made by a deletion takes what is typed next, where it is typed.
        QTest::keyClick(m_view.get(), Qt::Key_Backspace);
        typeText(QStringLiteral("XY"));
        const QString expected = typed.left(3) + QLatin1Char('X') + typed.mid(4, length - 4);
        QCOMPARE(editor->property("text").toString(), expected);
        if (!inDetail) {
            const QString draft = field.contains(QStringLiteral("Title")) ? store().composer().createComposerDraftTitle()
                                                                          : store().composer().createComposerDraftNotes();
            QCOMPARE(draft, expected);
        }
    }

    // Notes taller than their field scroll within it: the line being typed stays in view (it was
    // typed out of sight below the field's two lines), and moving the cursor back brings its
    // line back.
    void theNotesKeepTheTypedLineInView()
    {
        load(overlayHost, {F::task(1, TaskStoreFixture().now())});
        m_view->rootObject()->setProperty("taskID", QStringLiteral("00000000-0000-4000-8000-000000000001"));
        QTRY_VERIFY(find(QStringLiteral("detailNotesField")));
        QQuickItem* field = find(QStringLiteral("detailNotesField"));
        auto* editor = field->property("editor").value<QQuickItem*>();
        editor->forceActiveFocus();
        QTRY_VERIFY(editor->hasActiveFocus());
        const auto caretInView = [&] {
            const QRectF caret = editor->property("cursorRectangle").toRectF().translated(0, editor->y());
            return caret.top() >= -0.5 && caret.bottom() <= field->height() + 0.5;
        };
        for (const char* line : {"one", "two", "three", "four", "five"}) {
            QTest::keyClick(m_view.get(), Qt::Key_Return);
            typeText(QString::fromLatin1(line));
            QVERIFY2(caretInView(), line);
        }
        QVERIFY(editor->height() > field->height() * 2);
        QVERIFY(editor->y() < 0);
        editor->setProperty("cursorPosition", 0);
        QTRY_VERIFY(caretInView());
        QCOMPARE(editor->y(), 0.0);
    }

    // Shift+Return in the composer's notes puts the line break at the end, and what is typed next
    // goes on the new line (it once went to the start of the notes, before the first line).
    void aLineBreakInTheComposersNotesIsTypedOn()
    {
        load(tabHost);
        openComposer();
        QTRY_VERIFY(find(QStringLiteral("composerNotesField")));
        QQuickItem* notes = find(QStringLiteral("composerNotesField"));
        auto* editor = notes->property("editor").value<QQuickItem*>();
        QTRY_VERIFY(find(QStringLiteral("composerTitleField"))->property("editor").value<QQuickItem*>()->hasActiveFocus());
        QTest::keyClick(m_view.get(), Qt::Key_Tab);
        QTRY_VERIFY(editor->hasActiveFocus());
        typeText(QStringLiteral("line one"));
        editor->setProperty("cursorPosition", 2);
        store().composer().requestCreateComposerKeyboardAction(TaskCreateComposerKeyboardAction::InsertNewlineInNotes);
        QTRY_COMPARE(notes->property("text").toString(), QStringLiteral("line one\n"));
        typeText(QStringLiteral("line two"));
        QCOMPARE(notes->property("text").toString(), QStringLiteral("line one\nline two"));
        QTRY_COMPARE(store().composer().createComposerDraftNotes(), QStringLiteral("line one\nline two"));
        // A third line scrolls the two-line field by exactly one line: nothing of the first shows.
        store().composer().requestCreateComposerKeyboardAction(TaskCreateComposerKeyboardAction::InsertNewlineInNotes);
        typeText(QStringLiteral("line three"));
        const qreal line = editor->property("cursorRectangle").toRectF().height();
        QTRY_COMPARE(notes->height(), 2 * line);
        QCOMPARE(notes->property("scrollY").toReal(), line);
    }

    // A task picked on the Live tab opens the editor over the tab: its title edits the stored
    // task, and Back closes it again.
    void theLiveTabsDetailEditsTheTask()
    {
        const QDateTime now = TaskStoreFixture().now();
        load(liveHost, {F::task(1, now.addSecs(-60), now.addSecs(3600))});
        QVERIFY(!find(QStringLiteral("livePanelTaskDetail")));
        store().browser().selectLiveTask(store().list().tasks().value(0));
        QTRY_VERIFY(find(QStringLiteral("livePanelTaskDetail")));
        QQuickItem* title = find(QStringLiteral("detailTitleField"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), store().list().tasks().value(0).title);
        title->setProperty("text", QStringLiteral("Renamed on Live"));
        QQuickItem* back = find(QStringLiteral("detailBackButton"));
        QVERIFY(back);
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, centerOf(back));
        QTRY_VERIFY(!find(QStringLiteral("livePanelTaskDetail")));
        QTRY_COMPARE(store().list().tasks().value(0).title, QStringLiteral("Renamed on Live"));
    }

    // The effect's values at the start, midway and the end; the particle pattern.
    void theDustValuesFollowProgress_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<double>("scrim");
        QTest::addColumn<double>("edge");
        QTest::addColumn<double>("speck");
        QTest::newRow("start") << 0.0 << 0.36 << 0.34 << 0.66;
        QTest::newRow("midway") << 0.5 << 0.18 << 0.17 << 0.33;
        QTest::newRow("end") << 1.0 << 0.0 << 0.0 << 0.0;
    }
    void theDustValuesFollowProgress()
    {
        QFETCH(double, progress);
        TaskDeleteDustOverlay dust;
        dust.setSize(QSizeF(200, 100));
        dust.setProgress(progress);
        QTEST(dust.scrimOpacity(), "scrim");
        QTEST(dust.edgeOpacity(), "edge");
        QTEST(dust.speckOpacity(), "speck");
        const DustParticle& last = dust.particles().at(33);
        QCOMPARE(dust.speckCenter(33), QPointF(last.x * 200 + progress * last.driftX, last.y * 100 + progress * last.driftY));
        // The speck's square: its diameter plus the blur on each side, around its centre; its
        // sprite lies inside the sprite sheet.
        const QRectF speck = dust.speckRect(33);
        QCOMPARE(speck.center(), dust.speckCenter(33));
        QVERIFY(qAbs(speck.width() - (last.size + 2 * dust.speckBlur())) <= 1.2 / TaskDeleteDustOverlay::blurSteps);
        QVERIFY(QRect(QPoint(0, 0), TaskDeleteDustOverlay::speckSprites().size())
                    .contains(TaskDeleteDustOverlay::speckSpriteCell(int(last.size), dust.speckBlurStep())));
        QCOMPARE(TaskDeleteDustOverlay::progressAt(0.17), 0.5);
        QCOMPARE(TaskDeleteDustOverlay::progressAt(1.0), 1.0);
    }
    // What the renderer draws: the darkened card inside its rounded corners, nothing at the end.
    void theDustIsDrawnInsideTheCornersAndVanishesAtTheEnd()
    {
        load(dustHost);
        auto* dust = qobject_cast<TaskDeleteDustOverlay*>(find(QStringLiteral("dust")));
        QVERIFY(dust);
        const QPoint inside(60, 40);
        const QPoint corner(119, 0);
        for (int i = 0; i < dust->particleCount(); ++i) { // no speck at either point
            QVERIFY(!dust->speckRect(i).adjusted(-1, -1, 1, 1).contains(inside));
            QVERIFY(!dust->speckRect(i).adjusted(-1, -1, 1, 1).contains(corner));
        }
        const QColor grey(0x80, 0x80, 0x80);
        dust->setProgress(0);
        QImage frame = m_view->grabWindow();
        QVERIFY(qGray(frame.pixel(inside)) < 0x80 * 0.7); // darkened by 0.36 black
        QCOMPARE(QColor(frame.pixel(corner)), grey);      // outside the rounded corner
        dust->setProgress(1);
        frame = m_view->grabWindow();
        QCOMPARE(QColor(frame.pixel(inside)), grey);
    }

    void theParticlesFollowTheirPattern()
    {
        const auto first = TaskDeleteDustParticle::makeParticles();
        const auto second = TaskDeleteDustParticle::makeParticles();
        QCOMPARE(first.size(), 34);
        const auto row = [](const DustParticle& p) { return QList<double>{p.x, p.y, p.size, p.driftX, p.driftY}; };
        QCOMPARE(row(first.at(0)), (QList<double>{0, 0, 2, -40, 12}));
        QCOMPARE(row(first.at(1)), (QList<double>{0.29, 0.47, 3, -30, 17}));
        QCOMPARE(row(first.at(33)), (QList<double>{0.57, 0.51, 3, 20, 37}));
        QCOMPARE(row(second.at(33)), row(first.at(33)));
        QVERIFY(first.at(33).id != second.at(33).id);
    }
};

QTEST_MAIN(TaskComposerDetailViewsTest)
#include "tst_taskcomposerdetailviews.moc"
