/*
 * Holds the fixed texts in two tables built on first use and picks one by language. The Chinese
 * table decides whether an id exists, so an id found only in English would count as unknown. The
 * returned views point at string literals and stay valid.
 */
#include "game/config/CommonString.h"

#include "engine/Engine.h"
#include "game/config/Localization.h"

const std::map<std::uint32_t, std::string_view>& CommonString::Chinese() {
    static const std::map<std::uint32_t, std::string_view> kTexts = {
        {1, "广告尚在准备中"}, {2, "钻石不足"}, {3, "球"}, {4, "拖尾"}, {5, "双倍"}, {6, "三倍"}, {7, "四倍"},
    };
    return kTexts;
}

const std::map<std::uint32_t, std::string_view>& CommonString::English() {
    static const std::map<std::uint32_t, std::string_view> kTexts = {
        {1, "The Ads are loading"}, {2, "Lack of diamond"}, {3, "BALL"}, {4, "TAIL"},
        {5, "DOUBLE"},              {6, "TRIPLE"},          {7, "FOURFOLD"},
    };
    return kTexts;
}

std::string_view CommonString::GetStringByID(std::uint32_t id) {
    const auto& texts = Chinese();
    auto it = texts.find(id);
    engine::Engine* e = engine::Engine::Current();
    if (it == texts.end()) {
        if (e) e->GetLog().Error("can't find common string by id = {}", id);
        return {};
    }
    // Without a current engine the language is not asked for, and the Chinese text is returned.
    if (!e || Localization::Instance().Language() != ELanguage::English) return it->second;
    if (auto en = English().find(id); en != English().end()) return en->second;
    e->GetLog().Warning("common string {} has no English; shown in Chinese", id);
    return it->second;
}
