/*
 * Checks that the island panel's model reports a change when a stored value really changes and
 * stays silent when the same value is written again. NotificationLog walks the model's meta-object
 * and attaches a spy to each notifying property, so a test can compare the whole set of
 * notifications with one string list. Optional payloads and artwork bytes are checked with single
 * spies, to show that they compare by content. In-place edits of the metrics are the exception:
 * they notify on each call. Each test builds its own model, and a log or spy must exist before the
 * writes it should count.
 */
#include "features/notch/NotchPanelModel.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

namespace {
// Counts the change notifications of every property of a model.
class NotificationLog {
public:
    explicit NotificationLog(NotchPanelModel& model)
    {
        const QMetaObject* meta = model.metaObject();
        // Starting at propertyOffset() skips properties inherited from base classes, such as
        // QObject's objectName.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (!property.hasNotifySignal())
                continue;
            // The name points into static meta-object data, so the bare pointer stays valid. The
            // spies sit behind unique_ptr because a QSignalSpy can't be moved when the vector
            // grows.
            m_spies.emplace_back(property.name(), std::make_unique<QSignalSpy>(&model, property.notifySignal()));
        }
    }
    // "name×count" for every property that notified, in declaration order.
    QStringList notified() const
    {
        QStringList result;
        for (const auto& [name, spy] : m_spies) {
            // Silent properties are left out, so a model that notified nothing gives an empty
            // list.
            if (spy->count())
                result << QStringLiteral("%1×%2").arg(QString::fromLatin1(name)).arg(spy->count());
        }
        return result;
    }
    void clear()
    {
        // Drops the recorded emissions but keeps the spies connected, so the log can be reused for
        // a second phase.
        for (auto& entry : m_spies)
            entry.second->clear();
    }

private:
    std::vector<std::pair<const char*, std::unique_ptr<QSignalSpy>>> m_spies;
};

QuickTaskReminderPresentation reminder()
{
    // The id is fixed, so two calls give equal values; a random id would make each reminder a real
    // change.
    return {QUuid::fromString(QStringLiteral("{5f3c2f0e-8a0b-4a56-9b1c-1d2e3f405162}")), QStringLiteral("Call"),
            QStringLiteral("in 5 min"), false, QuickTaskUrgency::DueSoon};
}
} // namespace

class NotchPanelModelTest : public QObject {
    Q_OBJECT
private slots:
    void startsCollapsedAndIdle()
    {
        NotchPanelModel model;
        QCOMPARE(model.state(), PanelState::Collapsed);
        QVERIFY(!model.isPinnedOpen());
        QCOMPARE(model.metrics(), NotchPresentationMetrics::fallback());
        QCOMPARE(model.contentMode(), PanelContentMode::forTab(PanelTab::Live));
        QCOMPARE(model.previousContentMode(), PanelContentMode::forTab(PanelTab::Live));
        QCOMPARE(model.motionPhase(), IslandMotionPhase::Seed);
        QCOMPARE(model.launchMorphProgress(), 0.0);
        QCOMPARE(model.teaserPresentationOpacity(), 1.0);
        QVERIFY(!model.showsCommandStrip() && !model.showsCommandStripGuideTip() && !model.showsShortcutHelp());
        QVERIFY(!model.isCommandModeActive());
        QVERIFY(!model.quickTaskSuccess() && !model.taskReminder());
        // An empty optional reads as an invalid QVariant, not as a variant holding a default
        // payload.
        QVERIFY(!model.quickTaskSuccessVariant().isValid());
        QCOMPARE(model.liveSectionRevealCount(), 0);
        QVERIFY(!model.didPrimeLiveLaunchContent() && !model.usedInstantFirstLiveReveal());
        QVERIFY(!model.liveMediaHasRevealedPresence() && !model.liveMediaPresenceRevealLatched());
        QVERIFY(!model.liveMediaTrackedRevealID() && !model.liveMediaDisplayedArtworkData());
        QVERIFY(!model.liveMediaArtworkDisplayLatched());
    }

    // Re-asserting the current value of any property notifies nobody.
    void rewritingCurrentValuesIsSilent()
    {
        NotchPanelModel model;
        NotificationLog log(model);
        // These writes repeat the defaults checked in startsCollapsedAndIdle. When a default
        // changes, change both tests, or the write here becomes a real change and notifies.
        model.setState(PanelState::Collapsed);
        model.setIsPinnedOpen(false);
        model.setMetrics(NotchPresentationMetrics::fallback());
        model.setContentMode(PanelContentMode::forTab(PanelTab::Live));
        model.setPreviousContentMode(PanelContentMode::forTab(PanelTab::Live));
        model.setMotionPhase(IslandMotionPhase::Seed);
        model.setLaunchMorphProgress(0);
        model.setTeaserPresentationOpacity(1);
        model.setShowsCommandStrip(false);
        model.setShowsCommandStripGuideTip(false);
        model.setShowsShortcutHelp(false);
        model.setIsCommandModeActive(false);
        model.setQuickTaskSuccess(std::nullopt);
        model.setTaskReminder(std::nullopt);
        // With nothing to clear, the reset has to be silent too.
        model.resetLiveLaunchSession();
        QCOMPARE(log.notified(), QStringList());
    }

