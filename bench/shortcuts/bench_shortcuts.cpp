// Global shortcuts of the real kalvor executable against the established Linux tools, on the test
// session's X server, every figure beside its peer measured in the same run:
//  1. a Hyper chord to the island's shortcut action (kalvor's "Shortcut action" line), median and
//     p99, beside a bare xcb client grabbing another chord (the physical floor) and beside sxhkd
//     starting a trivial command for the same chord;
//  2. the second Alt release of a double tap to the command session's action, beside a bare xcb
//     client hearing the same raw release (the floor; the target is one 60 Hz frame);
//  3. CPU time per 1 000 keystrokes typed into another window while the Alt layer listens, beside
//     xcape listening to the same typing; wake-ups per idle second beside an empty Qt program.
// Every latency is measured from the XTest request to the moment this program reads the peer's
// line, so each one pays the same pipe hop. Keys go in through XTest like xdotool's.
//   bench_shortcuts [presses per row, default 60] [which parts, default 123]
// Run it inside scripts/test-session.sh (bench/shortcuts/run.sh does).
#include "../support/BenchProcess.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

using namespace bench;

namespace {
// Builds the environment overrides that give a child its own home under the scratch directory.
// `mkdir` creates one level, so `base` must exist already. Its result is not checked: when several
// parts run, each kalvor start asks for the same directory, and the later ones go on with the
// files the earlier ones left there.
std::map<std::string, std::string> scratchHome(const std::string& base, const std::string& name)
{
    const std::string home = base + "/" + name;
    mkdir(home.c_str(), 0700);
    return {{"HOME", home},
            {"XDG_CONFIG_HOME", home + "/.config"},
            {"XDG_DATA_HOME", home + "/.local/share"},
            {"XDG_CACHE_HOME", home + "/.cache"},
            {"QT_QPA_PLATFORM", "xcb"}};
}

// Kalvor with the controller's shortcut line and the delegate's lines on stderr.
std::unique_ptr<Child> startKalvor(const std::string& scratch)
{
    auto environment = scratchHome(scratch, "kalvor");
    // The measurements recognise kalvor by the text "Shortcut action" in its log, so without this
    // debug category the waits would time out.
    environment["QT_LOGGING_RULES"] = "kalvor.NotchPanelController.debug=true";
    environment["QT_FORCE_STDERR_LOGGING"] = "1";
    return std::make_unique<Child>(std::vector<std::string>{KALVOR_BINARY}, environment);
}

// Turns keysyms into keycodes once, so no lookup falls inside a timed press. A `press()` must be
// followed by `release()`, or the server keeps the modifiers down and the next keys arrive as
// chords. The `XTestInput` is held by reference and must outlive the chord.
class Chord {
public:
    Chord(XTestInput& input, std::vector<uint32_t> modifiers, uint32_t key)
        : m_input(input)
    {
        for (uint32_t m : modifiers)
            m_modifiers.push_back(input.keycode(m));
        m_key = input.keycode(key);
    }
    // Keycode 0 stands for a keysym that the keyboard map lacks; X keycodes start at 8, so it
    // cannot clash with a real key.
    bool ok() const { return m_key && std::find(m_modifiers.begin(), m_modifiers.end(), 0) == m_modifiers.end(); }
    // Presses the chord; the time the key's press left for the server.
    double press()
    {
        for (uint8_t m : m_modifiers)
            m_input.key(m, true);
        // The modifiers go out ahead of the key, so the timed stretch covers the final key and not
        // the four presses before it.
        m_input.sync();
        m_input.key(m_key, true);
        // The clock is read after the request is queued and before it is flushed, so handing it to
        // the server counts towards the latency and an answer cannot predate its start time.
        const double sentAt = nowMs();
        m_input.flush();
        return sentAt;
    }
    void release()
    {
        m_input.key(m_key, false);
        // Modifiers come up in the reverse of the order they went down, after the key itself.
        for (auto m = m_modifiers.rbegin(); m != m_modifiers.rend(); ++m)
            m_input.key(*m, false);
        m_input.sync();
    }
    uint8_t keycode() const { return m_key; }

private:
    XTestInput& m_input;
    std::vector<uint8_t> m_modifiers;
    uint8_t m_key = 0;
};

// Presses `chord` until `source` answers with `needle` (the program has taken its grabs).
bool waitUntilListening(Chord& chord, LineSource& source, const std::string& needle, int timeoutMs)
{
    // The deadline is checked between attempts, so a call may overrun it by about one 500 ms wait.
    // With 30000 ms and a silent program that makes about 60 attempts. The successful press has
    // really triggered the action, which is why parts 2 and 3 click away afterwards.
    const double deadline = nowMs() + timeoutMs;
    while (nowMs() < deadline) {
        // Dropping older output first ties the answer to this attempt's press.
        source.drain();
        chord.press();
        chord.release();
        if (source.waitForLine(needle, 500) > 0)
            return true;
    }
    return false;
}

// A FIFO that sxhkd's command writes to; held open for writing too, so it never reports a hang-up.
class Fifo {
public:
    explicit Fifo(std::string path)
        : m_path(std::move(path))
    {
        mkfifo(m_path.c_str(), 0600);
        // The read end has to be opened first: a non-blocking open for reading succeeds at once,
        // while a non-blocking open for writing fails with ENXIO as long as the FIFO has no
        // reader. Close-on-exec keeps both descriptors out of the programs started later.
        lines.reset(open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        m_writer = open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    }
    ~Fifo()
    {
        if (m_writer >= 0)
            close(m_writer);
        unlink(m_path.c_str());
    }
    const std::string& path() const { return m_path; }
    // Public so that callers can drain it and wait on it just as they do with a child's output.
    LineSource lines;

private:
    std::string m_path;
    int m_writer = -1;
};

// A plain window that takes the keyboard focus, to type into.
xcb_window_t openTypingWindow(xcb_connection_t* connection, xcb_window_t root)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    // The values must stand in the order of the mask bits, background pixel before event mask.
    // Selecting key events makes the server send each typed key back to this connection, so the
    // typing loop has to discard them.
    const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, 100, 500, 400, 300, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_map_window(connection, window);
    xcb_flush(connection);
    // The X server refuses to focus a window that is not yet viewable, so the map request gets
    // time to take effect before the focus is set.
    sleepMs(500);
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_flush(connection);
    return window;
}

// A click on the bare desktop, far from the island: an outside click that closes it.
void clickAway(XTestInput& input)
{
    // This point also lies outside the typing window as requested, which spans x 100 to 500 and y
    // 500 to 800.
    input.moveTo(80, 900);
    input.sync();
    input.button(1, true);
    input.button(1, false);
    input.sync();
    sleepMs(1000);
}

void dropEvents(xcb_connection_t* connection)
{
    // The poll returns null once nothing is queued, which ends the loop. Each event is allocated
    // by xcb and belongs to the caller, hence the `free`.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection))
        std::free(event);
}
} // namespace

