/*
 * Shows the diamonds of a finished stage and leads on to the next level by one of two buttons.
 * Open() stores the stage's diamonds and draws a multiple. The continue button goes straight on,
 * while the video button pays the extra diamonds first and then takes the same exit. Both numbers
 * stay in members because the reward arrives later, in a callback.
 */
#include "game/ui/GameWinUI.h"

#include "engine/Engine.h"
#include "game/config/CommonString.h"
#include "game/core/Game.h"
#include "game/economy/PlayerData.h"
#include "game/platform/GameADManager.h"
#include "game/platform/GameAnalyticMgr.h"
#include "game/platform/IncentivizedReward.h"
#include "game/ui/UIManager.h"

#include <string>

void GameWinUI::BindWidgets(engine::WidgetBinder& b) {
    b.Bind("Btn_Double", Btn_Double, "Button");
    b.Bind("Btn_Continue", Btn_Continue, "Button");
    b.Bind("Txt_DiamondCount", Txt_DiamondCount, "Text");
    b.Bind("Txt_MultipleTip", Txt_MultipleTip, "Text");
}

void GameWinUI::Init() {
    if (engine::Button* b = Btn_Continue.Get()) b->onClick.Subscribe(this, &GameWinUI::ToNextLevel);
    if (engine::Button* b = Btn_Double.Get()) {
        b->onClick.Subscribe(this, &GameWinUI::DoubleAward);
        // Offered when the host shows ads and rewarded videos; decided once.
        GameADManager* ads = GameADManager::instance();
        // Without an ad manager the button is hidden too. Open() reads this active state to decide
        // whether to report the button as shown.
        b->GetObject().SetActive(ads && ads->IncludeAD() && ads->IncentiveAd());
    }
    _btnDelay = std::make_unique<UIBtnDelay>(Btn_Continue ? &Btn_Continue->GetObject() : nullptr, "adGiftLag", 0);
}

void GameWinUI::Open() {
    if (Btn_Double && Btn_Double->GetObject().ActiveSelf()) GameAnalyticMgr::AwardVideo(AwardAdType::gift, EAdAnaState::showbtn);
    const Game* game = Game::Instance();
    // Without a game the count is 0, so the payout adds nothing whatever the multiple.
    _diamondCount = game ? game->StageDiamond : 0;
    if (engine::Text* t = Txt_DiamondCount.Get()) t->SetText("+" + std::to_string(_diamondCount));
    _multipleCount = GetEngine().GetRandom().Range(1, 4);  // 1, 2 or 3
    if (engine::Text* t = Txt_MultipleTip.Get()) t->SetText(std::string(GetMultipleStr(_multipleCount)));
    if (_btnDelay) _btnDelay->Open();
}

void GameWinUI::Close() {
    if (_btnDelay) _btnDelay->Close();
}

std::string_view GameWinUI::GetMultipleStr(int multipleCount) {
    switch (multipleCount) {
        case 1: return CommonString::GetStringByID(5);
        case 2: return CommonString::GetStringByID(6);
        case 3: return CommonString::GetStringByID(7);
        default: return {};
    }
}

void GameWinUI::DoubleAward() {
    // The multiple counts the extra shares only, so a drawn 2 is reported as 3, in line with its
    // word "三倍".
    GameAnalyticMgr::FuncClickMultipleDiamond(_multipleCount + 1);
    GameAnalyticMgr::AwardVideo(AwardAdType::gift, EAdAnaState::clickbtn);
    engine::ObjectRef<GameWinUI> self(this);
    // The multiple drawn for this opening; a video watched after the screen went pays nothing.
    IncentivizedReward::Request(
        AwardAdType::gift, true,
        [self] {
            if (GameWinUI* s = self.Get()) s->AddDiamondToNext();
        },
        [self] { return self && self->GetObject().ActiveSelf(); });
}

void GameWinUI::AddDiamondToNext() {
    // Adds the extra shares alone: 20 diamonds with a multiple of 2 add 40 here, and the collected
    // 20 are not part of it.
    PlayerData::Instance().AddDiamond(_diamondCount * _multipleCount);
    ToNextLevel();
}

// Both buttons end here. The payout comes before this call, so its numbers are read while the
// screen is still open.
void GameWinUI::ToNextLevel() {
    if (UIManager* ui = UIManager::Instance()) ui->Close("GameWinUI");
    if (Game* game = Game::Instance()) game->NextLevel();
}
