// The language through the real start-up: the system locale on the first start, the stored
// choice after it, --lang over both, and the settings' switch; a bad --lang is exit 2.

#include "tests/support/ScenarioTest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using testing_support::ReadJsonLines;
using testing_support::RunSlingfall;

// Runs the game binary for 20 headless frames at a time and compares the language in the trace's
// last frame with the one in the dumped store. RunWith uses the same data directory on each call
// within a test, so a run starts from the store the previous run left. The locale test depends on
// that order and clears the directory before its last check. Wrong options are judged by exit code
// and stderr instead.
class LanguageScenarioTest : public testing_support::ScenarioTest {
protected:
    // The run's language as the trace's last frame has it, and as stored.
    std::pair<std::string, std::string> RunWith(const std::string& env, const std::string& args) {
        auto r = RunSlingfall("--headless --frames 20 --data-dir " + Path("data") + " --trace " + Path("trace.jsonl") +
                                  " --prefs-dump " + args,
                              dir.Path().string(), env);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const auto trace = ReadJsonLines(Path("trace.jsonl"));
        // An empty trace gives two empty strings, so the callers' comparisons fail normally;
        // back() on an empty vector would be undefined behaviour.
        if (trace.empty()) return {};
        // The whole of stdout is parsed as one JSON document, so anything else the game printed
        // there would make this throw.
        return {trace.back()["lang"].get<std::string>(), nlohmann::json::parse(r.out)["key_language"]["value"].get<std::string>()};
    }
};

TEST_F(LanguageScenarioTest, TheLocaleChoosesOnTheFirstStartThenTheStoredChoiceAndLangRule) {
    struct Step {
        const char* what;
        std::string env;
        std::string args;
        std::string lang;
    };
    // The order of the rows matters. The Chinese locale in row two proves something because row
    // one stored "en", and row four shows that "zh" from --lang was stored, since its English
    // locale alone gives "en" in row one.
    const Step steps[] = {
        {"first start, English locale", "LANG=en_US.UTF-8 ", "", "en"},
        {"the stored choice outlasts a Chinese locale", "LANG=zh_CN.UTF-8 ", "", "en"},
        {"--lang over the stored choice, and stored", "", "--lang zh", "zh"},
        {"the stored Chinese", "LANG=en_US.UTF-8 ", "", "zh"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const auto [lang, stored] = RunWith(s.env, s.args);
        EXPECT_EQ(lang, s.lang);
        EXPECT_EQ(stored, s.lang);
    }
    // Row four leaves "zh" in the store, which would give the expected answer by itself; with the
    // directory gone, the locale has to decide.
    std::filesystem::remove_all(Path("data"));
    EXPECT_EQ(RunWith("LC_ALL=C ", "").first, "zh") << "a locale that says nothing: Chinese";
}

TEST_F(LanguageScenarioTest, TheSettingsSwitchTurnsTheGameEnglish) {
    Write("script.jsonl",
          "{\"frame\": 3, \"click\": \"SettingUI/Tog_Setting\"}\n"
          "{\"frame\": 5, \"click\": \"SettingUI/Btn_Lang\"}\n");
    const auto [lang, stored] = RunWith("", "--script " + Path("script.jsonl"));
    EXPECT_EQ(lang, "en");
    EXPECT_EQ(stored, "en");
    EXPECT_EQ(ReadJsonLines(Path("trace.jsonl")).back()["settings"]["lang"], "English");
}

TEST_F(LanguageScenarioTest, AnUnknownLangIsExit2WithTheAcceptedValues) {
    auto r = RunGame("--frames 1 --lang fr");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--lang: expected zh or en, got 'fr'"), std::string::npos) << r.err;
    // The test does not write none.jsonl, so the expected exit code 2 also means the option clash
    // is reported ahead of the absent recording.
    auto replay = RunSlingfall("--headless --replay " + Path("none.jsonl") + " --lang en", dir.Path().string());
    EXPECT_EQ(replay.exitCode, 2) << "a replay's store has its language";
    EXPECT_NE(replay.err.find("--lang cannot go with --replay"), std::string::npos) << replay.err;
}

}  // namespace
