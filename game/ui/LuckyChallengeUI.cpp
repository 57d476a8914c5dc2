/*
 * Offers a challenge level and passes control on according to the answer. The offered ChallengeWD
 * is kept in a slot shared per engine and has to be set before Open, which fills the pictures and
 * texts from it. A watched video drops the reward chain's callback and switches the game to the
 * challenge; a refusal runs that callback instead. Close itself only ends the offer, so each path
 * settles the chain on its own.
 */
#include "game/ui/LuckyChallengeUI.h"

#include "engine/Engine.h"
#include "game/config/Localization.h"
#include "game/config/SkinDataBase.h"
#include "game/core/Game.h"
#include "game/core/LevelIDHandler_Challenge.h"
#include "game/economy/ChallengeWD.h"
#include "game/economy/RewardWindowManager.h"
#include "game/economy/SkinManager.h"
#include "game/ui/UIManager.h"

namespace {

// Holds a plain pointer that is not owned here: whoever calls SetChallengeWD must keep the object
// alive while the screen may read it.
struct ChallengeShared {
    ChallengeWD* data = nullptr;
};

// Needs a current engine, since the result of Current() is used without a check.
ChallengeShared& Shared() { return engine::Engine::Current()->GetSingletons().Get<ChallengeShared>(); }

void Show(const engine::ObjectRef<engine::Image>& img, bool on) {
    if (engine::Image* i = img.Get()) i->GetObject().SetActive(on);
}

}  // namespace

void LuckyChallengeUI::SetChallengeWD(ChallengeWD* data) { Shared().data = data; }
ChallengeWD* LuckyChallengeUI::GetChallengeWD() { return Shared().data; }

void LuckyChallengeUI::BindWidgets(engine::WidgetBinder& b) {
    RewardOfferUI::BindWidgets(b);
    b.Bind("Img_LvIcon", Img_LvIcon, "Image");
    b.Bind("Img_RewardIcon", Img_RewardIcon, "Image");
    b.Bind("Img_DiamondIcon", Img_DiamondIcon, "Image");
    b.Bind("Txt_DiamondNum", Txt_DiamondNum, "Text");
    b.Bind("Txt_SkinName", Txt_SkinName, "Text");
}

void LuckyChallengeUI::Init() { InitOffer("adSurpriseLag"); }

void LuckyChallengeUI::Open() {
    SetReward();
    const ChallengeWD* data = GetChallengeWD();
    // Without data, a level or a sprite name, the icon keeps the picture it already has.
    if (engine::Image* icon = Img_LvIcon.Get(); icon && data && data->ChallengeLv) {
        const std::string sprite = data->ChallengeLv->GetCurLvIcon();
        if (!sprite.empty()) icon->SetSprite(sprite);
    }
    OpenOffer();
}

void LuckyChallengeUI::SetReward() {
    const ChallengeWD* data = GetChallengeWD();
    // Diamonds are also the fallback for missing data and for a skin award whose record is null.
    // When `diamond` is false, both `data` and its skin record are therefore non-null, and the
    // lines below dereference them on that basis.
    const bool diamond = !data || data->AwardType == EBoxAwardType::Diamond || !data->RewardSkinData.skinData;
    Show(Img_RewardIcon, !diamond);
    Show(Img_DiamondIcon, diamond);
    if (engine::Text* t = Txt_SkinName.Get()) {
        t->GetObject().SetActive(!diamond);
        t->SetText(diamond ? std::string() : Localization::Instance().Tr(data->RewardSkinData.skinData->Name));
    }
    // A diamond award of 50 shows "50"; a skin award, or no data at all, leaves the text empty.
    if (engine::Text* t = Txt_DiamondNum.Get()) t->SetText(diamond && data ? std::to_string(data->RewardDiamondCount) : "");
    if (engine::Image* icon = Img_RewardIcon.Get(); icon && !diamond)
        icon->SetSprite(SkinManager::LoadSkinIcon(data->RewardSkinData.skinData->Icon));
}

void LuckyChallengeUI::BtnEvnt_ADGet() {
    engine::ObjectRef<LuckyChallengeUI> self(this);
    RequestVideo(AwardAdType::challenge, [self] {
        if (UIManager* ui = UIManager::Instance()) ui->Close(NAME);
        // The challenge takes the place of the next level: this chain's step is not taken.
        RewardWindowManager::Instance().SetCloseWindowCallback(nullptr);
        // Runs after the callback has been cleared, so the switch to the challenge does not
        // compete with a pending move to the next level.
        if (Game* game = Game::Instance()) game->NorToCha();
    });
}

void LuckyChallengeUI::BtnEvnt_Close() {
    RewardWindowManager::Instance().GiveUpReward();
    if (UIManager* ui = UIManager::Instance()) ui->Close(NAME);
    // Called here because Close does not do it; without this line a refusal would leave the chain
    // waiting.
    RewardWindowManager::Instance().DoCloseCallback();
}

void LuckyChallengeUI::Close() { CloseOffer(); }
