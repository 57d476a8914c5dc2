#pragma once
// PlayerData: the diamond wallet. Holds the count, keeps it under "PLAYER_DIAMOND_KEY" and
// raises OnDiamondChange with the signed amount after every change.
//
// Amounts of 0 or less are ignored; a spend larger than the balance is refused silently (the
// hint comes from IsDiamondEnough). The count saturates at the largest 32-bit number instead
// of wrapping round to a negative balance.

#include "engine/core/Event.h"
#include "game/core/Singleton.h"

#include <cstdint>
#include <string_view>

class PlayerData : public Singleton<PlayerData> {
public:
    static constexpr std::string_view kDiamondKey = "PLAYER_DIAMOND_KEY";
    // The common string shown when a purchase is short of diamonds ("钻石不足").
    static constexpr std::uint32_t kLackOfDiamondStringId = 2;

    engine::Event<int> OnDiamondChange;

    // Reads the stored count (0 when absent). Raises no event.
    void Initialize();
    void Uninitialize() {}

    int Diamond() const { return _diamond; }
    // Sets the field only: no event, nothing stored.
    void SetDiamond(int diamond) { _diamond = diamond; }

    // Diamond >= num; when not and `needTip`, shows the lack-of-diamond hint.
    bool IsDiamondEnough(int num, bool needTip);
    void AddDiamond(int num);
    void ReduceDiamond(int num);

private:
    void Save();
    int _diamond = 0;
};
