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
