// Keys inside the island and quick add, on the real kalvor executable, on the test session's X
// server; every figure beside its floor measured in the same run:
//  1. key press to handled (kalvor's "Key handled" line), median and p99, in the focused island
//     over 10 000 tasks and 10 000 clips: Tasks arrows, Clipboard arrows and section keys; the
//     floor is the same presses to a bare Qt Quick window whose item records them (target <= 1.2
//     at p99);
//  2. the same keys over 100 tasks and 100 clips beside 10 000 (target <= 1.5: nothing on the key
//     path scans the whole history);
//  3. an arrow held with auto-repeat for three seconds on the Clipboard tab: every repeat
//     handled, and the last one within one 60 Hz frame of the floor's last;
//  4. quick add, from the chord's press to the task in the store ("Quick add stored a task"),
//     beside a bare xcb client reading the same PRIMARY selection on its own chord (target <= 1.5
//     at the median);
//  5. the chord to the added-task pill's first frame, beside hover to the island's first frame,
//     both seen from outside as X Damage on kalvor's windows (target <= 1.0 at the median). The
//     hover side runs with the hover dwell set to 0 in the scratch settings, so it is the island's
//     own path from the pointer to a drawn frame.
// Every latency runs from the XTest request to the moment this program reads the line, so each
// side pays the same pipe hop.
//   bench_panel_keys [presses per row, default 60] [which parts, default 12345]
// Run it inside scripts/test-session.sh (bench/panel_keys/run.sh does).
#include "../support/BenchProcess.h"
#include "../support/DamageWatch.h"

#include <sys/stat.h>

#include <fstream>
#include <iostream>
#include <memory>

using namespace bench;

