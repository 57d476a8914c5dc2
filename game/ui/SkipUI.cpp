/*
 * Offers to skip the level in play for a rewarded video. Open remembers the current level and
 * shows its number beside the next one; SkipLv requests the video, and the reward closes the
 * screen before the game skips the level. Continue just closes the screen.
 */
#include "game/ui/SkipUI.h"

#include "game/core/Game.h"
#include "game/core/LevelManager.h"
#include "game/platform/GameAnalyticMgr.h"
#include "game/platform/IncentivizedReward.h"
#include "game/ui/UIManager.h"

#include <string>

void SkipUI::BindWidgets(engine::WidgetBinder& b) {
    b.Bind("Btn_SkipLv", Btn_SkipLv, "Button");
    b.Bind("Btn_Continue", Btn_Continue, "Button");
    b.Bind("Txt_CurLv", Txt_CurLv, "Text");
    b.Bind("Txt_NextLv", Txt_NextLv, "Text");
}

void SkipUI::Init() {
    if (engine::Button* b = Btn_SkipLv.Get()) b->onClick.Subscribe(this, &SkipUI::SkipLv);
    if (engine::Button* b = Btn_Continue.Get()) b->onClick.Subscribe(this, &SkipUI::Continue);
}

void SkipUI::Open() {
    GameAnalyticMgr::AwardVideo(AwardAdType::skip, EAdAnaState::showbtn);
    // The badges show where the skip leads, as the HUD numbers its levels.
    const LevelManager* lm = LevelManager::Instance();
    // Without a LevelManager a default LevelID is kept, and the badges are numbered from that.
    _openedFor = lm ? lm->CurLevel() : LevelID{};
    // The badges show FirID plus one and plus two: a FirID of 4 reads 5 and 6.
    if (engine::Text* t = Txt_CurLv.Get()) t->SetText(std::to_string(_openedFor.FirID + 1));
    if (engine::Text* t = Txt_NextLv.Get()) t->SetText(std::to_string(_openedFor.FirID + 2));
}

void SkipUI::SkipLv() {
    GameAnalyticMgr::AwardVideo(AwardAdType::skip, EAdAnaState::clickbtn);
    engine::ObjectRef<SkipUI> self(this);
    // The reward callback captures nothing and finds the manager and the game through their
    // singletons, so it does not depend on this object still existing.
    IncentivizedReward::Request(
        AwardAdType::skip, true,
        [] {
            if (UIManager* ui = UIManager::Instance()) ui->Close(NAME);
            if (Game* game = Game::Instance()) game->SkipLevel();
        },
        // Granted only while the screen still stands over the level it was opened for.
        [self] {
            const SkipUI* s = self.Get();
            // No LevelManager at this point means a false answer, as the level cannot be compared.
            const LevelManager* lm = LevelManager::Instance();
            return s && s->GetObject().ActiveSelf() && lm && lm->CurLevel() == s->_openedFor;
        });
}

void SkipUI::Continue() {
    if (UIManager* ui = UIManager::Instance()) ui->Close(NAME);
}
