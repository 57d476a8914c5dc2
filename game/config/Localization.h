#pragma once
// Localization: the language of every text the player reads, Chinese (the default) or English.
//
// How a text gets its English:
//   - Screen texts: every `Text` of every layout is written in Chinese; its English is the
//     entry with that Chinese text in "Config/Strings" (assets/Config/Strings.json, a list of
//     {"zh": ..., "en": ...}). Nothing else is needed: start-up and every switch of language
//     rewrite each Text of the scene whose text is a known Chinese or English entry, and a layout
//     loaded later is rewritten as it loads. Add a pair there for each new Chinese text.
//   - Texts a screen sets from code: pass the Chinese through `Tr()` (the HUD's completion
//     words, a skin's name from the tables) or use CommonString (which answers in the chosen
//     language from its own two columns).
//   - A text that must change when the language does although it is not an entry (a label
//     built by code) listens to `OnLanguageChange`.
// A Chinese text without English shows in Chinese, with one warning naming it.
//
// The choice: the stored "key_language" ("zh" or "en", written by the settings switch and by
// --lang), else the system locale on the first start (a Chinese locale, or none, is Chinese;
// any other language English), which is then stored. A stored value that is neither is one
// warning and the locale decides. Trace field "lang".

#include "engine/core/Event.h"
#include "engine/core/Result.h"
#include "game/core/Singleton.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace engine {
class SceneObject;
}

enum class ELanguage { Chinese, English };

class Localization : public Singleton<Localization> {
public:
    static constexpr std::string_view key_language = "key_language";
    static constexpr std::string_view kStringsPath = "Config/Strings";

    // Reads the strings (a broken file is an error line with the place; every text then stays
    // Chinese) and chooses the language. Start-up calls it with the tables.
    void Initialize();

    ELanguage Language() const { return _language; }
    static std::string_view Code(ELanguage language) { return language == ELanguage::English ? "en" : "zh"; }
    // The language a locale name speaks for: nothing for none ("", "C", "POSIX").
    static std::optional<ELanguage> FromLocale(std::string_view locale);

    // Stores the choice, rewrites every text of the scene and tells the listeners.
    void SetLanguage(ELanguage language);
    engine::Event<ELanguage> OnLanguageChange;

    // The Chinese text in the chosen language (itself in Chinese, or without an English entry).
    std::string Tr(std::string_view chinese);
    // Rewrites every Text below `root` (inactive ones too) into the chosen language.
    void ApplyTo(engine::SceneObject& root);
    // Every root of the scene.
    void ApplyToScene();

    bool HasEnglish(std::string_view chinese) const { return _english.contains(chinese); }
    std::size_t Count() const { return _english.size(); }

    // Parses the strings file's text; the error names `source`, the entry and the reason.
    static engine::Result<std::map<std::string, std::string, std::less<>>> ParseStrings(std::string_view text,
                                                                                       std::string_view source);

private:
    // Warns once per text that has no English.
    void Missing(std::string_view chinese);

    bool _initialized = false;
    ELanguage _language = ELanguage::Chinese;
    std::map<std::string, std::string, std::less<>> _english;  // Chinese -> English
    std::map<std::string, std::string, std::less<>> _chinese;  // English -> Chinese
    std::set<std::string, std::less<>> _warned;
};
