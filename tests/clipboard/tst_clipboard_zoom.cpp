// The preview image's zoom and pan: the policy's arithmetic as tables, and the zoom state driven
// through pinches, drags, double clicks, wheel pans, the reset chip and a forced scale.

#include "features/clipboard/panel/ClipboardPreviewZoomState.h"
#include "features/clipboard/store/ClipboardPreviewZoomPolicy.h"

#include <QSignalSpy>
#include <QTest>
#include <cmath>

// QTest keeps table cells as QVariant, so a ClipboardItem column needs its metatype declared. The
// macro specialises a Qt template and so has to stand at global scope, ahead of the first
// addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(ClipboardItem)

using Z = ClipboardPreviewZoomPolicy;

namespace {
// Sets only the kind and the URL and creates nothing on disk. The rows built from it therefore
// differ in nothing but the file name, which is what steers the zoom policy's answer.
ClipboardItem fileClip(const QString& name)
{
    ClipboardItem item;
    item.kind = ClipboardItem::Kind::File;
    item.fileURL = QUrl::fromLocalFile(QStringLiteral("/tmp/") + name);
    return item;
}

// A 400 × 200 image in a 200 × 200 viewport: fitted to 200 × 100.
void prepare(ClipboardPreviewZoomState& zoom, QSizeF image = QSizeF(400, 200), QSizeF viewport = QSizeF(200, 200))
{
    // With the default sizes the fit factor is min(200/400, 200/200) = 0.5. At scale 2 the image
    // is 400 × 200 on screen, so it can be panned sideways but not up or down; the drag test
    // depends on this.
    zoom.setAllowsZoom(true);
    zoom.setImageSize(image);
    zoom.setViewportSize(viewport);
}
} // namespace