    void realChangesNotifyOnce()
    {
        NotchPanelModel model;
        NotificationLog log(model);
        model.setState(PanelState::Expanding);
        model.setState(PanelState::Expanding);
        model.setLaunchMorphProgress(0.25);
        model.setContentMode(PanelContentMode::settings());
        model.setContentMode(PanelContentMode::settings());
        NotchPresentationMetrics metrics = NotchPresentationMetrics::fallback();
        // One nested field is enough to make the metrics differ, so the comparison has to reach
        // into windowFrame.
        metrics.windowFrame.x = 40;
        model.setMetrics(metrics);
        model.setMetrics(metrics);
        // The list follows declaration order, not call order: metrics is written last here but
        // comes second.
        QCOMPARE(log.notified(),
                 QStringList({"state×1", "metrics×1", "contentMode×1", "launchMorphProgress×1"}));
        QCOMPARE(model.property("state").value<PanelState>(), PanelState::Expanding);
    }

    void pillPayloadsCompareByValue()
    {
        NotchPanelModel model;
        const QUuid id = QUuid::createUuid();
        model.setQuickTaskSuccess(QuickTaskSuccessPresentation{id, QStringLiteral("Buy milk")});
        // The spy is created after the first write, so the count starts at 0 with a payload
        // already stored.
        QSignalSpy success(&model, &NotchPanelModel::quickTaskSuccessChanged);
        model.setQuickTaskSuccess(QuickTaskSuccessPresentation{id, QStringLiteral("Buy milk")});
        QCOMPARE(success.count(), 0);
        // Same id, new title: comparing ids alone would miss this change.
        model.setQuickTaskSuccess(QuickTaskSuccessPresentation{id, QStringLiteral("Buy oat milk")});
        QCOMPARE(success.count(), 1);
        QCOMPARE(model.quickTaskSuccessVariant().value<QuickTaskSuccessPresentation>().title, QString("Buy oat milk"));

        model.setTaskReminder(reminder());
        QSignalSpy reminderSpy(&model, &NotchPanelModel::taskReminderChanged);
        model.setTaskReminder(reminder());
        QCOMPARE(reminderSpy.count(), 0);
        QuickTaskReminderPresentation overdue = reminder();
        overdue.isOverdue = true;
        model.setTaskReminder(overdue);
        QCOMPARE(reminderSpy.count(), 1);
        model.setTaskReminder(std::nullopt);
        QCOMPARE(reminderSpy.count(), 2);
    }

    void artworkBytesAreComparedByContent()
    {
        NotchPanelModel model;
        QByteArray bytes("\x89PNG....", 8);
        model.setLiveMediaDisplayedArtworkData(bytes);
        QSignalSpy artwork(&model, &NotchPanelModel::liveMediaDisplayedArtworkDataChanged);
        // This constructor copies the bytes. A plain assignment would share the storage, and a
        // comparison of pointers would pass unnoticed.
        QByteArray copy(bytes.constData(), bytes.size()); // same bytes, separate storage
        model.setLiveMediaDisplayedArtworkData(copy);
        QCOMPARE(artwork.count(), 0);
        model.setLiveMediaDisplayedArtworkData(QByteArray());
        QCOMPARE(artwork.count(), 1); // present but empty differs from the stored bytes
        model.setLiveMediaDisplayedArtworkData(std::nullopt);
        QCOMPARE(artwork.count(), 2); // none differs from present-but-empty
    }

    void resetNotifiesOnlyWhatChanged()
    {
        NotchPanelModel model;
        model.setLiveSectionRevealCount(3);
        // Created after the count was set to 3, so the log sees just the reset back to 0.
        NotificationLog log(model);
        model.resetLiveLaunchSession();
        QCOMPARE(log.notified(), QStringList({"liveSectionRevealCount×1"}));

        model.setDidPrimeLiveLaunchContent(true);
        model.setLiveMediaTrackedRevealID(QStringLiteral("track-7"));
        model.setLiveMediaDisplayedArtworkData(QByteArray("art"));
        model.setLiveMediaArtworkDisplayLatched(true);
        // Forgets the four setters' own notifications. The reveal count is already 0 by now, so it
        // must not appear in the next list.
        log.clear();
        model.resetLiveLaunchSession();
        QCOMPARE(log.notified(),
                 QStringList({"didPrimeLiveLaunchContent×1", "liveMediaTrackedRevealID×1",
                              "liveMediaDisplayedArtworkData×1", "liveMediaArtworkDisplayLatched×1"}));
        QVERIFY(!model.liveMediaTrackedRevealID());
    }

    // The teaser's finish clears one flag of the stored metrics in place; views must hear of it
    // even when the flag was already clear.
    void inPlaceMetricsChangeAlwaysNotifies()
    {
        NotchPanelModel model;
        QSignalSpy metrics(&model, &NotchPanelModel::metricsChanged);
        // modifyMetrics hands out a reference to the stored value and notifies without comparing,
        // unlike setMetrics.
        model.modifyMetrics([](NotchPresentationMetrics& m) { m.passiveTeaserUsesLaunchHost = false; });
        QCOMPARE(metrics.count(), 1);
        model.modifyMetrics([](NotchPresentationMetrics& m) { m.passiveTeaserUsesLaunchHost = true; });
        QCOMPARE(metrics.count(), 2);
        QVERIFY(model.metrics().passiveTeaserUsesLaunchHost);
    }
};

// The class declares Q_OBJECT in a .cpp file, so its moc output has to be included below it.
QTEST_MAIN(NotchPanelModelTest)
#include "tst_notchpanelmodel.moc"
