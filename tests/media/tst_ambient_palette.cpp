/*
 * Checks how artwork bytes become a colour palette, and how that palette, the feature switch and
 * the visible sections become an ambient context. Test images are drawn in memory and encoded, so
 * the extractor runs its full path of decoding, resampling and weighing pixels. The context tests
 * then reuse such images inside a now-playing state.
 */
#include "features/media/AmbientCinemaPalette.h"

#include <QBuffer>
#include <QImageReader>
#include <QTest>

using Presentation = AmbientCinemaPresentation;

namespace {

// PNG is lossless, so the extractor decodes the exact colours drawn here. The format has to be
// named because a buffer has no file suffix to derive it from.
QByteArray encoded(const QImage& image, const char* format = "PNG")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray uniform(QColor color, QSize size = QSize(40, 40))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return encoded(image);
}

// Only the artwork matters to these tests and the other fields are fixed filler. An empty optional
// means a playing track without artwork.
NowPlayingState withArtwork(std::optional<QByteArray> artwork)
{
    return NowPlayingState::make(QStringLiteral("Music:T"), NowPlayingProvider::Music, QStringLiteral("T"), QStringLiteral("A"),
                                 std::nullopt, std::move(artwork), std::nullopt, std::nullopt, std::nullopt, 100, 0,
                                 NowPlayingState::PlaybackState::Playing, QDateTime::currentDateTimeUtc(), {});
}

} // namespace

// Lets QTest store these types in data columns and QFETCH read them back. The macro has to stand
// outside any namespace and before that use.
Q_DECLARE_METATYPE(LiveVisibleSections)
Q_DECLARE_METATYPE(Presentation)

