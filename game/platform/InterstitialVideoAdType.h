#pragma once
// InterstitialVideoAdType: the interstitial video shown after a won or a lost level. It travels
// to the host and into event names as its member name ("success", "failed").

#include <cstdint>
#include <string_view>

enum class InterstitialVideoAdType : std::int32_t {
    success = 0,
    failed = 1,
};

// The member name; "" for a number that is no member.
constexpr std::string_view ToString(InterstitialVideoAdType type) {
    switch (type) {
        case InterstitialVideoAdType::success: return "success";
        case InterstitialVideoAdType::failed: return "failed";
    }
    return "";
}
