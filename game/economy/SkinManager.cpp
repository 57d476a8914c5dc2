/*
 * Keeps which ball and tail skins the player owns and wears, saves both in the key-value store and
 * puts the worn look on the scene objects. The two types share one logic: a SingleSkinMgr for each
 * holds the owned ids and the worn id, and Table hands out the records of either type as their
 * common base. Initialize loads the saved ids, checks them against the tables and then builds the
 * looks, so it has to run before the rest is used. ShownRecord decides what is displayed and falls
 * back to the default look. SetCurSkin just stores a choice; RefreshSkinObj brings it into the
 * scene.
 */
#include "game/economy/SkinManager.h"

#include "engine/Engine.h"
#include "game/ball/RollTheBall.h"
#include "game/config/ConfigManger.h"
#include "game/platform/TraceFields.h"
#include "game/ui/GetAwardUI.h"
#include "game/ui/UIManager.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>

namespace {

// Null when no engine is current; callers test the result and carry on without logging.
engine::Log* CurrentLog() {
    engine::Engine* e = engine::Engine::Current();
    return e ? &e->GetLog() : nullptr;
}

const char* TypeName(ESkinType type) { return type == ESkinType::Ball ? "ball" : "tail"; }

// Records of one type as their shared base, in table order.
std::vector<const SkinDataBase*> Table(ESkinType type) {
    // The vector is built anew on each call, but its pointers are borrowed from the config tables.
    // The chest lists keep such pointers too, so they depend on the tables staying in place.
    std::vector<const SkinDataBase*> out;
    ConfigManger& c = ConfigManger::Instance();
    if (type == ESkinType::Ball)
        for (const BallSkin* r : c.BallSkin().GetDataList()) out.push_back(r);
    else
        for (const TailSkin* r : c.TailSkin().GetDataList()) out.push_back(r);
    return out;
}

bool InTable(const std::vector<const SkinDataBase*>& table, std::uint32_t id) {
    return std::any_of(table.begin(), table.end(), [id](const SkinDataBase* r) { return r->ID == id; });
}

// Each id is followed by a comma, the last one included: ids 1 and 5 give "1,5,". ParseList skips
// the empty piece this leaves at the end.
std::string JoinIds(const std::vector<std::uint32_t>& ids) {
    std::string s;
    for (std::uint32_t id : ids) s += fmt::format("{},", id);
    return s;
}

}  // namespace

// --- SingleSkinMgr ------------------------------------------------------------------------

SkinManager::SingleSkinMgr::SingleSkinMgr(ESkinType type, std::string_view curKey, std::string_view listKey,
                                          std::uint32_t defaultId, int maxCount,
                                          const std::vector<const SkinDataBase*>& table)
    : Type(type), MaxCount(maxCount), CUR_SKIN_KEY(curKey), GOT_SKIN_KEY(listKey) {
    // Without an engine there is no store to read, so the object keeps its keys and count but
    // loads no owned skins.
    engine::Engine* e = engine::Engine::Current();
    if (!e) return;
    engine::KeyValueStore& store = e->GetStore();
    // A missing list reads as the default id alone, which is what a new player owns.
    const std::string stored = store.GetString(listKey, std::to_string(defaultId));
    std::vector<std::string> bad;
    std::vector<std::uint32_t> ids = ParseList(stored, &bad);
    std::vector<std::uint32_t> gone;
    // Ids that parse but have no record are removed, since they would raise the unlock counts and
    // the price. With records 1 and 2, default 1 and a stored "1,x,99,", parsing gives 1 and 99
    // and reports "x"; this step then moves 99 to the reported ones, and the player owns just 1.
    std::erase_if(ids, [&](std::uint32_t id) {
        if (InTable(table, id)) return false;
        gone.push_back(id);
        return true;
    });
    for (std::uint32_t id : gone) bad.push_back(std::to_string(id));
    bool rewrite = !bad.empty();
    if (!bad.empty())
        e->GetLog().Warning("SkinManager: \"{}\" = \"{}\": dropped {} (no {} skin of that id)", listKey, stored,
                            fmt::join(bad, ", "), TypeName(type));
    // The default skin is owned even if the saved list lacks it, and it goes to the front. The
    // table test matters when the table is empty: no id is added that has no record.
    if (InTable(table, defaultId) && std::find(ids.begin(), ids.end(), defaultId) == ids.end()) {
        ids.insert(ids.begin(), defaultId);
        rewrite = true;
    }
    HasGotSkins = std::move(ids);
    // The save writes HasGotSkins, so the list must be moved there first. The key test keeps a
    // player with no saved list from getting one before the first unlock.
    if (rewrite && store.HasKey(listKey)) SaveBallListData();

    // Ids are unsigned here while the store holds signed integers. The casts undo each other: an
    // id above 2147483647 is stored as a negative number and comes back unchanged.
    const std::int32_t storedCur = store.GetInt(curKey, static_cast<std::int32_t>(defaultId));
    CurSkinID = static_cast<std::uint32_t>(storedCur);
    // Checked against the cleaned list, so a worn skin whose record has gone is replaced as well.
    // The default passes even when it is not owned, as happens with an empty table, because
    // replacing it with itself would change nothing.
    if (!IsSkinUnlock(CurSkinID) && CurSkinID != defaultId) {
        e->GetLog().Warning("SkinManager: \"{}\" = {} is no unlocked {} skin; wearing the default {}", curKey,
                            storedCur, TypeName(type), defaultId);
        CurSkinID = defaultId;
        SaveBallSkinData();
    }
}

