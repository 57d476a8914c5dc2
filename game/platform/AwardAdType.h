#pragma once
// AwardAdType: the rewarded-video placements. A placement travels to the host and into event
// names as its member name, exactly as spelled here ("challengeRevive").

#include <cstdint>
#include <string_view>

enum class AwardAdType : std::int32_t {
    revive = 0,
    skip = 1,
    skill = 2,
    resetting = 3,
    gift = 4,
    free = 5,
    superAim = 6,
    freeKey = 7,
    skinFree = 8,
    luckyGift = 9,
    skinShop = 10,
    challenge = 11,
    challengeRevive = 12,
};

// The member name; "" for a number that is no member (a value read from outside).
constexpr std::string_view ToString(AwardAdType type) {
    switch (type) {
        case AwardAdType::revive: return "revive";
        case AwardAdType::skip: return "skip";
        case AwardAdType::skill: return "skill";
        case AwardAdType::resetting: return "resetting";
        case AwardAdType::gift: return "gift";
        case AwardAdType::free: return "free";
        case AwardAdType::superAim: return "superAim";
        case AwardAdType::freeKey: return "freeKey";
        case AwardAdType::skinFree: return "skinFree";
        case AwardAdType::luckyGift: return "luckyGift";
        case AwardAdType::skinShop: return "skinShop";
        case AwardAdType::challenge: return "challenge";
        case AwardAdType::challengeRevive: return "challengeRevive";
    }
    return "";
}
