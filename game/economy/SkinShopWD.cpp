/*
 * Keeps, per skin type, the diamond skins the player does not own yet, and turns one type's lists
 * into an offer for the shop window. Init fills the lists and subscribes to the skin manager; each
 * later unlock takes its skin out, so HasReward and ShowRewardWindow work from current lists
 * without scanning the tables again. Until Init has run the lists are empty and nothing is
 * offered.
 */
#include "game/economy/SkinShopWD.h"

#include "engine/Engine.h"
#include "game/config/SkinDataBase.h"
#include "game/economy/SkinManager.h"
#include "game/ui/SkinShopUI.h"
#include "game/ui/UIManager.h"

#include <algorithm>

SkinShopWD::~SkinShopWD() {
    if (_skinManager) _skinManager->OnSkinUnlock.Unsubscribe(_unlockHandle);
}

void SkinShopWD::Init() {
    SkinManager& skins = SkinManager::Instance();
    _curList_ball.clear();
    _lowerList_ball.clear();
    _curList_tail.clear();
    _lowerList_tail.clear();
    for (ESkinType type : {ESkinType::Ball, ESkinType::Tail})
        for (const SkinDataBase* r : SkinManager::Records(type)) {
            if (r->GetSkinWay != EGetSkinWay::Diamond || skins.IsSkinUnlock(type, r->ID)) continue;
            auto& cur = type == ESkinType::Ball ? _curList_ball : _curList_tail;
            auto& lower = type == ESkinType::Ball ? _lowerList_ball : _lowerList_tail;
            (r->IsSkinShop ? cur : lower).push_back({type, r});
        }
    // A repeated Init rebuilds the lists but must not subscribe twice, so the handle is renewed
    // only when the manager is a different one.
    if (_skinManager != &skins) {
        if (_skinManager) _skinManager->OnSkinUnlock.Unsubscribe(_unlockHandle);
        _skinManager = &skins;
        _unlockHandle = skins.OnSkinUnlock.Subscribe([this](ESkinType t, std::uint32_t id) { OnSkinUnlock(t, id); }, this);
    }
}

void SkinShopWD::OnSkinUnlock(ESkinType type, std::uint32_t id) {
    const auto matches = [&](const RewardWindowSkinData& d) { return d.skinData && d.skinData->ID == id; };
    auto& cur = type == ESkinType::Ball ? _curList_ball : _curList_tail;
    auto& lower = type == ESkinType::Ball ? _lowerList_ball : _lowerList_tail;
    // Init puts a record in one list only, so the search stops at the first hit. A skin in neither
    // list, such as one already owned, changes nothing.
    if (auto it = std::find_if(cur.begin(), cur.end(), matches); it != cur.end()) cur.erase(it);
    else if (auto low = std::find_if(lower.begin(), lower.end(), matches); low != lower.end()) lower.erase(low);
}

bool SkinShopWD::HasReward() {
    // One flagged skin with two others makes 3 and is not enough; one with three others makes 4
    // and passes.
    hasball = !_curList_ball.empty() && _curList_ball.size() + _lowerList_ball.size() > kOffered;
    hastail = !_curList_tail.empty() && _curList_tail.size() + _lowerList_tail.size() > kOffered;
    return hasball || hastail;
}

std::vector<RewardWindowSkinData> SkinShopWD::MakeOffer(const std::vector<RewardWindowSkinData>& cur,
                                                        const std::vector<RewardWindowSkinData>& lower) {
    // With lower A, B, C and cur D, E this takes A and B, adds D and returns D, B, A. The
    // HasReward condition guarantees three entries: fewer than two lower skins means at least
    // three flagged ones.
    std::vector<RewardWindowSkinData> offer(lower.begin(), lower.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(2, lower.size())));
    for (std::size_t i = 0; i < cur.size() && offer.size() < kOffered; ++i) offer.push_back(cur[i]);
    std::reverse(offer.begin(), offer.end());
    return offer;
}

bool SkinShopWD::ShowRewardWindow() {
    if (!HasReward()) return false;
    engine::Engine* e = engine::Engine::Current();
    // The random draw happens only when both types qualify; without an engine the value is 0 and
    // balls win.
    const bool balls = hasball && (!hastail || (e ? e->GetRandom().Value() : 0.0f) <= 0.5f);
    SkinShopUI::SetSkin(balls ? MakeOffer(_curList_ball, _lowerList_ball) : MakeOffer(_curList_tail, _lowerList_tail));
    UIManager* ui = UIManager::Instance();
    return ui && ui->TryOpen(kScreen);
}