class AmbientPaletteTest : public QObject {
    Q_OBJECT

private slots:
    // Uniform fixtures for each branch, worked out from the formulas by hand; a small tolerance
    // for the resampler. primary = -1 means no palette.
    void extraction_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("g");
        QTest::addColumn<double>("b");
        QTest::newRow("vivid orange") << uniform(QColor(220, 72, 28)) << 0.8627 << 0.2824 << 0.1098;
        QTest::newRow("muted grey") << uniform(QColor(128, 128, 128)) << 0.502 << 0.502 << 0.502;
        // The numbers here and in the pastel row fit a scaling of all channels that brings the
        // lightness, the mean of the highest and lowest channel, down to 0.58. For the pastel it
        // is (0.9412 + 0.7843) / 2 = 0.8627, so the factor is 0.6723, giving 0.6327 and 0.5273.
        // The vivid orange has a lightness of 0.486 and stays as it is.
        QTest::newRow("light grey tone mapped") << uniform(QColor(245, 245, 245)) << 0.58 << 0.58 << 0.58;
        QTest::newRow("pastel tone mapped") << uniform(QColor(240, 200, 200)) << 0.6327 << 0.5273 << 0.5273;
        // Grey 245 still gives a palette and 250 does not, so the cut-off for near-white pixels
        // lies between these two rows.
        QTest::newRow("white: none") << uniform(QColor(250, 250, 250)) << -1.0 << -1.0 << -1.0;
        QTest::newRow("black: none") << uniform(QColor(0, 0, 0)) << -1.0 << -1.0 << -1.0;
        QTest::newRow("transparent: none") << uniform(QColor(220, 72, 28, 0)) << -1.0 << -1.0 << -1.0;
        // Premultiplied: half-transparent orange counts at about half its channels.
        QTest::newRow("half transparent") << uniform(QColor(220, 72, 28, 128)) << 0.4314 << 0.1412 << 0.0549;
        // Stretched, not cropped: a wide image whose left quarter is orange and the rest grey
        // gives the vivid weight of 100 orange pixels (about 75, above 32).
        {
            // A centred square crop would cover columns 180 to 219, which are all grey, and the
            // result would be the muted grey. Getting orange proves that the whole width was
            // sampled.
            QImage wide(400, 40, QImage::Format_ARGB32);
            wide.fill(QColor(128, 128, 128));
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 100; ++x)
                    wide.setPixelColor(x, y, QColor(220, 72, 28));
            QTest::newRow("wide, stretched") << encoded(wide) << 0.8627 << 0.2824 << 0.1098;
        }
        // Mostly grey with a few saturated pixels (vivid weight below 32): the muted mean, where
        // the saturated pixels weigh nothing.
        {
            // The image has 400 pixels, 20 of them orange. At about 0.75 each they weigh about 15,
            // under the limit of 32, so the vivid result is not used.
            QImage mostlyGrey(20, 20, QImage::Format_ARGB32);
            mostlyGrey.fill(QColor(128, 128, 128));
            for (int x = 0; x < 20; ++x)
                mostlyGrey.setPixelColor(x, 0, QColor(220, 72, 28));
            QTest::newRow("mostly grey") << encoded(mostlyGrey) << 0.502 << 0.502 << 0.502;
        }
        QTest::newRow("not an image") << QByteArray("garbage bytes") << -1.0 << -1.0 << -1.0;
        // The first 40 bytes hold the PNG signature and header but no complete pixel data, so the
        // format is recognised and decoding still has to fail.
        QTest::newRow("truncated PNG") << uniform(QColor(220, 72, 28)).left(40) << -1.0 << -1.0 << -1.0;
    }
    void extraction()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(double, r);
        QFETCH(double, g);
        QFETCH(double, b);
        const auto palette = AmbientCinemaPaletteExtractor::extract(std::optional<QByteArray>(bytes));
        if (r < 0) {
            QVERIFY(!palette);
            return;
        }
        QVERIFY(palette);
        const double tolerance = 0.012;
        QVERIFY2(qAbs(palette->primaryRed - r) < tolerance, qPrintable(QString::number(palette->primaryRed)));
        QVERIFY2(qAbs(palette->primaryGreen - g) < tolerance, qPrintable(QString::number(palette->primaryGreen)));
        QVERIFY2(qAbs(palette->primaryBlue - b) < tolerance, qPrintable(QString::number(palette->primaryBlue)));
        // The companions are derived from the primary, so they are compared with the extracted
        // value and not with the table, which keeps resampling error out of the check.
        QCOMPARE(palette->secondaryRed, palette->primaryRed * 0.42);
        QCOMPARE(palette->glowRed, std::min(palette->primaryRed * 1.15 + 0.06, 1.0));
    }

    // The glow is the primary times 1.15 plus an offset that differs by channel: green is 0.2824 *
    // 1.15 + 0.05 = 0.3747 and blue 0.1098 * 1.15 + 0.04 = 0.1663. Red would reach 1.052 and is
    // capped at 1.
    void companionsAndWeights()
    {
        const auto p = AmbientCinemaPalette::fromPrimary(220 / 255.0, 72 / 255.0, 28 / 255.0);
        QVERIFY(qAbs(p.secondaryGreen - 0.1186) < 1e-4);
        QCOMPARE(p.glowRed, 1.0);
        QVERIFY(qAbs(p.glowGreen - 0.3747) < 1e-4);
        QVERIFY(qAbs(p.glowBlue - 0.1663) < 1e-4);
        QByteArray orange;
        // Writes 400 opaque pixels of four bytes each straight into the sample form, without
        // decoder or resampler. At about 0.7475 per orange pixel the total is 299.
        for (int i = 0; i < 400; ++i)
            orange.append(char(220)).append(char(72)).append(char(28)).append(char(255));
        const auto vivid = AmbientCinemaPaletteExtractor::weightedAverage(orange, AmbientCinemaPaletteExtractor::SampleMode::Vivid);
        QVERIFY(qAbs(vivid.totalWeight - 299) < 1.5);
        QCOMPARE(AmbientCinemaPaletteExtractor::weightedAverage({}, AmbientCinemaPaletteExtractor::SampleMode::Muted).totalWeight, 0.0);
        // The 40 by 40 source shrinks to 400 samples of four bytes, hence 1600. The weight limits
        // depend on this sample count, so changing the grid changes which branch an image takes.
        QCOMPARE(AmbientCinemaPaletteExtractor::sampleRGBA(std::optional<QByteArray>(uniform(Qt::red)))->size(), 1600);
        QVERIFY(!AmbientCinemaPaletteExtractor::sampleRGBA(std::optional<QByteArray>()));
    }

    // The presentation and the context over every combination of sections and the switch, with
    // a state with artwork, without, and with undecodable artwork.
    void context_data()
    {
        QTest::addColumn<LiveVisibleSections>("sections");
        QTest::addColumn<Presentation>("presentation");
        for (int mask = 0; mask < 8; ++mask) {
            // Bit 1 is the calendar, bit 2 media and bit 4 tasks. Mask 2 gives Hero, masks 3 and 6
            // give Duo, and the rest give Strip, including 0 with nothing visible and 7 with all
            // three.
            const LiveVisibleSections s{bool(mask & 1), bool(mask & 2), bool(mask & 4)};
            const Presentation expected = s.showsMedia && !s.showsCalendar && !s.showsTasks ? Presentation::Hero
                                          : s.showsMedia && s.visibleCount() == 2           ? Presentation::Duo
                                                                                            : Presentation::Strip;
            QTest::addRow("calendar %d media %d tasks %d", int(s.showsCalendar), int(s.showsMedia), int(s.showsTasks)) << s << expected;
        }
    }
    void context()
    {
        QFETCH(LiveVisibleSections, sections);
        QFETCH(Presentation, presentation);
        QCOMPARE(AmbientCinemaPresentationResolver::presentation(sections), presentation);
        // With the switch off or no playing state the result equals a default context, whatever
        // the sections are, even if artwork is present.
        QCOMPARE(AmbientCinemaContext::resolved(false, withArtwork(uniform(Qt::red)), sections), AmbientCinemaContext());
        QCOMPARE(AmbientCinemaContext::resolved(true, std::nullopt, sections), AmbientCinemaContext());
        const auto art = AmbientCinemaContext::resolved(true, withArtwork(uniform(QColor(220, 72, 28))), sections);
        QVERIFY(art.isActive());
        QCOMPARE(art.presentation, presentation);
        QCOMPARE(art.usesHeroPresentation(), presentation == Presentation::Hero);
        // A playing state without usable artwork differs from no state: the context is inactive
        // but still carries the presentation for the sections. Hero use needs both, so it stays
        // false even when media is alone.
        for (const auto& missing : {std::optional<QByteArray>(), std::optional<QByteArray>("not an image")}) {
            const auto none = AmbientCinemaContext::resolved(true, withArtwork(missing), sections);
            QVERIFY(!none.isActive());
            QVERIFY(!none.usesHeroPresentation());
            QCOMPARE(none.presentation, presentation);
        }
    }

    void rawValues()
    {
        // Each value must survive the trip to its raw text and back, and an unknown text must give
        // an empty optional, not a default presentation.
        for (auto p : {Presentation::Strip, Presentation::Duo, Presentation::Hero})
            QCOMPARE(AmbientCinemaPresentationResolver::fromRawValue(AmbientCinemaPresentationResolver::rawValue(p)), p);
        QVERIFY(!AmbientCinemaPresentationResolver::fromRawValue(QStringLiteral("cinema")));
    }

    // The sample artwork reads back through the TIFF reader as its one colour.
    void sampleArtwork()
    {
        // TIFF support comes from an optional Qt image plugin. Without it neither the direct read
        // nor the extractor below could decode the sample, so the test is skipped instead of
        // failing.
        if (!QImageReader::supportedImageFormats().contains("tiff"))
            QSKIP("no TIFF plugin in this Qt");
        const auto data = RegressionLiveArtwork::sampleData();
        QVERIFY(data);
        QImage image = QImage::fromData(*data, "TIFF");
        QCOMPARE(image.size(), QSize(16, 16));
        QCOMPARE(image.pixelColor(7, 7), QColor(220, 72, 28));
        // Sends the same bytes through the extractor as well: 220 / 255 = 0.8627 for red, as in
        // the vivid orange row.
        const auto palette = AmbientCinemaPaletteExtractor::extract(data);
        QVERIFY(palette && qAbs(palette->primaryRed - 0.8627) < 0.01);
    }
};

QTEST_GUILESS_MAIN(AmbientPaletteTest)
#include "tst_ambient_palette.moc"
