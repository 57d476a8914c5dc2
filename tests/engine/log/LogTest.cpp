// The filter decides what is shown; every line is still captured.

#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(LogTest, FilterHidesButCaptures) {
    engine::Log log;
    std::vector<std::string> shown;
    // The sink receives what passes the filter, while Lines, Contains and Count below read the
    // captured log, so the two can be compared.
    log.SetSink([&](engine::LogLevel, std::string_view t) { shown.emplace_back(t); });
    log.SetFilter(engine::LogLevel::Error);
    log.Info("hello {}", 1);
    log.Warning("Register Same Target!");
    log.Error("can't find {} data by key = {}", "X", 99);
    EXPECT_EQ(shown, (std::vector<std::string>{"can't find X data by key = 99"}));
    EXPECT_EQ(log.Lines().size(), 3u);
    EXPECT_TRUE(log.Contains("Register Same Target!", engine::LogLevel::Warning));
    // The "hello" line exists but was logged as Info; Contains has to match the level as well as
    // the text.
    EXPECT_FALSE(log.Contains("hello", engine::LogLevel::Warning));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

// Text quoted from a file cannot drive the terminal: control characters reach the captured line
// and the sink as escapes, and printable text (UTF-8 included) is left as it was.
TEST(LogTest, ControlCharactersAreEscaped) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"unknown member '\x1b[2JRoll'", "unknown member '\\x1b[2JRoll'"},
        {"a\nforged line", "a\\x0aforged line"},
        {std::string("nul\0here", 8), "nul\\x00here"},
        {"tab\tand del\x7f", "tab\\x09and del\\x7f"},
        {"C1 CSI \xc2\x9b" "2J", "C1 CSI \\u009b2J"},
        {"关卡 1-2 é \\x1b", "关卡 1-2 é \\x1b"},
    };
    for (const Case& c : cases) {
        engine::Log log;
        std::vector<std::string> shown;
        log.SetSink([&](engine::LogLevel, std::string_view t) { shown.emplace_back(t); });
        log.Error(c.in);
        EXPECT_EQ(log.Lines().back().text, c.out);
        EXPECT_EQ(shown, (std::vector<std::string>{c.out}));
        EXPECT_EQ(engine::EscapeControls(c.in), c.out);
    }
}
