// nrbf/ is a library of its own: its files include one another, the standard library, fmt and
// the engine's result type, and nothing of the game or the rest of the engine.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

TEST(NrbfIncludesTest, OnlyItselfAndTheEngineResultType) {
    namespace fs = std::filesystem;
    const std::regex quoted(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::size_t files = 0;
    for (const auto& e : fs::directory_iterator(fs::path(SLINGFALL_SOURCE_DIR) / "nrbf")) {
        const auto ext = e.path().extension();
        if (ext != ".h" && ext != ".cpp") continue;
        ++files;
        std::ifstream in(e.path());
        int lineNo = 0;
        for (std::string line; std::getline(in, line);) {
            ++lineNo;
            std::smatch m;
            if (!std::regex_search(line, m, quoted)) continue;
            const std::string inc = m[1];
            EXPECT_TRUE(inc.starts_with("nrbf/") || inc == "engine/core/Result.h")
                << e.path().filename().string() << ":" << lineNo << ": includes \"" << inc << "\"";
        }
    }
    EXPECT_GE(files, 6u);
}

}  // namespace
