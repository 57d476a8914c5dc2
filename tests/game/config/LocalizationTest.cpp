// The game in Chinese or English: every text of every layout and table has its English, a
// switch rewrites every screen at once and back, a missing English is Chinese with one warning,
// and the choice follows the store, then the locale.

#include "engine/ui/Text.h"
#include "game/config/CommonString.h"
#include "game/config/ConfigManger.h"
#include "game/config/Localization.h"
#include "game/ui/UIManager.h"
#include "tests/support/GameScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <regex>

namespace {

namespace fs = std::filesystem;

// Looks for UTF-8 lead bytes, not code points: 0xE3 to 0xE9 open the three-byte sequences of
// U+3000 to U+9FFF, which hold the common Chinese characters and marks such as "。". For example 钻
// is E9 92 BB and matches on its first byte. Continuation bytes lie in 0x80 to 0xBF, so the middle
// of another character cannot match. Full-width forms such as "！" (EF BC 81) do not count by
// themselves.
bool HasCjk(const std::string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0xE3 && c <= 0xE9) return true;
    }
    return false;
}

// Every string value with Chinese in it, anywhere in the JSON.
void CollectChinese(const nlohmann::json& j, std::vector<std::string>& out) {
    // Object keys are not examined, only values, since iterating a JSON object yields its values.
    // Repeated texts are kept, so the size of out counts occurrences, not distinct texts.
    if (j.is_string()) {
        if (HasCjk(j.get<std::string>())) out.push_back(j.get<std::string>());
    } else if (j.is_structured()) {
        for (const auto& v : j) CollectChinese(v, out);
    }
}

class LocalizationTest : public testing_support::GameSceneTest {
protected:
    // Snapshot of the canvas keyed by object path. The true argument takes in inactive objects
    // too, so closed screens are part of it, and two snapshots can be compared as whole maps.
    std::map<std::string, std::string> Texts() {
        std::map<std::string, std::string> out;
        for (engine::Text* t : Scene().Find("Main/Canvas")->GetComponentsInChildren<engine::Text>(true))
            out[t->GetObject().Path()] = t->GetText();
        return out;
    }
    int Warnings(const std::string& part) {
        int n = 0;
        // The comparison gives a bool that adds 0 or 1 per log line, so a text logged twice counts
        // twice.
        for (const auto& l : engine->GetLog().Lines()) n += l.level == engine::LogLevel::Warning && l.text.find(part) != std::string::npos;
        return n;
    }
};

// The layouts and the two skin tables are gathered into one list and looked up by their Chinese
// text, while CommonString is checked by id, because its two languages are tables with the same
// keys.
TEST_F(LocalizationTest, EveryLayoutAndTableTextHasItsEnglish) {
    Boot();
    Localization& l = Localization::Instance();
    std::vector<std::string> chinese;
    for (const auto& f : fs::directory_iterator(fs::path(SLINGFALL_SOURCE_DIR) / "assets/UI"))
        if (f.path().extension() == ".json") CollectChinese(nlohmann::json::parse(std::ifstream(f.path())), chinese);
    for (const auto* s : ConfigManger::Instance().BallSkin().GetDataList()) chinese.push_back(s->Name);
    for (const auto* s : ConfigManger::Instance().TailSkin().GetDataList()) chinese.push_back(s->Name);
    // Guards against an empty pass: if the directory or the tables gave nothing, the loop below
    // would have nothing to fail on.
    ASSERT_GT(chinese.size(), 90u);
    for (const std::string& zh : chinese) EXPECT_TRUE(l.HasEnglish(zh)) << zh;
    for (const auto& [id, zh] : CommonString::Chinese()) EXPECT_TRUE(CommonString::English().contains(id)) << id;
}

// The switch rewrites every screen, open or not, in one go, and switching back gives every
// layout its own Chinese again.
TEST_F(LocalizationTest, TheSwitchRewritesEveryScreenAndBack) {
    Boot();
    // Taken before the first switch, as this is what the way back is compared with at the end.
    const auto chinese = Texts();
    ASSERT_EQ(Localization::Instance().Language(), ELanguage::Chinese);
    // Btn_Lang sits below Tog_Setting in the OptionRoot, so the toggle is clicked before the
    // button.
    ASSERT_TRUE(Click("SettingUI", "Tog_Setting"));
    ASSERT_TRUE(Click("SettingUI", "Btn_Lang"));
    EXPECT_EQ(Localization::Instance().Language(), ELanguage::English);
    EXPECT_EQ(engine->GetStore().GetString(Localization::key_language), "en");
    const auto english = Texts();
    for (const auto& [path, text] : english) EXPECT_FALSE(HasCjk(text)) << path << ": " << text;
    EXPECT_EQ(english.at("Main/Canvas/MenuUI/StartBtn/Label"), "Tap to start");
    EXPECT_EQ(english.at("Main/Canvas/SettingUI/Tog_Setting/OptionRoot/LangRow/Btn_Lang/Txt_Lang"), "English");
    EXPECT_EQ(CommonString::GetStringByID(2), "Lack of diamond");
    EXPECT_EQ(Warnings("No English"), 0);
    ASSERT_TRUE(Click("SettingUI", "Btn_Lang"));
    // Whole-map equality also catches an object that appeared or vanished during the two switches,
    // not just a wrong text.
    EXPECT_EQ(Texts(), chinese);
    EXPECT_EQ(CommonString::GetStringByID(2), "钻石不足");
}

