// The clips the card gallery and the card strip benchmark are made of, through the application's
// card work: each is the kind of clip it stands for, and each card gets the picture a user would
// see (the picture, the photo, the PDF's page and the video's frame; the type icon for the ZIP),
// upgraded where the stored one falls short. A gallery or a benchmark built over icons or blank
// cards would show nothing of the cards' real pictures.
#include "ClipboardCardFixtures.h"
#include "features/clipboard/store/ClipboardCardImageRenderer.h"
#include "features/clipboard/store/ClipboardStore.h"

#include <QTemporaryDir>
#include <QtTest>

class SessionCardFixturesTest : public QObject {
    Q_OBJECT

private slots:
    void everyKindReachesItsCardPicture()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString error;
        const QList<ClipboardCardFixture> clips =
            ClipboardCardFixtures::make(dir.filePath(QStringLiteral("files")), QDateTime::currentDateTimeUtc(), 12, &error);
        QVERIFY2(clips.size() == 12, qPrintable(error));
        ClipboardCardFixtureStore cards(dir.filePath(QStringLiteral("history")));
        QVERIFY(cards.add(clips));
        QCOMPARE(cards.store().catalogCount(), 12);
        QCOMPARE(cards.settleCards(clips, 60000), QStringList());

        struct Expected {
            ClipboardItem::Kind kind;
            // none: no picture; content: a picture of the content; icon: the type icon.
            enum { None,
                   Content,
                   Icon } picture;
        };
        const QHash<QString, Expected> expected{
            {QStringLiteral("text"), {ClipboardItem::Kind::Text, Expected::None}},
            {QStringLiteral("code"), {ClipboardItem::Kind::Text, Expected::None}},
            {QStringLiteral("link"), {ClipboardItem::Kind::Link, Expected::None}},
            {QStringLiteral("picture"), {ClipboardItem::Kind::Image, Expected::Content}},
            {QStringLiteral("image-file"), {ClipboardItem::Kind::File, Expected::Content}},
            {QStringLiteral("pdf"), {ClipboardItem::Kind::File, Expected::Content}},
            {QStringLiteral("video"), {ClipboardItem::Kind::File, Expected::Content}},
            {QStringLiteral("zip"), {ClipboardItem::Kind::File, Expected::Icon}},
            {QStringLiteral("unknown"), {ClipboardItem::Kind::Unknown, Expected::None}},
        };
        const QStringList kinds = ClipboardCardFixtures::kindNames();
        for (qsizetype i = 0; i < clips.size(); ++i) {
            const ClipboardCardFixture& clip = clips.at(i);
            const QString kind = kinds.at(i % kinds.size());
            QVERIFY2(expected.contains(kind), qPrintable(clip.name));
            const Expected want = expected.value(kind);
            const std::optional<ClipboardItem> item = cards.store().resolvedItem(clip.item.id);
            QVERIFY2(item, qPrintable(clip.name));
            QVERIFY2(item->kind == want.kind, qPrintable(clip.name));
            QCOMPARE(item->previewStyle == ClipboardItem::PreviewStyle::Code, kind == QStringLiteral("code"));
            const QImage picture = cards.store().presentation(*item).thumbnail;
            switch (want.picture) {
            case Expected::None:
                QVERIFY2(picture.isNull(), qPrintable(clip.name));
                break;
            case Expected::Content:
                QVERIFY2(!picture.isNull() && ClipboardCardImageRenderer::isContentThumbnail(picture, *item), qPrintable(clip.name));
                QVERIFY2(!ClipboardCardImageRenderer::looksLikeGenericDocumentThumbnail(picture), qPrintable(clip.name));
                break;
            case Expected::Icon:
                QVERIFY2(!picture.isNull() && ClipboardCardImageRenderer::isIconLikeThumbnail(picture, *item), qPrintable(clip.name));
                break;
            }
        }
    }
};

QTEST_MAIN(SessionCardFixturesTest)
#include "tst_session_cardfixtures.moc"
