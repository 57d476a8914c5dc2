/*
 * Holds two fixed text tables under the same ids and looks ids up in the Chinese one; the English
 * one is reached only through its own accessor.
 */
#include "game/config/CommonString.h"

#include "engine/Engine.h"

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
    // The returned view points at a string literal, so callers may keep it for the whole run.
    if (auto it = texts.find(id); it != texts.end()) return it->second;
    // Without a current engine there is no log, and an unknown id just yields the empty view.
    if (auto* e = engine::Engine::Current()) e->GetLog().Error("can't find common string by id = {}", id);
    return {};
}
