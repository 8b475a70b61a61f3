/*
 * Picks the link for joining a meeting from an event's fields. extract gathers candidates, partly
 * through CalendarLinkScanner, drops those whose scheme isAllowedScheme refuses, and compares the
 * rest with a fixed table of services. A service is recognised by its scheme or its host, and an
 * https link that no service claims is the last resort, under a general name.
 */
#include "CalendarMeetingLinkExtractor.h"

#include "CalendarLinkScanner.h"

#include <QList>
#include <QSet>
#include <array>

namespace {
// One row of the table below; a null pointer means the service has no such mark, so matches tests
// each pointer before use.
struct MeetingProvider {
    const char* displayName;
    // Schemes that name the service by themselves: a prefix, or the exact scheme.
    const char* schemePrefix;
    const char* exactScheme;
    // The service's public meeting hosts.
    std::array<const char*, 2> hosts;
};

// Tried in this order.
const std::array<MeetingProvider, 5>& providers()
{
    static const std::array<MeetingProvider, 5> table{{
        {"Zoom", "zoom", nullptr, {"zoom.us", "zoomgov.com"}},
        {"Google Meet", nullptr, nullptr, {"meet.google.com", nullptr}},
        {"Teams", nullptr, "msteams", {"teams.microsoft.com", "teams.live.com"}},
        {"Webex", nullptr, nullptr, {"webex.com", nullptr}},
        {"FaceTime", "facetime", nullptr, {"facetime.apple.com", nullptr}},
    }};
    return table;
}

bool matches(const MeetingProvider& provider, const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    // The prefix covers both "zoommtg" and "zoomus". extract has filtered the schemes before, so
    // others that merely begin alike do not reach this test from there.
    if (provider.schemePrefix && scheme.startsWith(QLatin1String(provider.schemePrefix)))
        return true;
    if (provider.exactScheme && scheme == QLatin1String(provider.exactScheme))
        return true;
    // Lower-cased here because hostMatches compares case-sensitively.
    const QString host = url.host(QUrl::FullyDecoded).toLower();
    for (const char* serviceHost : provider.hosts) {
        if (serviceHost && CalendarMeetingLinkExtractor::hostMatches(host, QLatin1String(serviceHost)))
            return true;
    }
    return false;
}

void appendLinks(QList<QUrl>& candidates, const std::optional<QString>& text)
{
    if (text && !text->isEmpty())
        candidates += CalendarLinkScanner::links(*text);
}
}

bool CalendarMeetingLinkExtractor::isAllowedScheme(const QString& scheme)
{
    static const QSet<QString> allowed{QStringLiteral("https"), QStringLiteral("http"), QStringLiteral("zoommtg"),
                                       QStringLiteral("zoomus"), QStringLiteral("msteams"), QStringLiteral("facetime"),
                                       QStringLiteral("facetime-audio")};
    return allowed.contains(scheme.toLower());
}

bool CalendarMeetingLinkExtractor::hostMatches(const QString& host, const QString& serviceHost)
{
    // The added dot forces a label boundary: "eu.webex.com" passes, "mywebex.com" does not.
    return host == serviceHost || host.endsWith(QLatin1Char('.') + serviceHost);
}

std::optional<CalendarMeetingLink> CalendarMeetingLinkExtractor::extract(const std::optional<QUrl>& eventURL,
                                                                         const std::optional<QString>& location,
                                                                         const std::optional<QString>& structuredLocationTitle,
                                                                         const std::optional<QString>& notes)
{
    QList<QUrl> candidates;
    // The event's own URL is taken as it is, without the scanner's trimming.
    if (eventURL && !eventURL->isEmpty())
        candidates.append(*eventURL);
    appendLinks(candidates, structuredLocationTitle);
    appendLinks(candidates, location);
    appendLinks(candidates, notes);

    QList<QUrl> kept;
    // Filtering keeps the candidates' order; the scanner's mailto links fall out here.
    for (const QUrl& candidate : std::as_const(candidates)) {
        if (!candidate.scheme().isEmpty() && isAllowedScheme(candidate.scheme()))
            kept.append(candidate);
    }
    // Services in the outer loop, candidates in the inner: a Zoom link in the notes wins over a
    // Teams link in the location, since Zoom's row comes first.
    for (const MeetingProvider& provider : providers()) {
        for (const QUrl& candidate : std::as_const(kept)) {
            if (matches(provider, candidate))
                return CalendarMeetingLink{candidate, QString::fromLatin1(provider.displayName)};
        }
    }
    // Plain http is not enough here: the scanner makes "example.com" in the notes an http link,
    // and a mere mention must not become a meeting. A bare "meet.google.com/abc" was already
    // claimed above by its host.
    for (const QUrl& candidate : std::as_const(kept)) {
        if (candidate.scheme().toLower() == QLatin1String("https"))
            return CalendarMeetingLink{candidate, QStringLiteral("Meeting")};
    }
    return std::nullopt;
}
