/*
 * Lets the player pick a star count and reports it to RateManager on confirmation. The count lives
 * in `_curStarNum`; Open and SetStars both change it and then repaint through SetStarState, so the
 * picture and the value confirmed stay in step.
 */
#include "game/ui/RateUI.h"

#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "game/platform/InlandSdkTools.h"
#include "game/ui/RateManager.h"
#include "game/ui/UIManager.h"

#include <string>

void RateUI::BindWidgets(engine::WidgetBinder& b) {
    b.Bind("Btn_Confirm", Btn_Confirm, "Button");
    b.Bind("Btn_Later", Btn_Later, "Button");
    for (int k = 0; k < kStars; ++k)
        b.Bind("Btn_star" + std::to_string(k + 1), Btn_star[static_cast<std::size_t>(k)], "Button");
}

void RateUI::Init() {
    if (engine::Button* b = Btn_Later.Get()) b->onClick.Subscribe(this, &RateUI::BtnEvnt_Later);
    if (engine::Button* b = Btn_Confirm.Get()) b->onClick.Subscribe(this, &RateUI::BtnEvnt_Confirm);
    for (int k = 0; k < kStars; ++k)
        if (engine::Button* b = Btn_star[static_cast<std::size_t>(k)].Get()) {
            engine::ObjectRef<RateUI> self(this);
            // `k` is captured by value, so each button keeps its own number: the third star has k
            // = 2 and sets 3.
            b->onClick.Subscribe([self, k] {
                if (RateUI* ui = self.Get()) ui->SetStars(k + 1);
            }, this);
        }
}

// Resets a choice left from an earlier opening, so confirming without touching a star counts as
// five.
void RateUI::Open() {
    _curStarNum = kStars;
    SetStarState();
}

void RateUI::SetStars(int count) {
    _curStarNum = count;
    SetStarState();
}

// A star's lit picture is its child "Img_Star" (over the button's dim outline, which stays
// where the player can tap it); a star without one lights its own picture.
void RateUI::SetStarState() {
    for (int k = 1; k <= kStars; ++k) {
        engine::Button* b = Btn_star[static_cast<std::size_t>(k - 1)].Get();
        if (!b) continue;
        engine::SceneObject* lit = b->GetObject().Find("Img_Star");
        auto* img = lit ? lit->GetComponent<engine::Image>() : b->GetComponent<engine::Image>();
        // Unlit stars turn transparent and are not deactivated. With a count of 3, stars 1 to 3
        // get alpha 1 and stars 4 and 5 get alpha 0.
        if (img) img->SetColor(engine::Color{1, 1, 1, _curStarNum >= k ? 1.0f : 0.0f});
    }
}

// Touches neither flag in RateManager, so the prompt may be offered again in this run.
void RateUI::BtnEvnt_Later() {
    if (UIManager* ui = UIManager::Instance()) ui->Close("RateUI");
}

void RateUI::BtnEvnt_Confirm() {
    if (RateManager* rate = RateManager::Instance()) {
        // Only the full count is stored for good and leads to the store; 4 stars, for example,
        // just set the flag for this run.
        if (_curStarNum == kStars) {
            rate->RateSucceed();
            if (InlandSdkTools* sdk = InlandSdkTools::instance()) sdk->GotoMarket();
        } else {
            rate->RateOnce();
        }
    }
    if (UIManager* ui = UIManager::Instance()) ui->Close("RateUI");
}
