#pragma once
// BannerAdType: the banner placements. A placement travels to the host as its member name.

#include <cstdint>
#include <string_view>

enum class BannerAdType : std::int32_t {
    main = 0,
};

// The member name; "" for a number that is no member.
constexpr std::string_view ToString(BannerAdType type) {
    switch (type) {
        case BannerAdType::main: return "main";
    }
    return "";
}
