/*
 * Turns argv into an AppOptions in three stages. CLI11 first writes the plain flags, paths and
 * names straight into the caller's struct, while the numbers, the size, the clock, the language
 * and the store assignments land in local texts. Those given are then converted one by one, and
 * options that exclude or need each other are compared along the way. The first failure prints one
 * message to stderr and gives exit code 2, so the struct may be half filled and counts only when
 * no exit code comes back.
 */
#include "app/CommandLine.h"

#include "engine/log/Log.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

// Splits at the first '=' and then at the first ':' after it, so a key may hold ':' but not '=',
// while a value may hold both: "a:b=string:x=y:z" gives the key "a:b" and the value "x=y:z".
engine::Result<PrefsAssignment> ParsePrefsAssignment(const std::string& text) {
    using R = engine::Result<PrefsAssignment>;
    const auto eq = text.find('=');
    // eq == 0 means there is nothing before the '=', and an empty key is refused like a missing
    // '='.
    if (eq == std::string::npos || eq == 0) return R::Fail("expected KEY=TYPE:VALUE, got '" + text + "'");
    PrefsAssignment a;
    a.key = text.substr(0, eq);
    const std::string rest = text.substr(eq + 1);
    const auto colon = rest.find(':');
    if (colon == std::string::npos) return R::Fail("expected TYPE:VALUE after '" + a.key + "=' (int, float or string)");
    const std::string type = rest.substr(0, colon);
    const std::string value = rest.substr(colon + 1);
    if (type == "int") {
        // strtoll sets errno on overflow but never clears it, so an ERANGE left by an earlier call
        // would refuse a good number.
        errno = 0;
        char* end = nullptr;
        const long long v = std::strtoll(value.c_str(), &end, 10);
        // An empty value needs its own test: strtoll then leaves end at the terminator, just as
        // after a full parse. "5x" stops at the 'x' and is refused; 2147483648 fits a long long
        // but is one past the 32-bit maximum.
        if (value.empty() || *end != '\0' || errno == ERANGE || v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max())
            return R::Fail("'" + value + "' is not a 32-bit integer (key " + a.key + ")");
        a.type = PrefsAssignment::Type::Int;
        a.intValue = static_cast<std::int32_t>(v);
    } else if (type == "float") {
        errno = 0;
        char* end = nullptr;
        const float v = std::strtof(value.c_str(), &end);
        // strtof reads "inf" and "nan" as valid numbers without touching errno, hence the isfinite
        // test; "1e39" is too large for a float and is caught by ERANGE.
        if (value.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v))
            return R::Fail("'" + value + "' is not a finite number (key " + a.key + ")");
        a.type = PrefsAssignment::Type::Float;
        a.floatValue = v;
    } else if (type == "string") {
        // The rest of the text is taken as it stands, with no trimming or unquoting, and may be
        // empty: "name=string:" stores an empty text.
        a.type = PrefsAssignment::Type::String;
        a.stringValue = value;
    } else {
        return R::Fail("unknown type '" + type + "' for key " + a.key + " (int, float or string)");
    }
    return a;
}

engine::Result<std::uint64_t> ParseWholeNumber(const std::string& text, std::uint64_t min, std::uint64_t max) {
    using R = engine::Result<std::uint64_t>;
    const auto fail = [&] { return R::Fail(fmt::format("expected a whole number from {} to {}, got '{}'", min, max, text)); };
    // The largest 64-bit number, 18446744073709551615, has 20 digits, so anything longer is
    // refused unread, even when it only has leading zeros.
    if (text.empty() || text.size() > 20) return fail();
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return fail();
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, because unsigned arithmetic would wrap without a sign of it.
        // With value 1844674407370955161, a digit 5 gives the limit 1844674407370955161 and
        // passes; a digit 6 gives 1844674407370955160 and is refused.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return fail();
        value = value * 10 + digit;
    }
    if (value < min || value > max) return fail();
    return value;
}