namespace {
namespace keys {
constexpr uint32_t down = 0xff54;
constexpr uint32_t up = 0xff52;
constexpr uint32_t c = 'c';
constexpr uint32_t t = 't';
} // namespace keys

std::map<std::string, std::string> scratchHome(const std::string& home)
{
    mkdir(home.c_str(), 0700);
    return {{"HOME", home},
            {"XDG_CONFIG_HOME", home + "/.config"},
            {"XDG_DATA_HOME", home + "/.local/share"},
            {"XDG_CACHE_HOME", home + "/.cache"},
            {"QT_QPA_PLATFORM", "xcb"}};
}

// A task file of `count` open tasks and a clipboard history of `count` texts.
bool seed(const std::string& home, int count)
{
    const std::string data = home + "/.local/share/Kalvor";
    std::system(("mkdir -p '" + data + "'").c_str());
    std::ofstream tasks(data + "/quick-tasks.json");
    tasks << "[";
    for (int i = 0; i < count; ++i) {
        char id[64];
        std::snprintf(id, sizeof id, "6F9619FF-8B86-D011-B42D-%012X", i);
        tasks << (i ? "," : "") << "{\"id\":\"" << id << "\",\"title\":\"Bench task " << i << "\",\"createdAt\":\"2026-01-01T00:00:00Z\"}";
    }
    tasks << "]";
    tasks.close();
    Child history({HISTORY_BINARY, "--make-history", home + "/.local/share", std::to_string(count)});
    for (int i = 0; i < 1200 && history.alive(); ++i)
        sleepMs(50);
    return !history.alive();
}

class Keys {
public:
    explicit Keys(XTestInput& input)
        : m_input(input)
    {
    }
    // Presses and releases one key; the time the press left for the server.
    double tap(uint32_t keysym)
    {
        const uint8_t code = m_input.keycode(keysym);
        m_input.key(code, true);
        const double sentAt = nowMs();
        m_input.flush();
        m_input.key(code, false);
        m_input.flush();
        return sentAt;
    }
    double chord(const std::vector<uint32_t>& modifiers, uint32_t keysym)
    {
        for (uint32_t m : modifiers)
            m_input.key(m_input.keycode(m), true);
        m_input.sync();
        const uint8_t code = m_input.keycode(keysym);
        m_input.key(code, true);
        const double sentAt = nowMs();
        m_input.flush();
        m_input.key(code, false);
        for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
            m_input.key(m_input.keycode(*m), false);
        m_input.sync();
        return sentAt;
    }
    // Holds a key for `ms` (the server's auto-repeat makes the repeats); the press time.
    double hold(uint32_t keysym, double ms)
    {
        const uint8_t code = m_input.keycode(keysym);
        m_input.key(code, true);
        const double sentAt = nowMs();
        m_input.sync();
        sleepMs(ms);
        m_input.key(code, false);
        m_input.sync();
        return sentAt;
    }

private:
    XTestInput& m_input;
};

// What one side (kalvor or the floor) gave for the key rows.
struct KeyRows {
    Latencies tasksArrows, clipboardArrows, sectionKeys;
    int repeatsHandled = 0;
    double lastRepeatAfterPress = -1;
};

// Times each tap from the press to the side's next line holding `needle`.
void measure(Keys& keys, LineSource& lines, const std::string& needle, const std::vector<uint32_t>& cycle, int presses, Latencies& into)
{
    for (int i = 0; i < presses; ++i) {
        lines.drain();
        const double t0 = keys.tap(cycle[size_t(i) % cycle.size()]);
        into.add(t0, lines.waitForLine(needle, 2000));
        sleepMs(40);
    }
}

// The held arrow: every line that arrives until the lines stop, counted, and the last one's time.
void measureHold(Keys& keys, LineSource& lines, const std::string& needle, KeyRows& rows)
{
    lines.drain();
    const double t0 = keys.hold(keys::down, 3000);
    double last = -1;
    for (;;) {
        const double at = lines.waitForLine(needle, 500);
        if (at < 0)
            break;
        ++rows.repeatsHandled;
        last = at;
    }
    rows.lastRepeatAfterPress = last < 0 ? -1 : last - t0;
}

std::unique_ptr<Child> startKalvor(const std::string& home)
{
    auto environment = scratchHome(home);
    environment["QT_LOGGING_RULES"] = "kalvor.PanelKeyChain.debug=true;kalvor.QuickAddFlow.debug=true;kalvor.NotchPanelController.debug=true";
    environment["QT_FORCE_STDERR_LOGGING"] = "1";
    return std::make_unique<Child>(std::vector<std::string>{KALVOR_BINARY}, environment);
}

const std::vector<uint32_t> hyper{keysym::controlL, keysym::altL, keysym::shiftL, keysym::superL};
const std::vector<uint32_t> quickAdd{keysym::altL, keysym::superL};

// Opens the island on Tasks with Hyper+T until kalvor answers (its grabs are taken), then waits
// until an arrow reaches the key chain (the island has the focus).
bool openTasks(Keys& keys, Child& kalvor)
{
    const double deadline = nowMs() + 60000;
    while (nowMs() < deadline) {
        kalvor.output.drain();
        keys.chord(hyper, keys::t);
        if (kalvor.output.waitForLine("Shortcut action", 1000) > 0)
            break;
    }
    for (int i = 0; i < 40 && nowMs() < deadline; ++i) {
        sleepMs(250);
        kalvor.output.drain();
        keys.tap(keys::down);
        if (kalvor.output.waitForLine("Key handled", 500) > 0)
            return true;
    }
    return false;
}

KeyRows kalvorKeyRows(Keys& keys, const std::string& scratch, int count, int presses, bool hold)
{
    KeyRows rows;
    const std::string home = scratch + "/kalvor-" + std::to_string(count);
    if (!seed(home, count)) {
        std::cout << "panel_keys: the clipboard history of " << count << " clips was not written" << std::endl;
        return rows;
    }
    auto kalvor = startKalvor(home);
    if (!openTasks(keys, *kalvor)) {
        std::cout << "panel_keys: kalvor's island never took the keys: " << kalvor->output.tail() << std::endl;
        return rows;
    }
    sleepMs(500);
    measure(keys, kalvor->output, "Key handled", {keys::down, keys::up}, presses, rows.tasksArrows);
    measure(keys, kalvor->output, "Key handled", {keys::c, keys::t}, presses, rows.sectionKeys);
    keys.tap(keys::c);
    sleepMs(500);
    measure(keys, kalvor->output, "Key handled", {keys::down, keys::up}, presses, rows.clipboardArrows);
    if (hold) {
        keys.tap(keys::up);
        sleepMs(300);
        measureHold(keys, kalvor->output, "Key handled", rows);
    }
    if (!kalvor->alive())
        std::cout << "panel_keys: kalvor ended early: " << kalvor->output.tail() << std::endl;
    kalvor->stop();
    return rows;
}

KeyRows floorKeyRows(Keys& keys, int presses)
{
    KeyRows rows;
    Child floor({KEY_FLOOR_BINARY}, {{"QT_QPA_PLATFORM", "xcb"}});
    if (floor.output.waitForLine("ready", 10000) < 0) {
        std::cout << "panel_keys: the floor window never had the focus: " << floor.output.tail() << std::endl;
        return rows;
    }
    sleepMs(300);
    measure(keys, floor.output, "key", {keys::down, keys::up}, presses, rows.tasksArrows);
    measure(keys, floor.output, "key", {keys::c, keys::t}, presses, rows.sectionKeys);
    measure(keys, floor.output, "key", {keys::down, keys::up}, presses, rows.clipboardArrows);
    measureHold(keys, floor.output, "key", rows);
    return rows;
}
// Row 5: the chord to the added-task pill's first drawn frame, beside hover to the island's first
// drawn frame, on the same kalvor and the same Damage watch.
void pillFirstFrameRow(XTestInput& input, Keys& keys, const std::string& scratch, int rounds)
{
    Latencies pillTimes, hoverTimes;
    Child owner({PRIMARY_FLOOR_BINARY, "owner", "Bench pill from the selection"});
    if (owner.output.waitForLine("ready", 10000) < 0) {
        std::cout << "panel_keys: the selection owner did not start: " << owner.output.tail() << std::endl;
        return;
    }
    const std::string home = scratch + "/kalvor-pill";
    scratchHome(home);
    std::system(("mkdir -p '" + home + "/.config/Kalvor'").c_str());
    std::ofstream(home + "/.config/Kalvor/Kalvor.conf") << "[General]\nkalvor.hoverDwellDuration=0\n";
    auto kalvor = startKalvor(home);
    bool listening = false;
    for (int i = 0; i < 30 && !listening; ++i) {
        kalvor->output.drain();
        keys.chord(quickAdd, keys::t);
        listening = kalvor->output.waitForLine("Quick add stored a task", 2000) > 0;
    }
    if (!listening) {
        std::cout << "panel_keys: kalvor never stored a quick-add task: " << kalvor->output.tail() << std::endl;
        return;
    }
    sleepMs(3500);
    DamageWatch frames(kalvor->pid());
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(input.connection())).data;
    const int hoverX = screen->width_in_pixels / 2;
    for (int i = 0; i < rounds && frames.windowCount() > 0; ++i) {
        input.moveTo(80, 900);
        input.sync();
        frames.waitQuiet(400, 5000); // the previous pill or island is gone and nothing draws
        double t0 = keys.chord(quickAdd, keys::t);
        pillTimes.add(t0, frames.firstFrameSince(t0, 3000));
        sleepMs(3500); // the pill leaves, the debounce is long over
        frames.waitQuiet(400, 5000);
        input.moveTo(hoverX, 1);
        t0 = nowMs();
        input.flush();
        hoverTimes.add(t0, frames.firstFrameSince(t0, 3000));
        sleepMs(600);
    }
    input.moveTo(80, 900);
    input.sync();
    std::cout << "5. first frame on screen (X Damage on " << frames.windowCount() << " kalvor windows)" << std::endl;
    std::cout << latencyRow("hover enter to the island's first frame", hoverTimes, "rounds") << std::endl;
    std::cout << latencyRow("Alt+Super+T to the added-task pill's first frame", pillTimes, "rounds") << std::endl;
    std::cout << "   ratio chord / hover: median " << ratio(pillTimes.median(), hoverTimes.median()) << ", p99 "
              << ratio(pillTimes.p99(), hoverTimes.p99()) << " (target <= 1.0 at the median)" << std::endl;
    kalvor->stop();
}
} // namespace

