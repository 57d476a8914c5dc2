#pragma once
// SkinDataBase: the fields ball and tail skins share. Key = ID.

#include "game/config/ConfigDataBase.h"
#include "game/config/EGetSkinWay.h"

#include <cstdint>
#include <string>

class SkinDataBase : public ConfigDataBase {
public:
    std::uint32_t ID = 0;
    std::string Icon;        // icon resource name
    std::string SourceName;  // skin model resource name
    std::string Name;        // display name
    std::int32_t mType = 0;  // 2: from chests; anything else: bought with diamonds
    std::int32_t Priority = 0;
    EGetSkinWay GetSkinWay{};  // stored, and recomputed from mType after loading
    std::uint8_t InSurprise = 0;   // 1: the surprise-skin window may offer it
    std::uint8_t InLuckey = 0;     // 1: the lucky box may offer it
    std::uint8_t InSkinShop = 0;   // 1: the skin-shop window may offer it
    std::uint8_t InChallenge = 0;  // 1: it may be a challenge reward

    // Not stored: derived from the four bytes above (only 1 counts as yes).
    bool IsSurprise = false;
    bool IsLuckey = false;
    bool IsSkinShop = false;
    bool IsChallenge = false;

    std::uint32_t Key() const override { return ID; }
    engine::Status DeserializeMember() override;

    // The weight of the skin in a weighted random pick: its Priority. Assigning it does nothing.
    int Weight() const { return Priority; }
    void SetWeight(int) {}
};