TEST_F(LocalizationTest, AMissingEnglishIsChineseWithOneWarningNamingIt) {
    auto strings = nlohmann::json::parse(std::ifstream(fs::path(SLINGFALL_SOURCE_DIR) / "assets/Config/Strings.json"));
    auto& list = strings["strings"];
    // Drops a single entry and leaves the rest of the shipped file, so the test can show that the
    // fallback works per text: the start label stays Chinese while the hint next to it is English.
    list.erase(std::remove_if(list.begin(), list.end(), [](const nlohmann::json& e) { return e["zh"] == "点击屏幕开始"; }),
               list.end());
    Overlay("Config/Strings.json", strings.dump());
    storedInts.clear();
    Boot(false);
    // The choice goes into the store after Boot(false) but before the first frames, so it is there
    // when the language is read.
    engine->GetStore().SetString(Localization::key_language, "en");
    RunFrames(2);
    const auto texts = Texts();
    EXPECT_EQ(texts.at("Main/Canvas/MenuUI/StartBtn/Label"), "点击屏幕开始");
    EXPECT_EQ(texts.at("Main/Canvas/MenuUI/Txt_TapHint"), "Drag anywhere to aim");
    // Applies the texts a second time. The count below must still be 1, so the warning is given
    // once per text and not once per pass.
    Localization::Instance().ApplyToScene();
    EXPECT_EQ(Warnings("No English for the text \"点击屏幕开始\""), 1);
}

TEST_F(LocalizationTest, ABrokenStringsFileIsOneErrorWithItsPlaceAndChinese) {
    // The same Chinese with two different English texts is a conflict. The reported place counts
    // from zero, so the second entry is /strings/1.
    Overlay("Config/Strings.json", R"({"strings": [{"zh": "确定", "en": "OK"}, {"zh": "确定", "en": "Fine"}]})");
    Boot(false);
    engine->GetStore().SetString(Localization::key_language, "en");
    RunFrames(2);
    EXPECT_NE(Lines(engine::LogLevel::Error).find("Config/Strings.json: /strings/1: \"确定\" has two English texts"),
              std::string::npos)
        << Lines();
    EXPECT_EQ(Texts().at("Main/Canvas/MenuUI/StartBtn/Label"), "点击屏幕开始");
}

TEST_F(LocalizationTest, AStoredValueThatIsNoLanguageIsOneWarningAndTheLocaleDecides) {
    Boot(false);
    engine->GetStore().SetString(Localization::key_language, "fr");
    RunFrames(1);
    EXPECT_EQ(Localization::Instance().Language(), ELanguage::Chinese);
    EXPECT_EQ(Warnings("Stored \"key_language\" = \"fr\" is neither zh nor en"), 1);
    // The refused value is replaced in the store by the language that was settled on, so "fr" does
    // not stay there.
    EXPECT_EQ(engine->GetStore().GetString(Localization::key_language), "zh");
}

TEST(LocalizationLocaleTest, WhichLanguageALocaleSpeaksFor) {
    struct Case {
        const char* locale;
        std::optional<ELanguage> language;
    };
    // A zh prefix means Chinese whatever the region, and other real languages fall to English, as
    // de_DE shows. C, POSIX and the empty string name no language and give nullopt, which leaves
    // the decision to the caller.
    for (const Case& c : {Case{"en_US.UTF-8", ELanguage::English}, Case{"de_DE", ELanguage::English},
                          Case{"zh_CN.UTF-8", ELanguage::Chinese}, Case{"zh_TW", ELanguage::Chinese},
                          Case{"C.UTF-8", std::nullopt}, Case{"POSIX", std::nullopt}, Case{"", std::nullopt}})
        EXPECT_EQ(Localization::FromLocale(c.locale), c.language) << c.locale;
}

}  // namespace