// There is no check that the id is unlocked. Callers have to pass an owned one, since the next
// load puts the default in place of any other.
void SkinManager::SingleSkinMgr::SetCurSkin(std::uint32_t id) {
    CurSkinID = id;
    SaveBallSkinData();
}

bool SkinManager::SingleSkinMgr::IsSkinUnlock(std::uint32_t id) const {
    return std::find(HasGotSkins.begin(), HasGotSkins.end(), id) != HasGotSkins.end();
}

// False means the skin was already owned and nothing was saved. Refusing duplicates matters
// because the counts and prices come from the size of this list.
bool SkinManager::SingleSkinMgr::UnlockSkin(std::uint32_t id) {
    if (IsSkinUnlock(id)) return false;
    HasGotSkins.push_back(id);
    SaveBallListData();
    return true;
}

void SkinManager::SingleSkinMgr::SaveBallSkinData() const {
    if (engine::Engine* e = engine::Engine::Current()) e->GetStore().SetInt(CUR_SKIN_KEY, static_cast<std::int32_t>(CurSkinID));
}

void SkinManager::SingleSkinMgr::SaveBallListData() const { SkinManager::SaveList(GOT_SKIN_KEY, HasGotSkins); }

// --- set-up -------------------------------------------------------------------------------

void SkinManager::Initialize() {
    engine::Engine& e = *engine::Engine::Current();
    _ballParent = e.GetScene().FindIncludingInactive(kBallParentPath);
    _tailParent = e.GetScene().FindIncludingInactive(kTailParentPath);
    if (!_ballParent) e.GetLog().Error("SkinManager: no \"{}\" to wear the ball skin", kBallParentPath);
    if (!_tailParent) e.GetLog().Error("SkinManager: no \"{}\" to wear the tail skin", kTailParentPath);
    // Forgetting the names makes RefreshSkinObj below build both looks again, even for the same
    // skins, as the parents just found may be new objects with nothing on them.
    _curBallName.clear();
    _curTailName.clear();
    InitData();
    CheckTables();
    RefreshSkinObj();
    RegisterTraceField();
}

void SkinManager::InitData() {
    // The defaults come first because each SingleSkinMgr is built with its own. The chest lists
    // come last because they leave out what is already unlocked.
    _defaultBall = FindDefaultId(ESkinType::Ball);
    _defaultTail = FindDefaultId(ESkinType::Tail);
    for (ESkinType type : {ESkinType::Ball, ESkinType::Tail}) {
        const auto table = Table(type);
        const bool ball = type == ESkinType::Ball;
        SingleSkinMgr m(type, ball ? kBallSkinKey : kTailSkinKey, ball ? kGotBallSkinKey : kGotTailSkinKey,
                        DefaultId(type), static_cast<int>(table.size()), table);
        (ball ? _ballSkin : _tailSkin) = std::move(m);
    }
    InitADSkinData();
}

std::uint32_t SkinManager::DefaultId(ESkinType type) const { return type == ESkinType::Ball ? _defaultBall : _defaultTail; }

