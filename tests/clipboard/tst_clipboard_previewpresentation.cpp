// How the preview overlay shows each kind of clip: the body it chooses, the picture it starts
// from, the header's symbol and subtitle and the source badge, on pictures and files the test
// makes.

#include "features/clipboard/capture/ClipboardSourceAppMetadata.h"
#include "features/clipboard/store/ClipboardCardFooterPresentation.h"
#include "features/clipboard/store/ClipboardCardImageRenderer.h"
#include "features/clipboard/store/ClipboardPreviewPresentation.h"
#include "tst_clipboard_fixtures.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace ClipboardFixtures;
using Presentation = ClipboardPreviewPresentation;

// Drives ClipboardPreviewPresentation with hand-built clips and pictures and compares what it
// decides with tables of expected results. Small builders make the clips and the images, and
// initTestCase writes four short files into a temporary directory before the file rows refer to
// them. Most checks come in pairs: a _data function fills rows, and the function of the same name
// fetches the columns by name and runs once per row. The central pair passes a clip and a
// thumbnail to make() and then checks just the fields that the chosen body uses. Declaring the
// enum as a metatype here lets a table column carry it.
Q_DECLARE_METATYPE(ClipboardPreviewPresentation::Kind)

namespace {

// A landscape picture with varied content: a photo or a video frame.
QImage photoLike(QSize size = QSize(320, 200))
{
    // Each pixel depends on its position, so the picture is neither flat nor clear at the edges.
    // Hue stays within 0 to 359 and value within 40 to 159, both in the ranges fromHsv accepts.
    // The size is a parameter because the square video row needs the same content in another
    // shape.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor::fromHsv((x * 3 + y) % 360, 160, 40 + (x * y) % 120));
    }
    return image;
}

// A small square shape on a clear background at a standard icon size.
QImage iconLike(int side = 128)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so the clear background has to be filled before
    // painting. At side 128 the shape then covers 76.8 by 102.4 pixels starting at (25.6, 12.8),
    // leaving a transparent margin on every side.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setBrush(QColor(40, 90, 200));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(side * 0.2, side * 0.1, side * 0.6, side * 0.8), 8, 8);
    return image;
}

// The blank page a thumbnailer draws for a document it could not render.
QImage blankPage() { return solid(QSize(120, 128), QColor(250, 250, 250)); }

ClipboardItem withKind(ClipboardItem item, ClipboardItem::Kind kind)
{
    // The clip arrives by value, so the caller's item keeps its own kind and only the returned
    // copy changes.
    item.kind = kind;
    return item;
}

ClipboardItem code(const QString& content)
{
    ClipboardItem item = text(1, content);
    // The title is the first line alone: "def f():\n    pass\n" gives "def f():". A body test that
    // expects both lines therefore fails if the title is shown in place of the content. Empty
    // content gives an empty title.
    item.title = content.section(QLatin1Char('\n'), 0, 0);
    item.previewStyle = ClipboardItem::PreviewStyle::Code;
    return item;
}

ClipboardItem pictureClip(const std::optional<QString>& path)
{
    ClipboardItem item = text(1);
    item.kind = ClipboardItem::Kind::Image;
    item.title = QStringLiteral("Image");
    // Without a preview text the body can come only from the picture or the file, which is what
    // the image rows vary. The URL is set only when a path is given, so std::nullopt makes a clip
    // with no file behind it.
    item.preview.reset();
    if (path)
        item.fileURL = QUrl::fromLocalFile(*path);
    return item;
}

ClipboardItem link(const std::optional<QString>& subtitle, const std::optional<QString>& preview)
{
    ClipboardItem item = text(1);
    item.kind = ClipboardItem::Kind::Link;
    // The title differs from the addresses the rows use as previews, so the result shows which of
    // the two was taken. Both optional arguments are stored as given, and std::nullopt stands for
    // an absent value.
    item.title = QStringLiteral("https://example.org/title");
    item.preview = preview;
    item.subtitle = subtitle;
    return item;
}

} // namespace

class ClipboardPreviewPresentationTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Only joins the name to the directory and does not look for the file. The directory is a
    // member, so it lasts for the whole run and is removed with the test object.
    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        // A failed check in initTestCase keeps the test functions from running, so no row meets a
        // missing directory or file. The files hold plain words such as "content of report.pdf",
        // so no row may rely on a real PDF or video being decoded; the pictures come from the
        // thumbnail column.
        QVERIFY(m_dir.isValid());
        for (const QString& name : {QStringLiteral("report.pdf"), QStringLiteral("notes.txt"), QStringLiteral("clip.webm"),
                                    QStringLiteral("blob.bin")})
            QVERIFY(writeAll(path(name), QByteArray("content of ") + name.toUtf8()));
    }

    void renderSizeFollowsTheScreen_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("pixels");
        // The size is 448 times the scale: 448 × 1.5 = 672. A scale that is zero, negative or not
        // a number counts as 2, which gives 896.
        QTest::newRow("scale 1") << 1.0 << 448;
        QTest::newRow("scale 1.5") << 1.5 << 672;
        QTest::newRow("scale 2") << 2.0 << 896;
        QTest::newRow("no screen: zero") << 0.0 << 896;
        QTest::newRow("no screen: not a number") << double(NAN) << 896;
        QTest::newRow("no screen: negative") << -1.0 << 896;
    }
    void renderSizeFollowsTheScreen()
    {
        QFETCH(double, scale);
        QFETCH(int, pixels);
        QCOMPARE(Presentation::renderPixelSize(scale), pixels);
    }

    // One row per rule of the body decision, the first match winning.
    void chooseTheBody_data()
    {
        QTest::addColumn<ClipboardItem>("item");
        QTest::addColumn<QImage>("thumbnail");
        QTest::addColumn<Presentation::Kind>("kind");
        // Image: the picture shown ("thumbnail" or "icon"); QuickLook: the file; Text, Code and
        // Link: the text; Link also its large line after a "|".
        QTest::addColumn<QString>("payload");
        using K = Presentation::Kind;
        // A null image stands for a clip that has no thumbnail.
        const QImage none;

        QTest::newRow("plain text") << text(1, QStringLiteral("hello")) << none << K::Text << "hello";
        ClipboardItem untitled = text(1);
        // With the preview gone the text must come from the title, which the fixture sets to "Clip
        // 1".
        untitled.preview.reset();
        QTest::newRow("text without preview: its title") << untitled << none << K::Text << "Clip 1";
        QTest::newRow("code: at once, before any colours") << code(QStringLiteral("def f():\n    pass\n")) << none << K::Code
                                                           << "def f():\n    pass\n";
        // Preview and title are both empty, so the code style has nothing to show and the clip's
        // own kind decides, here Text with an empty string.
        ClipboardItem emptyCode = code(QStringLiteral(""));
        emptyCode.title.clear();
        QTest::newRow("empty code falls to its kind") << emptyCode << none << K::Text << "";
        // The kind says Link and the style says Code. The expected Code body pins the order of the
        // two rules: style is looked at before kind.
        ClipboardItem codeLink = withKind(code(QStringLiteral("x = 1")), ClipboardItem::Kind::Link);
        QTest::newRow("code style wins over the kind") << codeLink << none << K::Code << "x = 1";

        QTest::newRow("image: a real picture") << pictureClip(std::nullopt) << photoLike() << K::Image << "thumbnail";
        // This row and the one without a file differ in whether a file exists: an icon-like
        // thumbnail gives way to the file when there is one, and is still better than nothing when
        // there is none.
        QTest::newRow("image: an icon with a file: the file") << pictureClip(path(QStringLiteral("notes.txt"))) << iconLike() << K::QuickLook
                                                              << path(QStringLiteral("notes.txt"));
        QTest::newRow("image: an icon without a file: the icon") << pictureClip(std::nullopt) << iconLike(64) << K::Image << "thumbnail";
        QTest::newRow("image: no picture, a file") << pictureClip(path(QStringLiteral("notes.txt"))) << none << K::QuickLook
                                                   << path(QStringLiteral("notes.txt"));
        QTest::newRow("image: nothing") << pictureClip(std::nullopt) << none << K::Fallback << "";

        // The clip keeps its file kind and loses only the URL, so the thumbnail is all that is
        // left to show; the next row takes that away too and ends in Fallback.
        ClipboardItem fileless = file(1, path(QStringLiteral("blob.bin")));
        fileless.fileURL.reset();
        QTest::newRow("file without a URL, with a picture") << fileless << photoLike() << K::Image << "thumbnail";
        QTest::newRow("file without a URL or picture") << fileless << none << K::Fallback << "";
        QTest::newRow("PDF is never icon-only") << file(1, path(QStringLiteral("report.pdf"))) << none << K::QuickLook
                                                << path(QStringLiteral("report.pdf"));
        // The thumbnail is the same icon-like picture that makes blob.bin an Image further down.
        // Here it must not matter, because the file's type is decided on first.
        QTest::newRow("text file is never icon-only") << file(1, path(QStringLiteral("notes.txt"))) << iconLike() << K::QuickLook
                                                      << path(QStringLiteral("notes.txt"));
        QTest::newRow("video with a landscape frame") << file(1, path(QStringLiteral("clip.webm"))) << photoLike() << K::QuickLook
                                                      << path(QStringLiteral("clip.webm"));
        QTest::newRow("video without a picture: its icon") << file(1, path(QStringLiteral("clip.webm"))) << none << K::Image << "icon";
        // The content comes from the same generator as the landscape frame, so the 200 by 200
        // shape is what turns the result from QuickLook into the icon.
        QTest::newRow("video with a square picture: its icon") << file(1, path(QStringLiteral("clip.webm"))) << photoLike(QSize(200, 200))
                                                               << K::Image << "icon";
        QTest::newRow("other file with its icon as picture") << file(1, path(QStringLiteral("blob.bin"))) << iconLike() << K::Image
                                                             << "thumbnail";
        // A near-white page says nothing about the file, so it is dropped for the icon, while the
        // icon-like thumbnail in the row above is kept and shown as it is.
        QTest::newRow("other file with a blank page: the icon") << file(1, path(QStringLiteral("blob.bin"))) << blankPage() << K::Image
                                                                << "icon";
        QTest::newRow("other file without a picture: the icon") << file(1, path(QStringLiteral("blob.bin"))) << none << K::Image << "icon";
        QTest::newRow("other file with a real picture") << file(1, path(QStringLiteral("blob.bin"))) << photoLike() << K::QuickLook
                                                        << path(QStringLiteral("blob.bin"));

        // A missing subtitle becomes the word "Link", so the joined payload is the address, a bar
        // and "Link".
        QTest::newRow("link without a subtitle") << link(std::nullopt, QStringLiteral("https://example.org/a")) << none << K::Link
                                                 << "https://example.org/a|Link";
        QTest::newRow("link without a preview: its title") << link(QStringLiteral("Example"), std::nullopt) << none << K::Link
                                                           << "https://example.org/title|Example";
        ClipboardItem unknown = withKind(text(1, QStringLiteral("raw")), ClipboardItem::Kind::Unknown);
        QTest::newRow("unknown with a preview") << unknown << none << K::Text << "raw";
        // The row above already holds its own copy of the clip, so clearing the preview here
        // affects only the next row. An unknown clip without a preview gets Fallback, where a text
        // clip would show its title.
        unknown.preview.reset();
        QTest::newRow("unknown without one") << unknown << none << K::Fallback << "";
    }
    void chooseTheBody()
    {
        QFETCH(ClipboardItem, item);
        QFETCH(QImage, thumbnail);
        QFETCH(Presentation::Kind, kind);
        QFETCH(QString, payload);
        // Scale 1.0 makes icons 448 pixels large, the size the expected icons below are requested
        // at. The two have to change together.
        const Presentation presentation = Presentation::make(item, thumbnail, 1.0);
        // QCOMPARE leaves the function on a mismatch, so past this line the expected kind is also
        // the actual one and the switch can go by either.
        QCOMPARE(Presentation::rawValue(presentation.kind), Presentation::rawValue(kind));
        switch (kind) {
        case Presentation::Kind::Image:
            if (payload == QLatin1String("thumbnail")) {
                // Equal cache keys mean that both images share the same data. A scaled or
                // converted copy would get a new key and fail, even if it looked alike.
                QCOMPARE(presentation.image.cacheKey(), thumbnail.cacheKey());
            } else {
                const QImage icon = ClipboardCardImageRenderer::systemContentIcon(item, 448);
                // Which icon the system offers depends on the machine, and it may offer none. The
                // test repeats the same choice, system icon first and generic document second, and
                // compares by content because the two images are made separately.
                const QImage expected = icon.isNull() ? ClipboardCardImageRenderer::genericDocumentFallbackIcon(448) : icon;
                QCOMPARE(presentation.image, expected);
            }
            break;
        case Presentation::Kind::QuickLook:
            QCOMPARE(presentation.fileURL, QUrl::fromLocalFile(payload));
            break;
        case Presentation::Kind::Link:
            QCOMPARE(presentation.text + QLatin1Char('|') + presentation.linkSubtitle, payload);
            break;
        case Presentation::Kind::Code:
        case Presentation::Kind::Text:
            QCOMPARE(presentation.text, payload);
            break;
        case Presentation::Kind::Fallback:
            // Fallback must leave the picture, the text and the URL all empty; the payload column
            // is not read for it.
            QVERIFY(presentation.image.isNull() && presentation.text.isEmpty() && presentation.fileURL.isEmpty());
            break;
        }
    }

    // Without a screen the icon of an icon-only file is made at 896 pixels.
    void iconsWithoutAScreenUseTheLargeSize()
    {
        const ClipboardItem item = file(1, path(QStringLiteral("blob.bin")));
        const QImage icon = ClipboardCardImageRenderer::systemContentIcon(item, 896);
        const QImage expected = icon.isNull() ? ClipboardCardImageRenderer::genericDocumentFallbackIcon(896) : icon;
        // The scale that is not a number is passed in directly here. The call further down passes
        // no scale, so the renderer's backing scale of 2.0 applies, and 448 × 2 = 896 leads to the
        // same picture.
        QCOMPARE(Presentation::make(item, QImage(), double(NAN)).image, expected);
        ClipboardCardImageRenderer::setBackingScaleForTesting(2.0);
        QCOMPARE(Presentation::make(item, QImage()).image, expected);
        // The scale was set through a static call and belongs to no single presentation, so
        // leaving it at 2.0 would carry over into the tests that run later.
        ClipboardCardImageRenderer::setBackingScaleForTesting(0);
    }

    // The card's image wins unless it is only an icon.
    void theCardsPictureWinsUnlessItIsAnIcon()
    {
        const ClipboardItem item = pictureClip(std::nullopt);
        // Both pictures are landscape and photo-like and differ in size, so neither is ruled out
        // as an icon. The cache keys then tell which one was returned: the card's if usable, the
        // clip's own if the card has a blank page or no picture.
        const QImage own = photoLike(QSize(300, 180));
        const QImage card = photoLike(QSize(400, 240));
        QCOMPARE(Presentation::preferredStaticPreviewImage(item, card, own).cacheKey(), card.cacheKey());
        QCOMPARE(Presentation::preferredStaticPreviewImage(item, blankPage(), own).cacheKey(), own.cacheKey());
        QCOMPARE(Presentation::preferredStaticPreviewImage(item, QImage(), own).cacheKey(), own.cacheKey());
    }

    void headerSymbolAndSubtitle_data()
    {
        QTest::addColumn<ClipboardItem>("item");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<bool>("zooms");
        QTest::newRow("plain text") << text(1, QStringLiteral("hi")) << "text.alignleft" << false;
        QTest::newRow("code") << code(QStringLiteral("x = 1")) << "chevron.left.forwardslash.chevron.right" << false;
        QTest::newRow("image zooms") << pictureClip(std::nullopt) << "photo" << true;
        QTest::newRow("PDF zooms") << file(1, path(QStringLiteral("report.pdf"))) << "doc" << true;
        // The header is made from the clip alone, without a thumbnail. This file therefore gets
        // the zoom hint even though its body may turn out to be just an icon.
        QTest::newRow("other file zooms") << file(1, path(QStringLiteral("blob.bin"))) << "doc" << true;
        // The video shares the "doc" symbol with the other files and differs from them only in
        // having no zoom hint.
        QTest::newRow("video never zooms") << file(1, path(QStringLiteral("clip.webm"))) << "doc" << false;
        QTest::newRow("link") << link(std::nullopt, QStringLiteral("https://a.example")) << "link" << false;
        QTest::newRow("unknown") << withKind(text(1), ClipboardItem::Kind::Unknown) << "questionmark.app.dashed" << false;
    }
    void headerSymbolAndSubtitle()
    {
        QFETCH(ClipboardItem, item);
        QFETCH(QString, symbol);
        QFETCH(bool, zooms);
        QCOMPARE(Presentation::iconName(item), symbol);
        // The type label's wording belongs to the card's metadata; the age and the hint are ours.
        QString expected = ClipboardCardDisplayMetadata::make(item).contentTypeLabel + QStringLiteral(" \u00B7 12 minutes ago");
        if (zooms)
            expected += QStringLiteral(" \u00B7 Pinch to zoom \u00B7 scroll to pan");
        // The current time is passed in as the creation time plus 720 seconds, so the age reads
        // "12 minutes ago" whenever the test runs.
        QCOMPARE(Presentation::headerSubtitle(item, item.createdAt.addSecs(12 * 60)), expected);
    }

    // The source's icon first, then a clip from another device, then no badge without a source
    // name, then the dashed app symbol.
    void sourceBadgeOrder_data()
    {
        // "-": absent.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<bool>("hasIcon");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("tooltip");
        const QString remoteName = QString::fromLatin1(ClipboardSourceAppMetadata::remoteName);
        const QString remoteIdentifier = QString::fromLatin1(ClipboardSourceAppMetadata::remoteBundleIdentifier);
        QTest::newRow("own icon") << "Editor"
                                  << "-" << true << "icon"
                                  << "Editor";
        // The remote name alone would give the remote badge, as a later row shows with hasIcon
        // false. With an icon present, the icon comes first.
        QTest::newRow("icon wins over remote") << remoteName << "-" << true << "icon" << remoteName;
        // The identifier is enough to recognise another device, even without a name. The tooltip
        // still needs words and falls back to "Source app".
        QTest::newRow("remote by identifier") << "-" << remoteIdentifier << false << "remote"
                                              << "Source app";
        QTest::newRow("remote by name") << remoteName << "-" << false << "remote" << remoteName;
        // An identifier that is not the remote one does not replace a name: there is no badge,
        // though the tooltip keeps its fallback text.
        QTest::newRow("no name: no badge") << "-"
                                           << "org.example.editor" << false << "none"
                                           << "Source app";
        QTest::newRow("name only") << "Editor"
                                   << "-" << false << "appDashed"
                                   << "Editor";
    }
    void sourceBadgeOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, identifier);
        // Turns the table's "-" into an absent value, so a row can tell a missing name from an
        // empty one.
        const auto given = [](const QString& value) { return value == QLatin1String("-") ? std::nullopt : std::optional<QString>(value); };
        QFETCH(bool, hasIcon);
        QFETCH(QString, badge);
        QFETCH(QString, tooltip);
        ClipboardItem item = text(1);
        item.sourceAppName = given(name);
        item.sourceBundleIdentifier = given(identifier);
        QCOMPARE(Presentation::rawValue(Presentation::sourceBadge(item, hasIcon)), badge);
        QCOMPARE(Presentation::sourceName(item), tooltip);
    }
};

// Icons and pixmaps need a GUI application, which this macro creates before it runs the tests.
QTEST_MAIN(ClipboardPreviewPresentationTest)
#include "tst_clipboard_previewpresentation.moc"
