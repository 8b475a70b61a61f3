#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// A join link and the name of the meeting service behind it ("Zoom", "Google Meet", "Teams",
// "Webex", "FaceTime", or "Meeting" for any other https link).
struct CalendarMeetingLink {
    QUrl url;
    QString providerName;

    bool operator==(const CalendarMeetingLink&) const = default;
};

// Finds an event's meeting link among its URL, its structured location's title, its location and
// its notes (candidates in that order). Only the schemes https, http, zoommtg, zoomus, msteams,
// facetime and facetime-audio count. Services are tried in a fixed order over all candidates, so
// the service outranks the candidate order; an unclaimed https link is the fallback.
//
// A service's web link is recognised by its host only: the host must equal the service's host or
// end with "." followed by it, so a look-alike host ("zoom.us.example.net", "notzoom.us") or the
// host appearing in a path or query never borrows a service's name.
struct CalendarMeetingLinkExtractor {
    static std::optional<CalendarMeetingLink> extract(const std::optional<QUrl>& eventURL,
                                                      const std::optional<QString>& location,
                                                      const std::optional<QString>& structuredLocationTitle,
                                                      const std::optional<QString>& notes);

    // Whether `scheme` (any case) is one a meeting link may have.
    static bool isAllowedScheme(const QString& scheme);
    // Whether `host` is `serviceHost` or one of its subdomains.
    static bool hostMatches(const QString& host, const QString& serviceHost);
};
