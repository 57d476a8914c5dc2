/*
 * Plays out the lucky box from its chest preview to its prize. SetSkin leaves a skin in a slot
 * shared per engine, and GiveAward reads that slot once the video has paid out. A win or a refusal
 * ends by closing the screen through UIManager. The step that follows in the reward chain sits in
 * Close, so neither button handler calls it.
 */
#include "game/ui/LuckyBoxUI.h"

#include "engine/Engine.h"
#include "game/config/SkinDataBase.h"
#include "game/economy/KeyManager.h"
#include "game/economy/PlayerData.h"
#include "game/economy/RewardWindowManager.h"
#include "game/economy/SkinManager.h"
#include "game/economy/SkinViewManager.h"
#include "game/ui/GetAwardUI.h"
#include "game/ui/UIManager.h"


void LuckyBoxUI::SetSkin(ESkinType type, const SkinDataBase* record) { HandedSkinOf<LuckyBoxUI>() = {type, record}; }
ESkinType LuckyBoxUI::SkinType() { return HandedSkinOf<LuckyBoxUI>().type; }
const SkinDataBase* LuckyBoxUI::SkinData() { return HandedSkinOf<LuckyBoxUI>().data; }

void LuckyBoxUI::BindWidgets(engine::WidgetBinder& b) {
    RewardOfferUI::BindWidgets(b);
    b.Bind("skinImg", skinImg, "RawImage");
}

void LuckyBoxUI::Init() { InitOffer("adLuckyGiftLag"); }

void LuckyBoxUI::Open() {
    if (SkinViewManager* view = SkinViewManager::Instance()) {
        view->ClearObj();
        view->ShowBox();
    }
    OpenOffer();
}

void LuckyBoxUI::BtnEvnt_ADGet() {
    // The reward comes later, so the callback keeps an ObjectRef and looks the screen up again
    // instead of capturing a bare `this`.
    engine::ObjectRef<LuckyBoxUI> self(this);
    RequestVideo(AwardAdType::luckyGift, [self] {
        if (LuckyBoxUI* ui = self.Get()) ui->GiveAward();
    });
}

void LuckyBoxUI::GiveAward() {
    engine::Random& random = GetEngine().GetRandom();
    const float v = random.Value();
    const HandedSkin& s = HandedSkinOf<LuckyBoxUI>();
    // With SkinRatio 0.3, a draw of 0.25 unlocks and wears the skin, while 0.8 pays diamonds. A
    // draw of 0.25 without a skin record also falls through to diamonds.
    if (v <= SkinRatio && s.data) {
        SkinManager::Instance().UnlockSkin(s.type, s.data->ID, true);
        SkinManager::Instance().SetCurSkin(s.type, s.data->ID);
    } else {
        // Passing the size as upper bound relies on Range excluding it: three amounts need an
        // index from 0 to 2. An empty list skips the draw and yields 0.
        const int n = DiamondList.empty() ? 0 : DiamondList[static_cast<std::size_t>(random.Range(0, static_cast<int>(DiamondList.size())))];
        PlayerData::Instance().AddDiamond(n);
        GetAwardUI::SetDiamondAward(n);
        if (UIManager* ui = UIManager::Instance()) ui->TryOpen(GetAwardUI::NAME);
    }
    if (UIManager* ui = UIManager::Instance()) ui->Close(NAME);
}

void LuckyBoxUI::BtnEvnt_Close() {
    RewardWindowManager::Instance().GiveUpReward();
    if (UIManager* ui = UIManager::Instance()) ui->Close(NAME);
}

void LuckyBoxUI::Close() {
    SkinManager::Instance().RefreshSkinObj();
    if (SkinViewManager* view = SkinViewManager::Instance()) view->ClearObj();
    CloseOffer();
    // The chain's callback runs only when the key check reports that it showed nothing; otherwise
    // play would move on behind that screen.
    if (!KeyManager::Instance().ShowKeyBoxUI()) RewardWindowManager::Instance().DoCloseCallback();
}
