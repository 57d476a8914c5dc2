/*
 * Drives the windows shown between levels and pays out a won challenge. Initialize fills the
 * windows' data and lends raw pointers to the lucky gift and key managers, while ownership stays
 * here. The lucky box and skin shop are rebuilt just before they open, and their Show methods
 * answer whether a screen came up, so the caller can move on. The continuation from
 * SetCloseWindowCallback waits until a closing window runs DoCloseCallback.
 */
#include "game/economy/RewardWindowManager.h"

#include "engine/Engine.h"
#include "game/config/SkinDataBase.h"
#include "game/core/Game.h"
#include "game/core/LevelManager.h"
#include "game/economy/ChallengeWD.h"
#include "game/economy/KeyManager.h"
#include "game/economy/LuckyBoxWD.h"
#include "game/economy/LuckyGiftManager.h"
#include "game/economy/PlayerData.h"
#include "game/economy/SkinManager.h"
#include "game/economy/SkinShopWD.h"
#include "game/economy/SurpriseSkinWD.h"
#include "game/ui/GetAwardUI.h"
#include "game/ui/UIManager.h"
#include "game/core/Const.h"
#include "game/platform/AdController.h"
#include "game/platform/InlandSdkTools.h"

#include <initializer_list>
#include <utility>

RewardWindowManager::RewardWindowManager()
    : _surprise(std::make_unique<SurpriseSkinWD>()),
      _luckyBox(std::make_unique<LuckyBoxWD>()),
      _skinShop(std::make_unique<SkinShopWD>()),
      _challenge(std::make_unique<ChallengeWD>()) {}

// Defined here because the header only forward-declares the window types, and unique_ptr needs
// them complete to delete them.
RewardWindowManager::~RewardWindowManager() = default;

void RewardWindowManager::Initialize() {
    for (IRewardWindowData* w : std::initializer_list<IRewardWindowData*>{_challenge.get(), _skinShop.get(), _luckyBox.get(),
                                                                          _surprise.get()})
        w->Init();
    _successLevelToStartShow = InlandSdkTools::PositiveConfigInt("adVideoLimit", 1, "RewardWindowManager");
    LuckyGiftManager::Instance().SetLuckyBoxWindow(_luckyBox.get());
    KeyManager::Instance().SetBoxRewardCandidates({_challenge.get(), _surprise.get()});
}

void RewardWindowManager::SetCloseWindowCallback(std::function<void()> action) { _closeWindowToNextLv = std::move(action); }

void RewardWindowManager::DoCloseCallback() {
    if (!_closeWindowToNextLv) return;
    // Taken out first: the continuation may start the next chain, which stores a new one.
    auto action = std::move(_closeWindowToNextLv);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly;
    // that makes HasCloseCallback false and a second call do nothing.
    _closeWindowToNextLv = nullptr;
    action();
}

void RewardWindowManager::GiveUpReward() {
    LevelManager* lm = LevelManager::Instance();
    if (!lm || !lm->CurLvIDHandler || lm->CurLevel().SecID != 3) return;
    if (AdController* ads = AdController::Instance()) ads->ShowInterstitialVideoAd(InterstitialVideoAdType::success);
}

bool RewardWindowManager::ShowLuckyBoxWindow() {
    if (!_luckyBox->HasReward()) return false;
    _luckyBox->Init();
    return _luckyBox->ShowRewardWindow();
}

bool RewardWindowManager::ShowSkinShopWindow(LevelID id) {
    if (id.SecID != Const::SmallLvCountPerLv || id.GetTotalCount() < _successLevelToStartShow) return false;
    // Asked twice: first of the data as it stands, then again after Init, since the rebuild may
    // leave too little to offer.
    if (!_skinShop->HasReward()) return false;
    _skinShop->Init();
    // A window that cannot show lets the chain move on.
    return _skinShop->HasReward() && _skinShop->ShowRewardWindow();
}

void RewardWindowManager::GetChallengeReward() {
    // The callback is set before the popup opens, because the fallback at the end runs this same
    // callback when no popup appears. It captures nothing, so it stays valid however long the
    // popup is open.
    GetAwardUI::SetCloseCallback([] {
        SkinManager::Instance().RefreshSkinObj();
        if (Game* game = Game::Instance()) game->ChaToNor();
    });
    ChallengeWD& cha = *_challenge;
    // A challenge begun in an earlier run has no prize drawn in this one: it is drawn now.
    if (!cha.HasPrize()) cha.SetReward();
    if (cha.AwardType == EBoxAwardType::Diamond) {
        PlayerData::Instance().AddDiamond(cha.RewardDiamondCount);
        GetAwardUI::SetDiamondAward(cha.RewardDiamondCount);
    } else {
        const ESkinType type = cha.RewardSkinData.skinType;
        const std::uint32_t id = cha.RewardSkinData.skinData->ID;
        SkinManager::Instance().UnlockSkin(type, id, false);
        SkinManager::Instance().SetCurSkin(type, id);
        GetAwardUI::SetSkinAward(type, id);
    }
    // Cleared once paid and handed to the popup, so the next challenge does not give the same
    // drawn prize again.
    cha.ClearPrize();
    UIManager* ui = UIManager::Instance();
    // Without the popup the way back to normal play is taken at once.
    if (!ui || !ui->TryOpen(GetAwardUI::NAME)) GetAwardUI::RunCloseCallback();
}

void RewardWindowManager::OnGameSuccess(LevelID /*id*/) {}
