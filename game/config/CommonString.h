#pragma once
// CommonString: the fixed UI strings, by id, in Chinese and in English. The text comes in the
// player's language (Localization); an id without English comes in Chinese, with a warning.

#include <cstdint>
#include <map>
#include <string_view>

class CommonString {
public:
    // The text of `id` in the chosen language; empty (and an error line) for an unknown id.
    static std::string_view GetStringByID(std::uint32_t id);

    static const std::map<std::uint32_t, std::string_view>& Chinese();
    static const std::map<std::uint32_t, std::string_view>& English();
};
