/*
 * Pins how one meeting link is chosen from the texts of an event, and how links are found in free
 * text in the first place. The extractor takes an event URL, a location, a structured location and
 * notes, looks for known providers across them, and falls back to an unclaimed https link labelled
 * "Meeting". The scanner is tested on its own as well, since its results, such as http for a bare
 * domain or mailto for an address, explain several of the extractor's rows.
 */
#include "features/calendar/CalendarLinkScanner.h"
#include "features/calendar/CalendarMeetingLinkExtractor.h"

#include <QtTest>

using OptUrl = std::optional<QUrl>;
using OptText = std::optional<QString>;
// The optional columns travel through QVariant between the data function and QFETCH, which is why
// both aliases are registered as meta types.
Q_DECLARE_METATYPE(OptUrl)
Q_DECLARE_METATYPE(OptText)

class CalendarMeetingLinksTest : public QObject {
    Q_OBJECT
private slots:
    void extract_data()
    {
        QTest::addColumn<OptUrl>("eventURL");
        QTest::addColumn<OptText>("location");
        QTest::addColumn<OptText>("notes");
        QTest::addColumn<QString>("url"); // empty: no link
        QTest::addColumn<QString>("provider");
        const OptUrl noUrl;
        const OptText none;
        // Both helpers return a set optional, so t("") is a text that is present but empty, unlike
        // none, which is no text at all.
        auto u = [](const char* s) { return OptUrl(QUrl(QString::fromLatin1(s))); };
        auto t = [](const char* s) { return OptText(QString::fromUtf8(s)); };
        QTest::newRow("nothing") << noUrl << none << none << ""
                                 << "";
        QTest::newRow("empty texts") << noUrl << t("") << t("") << ""
                                     << "";
        // QUrl keeps schemes in lower case; the link is otherwise as found.
        QTest::newRow("https in capitals survives") << u("HTTPS://example.com/room") << none << none << "https://example.com/room"
                                                    << "Meeting";
        QTest::newRow("zoommtg in mixed case is Zoom") << u("ZoomMtg://zoom.us/join?confno=1") << none << none
                                                       << "zoommtg://zoom.us/join?confno=1"
                                                       << "Zoom";
        // The scanner does report this address, as a mailto link; the extractor then turns it down
        // because it is neither https nor a provider's link.
        QTest::newRow("mail link dropped") << noUrl << none << t("write to bob@example.com") << ""
                                           << "";
        QTest::newRow("webcal dropped") << u("webcal://example.com/cal.ics") << none << none << ""
                                        << "";
        // Plain http needs a provider to vouch for it. With the next row: example.com over http
        // gives nothing, zoom.us over http gives Zoom and keeps its http scheme.
        QTest::newRow("unclaimed http is no link") << u("http://example.com/room") << none << none << ""
                                                   << "";
        QTest::newRow("claimed http counts") << u("http://zoom.us/j/1") << none << none << "http://zoom.us/j/1"
                                             << "Zoom";
        // The host is just "x", so the scheme alone identifies the provider.
        QTest::newRow("zoomus by scheme") << u("zoomus://x/join") << none << none << "zoomus://x/join"
                                          << "Zoom";
        QTest::newRow("facetime by scheme") << u("facetime:someone@example.com") << none << none << "facetime:someone@example.com"
                                            << "FaceTime";
        QTest::newRow("facetime-audio by scheme") << u("facetime-audio:+15551234") << none << none << "facetime-audio:+15551234"
                                                  << "FaceTime";
        // There is a path but no host, so a test on the host alone would miss this link.
        QTest::newRow("msteams by scheme") << u("msteams:/l/meetup-join/abc") << none << none << "msteams:/l/meetup-join/abc"
                                           << "Teams";
        QTest::newRow("google meet host") << u("https://meet.google.com/abc-defg-hij") << none << none
                                          << "https://meet.google.com/abc-defg-hij"
                                          << "Google Meet";
        QTest::newRow("google meet subdomain") << u("https://x.meet.google.com/abc") << none << none << "https://x.meet.google.com/abc"
                                               << "Google Meet";
        // Hosts match on whole labels: x.meet.google.com ends in ".meet.google.com", while
        // notmeet.google.com merely ends in the same letters. It is still https, so it stays as an
        // ordinary meeting link.
        QTest::newRow("google meet inside a longer label") << u("https://notmeet.google.com/abc") << none << none
                                                           << "https://notmeet.google.com/abc"
                                                           << "Meeting";
        // The provider's domain must end the host. Here it stands at the front and the host really
        // belongs to evil.example, so the link must not carry the Zoom name.
        QTest::newRow("zoom look-alike host") << u("https://zoom.us.evil.example/j/1") << none << none << "https://zoom.us.evil.example/j/1"
                                              << "Meeting";
        QTest::newRow("zoom in a longer label") << u("https://notzoom.us/j/1") << none << none << "https://notzoom.us/j/1"
                                                << "Meeting";
        QTest::newRow("zoom company subdomain") << u("https://acme.zoom.us/j/1") << none << none << "https://acme.zoom.us/j/1"
                                                << "Zoom";
        QTest::newRow("teams business host") << u("https://teams.microsoft.com/l/meetup-join/1") << none << none
                                             << "https://teams.microsoft.com/l/meetup-join/1"
                                             << "Teams";
        // Teams has two hosts, one for business and one for consumer accounts, and both have to be
        // recognised.
        QTest::newRow("teams consumer host") << u("https://teams.live.com/meet/1") << none << none << "https://teams.live.com/meet/1"
                                             << "Teams";
        QTest::newRow("teams look-alike") << u("https://teams.microsoft.com.example.net/x") << none << none
                                          << "https://teams.microsoft.com.example.net/x"
                                          << "Meeting";
        QTest::newRow("webex subdomain") << u("https://acme.webex.com/meet/x") << none << none << "https://acme.webex.com/meet/x"
                                         << "Webex";
        // The fragment has to survive, since it is part of the join link.
        QTest::newRow("facetime web host") << u("https://facetime.apple.com/join#v=1") << none << none
                                           << "https://facetime.apple.com/join#v=1"
                                           << "FaceTime";
        // Only the host counts; a search through the whole URL text would wrongly find the
        // provider in the query.
        QTest::newRow("facetime host only in the query is not FaceTime")
            << u("https://example.com/?next=facetime.apple.com/join") << none << none << "https://example.com/?next=facetime.apple.com/join"
            << "Meeting";
        // Providers form the outer order: Zoom is looked for in all the candidates before Google
        // Meet is tried, so a Zoom link in the notes beats a Meet link in the event URL.
        QTest::newRow("provider order beats candidate order")
            << u("https://meet.google.com/abc") << none << t("Dial in: https://zoom.us/j/99") << "https://zoom.us/j/99"
            << "Zoom";
        // The https fallback comes last, after the providers have been tried on the notes too, so
        // an agenda page does not hide the real call.
        QTest::newRow("zoom in notes beats unclaimed https url")
            << u("https://example.com/agenda") << none << t("join https://acme.zoom.us/j/5 now") << "https://acme.zoom.us/j/5"
            << "Zoom";
        // Within one provider the order of the candidates decides, and location comes ahead of
        // notes.
        QTest::newRow("two zoom links: earlier candidate") << noUrl << t("https://zoom.us/j/1") << t("https://zoom.us/j/2") << "https://zoom.us/j/1"
                                                           << "Zoom";
        QTest::newRow("location before notes") << noUrl << t("https://a.example/x") << t("https://b.example/y") << "https://a.example/x"
                                               << "Meeting";
        // The scanner turns the bare domain into an http link. That would be dropped for an
        // unknown host, but Zoom claims it.
        QTest::newRow("bare domain in location") << noUrl << t("zoom.us/j/123") << none << "http://zoom.us/j/123"
                                                 << "Zoom";
    }