int main(int argc, char** argv)
{
    const int presses = argc > 1 ? std::max(5, std::atoi(argv[1])) : 60;
    const std::string parts = argc > 2 ? argv[2] : "12345";
    std::cout << "panel_keys: load average " << loadAverage() << ", " << presses << " presses per row" << std::endl;
    XTestInput input;
    if (!input.ok()) {
        std::cout << "panel_keys: no X display" << std::endl;
        return 1;
    }
    Keys keys(input);
    char scratchTemplate[] = "/tmp/kalvor-bench-panel-keys.XXXXXX";
    const std::string scratch = mkdtemp(scratchTemplate);
    input.moveTo(80, 900);
    input.sync();

    if (parts.find_first_of("123") != std::string::npos) {
        const KeyRows large = kalvorKeyRows(keys, scratch, 10000, presses, true);
        const KeyRows small = parts.find('2') != std::string::npos ? kalvorKeyRows(keys, scratch, 100, presses, false) : KeyRows();
        const KeyRows floor = floorKeyRows(keys, presses);
        std::cout << "1. key press to handled (from the XTest press to the line read here)" << std::endl;
        const std::pair<const char*, Latencies KeyRows::*> rowsOf[] = {
            {"Tasks arrows", &KeyRows::tasksArrows}, {"Clipboard arrows", &KeyRows::clipboardArrows}, {"section keys", &KeyRows::sectionKeys}};
        for (const auto& [name, member] : rowsOf) {
            std::cout << latencyRow(std::string("bare Qt Quick window (floor): ") + name, floor.*member) << std::endl;
            std::cout << latencyRow(std::string("kalvor, 10 000 items: ") + name, large.*member) << std::endl;
            std::cout << "   ratio kalvor / floor: median " << ratio((large.*member).median(), (floor.*member).median()) << ", p99 "
                      << ratio((large.*member).p99(), (floor.*member).p99()) << " (target <= 1.2 at p99)" << std::endl;
        }
        if (parts.find('2') != std::string::npos) {
            std::cout << "2. the same keys at 100 items beside 10 000" << std::endl;
            for (const auto& [name, member] : rowsOf) {
                std::cout << latencyRow(std::string("kalvor, 100 items: ") + name, small.*member) << std::endl;
                std::cout << "   ratio 10 000 / 100: median " << ratio((large.*member).median(), (small.*member).median()) << ", p99 "
                          << ratio((large.*member).p99(), (small.*member).p99()) << " (target <= 1.5)" << std::endl;
            }
        }
        if (parts.find('3') != std::string::npos) {
            std::cout << "3. Down held for 3 s on the Clipboard tab (10 000 clips)" << std::endl;
            std::cout << "  floor: " << floor.repeatsHandled << " presses and repeats, the last " << fixed(floor.lastRepeatAfterPress, 1)
                      << " ms after the press" << std::endl;
            std::cout << "  kalvor: " << large.repeatsHandled << " handled, the last " << fixed(large.lastRepeatAfterPress, 1)
                      << " ms after the press" << std::endl;
            std::cout << "   handled / floor's: " << large.repeatsHandled << " / " << floor.repeatsHandled << "; last kalvor - last floor "
                      << (large.lastRepeatAfterPress < 0 || floor.lastRepeatAfterPress < 0
                              ? std::string("n/a")
                              : std::to_string(large.lastRepeatAfterPress - floor.lastRepeatAfterPress).substr(0, 6))
                      << " ms (target: every repeat, within 16.7 ms)"
                      << std::endl;
        }
    }

    if (parts.find('4') != std::string::npos) {
        Latencies kalvorTimes, floorTimes;
        const int rounds = std::min(presses, 20);
        Child owner({PRIMARY_FLOOR_BINARY, "owner", "Bench quick add from the selection"});
        const uint8_t floorKey = input.keycode('r');
        const uint16_t floorModifiers = uint16_t(input.modifierBit(keysym::altL) | input.modifierBit(keysym::superL));
        Child reader({PRIMARY_FLOOR_BINARY, "reader", std::to_string(floorKey), std::to_string(floorModifiers)});
        if (owner.output.waitForLine("ready", 10000) < 0 || reader.output.waitForLine("ready", 5000) < 0) {
            std::cout << "panel_keys: the selection owner or reader did not start: " << owner.output.tail() << reader.output.tail() << std::endl;
            return 1;
        }
        const std::string home = scratch + "/kalvor-quick-add";
        scratchHome(home);
        auto kalvor = startKalvor(home);
        // The first chord that stores a task shows kalvor listens.
        bool listening = false;
        for (int i = 0; i < 30 && !listening; ++i) {
            kalvor->output.drain();
            keys.chord(quickAdd, keys::t);
            listening = kalvor->output.waitForLine("Quick add stored a task", 2000) > 0;
        }
        if (!listening) {
            std::cout << "panel_keys: kalvor never stored a quick-add task: " << kalvor->output.tail() << std::endl;
        } else {
            for (int i = 0; i < rounds; ++i) {
                sleepMs(3500); // the added-task pill leaves and the debounce is long over
                kalvor->output.drain();
                double t0 = keys.chord(quickAdd, keys::t);
                kalvorTimes.add(t0, kalvor->output.waitForLine("Quick add stored a task", 3000));
                sleepMs(200);
                reader.output.drain();
                t0 = keys.chord(quickAdd, 'r');
                floorTimes.add(t0, reader.output.waitForLine("read", 3000));
            }
        }
        kalvor->stop();
        std::cout << "4. quick add: chord press to the task in the store" << std::endl;
        std::cout << latencyRow("bare xcb client reading PRIMARY (floor)", floorTimes) << std::endl;
        std::cout << latencyRow("kalvor: Alt+Super+T to the stored task", kalvorTimes) << std::endl;
        std::cout << "   ratio kalvor / floor: median " << ratio(kalvorTimes.median(), floorTimes.median()) << ", p99 "
                  << ratio(kalvorTimes.p99(), floorTimes.p99()) << " (target <= 1.5 at the median)" << std::endl;
    }
    if (parts.find('5') != std::string::npos)
        pillFirstFrameRow(input, keys, scratch, std::min(presses, 20));
    std::system(("rm -rf '" + scratch + "'").c_str());
    return 0;
}