// The table's default, or its first record when the default is not in it (said once per load).
std::uint32_t SkinManager::FindDefaultId(ESkinType type) {
    const GameParams* p = ConfigManger::Instance().GameParam();
    const std::uint32_t wanted = p ? (type == ESkinType::Ball ? p->DefaultBallSkin : p->DefaultTailSkin) : 0;
    const auto table = Table(type);
    // Without game parameters the wanted id is 0, and unless the table has such a record, the
    // first one becomes the default. An empty table has no record to stand in, so the wanted id is
    // returned as it is.
    if (InTable(table, wanted) || table.empty()) return wanted;
    if (engine::Log* log = CurrentLog())
        log->Error("SkinManager: the default {} skin {} is not in its table; {} stands in for it", TypeName(type), wanted,
                   table.front()->ID);
    return table.front()->ID;
}

void SkinManager::CheckTables() {
    // A missing visual object puts the skin on the broken list; a missing icon is just reported.
    // Neither takes the record out of its table, so such a skin can still be unlocked and worn,
    // with ShownRecord choosing what is displayed.
    _brokenObj.clear();
    engine::Engine& e = *engine::Engine::Current();
    for (ESkinType type : {ESkinType::Ball, ESkinType::Tail}) {
        for (const SkinDataBase* r : Table(type)) {
            std::vector<std::string> missing;
            if (!HasSkinObj(r->SourceName)) {
                missing.push_back(fmt::format("visual object \"{}\"", r->SourceName));
                _brokenObj.emplace_back(type, r->ID);
            }
            // This also fills the icon path cache, so later requests for these names do not go to
            // disk.
            if (LoadSkinIcon(r->Icon).empty()) missing.push_back(fmt::format("icon \"{}\"", r->Icon));
            if (!missing.empty())
                e.GetLog().Error("SkinManager: {} skin {} \"{}\": missing {}; it shows the default look", TypeName(type),
                                 r->ID, r->Name, fmt::join(missing, " and "));
        }
    }
}

// --- worn and unlocked --------------------------------------------------------------------

std::uint32_t SkinManager::GetCurSkinID(ESkinType type) const { return Manager(type).CurSkinID; }

void SkinManager::SetCurSkin(ESkinType type, std::uint32_t id) {
    (type == ESkinType::Ball ? _ballSkin : _tailSkin).SetCurSkin(id);
}

bool SkinManager::IsSkinUnlock(ESkinType type, std::uint32_t id) const { return Manager(type).IsSkinUnlock(id); }

std::vector<const SkinDataBase*> SkinManager::Records(ESkinType type) { return Table(type); }

const SkinDataBase* SkinManager::FindRecord(ESkinType type, std::uint32_t id) {
    ConfigManger& c = ConfigManger::Instance();
    if (type == ESkinType::Ball) return c.BallSkin().Find(id);
    return c.TailSkin().Find(id);
}

void SkinManager::UnlockSkin(ESkinType type, std::uint32_t id, bool needTip) {
    // A reward path naming a skin the table does not have would store an id that is dropped
    // again at the next start: refuse it here, where the caller can be named.
    if (!FindRecord(type, id)) {
        if (engine::Log* log = CurrentLog()) log->Error("SkinManager: no {} skin {} to unlock", TypeName(type), id);
        return;
    }
    (type == ESkinType::Ball ? _ballSkin : _tailSkin).UnlockSkin(id);
    // Done before the events, so a listener that draws a chest skin cannot get the one just
    // unlocked. A skin that was already owned goes through the same events and tip.
    RefreshADSkinData(type);
    UnlockCallback.Invoke();
    OnSkinUnlock.Invoke(type, id);
    if (needTip) {
        // Set before the panel is opened, so the award is already known when the panel comes up.
        GetAwardUI::SetSkinAward(type, id);
        if (UIManager* ui = UIManager::Instance()) ui->Open(GetAwardUI::NAME);
    }
}

// --- prices and counts --------------------------------------------------------------------

int SkinManager::RandomPrice(int unlocked, int maxCount) {
    // The price rises by kPricePerSkin for each skin owned, and the default skin counts as one.
    // With 3 of 10 owned it is 3 * kPricePerSkin + kPriceBase; with 10 of 10 it is 0, which means
    // nothing is left to buy.
    return unlocked < maxCount ? unlocked * kPricePerSkin + kPriceBase : 0;
}

int SkinManager::GetRandomPrice(ESkinType type) const {
    const SingleSkinMgr& m = Manager(type);
    return RandomPrice(static_cast<int>(m.HasGotSkins.size()), m.MaxCount);
}

std::string SkinManager::GetUnlockNumString(ESkinType type) const {
    const SingleSkinMgr& m = Manager(type);
    return fmt::format("{}/{}", m.HasGotSkins.size(), m.MaxCount);
}

