#pragma once
// SkinManager: the ball skins and tail skins the player owns and wears. Per type it keeps the
// unlocked skins (in the order they were won) and the worn one in the store, unlocks skins for
// every reward path, prices the shop's random unlock, keeps the still-locked chest skins, and
// dresses the player ball: the worn ball skin's object under "/Player/SKin" and the worn tail
// under "/Player/NormalTail". Start-up calls Initialize() once, after the skill.
//
// Stored values are outside input, and the tables change between versions. What it does with
// values that do not fit:
// - An unlocked list naming a skin the table no longer has, or a piece that is no skin id at
//   all, loses those pieces with one warning per list (naming the key and the pieces); the list
//   is stored again without them. The default skin is always unlocked: a list without it gets
//   it back at the front.
// - A worn skin that is not in the table or not unlocked gives way to the default, with one
//   warning naming the key and the value; the default is stored as worn.
// - A table record whose icon or visual object is missing is reported once, with an error line
//   naming the skin. Wearing such a skin shows the default look instead (the ball keeps a face);
//   its icon shows nothing.
// - A default skin missing from its table: the first record of the table stands in for it
//   (one error line). An empty table: nothing is worn.
//
// Sections: set-up · worn and unlocked · prices and counts · chest skins · objects and icons.

#include "engine/core/Event.h"
#include "engine/scene/ObjectRef.h"
#include "game/config/BallSkin.h"
#include "game/config/SkinDataBase.h"
#include "game/config/TailSkin.h"
#include "game/core/Singleton.h"
#include "game/platform/ESkinType.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class SceneObject;
}

class SkinManager : public Singleton<SkinManager> {
public:
    static constexpr std::string_view kBallSkinKey = "BALL_SKIN_KEY";
    static constexpr std::string_view kGotBallSkinKey = "GOT_BALL_SKIN_KEY";
    static constexpr std::string_view kTailSkinKey = "TAIL_SKIN_KEY";
    static constexpr std::string_view kGotTailSkinKey = "GOT_TAIL_SKIN_KEY";
    static constexpr std::string_view kSkinObjPath = "Prefabs/Skin/{0}";
    static constexpr std::string_view kIconPath = "Image/Icon/{0}";
    static constexpr std::string_view kBallParentPath = "Player/SKin";
    static constexpr std::string_view kTailParentPath = "Player/NormalTail";
    // The shop's random unlock: kPricePerSkin diamonds per unlocked skin plus kPriceBase.
    static constexpr int kPricePerSkin = 100;
    static constexpr int kPriceBase = 200;

    // The unlock state of one skin type: the worn skin and the unlocked list, both stored.
    class SingleSkinMgr {
    public:
        SingleSkinMgr() = default;
        // Reads both keys and reconciles them with `table` (see the class comment of
        // SkinManager); `defaultId` is the skin that is always unlocked.
        SingleSkinMgr(ESkinType type, std::string_view curKey, std::string_view listKey, std::uint32_t defaultId,
                      int maxCount, const std::vector<const SkinDataBase*>& table);

        ESkinType Type = ESkinType::Ball;
        std::uint32_t CurSkinID = 0;
        std::vector<std::uint32_t> HasGotSkins;
        int MaxCount = 0;
        std::string CUR_SKIN_KEY, GOT_SKIN_KEY;

        void SetCurSkin(std::uint32_t id);
        bool IsSkinUnlock(std::uint32_t id) const;
        // Appends and stores the list unless `id` is in it already; answers whether it was added.
        bool UnlockSkin(std::uint32_t id);
        void SaveBallSkinData() const;
        void SaveBallListData() const;
    };

    // Raised after every UnlockSkin (also for a skin already owned).
    engine::Event<> UnlockCallback;
    engine::Event<ESkinType, std::uint32_t> OnSkinUnlock;

    // --- set-up ----------------------------------------------------------------------------
    // The two parents on the player ball, both managers, the chest skins, the table check and
    // the worn objects.
    void Initialize();
    // Both managers and the chest skins again from the store (no scene work).
    void InitData();