// Each _data slot fills the table for the slot of the same name, which then runs once per row. The
// gesture tests build their own zoom state, so none depends on what another left behind.
class ClipboardZoomTest : public QObject {
    Q_OBJECT

private slots:
    void scalesAreClamped_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("clamped");
        QTest::newRow("below") << 0.5 << 1.0;
        QTest::newRow("one") << 1.0 << 1.0;
        QTest::newRow("inside") << 2.2 << 2.2;
        QTest::newRow("four") << 4.0 << 4.0;
        QTest::newRow("above") << 10.0 << 4.0;
        // Comparisons with NaN are false, so a plain pair of bound checks could let it through and
        // spoil every later size. It has to land on the resting scale, while infinity is merely
        // too large and takes the upper bound.
        QTest::newRow("not a number") << double(NAN) << 1.0;
        QTest::newRow("infinity") << double(INFINITY) << 4.0;
    }
    void scalesAreClamped()
    {
        QFETCH(double, scale);
        QFETCH(double, clamped);
        QCOMPARE(Z::clampedScale(scale), clamped);
    }

    void fitAndPanRange_data()
    {
        QTest::addColumn<QSizeF>("image");
        QTest::addColumn<QSizeF>("viewport");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QSizeF>("fitted");
        QTest::addColumn<QSizeF>("range");
        // The range is half of what overhangs the viewport on each axis: (200 × 2 - 200) / 2 = 100
        // across and (100 × 2 - 200) / 2 = 0 down.
        QTest::newRow("wide image, scale 2") << QSizeF(400, 200) << QSizeF(200, 200) << 2.0 << QSizeF(200, 100) << QSizeF(100, 0);
        QTest::newRow("wide image, scale 4") << QSizeF(400, 200) << QSizeF(200, 200) << 4.0 << QSizeF(200, 100) << QSizeF(300, 100);
        // The image is enlarged by min(300/100, 200/100) = 2. At scale 1 its width of 200 is less
        // than the viewport's 300, and the negative overhang has to become 0, not a negative
        // range.
        QTest::newRow("small image scaled up, 1") << QSizeF(100, 100) << QSizeF(300, 200) << 1.0 << QSizeF(200, 200) << QSizeF(0, 0);
        // 200 × 2.2 = 440, which leaves (440 - 300) / 2 = 70 across and (440 - 200) / 2 = 120
        // down.
        QTest::newRow("small image scaled up, 2.2") << QSizeF(100, 100) << QSizeF(300, 200) << 2.2 << QSizeF(200, 200) << QSizeF(70, 120);
        // One zero side is enough to give an empty fit and no range; dividing by it would put
        // infinity or NaN into the offsets.
        QTest::newRow("no image") << QSizeF(0, 100) << QSizeF(300, 200) << 2.0 << QSizeF(0, 0) << QSizeF(0, 0);
        QTest::newRow("no viewport") << QSizeF(100, 100) << QSizeF(300, 0) << 2.0 << QSizeF(0, 0) << QSizeF(0, 0);
    }
    void fitAndPanRange()
    {
        QFETCH(QSizeF, image);
        QFETCH(QSizeF, viewport);
        QFETCH(double, scale);
        QFETCH(QSizeF, fitted);
        QFETCH(QSizeF, range);
        const QSizeF fit = Z::fittedImageSize(image, viewport);
        // qFuzzyCompare compares relative to the operands and is of no use when one is zero, as in
        // the rows without an image or viewport. Adding 1 to both sides keeps it meaningful.
        QVERIFY(qFuzzyCompare(fit.width() + 1, fitted.width() + 1) && qFuzzyCompare(fit.height() + 1, fitted.height() + 1));
        const QSizeF pan = Z::maxPanOffset(scale, fit, viewport);
        QVERIFY2(std::abs(pan.width() - range.width()) < 1e-9 && std::abs(pan.height() - range.height()) < 1e-9,
                 qPrintable(QStringLiteral("%1 x %2").arg(pan.width()).arg(pan.height())));
        // clampedOffset gets the original image size and works out the fit itself, unlike
        // maxPanOffset, which expects the fitted size. The far point lies beyond the range on both
        // axes with opposite signs, so it has to come back as (+width, -height) of the range.
        const QPointF far = Z::clampedOffset(QPointF(1e6, -1e6), scale, image, viewport);
        QVERIFY(std::abs(far.x() - range.width()) < 1e-9 && std::abs(far.y() + range.height()) < 1e-9);
    }

    void zoomIsOfferedByKind_data()
    {
        QTest::addColumn<ClipboardItem>("item");
        QTest::addColumn<bool>("zooms");
        ClipboardItem image;
        image.kind = ClipboardItem::Kind::Image;
        QTest::newRow("image") << image << true;
        QTest::newRow("PDF file") << fileClip(QStringLiteral("report.pdf")) << true;
        QTest::newRow("movie file") << fileClip(QStringLiteral("clip.mov")) << false;
        QTest::newRow("audio file") << fileClip(QStringLiteral("song.mp3")) << false;
        // Zoom is refused for files recognised as audio or video, not granted only to recognised
        // pictures, so an unknown type still gets it.
        QTest::newRow("file of no known type") << fileClip(QStringLiteral("blob")) << true;
        ClipboardItem text;
        text.kind = ClipboardItem::Kind::Text;
        QTest::newRow("text") << text << false;
        ClipboardItem link;
        link.kind = ClipboardItem::Kind::Link;
        QTest::newRow("link") << link << false;
    }
    void zoomIsOfferedByKind()
    {
        QFETCH(ClipboardItem, item);
        QFETCH(bool, zooms);
        QCOMPARE(Z::supportsZoom(item), zooms);
    }

    void wheelDeltasBecomePans_data()
    {
        QTest::addColumn<QPointF>("pixelDelta");
        QTest::addColumn<QPointF>("angleDelta");
        QTest::addColumn<bool>("pans");
        QTest::addColumn<QPointF>("pan");
        // Qt reports 120 angle units per notch of an ordinary wheel. The policy turns them into
        // pixels and keeps the sign; the rows use its constant, so changing the step size doesn't
        // break them.
        QTest::newRow("one notch down") << QPointF() << QPointF(0, -120) << true << QPointF(0, -Z::pixelsPerWheelNotch);
        QTest::newRow("half a notch sideways") << QPointF() << QPointF(60, 0) << true << QPointF(Z::pixelsPerWheelNotch / 2, 0);
        // The two deltas disagree on purpose: when pixels are present the angle is ignored, not
        // added.
        QTest::newRow("touchpad pixels win") << QPointF(3, 5) << QPointF(0, 120) << true << QPointF(3, 5);
        QTest::newRow("below the threshold") << QPointF(0.005, 0.005) << QPointF() << false << QPointF();
        QTest::newRow("nothing") << QPointF() << QPointF() << false << QPointF();
    }
    void wheelDeltasBecomePans()
    {
        QFETCH(QPointF, pixelDelta);
        QFETCH(QPointF, angleDelta);
        QFETCH(bool, pans);
        QFETCH(QPointF, pan);
        const std::optional<QPointF> result = Z::wheelPan(pixelDelta, angleDelta);
        // Presence is compared first because reading an empty optional is undefined. A missing pan
        // is also different from a pan of zero: it tells the caller that the event was not used.
        QCOMPARE(result.has_value(), pans);
        if (pans)
            QCOMPARE(*result, pan);
    }

    // The pinch stays within 1...4, ends back at rest at 1.01 and stays zoomed at 1.02.
    void pinchesAreClampedAndSettle()
    {
        ClipboardPreviewZoomState zoom;
        prepare(zoom);
        // The argument is a factor on the base scale, not a scale: 1 × 0.5 is held at 1, and 1 ×
        // 10 at 4. The base itself moves only when the pinch ends.
        zoom.pinchChanged(0.5);
        QCOMPARE(zoom.zoomScale(), 1.0);
        zoom.pinchChanged(10);
        QCOMPARE(zoom.zoomScale(), 4.0);
        zoom.pinchEnded();
        QCOMPARE(zoom.zoomBaseScale(), 4.0);

        // Brings the base back from 4 to 1. Without it the next pinch would start from 4, and 4 ×
        // 1.01 would be held at 4 instead of coming near rest.
        zoom.resetZoom(false);
        zoom.pinchChanged(1.01);
        zoom.pinchEnded();
        QCOMPARE(zoom.zoomScale(), 1.0);
        QCOMPARE(zoom.animation(), QStringLiteral("reset"));
        zoom.setReduceMotion(true);
        zoom.pinchChanged(1.02);
        zoom.pinchEnded();
        QCOMPARE(zoom.zoomScale(), 1.02);
        QVERIFY(zoom.isZoomed());
        // The base is now 1.02, so the factor is divided by it to reach 1.02 × (1 / 1.02 × 1.005)
        // = 1.005, close enough to rest to snap back.
        zoom.pinchChanged(1.0 / 1.02 * 1.005);
        zoom.pinchEnded();
        QCOMPARE(zoom.animation(), QStringLiteral("none")); // Reduce Motion: at once
    }

    void doubleClicksToggleAtTheirThreshold_data()
    {
        QTest::addColumn<double>("startScale");
        QTest::addColumn<double>("endScale");
        QTest::addColumn<QString>("animation");
        QTest::newRow("at rest") << 1.0 << 2.2 << "zoomIn";
        // The double click has a wider idea of rest than the pinch: 1.02 counts as zoomed after a
        // pinch, yet at 1.05 a double click still zooms in.
        QTest::newRow("at 1.05") << 1.05 << 2.2 << "zoomIn";
        QTest::newRow("at 1.06") << 1.06 << 1.0 << "reset";
        QTest::newRow("at 3") << 3.0 << 1.0 << "reset";
    }
    void doubleClicksToggleAtTheirThreshold()
    {
        QFETCH(double, startScale);
        QFETCH(double, endScale);
        QFETCH(QString, animation);
        ClipboardPreviewZoomState zoom;
        prepare(zoom);
        zoom.pinchChanged(startScale);
        zoom.pinchEnded();
        // Gives the rows that are zoomed an offset to lose, so the centring below is really
        // tested. At 3 the range is (600 - 200) / 2 = 200 and the full 50 is kept; at 1.06 it is
        // only 6.
        zoom.dragChanged(QPointF(50, 0));
        zoom.dragEnded();
        zoom.toggleDoubleTapZoom();
        QCOMPARE(zoom.zoomScale(), endScale);
        QCOMPARE(zoom.offset(), QPointF()); // centred either way
        QCOMPARE(zoom.baseOffset(), QPointF());
        QCOMPARE(zoom.animation(), animation);
    }

    // Drags pan within the range only while zoomed; the base offset follows at the drag's end.
    void dragsPanWithinTheRange()
    {
        ClipboardPreviewZoomState zoom;
        prepare(zoom);
        zoom.dragChanged(QPointF(30, 30)); // at rest: nothing moves
        QCOMPARE(zoom.offset(), QPointF());
        zoom.dragEnded();
        QCOMPARE(zoom.baseOffset(), QPointF());

        zoom.pinchChanged(2);
        zoom.pinchEnded();
        // The drag is measured from the base offset, which stays put until dragEnded. Moving it
        // along with every change would add the earlier movement again.
        zoom.dragChanged(QPointF(60, 40)); // range ±100 × 0
        QCOMPARE(zoom.offset(), QPointF(60, 0));
        QCOMPARE(zoom.baseOffset(), QPointF());
        zoom.dragChanged(QPointF(500, 0));
        QCOMPARE(zoom.offset(), QPointF(100, 0));
        zoom.dragEnded();
        QCOMPARE(zoom.baseOffset(), QPointF(100, 0));

        // The image now fits to 150 × 75, and (150 × 2 - 150) / 2 = 75. The base has to shrink
        // with the offset, or the next drag would start from a point outside the range.
        zoom.setViewportSize(QSizeF(150, 200)); // the range shrinks to ±75: clamped at once
        QCOMPARE(zoom.offset(), QPointF(75, 0));
        QCOMPARE(zoom.baseOffset(), QPointF(75, 0));
    }

    // The wheel pans (and is taken) only while zoomed, without a forced scale.
    void theWheelPansOnlyWhileZoomed()
    {
        ClipboardPreviewZoomState zoom;
        // A square image fits to 200 × 200 and so gets the same room to pan on both axes once
        // zoomed.
        prepare(zoom, QSizeF(400, 400));
        QVERIFY(!zoom.takesWheel());
        QVERIFY(!zoom.applyWheel(QPointF(3, 5), QPointF()));
        zoom.toggleDoubleTapZoom();
        QVERIFY(zoom.takesWheel());
        QVERIFY(zoom.applyWheel(QPointF(3, 5), QPointF()));
        QCOMPARE(zoom.offset(), QPointF(3, 5));
        // A wheel has no end of gesture that could commit the pan, so offset and base move
        // together with each event.
        QCOMPARE(zoom.baseOffset(), QPointF(3, 5));
        QVERIFY(!zoom.applyWheel(QPointF(0.005, 0.005), QPointF())); // too small: passed on
        QCOMPARE(zoom.offset(), QPointF(3, 5));
        for (int i = 0; i < 1000; ++i) // a flood stays within the range
            zoom.applyWheel(QPointF(), QPointF(0, -120));
        QCOMPARE(zoom.offset(), QPointF(3, -120)); // 200 × 2.2 = 440: ±120
    }

    // A forced scale shows the image at that scale and ignores every input; clearing it keeps it.
    void aForcedScaleOverridesInput()
    {
        ClipboardPreviewZoomState zoom;
        prepare(zoom);
        // The spy records only what is emitted after it is made, so it has to exist before the
        // first forced scale.
        QSignalSpy changes(&zoom, &ClipboardPreviewZoomState::zoomChanged);
        // The forced scale is also written into the interactive one, which is why zoomScale reads
        // 2 further down although the pinch to 3 was ignored.
        zoom.setForcedZoomScale(2);
        QCOMPARE(zoom.displayScale(), 2.0);
        QVERIFY(zoom.showsResetChip());
        QVERIFY(!zoom.takesWheel());
        zoom.pinchChanged(3);
        zoom.dragChanged(QPointF(40, 0));
        zoom.toggleDoubleTapZoom();
        QVERIFY(!zoom.applyWheel(QPointF(5, 0), QPointF()));
        QCOMPARE(zoom.offset(), QPointF());
        QCOMPARE(zoom.zoomScale(), 2.0);
        zoom.resetZoom(true); // the chip resets only the interactive state
        QCOMPARE(zoom.zoomScale(), 1.0);
        QCOMPARE(zoom.displayScale(), 2.0);
        zoom.setForcedZoomScale(3);
        // Zero means that no scale is forced. Forcing 3 had overwritten the interactive scale that
        // was just reset to 1, so 3 is what remains when the force ends.
        zoom.setForcedZoomScale(0); // cleared: the last forced scale stays, now interactive
        QCOMPARE(zoom.displayScale(), 3.0);
        QVERIFY(zoom.takesWheel());
        QVERIFY(changes.count() > 0);

        ClipboardPreviewZoomState small;
        prepare(small);
        // A forced scale goes through the same clamp as a pinch. The result is 1, which looks like
        // rest, so there is nothing for the chip to reset.
        small.setForcedZoomScale(0.5);
        QCOMPARE(small.displayScale(), 1.0);
        QVERIFY(!small.showsResetChip());
    }

    // Without zoom the image only fits: no tooltip, no wheel, no chip, gestures do nothing.
    void withoutZoomNothingMoves()
    {
        ClipboardPreviewZoomState zoom;
        prepare(zoom);
        zoom.setAllowsZoom(false);
        zoom.toggleDoubleTapZoom();
        zoom.pinchChanged(3);
        QCOMPARE(zoom.zoomScale(), 1.0);
        QVERIFY(!zoom.showsResetChip());
        QVERIFY(!zoom.takesWheel());
        QVERIFY(zoom.toolTipText().isEmpty());
        QCOMPARE(zoom.fittedSize(), QSizeF(200, 100));
    }

    // Another clip comes up at rest, without animation.
    void anotherClipStartsAtRest()
    {
        ClipboardPreviewZoomState zoom;
        prepare(zoom);
        zoom.setItemKey(QStringLiteral("a"));
        zoom.toggleDoubleTapZoom();
        // The drag is deliberately left without its end: a change of clip has to clear a gesture
        // still under way, including the 80 pixels it had reached within the ±120 range.
        zoom.dragChanged(QPointF(80, 0));
        zoom.setItemKey(QStringLiteral("b"));
        QCOMPARE(zoom.zoomScale(), 1.0);
        QCOMPARE(zoom.offset(), QPointF());
        QCOMPARE(zoom.animation(), QStringLiteral("none"));
    }
};

QTEST_GUILESS_MAIN(ClipboardZoomTest)
#include "tst_clipboard_zoom.moc"
