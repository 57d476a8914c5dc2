/*
 * Shows one hint at a time on a reusable item and hides it by a scheduler timer. Init routes
 * HintManager's hints to AddHint, which hides the current line; ShowHint then writes the text and
 * restarts the timer that ends in ShowFinish.
 */
#include "game/ui/HintUI.h"

#include "game/core/Scheduler.h"
#include "game/ui/HintManager.h"

void HintUI::BindWidgets(engine::WidgetBinder& b) {
    b.BindObject("HintItemObj", HintItemObj);
    if (engine::SceneObject* item = HintItemObj.Get()) {
        HintUI_Item* c = item->GetComponent<HintUI_Item>();
        if (!c) return b.Error("HintItemObj", "the object has no HintUI_Item");
        if (!c->Txt_Content) b.Bind("Txt_Content", c->Txt_Content, "Text");
        // ShowHint writes through Content, so it must refer to the item's own text.
        Content = c->Txt_Content;
    }
}

void HintUI::Init() {
    // The handler holds a handle, not the screen: a hint after the screen is gone is dropped.
    engine::ObjectRef<HintUI> self(this);
    HintManager::Instance().OnAddHint = [self](const std::string& str) {
        if (HintUI* ui = self.Get()) ui->AddHint(str);
    };
}

void HintUI::AddHint(const std::string& str) {
    hintList.push_back(str);
    ShowFinish();
    ShowHint();
}

void HintUI::ShowHint() {
    if (hintList.empty()) return;
    if (engine::Text* t = Content.Get()) t->SetText(hintList.front());
    if (engine::SceneObject* item = HintItemObj.Get()) item->SetActive(true);
    hintList.erase(hintList.begin());
    Scheduler& s = Scheduler::Instance();
    // For hints at 0.0 s and 0.6 s, the first timer would hide the second hint at 1.0 s instead of
    // 1.6 s if it were not removed.
    s.RemoveTimer(OnScheduler::Bind(this, &HintUI::ShowFinish));
    s.AddTimer(kShowSeconds, false, OnScheduler::Bind(this, &HintUI::ShowFinish));
    isShowing = true;
}

void HintUI::ShowFinish() {
    if (engine::SceneObject* item = HintItemObj.Get()) item->SetActive(false);
    isShowing = false;
}