    void extract()
    {
        QFETCH(OptUrl, eventURL);
        QFETCH(OptText, location);
        QFETCH(OptText, notes);
        QFETCH(QString, url);
        QFETCH(QString, provider);
        // The third argument is the structured location. It is left unset in the table and has its
        // own test below.
        const auto link = CalendarMeetingLinkExtractor::extract(eventURL, location, std::nullopt, notes);
        QCOMPARE(link ? link->url.toString() : QString(), url);
        QCOMPARE(link ? link->providerName : QString(), provider);
    }

    void structuredLocationComesBeforeLocation()
    {
        // The arguments run location, then structured location, but the preference is the other
        // way round: the second text wins although both are unclaimed https links.
        const auto link = CalendarMeetingLinkExtractor::extract(std::nullopt, QStringLiteral("https://a.example/1"),
                                                                QStringLiteral("https://b.example/2"), std::nullopt);
        // Stops the test before the dereference below if no link was found.
        QVERIFY(link);
        QCOMPARE(link->url, QUrl(QStringLiteral("https://b.example/2")));
    }

    // Where this scanner differs from a platform link detector is documented in
    // docs/live-calendar.md; these rows pin what it does.
    void scanner_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("links");
        QTest::newRow("scheme url") << "see https://example.com/a?b=1 here" << QStringList{"https://example.com/a?b=1"};
        QTest::newRow("trailing full stop") << "Join: https://zoom.us/j/1." << QStringList{"https://zoom.us/j/1"};
        // A whole run of sentence marks is cut from the end, not just one character. The question
        // mark in the first row stays, because a query follows it.
        QTest::newRow("trailing punctuation run") << "https://x.example/a?!;," << QStringList{"https://x.example/a"};
        QTest::newRow("in brackets") << "(https://x.example/a)" << QStringList{"https://x.example/a"};
        // A closing bracket is kept when its opening partner lies inside the link. In the row
        // above the opening one comes before the link, so the closing one is cut.
        QTest::newRow("balanced brackets kept") << "https://en.example.org/wiki/A_(b)" << QStringList{"https://en.example.org/wiki/A_(b)"};
        // A link written without a scheme gets http, not https, which matters to the extractor's
        // rule for unclaimed http.
        QTest::newRow("www made http") << "at www.example.com/x, ok" << QStringList{"http://www.example.com/x"};
        QTest::newRow("bare domain made http") << "room: meet.google.com/abc-defg-hij" << QStringList{"http://meet.google.com/abc-defg-hij"};
        // The ending decides for bare names: neither "txt" nor "2" counts as a top-level domain,
        // so file names and release numbers stay plain text.
        QTest::newRow("unknown top-level domain is no link") << "see file.txt or v1.2" << QStringList{};
        // The address yields one link only; example.org must not be reported a second time as a
        // bare domain.
        QTest::newRow("e-mail is mailto") << "mail anna.b@example.org please" << QStringList{"mailto:anna.b@example.org"};
        // Schemes without a double slash count too. In "room: meet.google.com" above, the colon is
        // followed by a space and makes no link.
        QTest::newRow("app scheme form") << "msteams:/l/meetup-join/x" << QStringList{"msteams:/l/meetup-join/x"};
        // Three kinds of link in one text come back in reading order, not grouped by kind.
        QTest::newRow("several in order") << "a https://one.example/1 b www.two.com c three.org/3"
                                          << QStringList{"https://one.example/1", "http://www.two.com", "http://three.org/3"};
        QTest::newRow("angle brackets") << "<https://x.example/a>" << QStringList{"https://x.example/a"};
        QTest::newRow("nothing") << "no links at all" << QStringList{};
    }

    void scanner()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, links);
        QStringList found;
        for (const QUrl& url : CalendarLinkScanner::links(text))
            found.append(url.toString());
        // Whole lists are compared, so an extra link fails a row just as a lost one does.
        QCOMPARE(found, links);
    }

    void scannerIsBounded()
    {
        QString text;
        for (int i = 0; i < 10000; ++i)
            text += QStringLiteral("https://example.com/%1 ").arg(i);
        const QList<QUrl> links = CalendarLinkScanner::links(text);
        QCOMPARE(links.size(), CalendarLinkScanner::maxLinks);
        // The cap keeps links from the front of the text: number 0 must still be there, and what
        // is cut lies at the end. The test needs maxLinks to be no larger than the 10000 links
        // generated.
        QCOMPARE(links.first(), QUrl(QStringLiteral("https://example.com/0")));
    }
};

QTEST_GUILESS_MAIN(CalendarMeetingLinksTest)
#include "tst_calendarmeetinglinks.moc"
