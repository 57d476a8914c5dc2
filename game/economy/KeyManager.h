#pragma once
// KeyManager: decides in which levels a key or a level box is placed and counts what the player
// has collected. Keys are placed every few counted levels (and always in the first fixed key
// levels), level boxes every few levels while some reward window can take a box. Start-up
// calls Initialize() once.

#include "engine/scene/ObjectRef.h"
#include "game/core/Singleton.h"
#include "game/economy/KeyCounterData.h"

#include <string_view>
#include <vector>

class IRewardWindowData;
class LevelManager;

class KeyManager : public Singleton<KeyManager> {
public:
    static constexpr std::string_view kKeyCountKey = "key_KeyManagerKeyCount";
    static constexpr std::string_view kPassLvCountKey = "key_KeyManagerPassLvCount";
    static constexpr std::string_view kBoxCountKey = "key_KMgrKeyCount_Box";
    static constexpr std::string_view kBoxPassLvCountKey = "key_KMgrPassLvCount_Box";
    // Keys needed to open the chest screen.
    static constexpr int OpenBoxKeyCount = 3;
    static constexpr std::string_view kBoxUI = "BoxUI";

    KeyCounterData KeyCounter{KeyCounterData::DefaultKeyPerLvCount, kPassLvCountKey, kKeyCountKey};
    KeyCounterData BoxCounter{KeyCounterData::DefaultKeyPerLvCount, kBoxPassLvCountKey, kBoxCountKey};

    ~KeyManager();

    // Host frequencies and start levels, both counters from the store, the box reward list;
    // publishes KeyCounter for the key bag.
    void Initialize();

    // The reward windows a collected level box may open (the challenge, then the surprise
    // skin). Until they are handed over there are none, so no level box is placed.
    void SetBoxRewardCandidates(std::vector<IRewardWindowData*> candidates);
    // Rebuilds the list of windows that have something to offer now.
    void InitBoxRewardList();
    bool HasBoxReward() const { return _hasBoxReward; }
    const std::vector<IRewardWindowData*>& BoxRewardList() const { return _boxRewardList; }

    // Asked once per level by the level content, box first.
    bool TimeToSpawn_Key();
    bool TimeToSpawn_Box();
    void ResetCurLvCount_Key();
    void ResetCurLvCount_Box();
    void Add_Key();
    void Add_Box();
    void Clean_Key();
    // Takes `count` keys out of the bag (the chest screen's set); keys beyond them stay held.
    void Spend_Key(int count);
    void Clean_Box();

    // After a won level: a held level box opens its reward window (ShowRewardUI), else three
    // keys open the chest screen. True when either did.
    bool ShowKeyBoxUI();
    // The level-box part: one window (picked at random among those with something to offer)
    // for all level boxes held, which are used up by it.
    bool ShowRewardUI();

    int StartKeyLv() const { return _startKeyLv; }
    int StartBoxLv() const { return _startBoxLv; }

private:
    // The running level number (FirID * 5 + SecID) of the level now played; 0 without one.
    int CurrentLevelCount() const;
    bool IsFixedKeyLevel() const;

    engine::ObjectRef<LevelManager> _lvManager;
    int _startBoxLv = 1;
    int _startKeyLv = 1;
    bool _hasBoxReward = true;
    std::vector<IRewardWindowData*> _candidates;
    std::vector<IRewardWindowData*> _boxRewardList;
};