int main(int argc, char** argv)
{
    // At least 5 presses are made; text that is not a number reads as 0 and is raised to 5 as
    // well.
    const int presses = argc > 1 ? std::max(5, std::atoi(argv[1])) : 60;
    // Each part looks for its own digit in this string, so "13" and "31" both run part 1 and then
    // part 3.
    const std::string parts = argc > 2 ? argv[2] : "123";
    std::cout << "shortcuts: load average " << loadAverage() << ", " << presses << " presses per row" << std::endl;
    XTestInput input;
    if (!input.ok()) {
        std::cout << "shortcuts: no X display" << std::endl;
        return 1;
    }
    // `mkdtemp` overwrites the X characters in place, so this must be a writable array and not a
    // string literal.
    char scratchTemplate[] = "/tmp/kalvor-bench-shortcuts.XXXXXX";
    const std::string scratch = mkdtemp(scratchTemplate);

    const std::vector<uint32_t> hyper{keysym::controlL, keysym::altL, keysym::shiftL, keysym::superL};
    Chord kalvorChord(input, hyper, 'l'); // Hyper+L: the Live tab
    Chord floorChord(input, hyper, 'f');  // a chord Kalvor does not take
    if (!kalvorChord.ok() || !floorChord.ok()) {
        std::cout << "shortcuts: the keyboard map has no Control, Alt, Shift or Super key" << std::endl;
        return 1;
    }
    // Control and Shift have fixed bits in the X protocol, but Alt and Super sit on whichever of
    // Mod1 to Mod5 the keyboard map assigns, so their bits are looked up. A key grab matches the
    // exact modifier state, so the mask has to name all four.
    const uint16_t hyperMask = uint16_t(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT | input.modifierBit(keysym::altL)
                                        | input.modifierBit(keysym::superL));
    input.moveTo(80, 900);
    input.sync();

    // 1. Hyper chord: kalvor beside the floor, then sxhkd beside the floor, alternating presses.
    Latencies kalvorChordTimes, floorWithKalvor, sxhkdTimes, floorWithSxhkd;
    if (parts.find('1') != std::string::npos) {
        // The floor client stays up for both halves of this part, so kalvor and sxhkd are each set
        // beside the same running process.
        Child floor({FLOOR_BINARY, "grab", std::to_string(floorChord.keycode()), std::to_string(hyperMask)});
        if (floor.output.waitForLine("ready", 5000) < 0) {
            std::cout << "shortcuts: the floor client did not start: " << floor.output.tail() << std::endl;
            return 1;
        }
        auto kalvor = startKalvor(scratch);
        if (!waitUntilListening(kalvorChord, kalvor->output, "Shortcut action", 30000)) {
            std::cout << "shortcuts: kalvor never took its chords: " << kalvor->output.tail() << std::endl;
            return 1;
        }
        sleepMs(1000);
        // The two programs take turns within each round, so a change in machine load during the
        // run falls on both rows alike.
        for (int i = 0; i < presses; ++i) {
            // Output left from the previous round must go, or a late line would be taken as the
            // answer to the press about to be made.
            kalvor->output.drain();
            double t0 = kalvorChord.press();
            kalvorChordTimes.add(t0, kalvor->output.waitForLine("Shortcut action", 2000));
            // The chord stays down until the answer is read or the 2 s wait ends, so the release
            // events stay outside the measured time.
            kalvorChord.release();
            sleepMs(120);
            floor.output.drain();
            t0 = floorChord.press();
            floorWithKalvor.add(t0, floor.output.waitForLine("press", 2000));
            floorChord.release();
            sleepMs(120);
        }
        // kalvor has to be gone before sxhkd starts: X lets one client at a time hold a grab on a
        // given key and modifier combination, and both want Hyper+L.
        kalvor->stop();

        const std::string sxhkd = "/usr/bin/sxhkd";
        if (access(sxhkd.c_str(), X_OK) == 0) {
            Fifo fifo(scratch + "/sxhkd.fifo");
            const std::string config = scratch + "/sxhkdrc";
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before sxhkd reads it. The indented second line is the command bound to
            // the chord.
            std::ofstream(config) << "ctrl + alt + shift + super + l\n    echo x > " << fifo.path() << "\n";
            Child daemon({sxhkd, "-c", config}, {{"SXHKD_SHELL", "/bin/sh"}});
            // An "x" from the FIFO proves the whole path, from the grab through the shell to the
            // command's output. A failure here skips the sxhkd measurements and lets the run go
            // on, whereas a silent kalvor ends the program.
            if (!waitUntilListening(kalvorChord, fifo.lines, "x", 10000)) {
                std::cout << "shortcuts: sxhkd never answered: " << daemon.output.tail() << std::endl;
            } else {
                sleepMs(500);
                for (int i = 0; i < presses; ++i) {
                    fifo.lines.drain();
                    double t0 = kalvorChord.press();
                    sxhkdTimes.add(t0, fifo.lines.waitForLine("x", 2000));
                    kalvorChord.release();
                    sleepMs(120);
                    floor.output.drain();
                    t0 = floorChord.press();
                    floorWithSxhkd.add(t0, floor.output.waitForLine("press", 2000));
                    floorChord.release();
                    sleepMs(120);
                }
            }
        } else {
            std::cout << "shortcuts: sxhkd is not installed; its rows are left out" << std::endl;
        }
    }
    if (parts.find('1') != std::string::npos) {
        std::cout << "1. Hyper chord to its action (from the XTest press to the line read here)" << std::endl;
        std::cout << latencyRow("bare xcb grab client (floor, beside kalvor)", floorWithKalvor) << std::endl;
        std::cout << latencyRow("kalvor: Hyper+L to onAction", kalvorChordTimes) << std::endl;
        std::cout << latencyRow("bare xcb grab client (floor, beside sxhkd)", floorWithSxhkd) << std::endl;
        std::cout << latencyRow("sxhkd: Hyper+L to its command's output", sxhkdTimes) << std::endl;
        // Targets are printed for the reader and not enforced; the exit status does not depend on
        // the ratios.
        std::cout << "   ratio kalvor / floor: median " << ratio(kalvorChordTimes.median(), floorWithKalvor.median()) << ", p99 "
                  << ratio(kalvorChordTimes.p99(), floorWithKalvor.p99()) << " (target <= 1.2)" << std::endl;
        std::cout << "   ratio kalvor / sxhkd: median " << ratio(kalvorChordTimes.median(), sxhkdTimes.median()) << ", p99 "
                  << ratio(kalvorChordTimes.p99(), sxhkdTimes.p99()) << " (target < 1.0)" << std::endl;
    }

    // 2. Alt, Alt: the second release to the command session, beside the raw release's floor.
    Latencies tapTimes, rawFloor, closeTimes;
    std::map<std::string, int> tapActions;
    if (parts.find('2') != std::string::npos) {
        const uint8_t alt = input.keycode(keysym::altL);
        Child floor({FLOOR_BINARY, "raw", std::to_string(alt)});
        if (floor.output.waitForLine("ready", 5000) < 0) {
            std::cout << "shortcuts: the raw floor client did not start: " << floor.output.tail() << std::endl;
            return 1;
        }
        auto kalvor = startKalvor(scratch);
        if (!waitUntilListening(kalvorChord, kalvor->output, "Shortcut action", 30000)) {
            std::cout << "shortcuts: kalvor never took its chords: " << kalvor->output.tail() << std::endl;
            return 1;
        }
        // Close the island the probe opened, then let the Alt layer forget everything.
        clickAway(input);
        const int taps = presses;
        // One round is a full double tap: 40 ms down, 120 ms up, 40 ms down, then the release that
        // is timed, about 200 ms after the first press.
        for (int i = 0; i < taps; ++i) {
            input.key(alt, true);
            input.sync();
            sleepMs(40);
            input.key(alt, false);
            input.sync();
            sleepMs(120);
            input.key(alt, true);
            input.sync();
            sleepMs(40);
            // Draining here, after the first tap, matters because that tap's release also gave the
            // floor client a line to print; left in place, it would match at once and make the
            // floor look far too fast.
            floor.output.drain();
            kalvor->output.drain();
            input.key(alt, false);
            const double t0 = nowMs();
            input.flush();
            rawFloor.add(t0, floor.output.waitForLine("release", 2000));
            std::string line;
            const double t1 = kalvor->output.waitForLine("Shortcut action", 2000, &line);
            const size_t at = line.find("Shortcut action ");
            // The action is the word after the marker, which is 16 characters long with its
            // trailing space. For "Shortcut action dismiss x" the marker is at 0, the next space
            // at 23, and `substr(16, 7)` gives "dismiss". If no space follows, the length becomes
            // huge and `substr` stops at the end of the line.
            const std::string action = at == std::string::npos ? "none" : line.substr(at + 16, line.find(' ', at + 16) - at - 16);
            ++tapActions[action];
            // Alt, Alt again closes the session it opened: timed on its own row.
            (action == "dismiss" ? closeTimes : tapTimes).add(t0, t1);
            sleepMs(1400); // past the layer's timeout
        }
        kalvor->stop();
    }
    if (parts.find('2') != std::string::npos) {
        std::cout << "2. second Alt release to the command session's action" << std::endl;
        std::cout << latencyRow("bare xcb client, raw release (floor)", rawFloor) << std::endl;
        std::cout << latencyRow("kalvor: Alt, Alt to presentCommandSession", tapTimes) << std::endl;
        std::cout << latencyRow("kalvor: Alt, Alt again to dismiss", closeTimes) << std::endl;
        std::cout << "   actions:";
        for (const auto& [action, count] : tapActions)
            std::cout << " " << action << " x" << count;
        std::cout << std::endl;
        // This is the difference between two medians, not the median of per-tap differences;
        // likewise for p99.
        std::cout << "   kalvor - floor: median " << fixed(tapTimes.median() - rawFloor.median(), 3) << " ms, p99 "
                  << fixed(tapTimes.p99() - rawFloor.p99(), 3) << " ms (target: within one 60 Hz frame, 16.7 ms); ratio median "
                  << ratio(tapTimes.median(), rawFloor.median()) << std::endl;
    }

    // 3. Typing into another window with the Alt layer listening, beside xcape; then idle.
    if (parts.find('3') != std::string::npos) {
        auto kalvor = startKalvor(scratch);
        if (!waitUntilListening(kalvorChord, kalvor->output, "Shortcut action", 30000)) {
            std::cout << "shortcuts: kalvor never took its chords: " << kalvor->output.tail() << std::endl;
            return 1;
        }
        clickAway(input);
        // xcape puts itself in the background: it is found by its display.
        pid_t xcape = -1;
        const char* display = std::getenv("DISPLAY");
        // Written the way the variable appears in a process's environment, so that an xcape
        // serving another display is not picked.
        const std::string displayEntry = std::string("DISPLAY=") + (display ? display : "");
        if (access("/usr/bin/xcape", X_OK) == 0) {
            Child starter({"/usr/bin/xcape", "-e", "Alt_L=Escape"});
            // Up to 100 looks 50 ms apart give xcape about 5 s to appear. `xcape` stays -1 if it
            // is not found, and the later steps test for that.
            for (int i = 0; i < 100 && xcape < 0; ++i, sleepMs(50))
                xcape = findProcess("xcape", displayEntry, starter.pid());
            if (xcape < 0)
                std::cout << "shortcuts: xcape did not start: " << starter.output.tail() << std::endl;
        } else {
            std::cout << "shortcuts: xcape is not installed; its row is left out" << std::endl;
        }
        Child emptyQt({EMPTY_QT_BINARY}, scratchHome(scratch, "empty"));
        const xcb_window_t window = openTypingWindow(input.connection(), input.root());
        // The centre of the typing window as requested: 100 + 400/2 and 500 + 300/2.
        input.moveTo(300, 650);
        input.sync();
        sleepMs(3000);

        const int rounds = 3, keys = 1000;
        std::vector<uint8_t> letters;
        // For the lowercase letters the keysym equals the character code, so the character can be
        // looked up directly.
        for (char c = 'a'; c <= 'z'; ++c)
            letters.push_back(input.keycode(uint32_t(c)));
        std::unique_ptr<Child> tracer;
        // `BENCH_TRACE` holds a shell command to which kalvor's process id is appended as the last
        // argument. It is started before the first CPU sample and given a second to attach.
        if (const char* trace = std::getenv("BENCH_TRACE"))
            tracer = std::make_unique<Child>(std::vector<std::string>{"/bin/sh", "-c", std::string(trace) + " " + std::to_string(kalvor->pid())});
        sleepMs(tracer ? 1000 : 0);
        const CpuSample k0 = cpuOf(kalvor->pid()), x0 = cpuOf(xcape);
        const double typingStart = nowMs();
        for (int i = 0; i < rounds * keys; ++i) {
            const uint8_t code = letters[size_t(i) % letters.size()];
            input.key(code, true);
            input.key(code, false);
            input.flush();
            // The pause spaces the keystrokes out, so 3000 of them take at least 3 s and reach the
            // listeners as a stream and not as one burst.
            sleepMs(1);
            if (i % 100 == 0)
                dropEvents(input.connection());
        }
        input.sync();
        // Gives the listeners time to finish the last keys, so that work still falls before the
        // closing sample. The pause counts in `typingMs`, and so in the idle span too.
        sleepMs(500);
        const double typingMs = nowMs() - typingStart;
        const CpuSample k1 = cpuOf(kalvor->pid()), x1 = cpuOf(xcape);
        if (tracer) {
            // An interrupt lets the tracer end by itself and print its results. The wait below
            // names a line that is not expected; it serves to collect output for up to 2 s before
            // the tail is printed.
            kill(tracer->pid(), SIGINT);
            sleepMs(1000);
            tracer->output.waitForLine("never", 2000);
            std::cout << tracer->output.tail() << std::endl;
            tracer.reset();
        }
        // The same span without typing: what the programs spend anyway.
        sleepMs(typingMs);
        const CpuSample k2 = cpuOf(kalvor->pid()), x2 = cpuOf(xcape);
        // Nanoseconds of typing less nanoseconds of idling, turned into milliseconds and divided
        // by the three rounds of 1000 keys. With 90 ms while typing and 30 ms while idle, the
        // result is (90 - 30) / 3 = 20 ms. Noise can push it below zero, so the ratio further down
        // clamps it.
        const double kalvorPer1000 = ((k1 - k0).cpuNs - (k2 - k1).cpuNs) / 1e6 / rounds;
        const double xcapePer1000 = xcape > 0 ? ((x1 - x0).cpuNs - (x2 - x1).cpuNs) / 1e6 / rounds : -1;
        if (std::getenv("BENCH_VERBOSE")) {
            for (const auto& [thread, values] : k1.threads) {
                std::ifstream comm("/proc/" + std::to_string(kalvor->pid()) + "/task/" + thread + "/comm");
                std::string name;
                std::getline(comm, name);
                // A thread that began after the first sample has no earlier entry, so its use
                // counts from zero. Threads with 1 ms or less are left out.
                const auto before = k0.threads.find(thread);
                const double used = values.first - (before == k0.threads.end() ? 0 : before->second.first);
                if (used > 1e6)
                    std::cout << "   kalvor thread " << thread << " (" << name << "): " << fixed(used / 1e6, 1) << " ms while typing" << std::endl;
            }
        }
        std::cout << "3. CPU time per 1 000 keystrokes typed into another window (" << rounds * keys << " typed in "
                  << fixed(typingMs / 1000, 1) << " s, the same span idle subtracted)" << std::endl;
        std::cout << "  kalvor (Alt layer listening)  " << fixed(kalvorPer1000, 3) << " ms" << std::endl;
        std::cout << "  xcape -e Alt_L=Escape         " << fixed(xcapePer1000, 3) << " ms" << std::endl;
        std::cout << "   ratio kalvor / xcape: " << ratio(std::max(0.0, kalvorPer1000), xcapePer1000) << " (target <= 1.0)" << std::endl;

        // The typing window goes and the pointer returns to its parking spot before the idle
        // count, with 2 s for the reactions to die down.
        xcb_destroy_window(input.connection(), window);
        input.moveTo(80, 900);
        input.sync();
        sleepMs(2000);
        const int idleSeconds = 20;
        const CpuSample ki0 = cpuOf(kalvor->pid()), ei0 = cpuOf(emptyQt.pid());
        sleepMs(idleSeconds * 1000);
        const CpuSample ki1 = cpuOf(kalvor->pid());
        const CpuUse kalvorIdle = ki1 - ki0, emptyIdle = cpuOf(emptyQt.pid()) - ei0;
        // On Linux the main thread's id equals the process id, so this key picks out the GUI
        // thread among the per-thread figures. If either sample lacks it, the result is -1.
        const std::string mainThread = std::to_string(kalvor->pid());
        const double mainWakeups = (ki1.threads.count(mainThread) && ki0.threads.count(mainThread))
                                       ? (ki1.threads.at(mainThread).second - ki0.threads.at(mainThread).second) / idleSeconds
                                       : -1;
        if (std::getenv("BENCH_VERBOSE")) {
            for (const auto& [thread, values] : ki1.threads) {
                std::ifstream comm("/proc/" + std::to_string(kalvor->pid()) + "/task/" + thread + "/comm");
                std::string name;
                std::getline(comm, name);
                const auto before = ki0.threads.find(thread);
                const double woke = values.second - (before == ki0.threads.end() ? 0 : before->second.second);
                if (woke > 0)
                    std::cout << "   kalvor thread " << thread << " (" << name << "): " << woke << " wake-ups while idle" << std::endl;
            }
        }
        // Totals over the whole process, unlike `mainWakeups`: 40 wake-ups in 20 s come out as 2
        // per second.
        const double kalvorWakeups = kalvorIdle.wakeups / idleSeconds, emptyWakeups = emptyIdle.wakeups / idleSeconds;
        std::cout << "   wake-ups per idle second over " << idleSeconds << " s: kalvor " << fixed(kalvorWakeups, 2)
                  << ", empty Qt program " << fixed(emptyWakeups, 2) << " (kalvor - empty " << fixed(kalvorWakeups - emptyWakeups, 2)
                  << "; target: none added); CPU kalvor " << fixed(kalvorIdle.cpuNs / 1e6 / idleSeconds, 3) << " ms/s, empty "
                  << fixed(emptyIdle.cpuNs / 1e6 / idleSeconds, 3) << " ms/s; kalvor's GUI thread (where the shortcuts run) "
                  << fixed(mainWakeups, 2) << " wake-ups/s, the rest are worker threads" << std::endl;
        // Has to be asked before `stop()`, since an early exit would make the figures above look
        // better than they are.
        if (!kalvor->alive())
            std::cout << "shortcuts: kalvor ended early: " << kalvor->output.tail() << std::endl;
        kalvor->stop();
        // xcape moved itself to the background, so it is ended through the process id found
        // earlier.
        if (xcape > 0)
            kill(xcape, SIGTERM);
    }
    // Comes after the parts have stopped kalvor, so it is no longer writing into its home there.
    std::system(("rm -rf '" + scratch + "'").c_str());
    return 0;
}
