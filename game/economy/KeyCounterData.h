#pragma once
// KeyCounterData: one stored counter behind keys or level boxes. CurLvCount counts the levels
// since the last placement, KeyCount the items collected and not yet spent; each lives under
// its own storage key.

#include "engine/core/Event.h"
#include "game/economy/IKeyCounter.h"

#include <string>
#include <string_view>

class KeyCounterData : public IKeyCounter {
public:
    static constexpr int DefaultKeyPerLvCount = 4;
    // More held items than a player can collect is a damaged save.
    static constexpr int kMaxHeld = 999;

    KeyCounterData() = default;
    KeyCounterData(int keyPerLvCount, std::string_view passLvCountKey, std::string_view keyCountKey);

    std::string key_PassLvCount;
    std::string key_KeyCount;
    int KeyPerLvCount = DefaultKeyPerLvCount;
    int CurLvCount = 0;
    engine::Event<int> OnKeyCountChangeEvent;

    // Both values from their keys (0 when absent; a negative stored value reads as 0).
    void Init();
    void LoadPassLvCount();
    void LoadKeyCount();
    void SavePassLvCount();
    void SaveKeyCount();

    // Sets, stores and raises the change event with the new count.
    void SetKeyCount(int n);
    void AddKey();
    void CleanKey();

    // True when CurLvCount has reached KeyPerLvCount (nothing changes); otherwise counts this
    // level, stores it and answers false.
    bool TimeToSpawnKey();
    void ResetCurLvCount();

    // IKeyCounter
    int KeyCount() const override { return _keyCount; }
    engine::Event<int>& OnKeyCountChange() override { return OnKeyCountChangeEvent; }

private:
    int _keyCount = 0;
};