std::string SkinManager::GetAllUnlockNumString() const {
    return fmt::format("{}/{}", _ballSkin.HasGotSkins.size() + _tailSkin.HasGotSkins.size(),
                       _ballSkin.MaxCount + _tailSkin.MaxCount);
}

// --- chest skins --------------------------------------------------------------------------

void SkinManager::InitADSkinData() {
    for (ESkinType type : {ESkinType::Ball, ESkinType::Tail}) {
        auto& list = type == ESkinType::Ball ? boxBallskins : boxTailskins;
        // Emptied first, because a second InitData would otherwise list each chest skin twice and
        // double its entries in the draw.
        list.clear();
        for (const SkinDataBase* r : Table(type))
            if (r->GetSkinWay == EGetSkinWay::Box && !IsSkinUnlock(type, r->ID)) list.push_back(r);
    }
}

void SkinManager::RefreshADSkinData(ESkinType type) {
    auto& list = type == ESkinType::Ball ? boxBallskins : boxTailskins;
    // Removing the first match is enough: the lists start without unlocked skins, and this runs
    // after each single unlock. A skin that does not come from a chest is not found, and the list
    // stays as it is.
    const auto it = std::find_if(list.begin(), list.end(), [&](const SkinDataBase* r) { return IsSkinUnlock(type, r->ID); });
    if (it != list.end()) list.erase(it);
}

bool SkinManager::GetBoxSkin(ESkinType& type, const SkinDataBase*& record) const {
    // Both outputs are set before the empty check, so a false result leaves them at Ball and null.
    type = ESkinType::Ball;
    record = nullptr;
    const int nBall = static_cast<int>(boxBallskins.size());
    const int nTail = static_cast<int>(boxTailskins.size());
    if (nBall + nTail == 0) return false;
    // One draw over both lists gives each skin the same chance, whatever its type. With 3 ball and
    // 2 tail skins r runs from 0 to 4: 0 to 2 pick a ball skin, and 4 picks tail index 4 - 3 = 1.
    // This relies on Range leaving out its upper bound. The skin stays in its list until
    // UnlockSkin takes it out.
    const int r = engine::Engine::Current()->GetRandom().Range(0, nBall + nTail);
    if (r < nBall) {
        record = boxBallskins[static_cast<std::size_t>(r)];
    } else {
        type = ESkinType::Tail;
        record = boxTailskins[static_cast<std::size_t>(r - nBall)];
    }
    return true;
}

// --- objects and icons --------------------------------------------------------------------

const SkinDataBase* SkinManager::ShownRecord(ESkinType type) const {
    // The fallback is not saved: CurSkinID keeps the player's choice, so that look returns once
    // its object can be found. The result is null when the default cannot be shown either.
    const SkinDataBase* worn = FindRecord(type, GetCurSkinID(type));
    if (worn && HasSkinObj(worn->SourceName)) return worn;
    // The worn skin cannot be shown: the default look (reported at start-up).
    const SkinDataBase* def = FindRecord(type, DefaultId(type));
    if (def && HasSkinObj(def->SourceName)) return def;
    return nullptr;
}

// An empty name means there is nothing to show; callers test for it and leave the present look
// alone.
std::string SkinManager::WornSourceName(ESkinType type) const {
    const SkinDataBase* shown = ShownRecord(type);
    return shown ? shown->SourceName : std::string();
}

void SkinManager::RefreshSkinObj() {
    const std::string ball = WornSourceName(ESkinType::Ball);
    // A look is rebuilt when its name differs from the last one built, so repeated calls for the
    // same skin leave the scene untouched.
    if (!ball.empty() && ball != _curBallName) {
        _curBallName = ball;
        ClearSkinObjAndInstantiateNew(_ballParent.Get(), ball);
        if (engine::SceneObject* parent = _ballParent.Get())
            if (RollTheBall* roll = parent->GetComponent<RollTheBall>()) {
                // The look shown decides how it rolls (the default's, when it stands in).
                const auto* rec = static_cast<const BallSkin*>(ShownRecord(ESkinType::Ball));
                // The cast above holds because FindRecord takes Ball records from the BallSkin
                // table alone.
                roll->AutoRotate = rec ? rec->IsFreeRoll : true;
            }
    }
    const std::string tail = WornSourceName(ESkinType::Tail);
    if (!tail.empty() && tail != _curTailName) {
        _curTailName = tail;
        ClearSkinObjAndInstantiateNew(_tailParent.Get(), tail);
    }
}

