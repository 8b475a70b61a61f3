#include "features/live/AmbientCinemaArtTexture.h"
#include "features/live/AmbientCinemaCrossfade.h"
#include "platform/fake/VirtualTime.h"

#include <QPainter>
#include <QtTest>

class AmbientCinemaTest : public QObject {
    Q_OBJECT

private slots:
    void crossfadeStates()
    {
        VirtualTime time;
        QObject context;
        int changes = 0;
        AmbientCinemaCrossfade fade(time, &context, 0.6, [&] { ++changes; });
        using Phase = AmbientCinemaCrossfade::Phase;
        QCOMPARE(fade.phase(), Phase::Settled);

        // The first cover fades in over nothing, then settles.
        fade.show(11);
        QCOMPARE(fade.phase(), Phase::Fading);
        QCOMPARE(fade.upper(), 11);
        QCOMPARE(fade.lower(), 0);
        time.advance(0.59);
        QCOMPARE(fade.phase(), Phase::Fading);
        time.advance(0.02);
        QCOMPARE(fade.phase(), Phase::Settled);
        QCOMPARE(changes, 2);

        // The same cover again changes nothing.
        fade.show(11);
        QCOMPARE(changes, 2);

        // A new cover fades in above the old one, which goes once the fade completes.
        fade.show(22);
        QCOMPARE(fade.upper(), 22);
        QCOMPARE(fade.lower(), 11);
        const quint64 second = fade.generation();
        time.advance(0.3);

        // A third cover mid-fade: the second becomes the lower layer. The second fade's completion
        // arriving now (late) must not clear the third fade's layers.
        fade.show(33);
        QCOMPARE(fade.upper(), 33);
        QCOMPARE(fade.lower(), 22);
        fade.complete(second);
        time.advance(0.35); // past the second fade's own completion time
        QCOMPARE(fade.phase(), Phase::Fading);
        QCOMPARE(fade.lower(), 22);
        time.advance(0.3);
        QCOMPARE(fade.phase(), Phase::Settled);
        QCOMPARE(fade.upper(), 33);
        QCOMPARE(fade.lower(), 0);

        // No cover fades the last one out; a reset drops everything at once with no timer left.
        fade.show(0);
        QCOMPARE(fade.upper(), 0);
        QCOMPARE(fade.lower(), 33);
        const int before = changes;
        fade.reset();
        QCOMPARE(fade.lower(), 0);
        QCOMPARE(fade.phase(), Phase::Settled);
        QCOMPARE(changes, before + 1);
        time.advance(5);
        QCOMPARE(changes, before + 1);
        fade.reset();
        QCOMPARE(changes, before + 1);
    }

    void artTexture()
    {
        namespace Art = AmbientCinemaArtTexture;
        // A cover red on the left and blue on the right.
        QImage cover(64, 64, QImage::Format_ARGB32_Premultiplied);
        cover.fill(Qt::red);
        {
            QPainter p(&cover);
            p.fillRect(32, 0, 32, 64, Qt::blue);
        }
        const QImage baked = Art::bake(cover, QSizeF(300, 126), 2, Art::Surface::Duo, 14);
        // Rounded up to 8 points (304 × 128), twice for the ratio, a quarter of that.
        QCOMPARE(baked.size(), QSize(152, 64));
        // Blurred: the middle mixes both halves; each side keeps its colour.
        const QRgb middle = baked.pixel(76, 32);
        QVERIFY(qRed(middle) > 40 && qBlue(middle) > 40);
        QVERIFY(qRed(baked.pixel(20, 32)) > 3 * qBlue(baked.pixel(20, 32)));
        QVERIFY(qBlue(baked.pixel(130, 32)) > 3 * qRed(baked.pixel(130, 32)));
        // The mask fades it towards the bottom; the rounded corner is cut out.
        QVERIFY(qAlpha(baked.pixel(40, 4)) > qAlpha(baked.pixel(40, 60)) + 60);
        QCOMPARE(qAlpha(baked.pixel(0, 0)), 0);

        // Nothing to bake: no image.
        QVERIFY(Art::bake(QImage(), QSizeF(300, 126), 1, Art::Surface::Hero).isNull());
        for (const QSizeF size : {QSizeF(0, 10), QSizeF(qQNaN(), 10), QSizeF(10, qInf()), QSizeF(-5, 5)})
            QVERIFY(Art::bake(cover, size, 1, Art::Surface::Hero).isNull());
        // A huge surface is capped, never allocated in full.
        QCOMPARE(Art::bake(cover, QSizeF(50000, 8), 4, Art::Surface::Strip).width(), 512);

        // The cache bakes a cover once per surface and size step.
        const int before = Art::bakeCount();
        const QImage first = Art::cached(cover, QSizeF(300, 126), 1, Art::Surface::Hero);
        QCOMPARE(Art::cached(cover, QSizeF(302, 127), 1, Art::Surface::Hero), first);
        QCOMPARE(Art::bakeCount(), before + 1);
        Art::cached(cover, QSizeF(300, 126), 1, Art::Surface::Strip);
        QCOMPARE(Art::bakeCount(), before + 2);
    }
};

QTEST_GUILESS_MAIN(AmbientCinemaTest)
#include "tst_ambientcinema.moc"
