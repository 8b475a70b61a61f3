// Track changes and light refreshes of the running kalvor's Live media integration, each beside a
// peer measured in the same run, in the test session while mpv plays a playlist of several tracks
// (run.sh starts mpv; this program starts kalvor, with KALVOR_MEDIA_TRACE, and playerctl):
//  1. a track change, for each `Next` this program sends to the player: from the player's
//     PropertiesChanged, stamped by this program's own bus match, to the line kalvor writes when
//     its store holds the new track ("media-trace ... track-stored"), as it arrives here. Less the
//     debounce: the wait kalvor's own marks show from first hearing the player to starting the
//     refresh that read the track (the designed 0.1 s, restarted when the player speaks again,
//     and the timer's slack), and, printed beside it, less exactly 0.1 s. Kalvor reads the player
//     as it speaks, so the debounced refresh usually merges that read ("light-refresh-read-ahead")
//     instead of asking again. The peer: the same signal to the line `playerctl --follow
//     metadata` prints. Target <= 1.0 at the median and the 95th percentile.
//  2. one light refresh, from kalvor's marks (its start to the store's merge, the player read on
//     the service's thread and the hand-back included; the refreshes that merged a read made
//     ahead are left out), beside a bare Properties.GetAll of the same
//     player's interface from this program (the floor), in the same run. Target <= 1.5.
//   bench_media_track_change <kalvor> <playerctl> <home> [changes]
// KALVOR_BENCH_VERBOSE=1 prints each change's marks on stderr, timed from the player's signal.
// The home holds kalvor's preferences (setup seen, now playing on, the island opening on Live).
#include "../support/BenchProcess.h"
#include "../support/Percentile.h"
#include "../support/QtWait.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QSocketNotifier>

#include <optional>

namespace {
const QString player = QStringLiteral("org.mpris.MediaPlayer2.mpv");
const QString playerPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

struct Line {
    std::string text;
    double arrivedAt = 0;
};

// A child's output lines, each stamped as it arrives, read by this program's event loop.
class StampedLines {
public:
    explicit StampedLines(bench::Child& child)
        : m_notifier(child.output.fd(), QSocketNotifier::Read)
        , m_fd(child.output.fd())
    {
        QObject::connect(&m_notifier, &QSocketNotifier::activated, [this] { read(); });
    }
    std::vector<Line> lines;

private:
    void read()
    {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0) {
                if (n == 0)
                    m_notifier.setEnabled(false);
                break;
            }
            const double at = bench::nowMs();
            m_partial.append(buffer, size_t(n));
            size_t newline;
            while ((newline = m_partial.find('\n')) != std::string::npos) {
                lines.push_back({m_partial.substr(0, newline), at});
                m_partial.erase(0, newline + 1);
            }
        }
    }
    QSocketNotifier m_notifier;
    int m_fd;
    std::string m_partial;
};

// The player's announcements with new metadata, stamped as this program hears them.
class PlayerSignals : public QObject {
    Q_OBJECT
public:
    std::vector<double> metadataChanges;
public slots:
    void changed(const QDBusMessage& message)
    {
        const double at = bench::nowMs();
        const QVariant changed = message.arguments().value(1);
        const QVariantMap properties =
            changed.canConvert<QDBusArgument>() ? qdbus_cast<QVariantMap>(changed.value<QDBusArgument>()) : changed.toMap();
        if (properties.contains(QStringLiteral("Metadata")))
            metadataChanges.push_back(at);
    }
};

// A mark of kalvor's trace: "media-trace <monotonic ms> <step>".
struct Mark {
    double at = 0;
    std::string step;
    double arrivedAt = 0;
};

std::vector<Mark> marksOf(const std::vector<Line>& lines)
{
    std::vector<Mark> marks;
    for (const Line& line : lines) {
        const size_t start = line.text.find("media-trace ");
        if (start == std::string::npos)
            continue;
        std::istringstream fields(line.text.substr(start + 12));
        Mark mark;
        fields >> mark.at >> mark.step;
        mark.arrivedAt = line.arrivedAt;
        if (!mark.step.empty())
            marks.push_back(mark);
    }
    return marks;
}

double bareGetAllMs()
{
    QDBusMessage call = QDBusMessage::createMethodCall(player, playerPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("GetAll"));
    call << playerInterface;
    const double start = bench::nowMs();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 1000);
    const double ms = bench::nowMs() - start;
    return reply.type() == QDBusMessage::ReplyMessage ? ms : -1;
}