// Unlike RefreshSkinObj, this remembers no name: the given parent gets a fresh look on each call.
void SkinManager::RefreshSkillBall(engine::SceneObject* parent) {
    const std::string ball = WornSourceName(ESkinType::Ball);
    if (!ball.empty()) ClearSkinObjAndInstantiateNew(parent, ball);
}

engine::SceneObject* SkinManager::ClearSkinObjAndInstantiateNew(engine::SceneObject* parent, std::string_view name) {
    if (!parent) return nullptr;
    engine::Engine& e = *engine::Engine::Current();
    // Walking forward by index relies on Destroy marking a child rather than taking it out at
    // once. Old and new looks can therefore be children together for a while, and code that counts
    // them has to test IsDestroyRequested.
    for (std::size_t i = 0; i < parent->ChildCount(); ++i)
        if (engine::SceneObject* c = parent->Child(i); c && !c->IsDestroyRequested()) e.GetScene().Destroy(c);
    return e.Instantiate(fmt::format(fmt::runtime(kSkinObjPath), name), parent);
}

bool SkinManager::HasSkinObj(std::string_view name) {
    engine::Engine* e = engine::Engine::Current();
    const std::string path = fmt::format(fmt::runtime(kSkinObjPath), name);
    // The order of the tests matters: the engine pointer is checked before it is used, and the
    // path has to pass CheckPath, which answers with an empty result, before it is looked up.
    return e && !name.empty() && engine::Resources::CheckPath(path).empty() &&
           e->GetResources().Locate(path, {".json"}).has_value();
}

std::string SkinManager::LoadSkinIcon(std::string_view name) {
    engine::Engine* e = engine::Engine::Current();
    if (!e || name.empty()) return {};
    // Looked up on disk once per name: the shop's cells ask again each time they are reused.
    auto& known = Instance()._iconPaths;
    // Failures are remembered too, as an empty path, so a missing icon is searched for once, and a
    // file added during the run is not noticed.
    if (auto it = known.find(name); it != known.end()) return it->second;
    std::string path = fmt::format(fmt::runtime(kIconPath), name);
    if (!engine::Resources::CheckPath(path).empty() || !e->GetResources().Locate(path, {".png"}).has_value()) path.clear();
    known.emplace(std::string(name), path);
    return path;
}

void SkinManager::SaveList(std::string_view key, const std::vector<std::uint32_t>& list) {
    if (engine::Engine* e = engine::Engine::Current()) e->GetStore().SetString(key, JoinIds(list));
}

// Reads ids separated by commas and keeps their order. "3,,x7,3,12a,5," gives 3 and 5; "x7" and
// "12a" go to the bad list if there is one, while empty pieces and the repeated 3 are skipped
// without a report.
std::vector<std::uint32_t> SkinManager::ParseList(std::string_view text, std::vector<std::string>* bad) {
    std::vector<std::uint32_t> out;
    std::size_t start = 0;
    // After a trailing comma start equals the text's size, where substr is still valid and gives
    // an empty piece.
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string_view piece = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (!piece.empty()) {
            std::uint32_t id = 0;
            const auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), id);
            // from_chars stops at the first non-digit without an error, so the end pointer has to
            // be tested as well, or "12a" would pass as 12. A number too large for 32 bits sets
            // the error code and counts as bad.
            if (ec != std::errc{} || ptr != piece.data() + piece.size()) {
                if (bad) bad->emplace_back(piece);
            } else if (std::find(out.begin(), out.end(), id) == out.end()) {
                out.push_back(id);
            }
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out;
}

// --- trace --------------------------------------------------------------------------------

void SkinManager::RegisterTraceField() {
    // Captures nothing and asks for the instance when a trace is taken. The object names are the
    // looks last built, so they can differ from the worn ids while a default stands in.
    TraceFields::Instance().Register("skins", []() -> nlohmann::json {
        const SkinManager& s = SkinManager::Instance();
        return {{"ball", s._ballSkin.CurSkinID},
                {"tail", s._tailSkin.CurSkinID},
                {"ballObj", s._curBallName},
                {"tailObj", s._curTailName},
                {"unlocked", {{"ball", s._ballSkin.HasGotSkins.size()}, {"tail", s._tailSkin.HasGotSkins.size()}}}};
    });
}
