#pragma once
// CommonString: the fixed UI strings, by id. The game shows the Chinese texts.

#include <cstdint>
#include <map>
#include <string_view>

class CommonString {
public:
    // The Chinese text of `id`; empty (and an error line) for an unknown id.
    static std::string_view GetStringByID(std::uint32_t id);

    static const std::map<std::uint32_t, std::string_view>& Chinese();
    static const std::map<std::uint32_t, std::string_view>& English();
};
