#include "features/clipboard/store/ClipboardCardImageRenderer.h"
#include "platform/fake/VirtualTime.h"
#include "views/ClipboardItemCardState.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(40, 90, 160));
    return image;
}

ClipboardItem pasted(int n)
{
    ClipboardItem item;
    item.id = QUuid(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
    item.kind = ClipboardItem::Kind::Image;
    item.title = QStringLiteral("Picture %1").arg(n);
    return item;
}

ClipboardCardPresentation presentationOf(const ClipboardItem& item, const QImage& thumbnail = {})
{
    ClipboardCardPresentation presentation;
    presentation.item = item;
    presentation.thumbnail = thumbnail;
    presentation.thumbnailGeneration = thumbnail.isNull() ? 0 : 1;
    return presentation;
}

// A card state on virtual time with a 0.4 s double-click interval.
struct Card {
    VirtualTime time;
    std::unique_ptr<ClipboardItemCardState> state = std::make_unique<ClipboardItemCardState>();
    int copies = 0;
    int previews = 0;
    int upgrades = 0;
    QStringList clicks;

    Card()
    {
        state->setTimeSources(&time, &time);
        state->setDoubleClickIntervalForTesting(0.4);
        QObject::connect(state.get(), &ClipboardItemCardState::copyRequested, [this] { clicks.append(QStringLiteral("copy")); });
        QObject::connect(state.get(), &ClipboardItemCardState::previewRequested, [this] { clicks.append(QStringLiteral("preview")); });
        QObject::connect(state.get(), &ClipboardItemCardState::thumbnailUpgradeRequested, [this] { ++upgrades; });
    }
};
} // namespace

class ClipboardItemCardStateTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ClipboardCardImageRenderer::setBackingScaleForTesting(2); }

    // The hover follows entries and exits that count, and is cleared by one that does not, by a
    // change of selection and by a change of clip. A scroll that starts under a resting pointer
    // does not clear it by itself (the rules read the scroll flag beside it).
    void hoverAndItsResets_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("hovered");
        QTest::newRow("the pointer leaves") << "exit" << false;
        QTest::newRow("the selection changes") << "select" << false;
        QTest::newRow("the clip changes") << "clip" << false;
        QTest::newRow("a report while the strip scrolls") << "report while scrolling" << false;
        QTest::newRow("a report while the card takes no interaction") << "report while inert" << false;
        QTest::newRow("the strip starts scrolling") << "scroll" << true;
        QTest::newRow("the same clip read again") << "refresh" << true;
    }
    void hoverAndItsResets()
    {
        QFETCH(QString, change);
        QFETCH(bool, hovered);
        Card card;
        card.state->setPresentation(presentationOf(pasted(1)));
        card.state->updatePointerHover(true);
        QVERIFY(card.state->isPointerHovered());
        if (change == "exit") {
            card.state->updatePointerHover(false);
        } else if (change == "select") {
            card.state->setIsSelected(true);
        } else if (change == "clip") {
            card.state->setPresentation(presentationOf(pasted(2)));
        } else if (change == "report while scrolling") {
            card.state->setIsScrolling(true);
            card.state->updatePointerHover(true);
        } else if (change == "report while inert") {
            card.state->setAllowsInteraction(false);
            card.state->updatePointerHover(true);
        } else if (change == "scroll") {
            card.state->setIsScrolling(true);
        } else if (change == "refresh") {
            card.state->setPresentation(presentationOf(pasted(1), picture(400, 300)));
        }
        QCOMPARE(card.state->isPointerHovered(), hovered);
        // A cleared hover comes back only with the next entry that counts.
        card.state->setIsScrolling(false);
        card.state->setAllowsInteraction(true);
        card.state->updatePointerHover(true);
        QVERIFY(card.state->isPointerHovered());
    }

    // Clicks on the body, timed on monotonic time: a second click within the double-click
    // interval (its end included) previews, a third starts over; a click the card does not take
    // is no first half of a double click; a change of the wall clock between two clicks changes
    // nothing.
    void clickMemory_data()
    {
        QTest::addColumn<QList<double>>("gaps");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<int>("inertClick");
        QTest::newRow("one click") << QList<double>{} << QStringList{"copy"} << -1;
        QTest::newRow("double click") << QList<double>{0.2} << QStringList{"copy", "preview"} << -1;
        QTest::newRow("at the interval") << QList<double>{0.4} << QStringList{"copy", "preview"} << -1;
        QTest::newRow("just over it") << QList<double>{0.41} << QStringList{"copy", "copy"} << -1;
        QTest::newRow("a third click") << QList<double>{0.1, 0.1} << QStringList{"copy", "preview", "copy"} << -1;
        QTest::newRow("the first taken while inert") << QList<double>{0.1} << QStringList{"copy"} << 0;
        QTest::newRow("the second taken while inert") << QList<double>{0.1, 0.1} << QStringList{"copy", "preview"} << 1;
    }
    void clickMemory()
    {
        QFETCH(QList<double>, gaps);
        QFETCH(QStringList, actions);
        QFETCH(int, inertClick);
        Card card;
        card.state->setPresentation(presentationOf(pasted(1)));
        for (int click = 0; click <= gaps.size(); ++click) {
            if (click > 0)
                card.time.advance(gaps.at(click - 1));
            card.state->setAllowsInteraction(click != inertClick);
            card.state->handleBodyPrimaryClick();
        }
        QCOMPARE(card.clicks, actions);

        // Two clicks a second apart while the wall clock is set back an hour: two copies.
        card.clicks.clear();
        card.state->setAllowsInteraction(true);
        card.time.advance(5);
        card.state->handleBodyPrimaryClick();
        card.time.setWallTime(card.time.now().addSecs(-3600));
        card.time.advance(1);
        card.state->handleBodyPrimaryClick();
        QCOMPARE(card.clicks, (QStringList{"copy", "copy"}));
    }

    // The picture the card shows: the first is taken, a presentation without one keeps it, and a
    // new one replaces it unless it is the same image, worse than an adequate one, or a type
    // icon in place of a real picture. Images are told apart by identity, not pixels.
    void theStableThumbnailRule_data()
    {
        QTest::addColumn<QImage>("current");
        QTest::addColumn<QImage>("incoming");
        QTest::addColumn<bool>("replaces");
        const QImage adequate = picture(400, 300);
        QTest::newRow("the first picture") << QImage() << picture(120, 90) << true;
        QTest::newRow("no picture") << adequate << QImage() << false;
        QTest::newRow("the same image") << adequate << QImage(adequate) << false;
        QTest::newRow("same pixels, another image") << adequate << adequate.copy() << true;
        QTest::newRow("an inadequate one for an adequate one") << adequate << picture(200, 150) << false;
        QTest::newRow("an inadequate one for an inadequate one") << picture(200, 150) << picture(120, 90) << true;
        QTest::newRow("a type icon for a real picture") << picture(120, 90) << picture(64, 64) << false;
        QTest::newRow("a real picture for a type icon") << picture(64, 64) << picture(50, 40) << true;
        QTest::newRow("an adequate one for an inadequate one") << picture(200, 150) << adequate << true;
    }
    void theStableThumbnailRule()
    {
        QFETCH(QImage, current);
        QFETCH(QImage, incoming);
        QFETCH(bool, replaces);
        QCOMPARE(ClipboardItemCardState::replacesStableThumbnail(pasted(1), current, incoming), replaces);
    }

    // Through the card: the picture it settled on outlives a presentation that lost its own, and
    // another clip starts without one.
    void theShownPictureFollowsTheRule()
    {
        Card card;
        QSignalSpy changes(card.state.get(), &ClipboardItemCardState::stableThumbnailChanged);
        const QImage first = picture(400, 300);
        card.state->setPresentation(presentationOf(pasted(1), first));
        QCOMPARE(card.state->stableThumbnail().cacheKey(), first.cacheKey());
        card.state->setPresentation(presentationOf(pasted(1)));
        QCOMPARE(card.state->stableThumbnail().cacheKey(), first.cacheKey());
        card.state->setPresentation(presentationOf(pasted(1), picture(120, 90)));
        QCOMPARE(card.state->stableThumbnail().cacheKey(), first.cacheKey());
        QCOMPARE(changes.size(), 1);
        card.state->setPresentation(presentationOf(pasted(2)));
        QVERIFY(!card.state->hasStableThumbnail());
    }

    // A blank card whose clip may still get a picture asks once, 48 ms after it settles; a picture
    // arriving first, a scroll under way, the card going away or a clip that cannot get one
    // make it ask nothing.
    void theBlankRecovery_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<int>("upgrades");
        QTest::newRow("nothing happens") << "" << 1;
        QTest::newRow("the picture arrives") << "picture" << 0;
        QTest::newRow("the strip scrolls") << "scroll" << 0;
        QTest::newRow("the card goes away") << "destroy" << 0;
        QTest::newRow("another blank clip") << "clip" << 1;
        QTest::newRow("a text clip") << "text" << 0;
    }
    void theBlankRecovery()
    {
        QFETCH(QString, meanwhile);
        QFETCH(int, upgrades);
        Card card;
        card.state->setPresentation(presentationOf(pasted(1)));
        QCOMPARE(card.state->blankRecoveryKey(), QStringLiteral("00000000-0000-0000-0000-000000000001-blank"));
        card.time.advance(0.03);
        if (meanwhile == "picture") {
            card.state->setPresentation(presentationOf(pasted(1), picture(400, 300)));
            QCOMPARE(card.state->blankRecoveryKey(), QStringLiteral("00000000-0000-0000-0000-000000000001-ready"));
        } else if (meanwhile == "scroll") {
            card.state->setIsScrolling(true);
        } else if (meanwhile == "destroy") {
            card.state.reset();
        } else if (meanwhile == "clip") {
            card.state->setPresentation(presentationOf(pasted(2)));
        } else if (meanwhile == "text") {
            ClipboardItem text = pasted(3);
            text.kind = ClipboardItem::Kind::Text;
            card.state->setPresentation(presentationOf(text));
        }
        // The wait restarts with a new key: nothing before its 48 ms are up.
        card.time.advance(0.017);
        QCOMPARE(card.upgrades, 0);
        card.time.advance(0.05);
        QCOMPARE(card.upgrades, upgrades);
        card.time.advance(1);
        QCOMPARE(card.upgrades, upgrades);
        QCOMPARE(card.time.pendingCount(), 0);
    }

    // The same key read again (a refresh that brought nothing) leaves the wait running: the card
    // asks once, 48 ms after it first settled.
    void aRefreshWithTheSameKeyKeepsTheWait()
    {
        Card card;
        card.state->setPresentation(presentationOf(pasted(1)));
        card.time.advance(0.04);
        card.state->setPresentation(presentationOf(pasted(1)));
        card.time.advance(0.009);
        QCOMPARE(card.upgrades, 1);
    }
};

QTEST_MAIN(ClipboardItemCardStateTest)
#include "tst_clipboarditemcardstate.moc"
