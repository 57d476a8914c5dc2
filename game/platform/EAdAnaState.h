#pragma once
// EAdAnaState: the moments of a rewarded-video offer that analytics count. The member name is
// written into event names ("ad_incentivied_skip_showbtn").

#include <cstdint>
#include <string_view>

enum class EAdAnaState : std::int32_t {
    showbtn = 0,   // a rewarded-video button was shown
    clickbtn = 1,  // it was pressed
    succeed = 2,   // the video was watched to the end
};

// The member name; "" for a number that is no member.
constexpr std::string_view ToString(EAdAnaState state) {
    switch (state) {
        case EAdAnaState::showbtn: return "showbtn";
        case EAdAnaState::clickbtn: return "clickbtn";
        case EAdAnaState::succeed: return "succeed";
    }
    return "";
}