// Expects a freshly made `out`: fields of options that are not given are left alone, and the
// checks below read the defaults (-1, 0, empty, "Scenes/Game") as "not given".
std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& out) {
    CLI::App app{"Slingfall: drag, aim and fling the ball to knock every target down.", "slingfall"};
    app.set_help_flag("--help", "Show this help and exit");
    app.footer("Every option, the script actions, the trace and host log fields and every --host-config key\n"
               "with its default: docs/command-line.md");
    // CLI11 keeps references to these locals and fills them during app.parse, so they must be
    // declared in this scope and not in a narrower one.
    std::string size;
    std::vector<std::string> prefs;
    // The numbers are taken as text and read here, so that every bad value (negative, too large
    // for its type, not a number) is answered the same way.
    std::string frames, seed, atFrame, now, lang;
    app.add_flag("--headless", out.headless, "No window, no GL, no audio device");
    app.add_option("--frames", frames,
                   "Stop after N frames, 0 to 100000000 (headless default: until the script's last event plus 60 "
                   "frames, or 600 frames without a script; sooner when the app exits)");
    app.add_option("--seed", seed, "Seed of the random generator, 0 to 18446744073709551615 (default: 1 headless or with --script, else from the clock)");
    app.add_option("--size", size, "Window or headless screen size WxH (default 1080x1920 headless, 540x960 window)");
    app.add_option("--data-dir", out.dataDir, "Where the key-value store lives (default $XDG_DATA_HOME/slingfall)");
    app.add_option("--assets", out.assets, "Asset root (default: the installed or source assets/)");
    app.add_option("--assets-overlay", out.assetsOverlay, "Files here replace those of the same path in the asset root");
    app.add_option("--prefs-set", prefs, "KEY=int:V, KEY=float:V or KEY=string:V written into the store before start-up (repeatable)");
    app.add_flag("--prefs-dump", out.prefsDump, "Print the whole key-value store as JSON on stdout after the run");
    app.add_flag("--autoplay", out.autoplay, "The solver plays the game (stored solutions, else a search)");
    app.add_option("--screenshot", out.screenshot, "Render frame --at-frame offscreen into this PNG (with or without --headless)");
    app.add_option("--at-frame", atFrame, "Frame of the screenshot, 1 to 100000000 (default 1)");
    app.add_flag("--gles", out.gles, "Render on a GL ES 3.0 context (as on Android) instead of OpenGL 3.3 core");
    app.add_option("--scene", out.scene, "Resource path of the scene to start: a prefab, or a scene file listing prefabs (default Scenes/Game)");
    app.add_option("--host-config", out.hostConfig, "JSON answers of the desktop host (remote values, ad switches, ad lengths and results)");
    app.add_option("--host-log", out.hostLog, "Write every host call and every host message here, one JSON object per line");
    app.add_option("--analytics-log", out.analyticsLog, "Write the analytics events here, one JSON object per line");
    app.add_option("--script", out.script, "Scripted input, one JSON object per line, each applied at the start of its frame");
    app.add_option("--trace", out.trace, "Write one JSON object per frame with the game state here");
    app.add_option("--record", out.record,
                   "Record the session here (seed, stored values, host answers, every input, checkpoints) to replay it");
    app.add_option("--replay", out.replay,
                   "Play a recorded session again, headless or in the window; exit 1 at the first checkpoint that differs");
    app.add_option("--now", now,
                   "The device's date and time the run starts at, YYYY-MM-DDTHH:MM:SS (then it runs with game time; "
                   "default: the host configuration's \"now\", else the device's clock)");
    app.add_option("--lang", lang,
                   "The language of every text, zh or en (stored; default: the stored choice, else the system locale, "
                   "else Chinese)");
    app.add_option("--display-rate", out.displayRate,
                   "Take the window's display as presenting HZ times a second, however fast it really is (for tests)")
        ->check(CLI::Range(1.0, 1000.0));

    // CallForHelp derives from ParseError, so its handler must come first; in the other order
    // --help would print an error and exit with 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        fmt::print("{}", app.help());
        return 0;
    } catch (const CLI::ParseError& e) {
        fmt::print(stderr, "slingfall: {}\nRun 'slingfall --help' for the options.\n", engine::EscapeControls(e.what()));
        return 2;
    }
    // One numeric option: its text, its inclusive range and a setter, since the target fields
    // differ in type (a signed count, an optional seed).
    struct Number {
        const char* option;
        const std::string& text;
        std::uint64_t min, max;
        std::function<void(std::uint64_t)> set;
    };
    // The casts to a signed type cannot overflow, as kMaxFrames is the upper bound of both frame
    // options. The order of the rows decides which bad number is reported first.
    const Number numbers[] = {
        {"--frames", frames, 0, kMaxFrames, [&](std::uint64_t v) { out.frames = static_cast<std::int64_t>(v); }},
        {"--seed", seed, 0, std::numeric_limits<std::uint64_t>::max(), [&](std::uint64_t v) { out.seed = v; }},
        {"--at-frame", atFrame, 1, kMaxFrames, [&](std::uint64_t v) { out.atFrame = static_cast<std::int64_t>(v); }},
    };
    for (const Number& n : numbers) {
        // Asks whether the option was given, not whether its text is empty, so an empty text that
        // was given is refused and not taken for the default.
        if (app.count(n.option) == 0) continue;
        auto v = ParseWholeNumber(n.text, n.min, n.max);
        if (!v) {
            fmt::print(stderr, "slingfall: {}: {}\nRun 'slingfall --help' for the options.\n", n.option,
                       engine::EscapeControls(v.Error()));
            return 2;
        }
        n.set(v.Value());
    }
    if (app.count("--now") > 0) {
        auto parsed = engine::LocalDateTime::Parse(now);
        if (!parsed) {
            fmt::print(stderr, "slingfall: --now: {}\nRun 'slingfall --help' for the options.\n",
                       engine::EscapeControls(parsed.Error()));
            return 2;
        }
        out.now = parsed.Value();
    }
    if (app.count("--lang") > 0) {
        if (lang != "zh" && lang != "en") {
            fmt::print(stderr, "slingfall: --lang: expected zh or en, got '{}'\nRun 'slingfall --help' for the options.\n",
                       engine::EscapeControls(lang));
            return 2;
        }
        out.lang = lang;
    }
    // --at-frame starts at 1 and its default is -1, so a positive value means it was given.
    if (out.atFrame > 0 && out.screenshot.empty()) {
        fmt::print(stderr, "slingfall: --at-frame needs --screenshot FILE\n");
        return 2;
    }
    // frames >= 0 means --frames was given, as 0 is a value it accepts. With --frames 10,
    // --at-frame 10 passes and 11 is refused.
    if (!out.screenshot.empty() && out.frames >= 0 && out.atFrame > out.frames) {
        fmt::print(stderr, "slingfall: --at-frame {} is past --frames {}: the screenshot would never be taken\n",
                   out.atFrame, out.frames);
        return 2;
    }
    // The scene counts as given when it differs from the default, so the literal below must stay
    // equal to the one in AppOptions; changed in only one place, every replay would be refused for
    // a --scene nobody typed.
    if (!out.replay.empty()) {
        // What the recording fixes cannot be given again.
        const std::pair<bool, const char*> fixed[] = {
            {out.seed.has_value(), "--seed"},            {!size.empty(), "--size"},
            {!out.hostConfig.empty(), "--host-config"},  {!prefs.empty(), "--prefs-set"},
            {!out.dataDir.empty(), "--data-dir"},        {!out.script.empty(), "--script"},
            {out.autoplay, "--autoplay"},                {!out.record.empty(), "--record"},
            {out.scene != "Scenes/Game", "--scene"},     {out.now.has_value(), "--now"},
            {!out.lang.empty(), "--lang"}};
        for (const auto& [given, name] : fixed)
            if (given) {
                fmt::print(stderr,
                           "slingfall: {} cannot go with --replay: the recording gives the seed, the screen size, the "
                           "host's answers, the stored values, the scene, the clock and every input (a replay plays in memory and "
                           "writes no store)\n",
                           name);
                return 2;
            }
    }
    // The parser's range starts at 1, so a positive rate means the option was given.
    if (out.displayRate > 0 && out.headless) {
        fmt::print(stderr, "slingfall: --display-rate is for a window; headless runs have no display\n");
        return 2;
    }
    if (!size.empty()) {
        int w = 0, h = 0;
        char x = 0, extra = 0;
        // The trailing %c catches leftovers, so exactly three conversions are right: "1080x1920"
        // gives 3, "1080x1920px" gives 4 and "1080" gives 1.
        if (std::sscanf(size.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w <= 0 ||
            h <= 0 || w > 16384 || h > 16384) {
            fmt::print(stderr, "slingfall: --size: expected WxH with 1..16384 pixels each, got '{}'\n",
                       engine::EscapeControls(size));
            return 2;
        }
        out.width = w;
        out.height = h;
    }
    // Assignments keep the order of the command line and repeated keys are all kept; the first
    // malformed one ends the run.
    for (const auto& p : prefs) {
        auto a = ParsePrefsAssignment(p);
        if (!a) {
            fmt::print(stderr, "slingfall: --prefs-set: {}\n", engine::EscapeControls(a.Error()));
            return 2;
        }
        out.prefsSet.push_back(std::move(a.Value()));
    }
    return std::nullopt;
}