    // --- worn and unlocked -----------------------------------------------------------------
    std::uint32_t GetCurSkinID(ESkinType type) const;
    // Stores the worn skin; the objects change at the next RefreshSkinObj.
    void SetCurSkin(ESkinType type, std::uint32_t id);
    bool IsSkinUnlock(ESkinType type, std::uint32_t id) const;
    // Unlocks (stored once), updates the chest skins, raises both events; with `needTip` the
    // award screen shows the skin. An id the table does not have is refused with an error line.
    void UnlockSkin(ESkinType type, std::uint32_t id, bool needTip);
    const SingleSkinMgr& Manager(ESkinType type) const { return type == ESkinType::Ball ? _ballSkin : _tailSkin; }
    // The record of `id` in that type's table (null without one; no log line).
    static const SkinDataBase* FindRecord(ESkinType type, std::uint32_t id);
    // Every record of that type, in table order.
    static std::vector<const SkinDataBase*> Records(ESkinType type);

    // --- prices and counts -----------------------------------------------------------------
    // Diamonds for the shop's random unlock of that type; 0 once every skin of it is unlocked.
    int GetRandomPrice(ESkinType type) const;
    static int RandomPrice(int unlocked, int maxCount);
    std::string GetUnlockNumString(ESkinType type) const;
    std::string GetAllUnlockNumString() const;

    // --- chest skins -----------------------------------------------------------------------
    void InitADSkinData();
    // Drops the first chest skin of that type that is now unlocked (at most one).
    void RefreshADSkinData(ESkinType type);
    // A still-locked chest skin, every one of either type equally likely; false when none is left.
    bool GetBoxSkin(ESkinType& type, const SkinDataBase*& record) const;
    const std::vector<const SkinDataBase*>& BoxSkins(ESkinType type) const {
        return type == ESkinType::Ball ? boxBallskins : boxTailskins;
    }

    // --- objects and icons -----------------------------------------------------------------
    // Puts the worn skins' objects on the player ball where they changed; no work otherwise.
    void RefreshSkinObj();
    // Puts the worn ball skin's object under `parent` (a clone ball of the skill).
    void RefreshSkillBall(engine::SceneObject* parent);
    // Destroys every child of `parent`, then creates "Prefabs/Skin/<name>" under it.
    engine::SceneObject* ClearSkinObjAndInstantiateNew(engine::SceneObject* parent, std::string_view name);
    // Whether "Prefabs/Skin/<name>" exists.
    static bool HasSkinObj(std::string_view name);
    // The sprite path of an icon ("Image/Icon/<name>"); empty when there is no such picture.
    static std::string LoadSkinIcon(std::string_view name);
    // The object name the worn skin of that type shows (after any fall-back); empty before the
    // first refresh.
    const std::string& CurObjName(ESkinType type) const { return type == ESkinType::Ball ? _curBallName : _curTailName; }
    // The visual object name wearing `id` shows: its SourceName, or the default's when that
    // object is missing.
    std::string WornSourceName(ESkinType type) const;

    static void SaveList(std::string_view key, const std::vector<std::uint32_t>& list);
    // Parses a stored list: ids in order, duplicates and empty pieces skipped; pieces that are
    // no unsigned 32-bit number go to `bad`.
    static std::vector<std::uint32_t> ParseList(std::string_view text, std::vector<std::string>* bad = nullptr);

private:
    void CheckTables();
    void RegisterTraceField();
    std::uint32_t DefaultId(ESkinType type) const;
    static std::uint32_t FindDefaultId(ESkinType type);
    // The record whose look the worn skin of that type shows (the default's when the worn one's
    // object is missing); null when neither can be shown.
    const SkinDataBase* ShownRecord(ESkinType type) const;

    SingleSkinMgr _ballSkin, _tailSkin;
    std::uint32_t _defaultBall = 0, _defaultTail = 0;
    engine::ObjectRef<engine::SceneObject> _ballParent, _tailParent;
    std::string _curBallName, _curTailName;
    std::vector<const SkinDataBase*> boxBallskins, boxTailskins;
    // Icon name to its sprite path ("" when the picture is missing), found once each.
    std::map<std::string, std::string, std::less<>> _iconPaths;
    // Skins whose visual object is missing (reported once at start-up).
    std::vector<std::pair<ESkinType, std::uint32_t>> _brokenObj;
};