double median(const std::vector<double>& values) { return bench::interpolatedPercentile(values, 50); }
double p95(const std::vector<double>& values) { return bench::interpolatedPercentile(values, 95); }
} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_media_track_change <kalvor> <playerctl> <home> [changes]\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const std::string home = argv[3];
    const int changes = argc > 4 ? std::max(3, std::atoi(argv[4])) : 20;

    PlayerSignals signalsHeard;
    if (!QDBusConnection::sessionBus().connect(player, playerPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                               QStringLiteral("PropertiesChanged"), &signalsHeard, SLOT(changed(QDBusMessage)))) {
        std::printf("track change: cannot listen to %s\n", qPrintable(player));
        return 1;
    }

    bench::Child kalvor({argv[1]}, {{"HOME", home},
                                    {"XDG_CONFIG_HOME", home + "/.config"},
                                    {"XDG_DATA_HOME", home + "/.local/share"},
                                    {"XDG_CACHE_HOME", home + "/.cache"},
                                    {"QT_QPA_PLATFORM", "xcb"},
                                    {"KALVOR_MEDIA_TRACE", "1"}});
    StampedLines kalvorLines(kalvor);
    const auto sawLine = [&](const char* needle) {
        for (const Line& line : kalvorLines.lines)
            if (line.text.find(needle) != std::string::npos)
                return true;
        return false;
    };
    if (!bench::waitFor([&] { return sawLine("Kalvor launched"); }, 60000)) {
        std::printf("track change: kalvor did not launch\n");
        return 1;
    }
    bench::wait(3000);
    // The island on Live: the coordinator runs while it is open.
    if (std::system("xdotool key ctrl+alt+shift+super+l") != 0) {
        std::printf("track change: xdotool failed\n");
        return 1;
    }
    if (!bench::waitFor([&] { return sawLine("light-refresh-merged"); }, 10000)) {
        std::printf("track change: kalvor never refreshed the player (is the island open on Live?)\n");
        return 1;
    }

    bench::Child playerctl({argv[2], "--player=mpv", "--follow", "metadata", "--format", "{{mpris:trackid}}"});
    StampedLines playerctlLines(playerctl);
    bench::wait(1500);

    std::vector<double> kalvorLessWait, kalvorLessDebounce, waits, peer, floor;
    int missed = 0;
    for (int i = 0; i < changes; ++i) {
        const size_t signalsBefore = signalsHeard.metadataChanges.size();
        const size_t kalvorBefore = kalvorLines.lines.size();
        const size_t peerBefore = playerctlLines.lines.size();
        QDBusConnection::sessionBus().asyncCall(QDBusMessage::createMethodCall(player, playerPath, playerInterface, QStringLiteral("Next")));
        const bool seen = bench::waitFor([&] {
            if (signalsHeard.metadataChanges.size() <= signalsBefore || playerctlLines.lines.size() <= peerBefore)
                return false;
            for (size_t k = kalvorBefore; k < kalvorLines.lines.size(); ++k)
                if (kalvorLines.lines[k].text.find("track-stored") != std::string::npos)
                    return true;
            return false;
        },
                                         3000);
        if (seen) {
            const double signalAt = signalsHeard.metadataChanges[signalsBefore];
            const std::vector<Mark> marks =
                marksOf(std::vector<Line>(kalvorLines.lines.begin() + std::ptrdiff_t(kalvorBefore), kalvorLines.lines.end()));
            std::optional<Mark> stored, refreshStart, heard;
            for (const Mark& mark : marks) {
                if (mark.step == "track-stored") {
                    stored = mark;
                    break;
                }
                if (mark.step == "light-refresh-start" || mark.step == "light-refresh-read-ahead" || mark.step == "full-refresh-start")
                    refreshStart = mark;
                else if (mark.step == "player-changed" && !heard)
                    heard = mark;
            }
            if (stored) {
                // The refresh that read the new track waited from kalvor first hearing the player
                // to its start (a player speaking again meanwhile restarts the debounce, as
                // designed); a refresh already under way when the player spoke waited for nothing.
                const double wait = (refreshStart && heard && refreshStart->at > heard->at) ? refreshStart->at - heard->at : 0;
                const double total = stored->arrivedAt - signalAt;
                kalvorLessWait.push_back(total - wait);
                kalvorLessDebounce.push_back(total - 100.0);
                waits.push_back(wait);
                if (std::getenv("KALVOR_BENCH_VERBOSE")) {
                    std::fprintf(stderr, "change %d: total %.3f wait %.3f by %s;", i, total, wait,
                                 refreshStart ? refreshStart->step.c_str() : "none");
                    for (const Mark& mark : marks)
                        std::fprintf(stderr, " %s@%.3f", mark.step.c_str(), mark.at - signalAt);
                    std::fprintf(stderr, "\n");
                }
                peer.push_back(playerctlLines.lines[peerBefore].arrivedAt - signalAt);
            } else {
                ++missed;
            }
        } else {
            ++missed;
            if (missed == 1)
                std::printf("   (a change missed: %zu player signals, %zu playerctl lines, %zu kalvor lines since the Next)\n",
                            signalsHeard.metadataChanges.size() - signalsBefore, playerctlLines.lines.size() - peerBefore,
                            kalvorLines.lines.size() - kalvorBefore);
        }
        bench::wait(600);
        // The floor of one light refresh, between the changes, while the player is quiet.
        for (int k = 0; k < 2; ++k) {
            const double ms = bareGetAllMs();
            if (ms >= 0)
                floor.push_back(ms);
            bench::wait(150);
        }
        bench::wait(400);
    }

    // Every light refresh kalvor made meanwhile, its start to the store's merge; apart, the steady
    // ones that brought no new track (the loop's, where the card only moves its clock), which
    // read a player as quiet as the floor's reads find it.
    std::vector<double> refreshes, steadyRefreshes, steadyReads, steadyMerges;
    {
        double start = -1, answered = -1;
        bool newTrack = false;
        for (const Mark& mark : marksOf(kalvorLines.lines)) {
            if (mark.step == "light-refresh-start") {
                start = mark.at;
                newTrack = false;
            } else if (mark.step == "light-refresh-answered") {
                answered = mark.at;
            } else if (mark.step == "light-refresh-read-ahead") {
                // Merges what was read as the player spoke: not a read of its own.
                start = -1;
            } else if (mark.step == "track-stored") {
                newTrack = true;
            } else if (mark.step == "light-refresh-merged" && start >= 0) {
                refreshes.push_back(mark.at - start);
                if (!newTrack) {
                    steadyRefreshes.push_back(mark.at - start);
                    steadyReads.push_back(answered - start);
                    steadyMerges.push_back(mark.at - answered);
                }
                start = -1;
            }
        }
    }
    playerctl.stop();
    kalvor.stop();

    std::printf("1. track change: the player's PropertiesChanged to the new track (%zu of %d changes, %d missed; ms)\n",
                kalvorLessWait.size(), changes, missed);
    std::printf("   kalvor, the store's new track less its debounce as waited  median %7.3f  p95 %7.3f\n", median(kalvorLessWait),
                p95(kalvorLessWait));
    std::printf("   kalvor, less exactly 0.1 s                                 median %7.3f  p95 %7.3f\n", median(kalvorLessDebounce),
                p95(kalvorLessDebounce));
    std::printf("   (the debounce as waited                                    median %7.3f  p95 %7.3f)\n", median(waits), p95(waits));
    std::printf("   playerctl --follow metadata, its line                      median %7.3f  p95 %7.3f\n", median(peer), p95(peer));
    if (!peer.empty() && median(peer) > 0 && p95(peer) > 0)
        std::printf("   ratio kalvor / playerctl: median %.2f, p95 %.2f (target <= 1.0)\n", median(kalvorLessWait) / median(peer),
                    p95(kalvorLessWait) / p95(peer));
    std::printf("2. one light refresh (kalvor's %zu, start to merge) beside a bare GetAll of the player (%zu; ms)\n",
                refreshes.size(), floor.size());
    std::printf("   bare GetAll                 median %.3f, p95 %.3f\n", median(floor), p95(floor));
    if (!floor.empty() && median(floor) > 0) {
        std::printf("   kalvor, every refresh       median %.3f, p95 %.3f: ratio (medians) %.2f (target <= 1.5)\n", median(refreshes),
                    p95(refreshes), median(refreshes) / median(floor));
        std::printf("   kalvor, the %zu steady ones  median %.3f, p95 %.3f: ratio (medians) %.2f (target <= 1.5)\n", steadyRefreshes.size(),
                    median(steadyRefreshes), p95(steadyRefreshes), median(steadyRefreshes) / median(floor));
    }
    if (std::getenv("KALVOR_BENCH_VERBOSE"))
        std::printf("   (the steady ones taken apart: start to the answer back on the GUI thread median %.3f, the merge %.3f)\n",
                    median(steadyReads), median(steadyMerges));
    std::printf("load average %.2f\n", bench::loadAverageOneMinute());
    return 0;
}

#include "track_change.moc"
