#include "game/ui/GameOverUI.h"

#include "engine/Engine.h"
#include "game/config/ConfigManger.h"
#include "game/core/Game.h"
#include "game/core/ILevelIDHandler.h"
#include "game/core/LevelManager.h"
#include "game/economy/PlayerData.h"
#include "game/economy/SkillManager.h"
#include "game/platform/GameADManager.h"
#include "game/platform/GameAnalyticMgr.h"
#include "game/platform/IncentivizedReward.h"
#include "game/ui/UIManager.h"

#include <string>

void GameOverUI::BindWidgets(engine::WidgetBinder& b) {
    b.Bind("Btn_Revival", Btn_Revival, "Button");
    b.Bind("Btn_Continue", Btn_Continue, "Button");
    b.Bind("Txt_ReviveBallCount", Txt_ReviveBallCount, "Text");
    b.Bind("Txt_DiamondRevivalCount", Txt_DiamondRevivalCount, "Text");
    b.Bind("Btn_DiamondRevival", Btn_DiamondRevival, "Button");
}

void GameOverUI::Init() {
    const GameParams* params = ConfigManger::Instance().GameParam();
    diamondCost = params ? params->ReviveDiamondCount : 0;
    if (engine::Button* b = Btn_Continue.Get()) b->onClick.Subscribe(this, &GameOverUI::RestartGame);
    if (engine::Button* b = Btn_DiamondRevival.Get()) b->onClick.Subscribe(this, &GameOverUI::DiamondContinue);
    if (engine::Button* b = Btn_Revival.Get()) {
        b->onClick.Subscribe(this, &GameOverUI::ContinueGame);
        // Offered when the host shows ads and rewarded videos; decided once.
        GameADManager* ads = GameADManager::instance();
        b->GetObject().SetActive(ads && ads->IncludeAD() && ads->IncentiveAd());
    }
    const LevelManager* lm = LevelManager::Instance();
    const int revive = lm && lm->CurLvIDHandler ? lm->CurLvIDHandler->ReviveLife() : 0;
    if (engine::Text* t = Txt_ReviveBallCount.Get()) t->SetText("+" + std::to_string(revive));
    if (engine::Text* t = Txt_DiamondRevivalCount.Get()) t->SetText(std::to_string(diamondCost));
    _btnDelay = std::make_unique<UIBtnDelay>(Btn_Continue ? &Btn_Continue->GetObject() : nullptr, "adReviveLag", 0);
}

void GameOverUI::Open() {
    const LevelManager* lm = LevelManager::Instance();
    _adtype = lm && lm->LevelMode == ELevelMode::Challenge ? AwardAdType::challengeRevive : AwardAdType::revive;
    const bool enough = PlayerData::Instance().IsDiamondEnough(diamondCost, false);
    if (engine::Button* b = Btn_DiamondRevival.Get()) b->GetObject().SetActive(enough);
    if (!enough && Btn_Revival && Btn_Revival->GetObject().ActiveSelf())
        GameAnalyticMgr::AwardVideo(_adtype, EAdAnaState::showbtn);
    if (_btnDelay) _btnDelay->Open();
}

void GameOverUI::ContinueGame() {
    GameAnalyticMgr::AwardVideo(_adtype, EAdAnaState::clickbtn);
    engine::ObjectRef<GameOverUI> self(this);
    // A revive fits only while this screen still stands over the failed level.
    IncentivizedReward::Request(
        _adtype, true,
        [self] {
            if (GameOverUI* s = self.Get()) s->ToContinue();
        },
        [self] {
            const GameOverUI* s = self.Get();
            const LevelManager* lm = LevelManager::Instance();
            return s && s->GetObject().ActiveSelf() && lm && lm->LevelState() == ELevelState::Fail;
        });
}

void GameOverUI::Close() {
    if (_btnDelay) _btnDelay->Close();
}

void GameOverUI::DiamondContinue() {
    PlayerData& wallet = PlayerData::Instance();
    // Checked again because the balance may have changed since Open, this time with the hint. It
    // must pass before the deduction below.
    if (!wallet.IsDiamondEnough(diamondCost, true)) return;  // the wallet has shown its hint
    wallet.ReduceDiamond(diamondCost);
    ToContinue();
}

void GameOverUI::ToContinue() {
    if (UIManager* ui = UIManager::Instance()) ui->Close("GameOverUI");
    if (SkillManager* skill = SkillManager::Instance()) skill->GiveFullEnergy();
    if (Game* game = Game::Instance()) game->Revive();
}

void GameOverUI::RestartGame() {
    // The screen closes even when no level manager exists; in that case nothing else happens.
    if (UIManager* ui = UIManager::Instance()) ui->Close("GameOverUI");
    LevelManager* lm = LevelManager::Instance();
    if (!lm) return;
    // A lost challenge is handed to Game through ChaToNor instead of restarting the level here.
    if (lm->LevelMode == ELevelMode::Challenge) {
        if (Game* game = Game::Instance()) game->ChaToNor();
    } else {
        lm->RestartLevel();
    }
}
