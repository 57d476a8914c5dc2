/*
 * Translates whole texts by exact match through two maps built from one JSON list: `_english` is
 * keyed by Chinese, `_chinese` is its reverse. Initialize fills both and then picks the language;
 * until it has run, ApplyTo and ApplyToScene do nothing. A switch through SetLanguage passes from
 * the field to the store, the scene and last the listeners. In English mode, a Chinese-looking
 * text that finds no entry ends in Missing.
 */
#include "game/config/Localization.h"

#include "engine/Engine.h"
#include "engine/ui/Text.h"
#include "game/platform/TraceFields.h"

#include <algorithm>
#include <cctype>

namespace {

// Any CJK ideograph or full-width punctuation: a text a player would read as Chinese.
bool LooksChinese(std::string_view text) {
    // Stepping byte by byte is enough: UTF-8 continuation bytes lie in 0x80..0xBF, so they cannot
    // pass for the lead bytes tested here.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Lead bytes of U+3000..U+9FFF and U+FF00..U+FFEF in UTF-8.
        if (c == 0xE3 || (c >= 0xE4 && c <= 0xE9)) return true;
        // 0xEF leads other blocks too, so the second byte decides: a full-width comma (EF BC 8C)
        // matches, a byte order mark (EF BB BF) does not.
        if (c == 0xEF && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xFC) == 0xBC) return true;
    }
    return false;
}

}  // namespace

engine::Result<std::map<std::string, std::string, std::less<>>> Localization::ParseStrings(std::string_view text,
                                                                                         std::string_view source) {
    using R = engine::Result<std::map<std::string, std::string, std::less<>>>;
    // The false turns exceptions off; bad input comes back as a discarded value instead.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return R::Fail(std::string(source) + ": not valid JSON");
    if (!j.is_object() || !j.contains("strings") || !j["strings"].is_array())
        return R::Fail(std::string(source) + ": expected {\"strings\": [{\"zh\": ..., \"en\": ...}, ...]}");
    std::map<std::string, std::string, std::less<>> out;
    const auto& list = j["strings"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string where = std::string(source) + ": /strings/" + std::to_string(i);
        const auto& e = list[i];
        if (!e.is_object() || !e.contains("zh") || !e.contains("en") || !e["zh"].is_string() || !e["en"].is_string())
            return R::Fail(where + ": expected {\"zh\": text, \"en\": text}");
        const std::string zh = e["zh"], en = e["en"];
        if (zh.empty() || en.empty()) return R::Fail(where + ": an empty text");
        // An identical repeated pair is accepted. Two different English texts for one Chinese text
        // reject the whole list, because a lookup could return only one.
        if (auto it = out.find(zh); it != out.end() && it->second != en)
            return R::Fail(where + ": \"" + zh + "\" has two English texts (\"" + it->second + "\", \"" + en + "\")");
        out[zh] = en;
    }
    return out;
}

std::optional<ELanguage> Localization::FromLocale(std::string_view locale) {
    std::string lower;
    for (char c : locale) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The dot matters: "C.UTF-8" counts as no locale, while "ca_ES" falls through to English.
    if (lower.empty() || lower == "c" || lower == "posix" || lower.rfind("c.", 0) == 0) return std::nullopt;
    if (lower.rfind("zh", 0) == 0) return ELanguage::Chinese;
    return ELanguage::English;
}

void Localization::Initialize() {
    engine::Engine& e = *engine::Engine::Current();
    _initialized = true;
    if (auto text = e.GetResources().LoadText(std::string(kStringsPath) + ".json")) {
        auto parsed = ParseStrings(*text, std::string(kStringsPath) + ".json");
        if (parsed) {
            _english = std::move(parsed.Value());
            _chinese.clear();
            // When two Chinese texts share one English text, emplace keeps the first in
            // `_english`'s sorted order, so switching back to Chinese shows that one for both.
            for (const auto& [zh, en] : _english) _chinese.emplace(en, zh);
        } else {
            e.GetLog().Error("{}; every text stays in Chinese", parsed.Error());
        }
    } else {
        e.GetLog().Error("{}.json: missing; every text stays in Chinese", kStringsPath);
    }
    engine::KeyValueStore& store = e.GetStore();
    std::optional<ELanguage> chosen;
    if (store.HasKey(key_language)) {
        // (A number stored there reads as no text: the warning below, then the locale.)
        const std::string stored = store.GetString(key_language, "");
        if (stored == "zh") chosen = ELanguage::Chinese;
        else if (stored == "en") chosen = ELanguage::English;
        else e.GetLog().Warning("Stored \"{}\" = \"{}\" is neither zh nor en; the system's locale decides", key_language, stored);
    }
    // Storing the fallback also replaces an unreadable stored value, so the next start takes the
    // branch above without a warning.
    if (!chosen) {
        chosen = FromLocale(e.Options().systemLocale).value_or(ELanguage::Chinese);
        store.SetString(key_language, Code(*chosen));
    }
    _language = *chosen;
    // The lambda reads `_language` when called, so the field follows later switches.
    TraceFields::Instance().Register("lang", [this]() -> nlohmann::json { return Code(_language); });
}

void Localization::SetLanguage(ELanguage language) {
    // Set before the rest, because ApplyToScene picks its map by this field. Listeners run last
    // and find the scene already rewritten.
    _language = language;
    if (engine::Engine* e = engine::Engine::Current()) e->GetStore().SetString(key_language, Code(language));
    ApplyToScene();
    OnLanguageChange.Invoke(language);
}

void Localization::Missing(std::string_view chinese) {
    if (_warned.contains(chinese)) return;
    _warned.emplace(chinese);
    if (engine::Engine* e = engine::Engine::Current())
        e->GetLog().Warning("No English for the text \"{}\"; shown in Chinese", chinese);
}

std::string Localization::Tr(std::string_view chinese) {
    if (_language == ELanguage::Chinese) return std::string(chinese);
    if (auto it = _english.find(chinese); it != _english.end()) return it->second;
    if (LooksChinese(chinese)) Missing(chinese);
    return std::string(chinese);
}

void Localization::ApplyTo(engine::SceneObject& root) {
    if (!_initialized) return;
    for (engine::Text* t : root.GetComponentsInChildren<engine::Text>(true)) {
        const std::string& cur = t->GetText();
        // The current text is itself the key, so the direction picks the map. In Chinese mode a
        // text without an entry is left as it is, with no warning.
        if (_language == ELanguage::English) {
            if (auto it = _english.find(cur); it != _english.end()) t->SetText(it->second);
            else if (LooksChinese(cur)) Missing(cur);
        } else if (auto it = _chinese.find(cur); it != _chinese.end()) {
            t->SetText(it->second);
        }
    }
}

void Localization::ApplyToScene() {
    engine::Engine* e = engine::Engine::Current();
    if (!e || !_initialized) return;
    for (const auto& root : e->GetScene().Roots()) ApplyTo(*root);
}
