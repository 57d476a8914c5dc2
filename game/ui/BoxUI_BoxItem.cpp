#include "game/ui/BoxUI_BoxItem.h"

#include "engine/Engine.h"
#include "game/core/Scheduler.h"
#include "game/platform/SoundControl.h"
#include "game/ui/BoxUI.h"
#include "game/ui/BoxUI_AwardItem.h"

void BoxUI_BoxItem::ShowBox(BoxUI& ui) {
    _ui = &ui;
    // A new visit: nothing of the last one may still reveal itself here.
    Scheduler::Instance().RemoveTimer(OnScheduler::Bind(this, &BoxUI_BoxItem::ShowAward));
    _opening = false;
    _opened = false;
    _data = BoxAwardData{};
    _slot = -1;
    _pop.Kill(true);
    if (BoxUI_AwardItem* award = AwardItem.Get()) award->GetObject().SetActive(false);
    if (BaoxiangObj) BaoxiangObj->SetActive(true);
    if (engine::Animator* a = animator.Get()) a->Play(kCloseState);
    Unbind();
    if (engine::Button* b = Btn_Item.Get()) _click = b->onClick.Subscribe(this, &BoxUI_BoxItem::ClickItem);
}

void BoxUI_BoxItem::SetAward(const BoxAwardData& award) {
    _data = award;
    if (BoxUI_AwardItem* item = AwardItem.Get()) item->SetAward(award);
}

void BoxUI_BoxItem::ClickItem() {
    BoxUI* ui = _ui.Get();
    if (!ui || _opening || _opened) return;
    // Without keys the screen may start the key video itself ("freeKeyPlus"); the chest stays shut.
    if (!ui->HasKey()) return;
    // Taken first: with nothing left to give, the chest stays shut and the key stays unspent.
    const int slot = ui->AwardsTaken();
    const std::optional<BoxAwardData> award = ui->GetCurBoxAward();
    if (!award) return;
    if (SoundControl* sound = SoundControl::Instance()) sound->PlayBoxSound();
    Unbind();
    _opening = true;
    _slot = slot;
    if (engine::Animator* a = animator.Get()) a->Play(kOpenState);
    SetAward(*award);
    Scheduler::Instance().AddTimer(kRevealSeconds, false, OnScheduler::Bind(this, &BoxUI_BoxItem::ShowAward));
}

void BoxUI_BoxItem::ShowAward() {
    if (!_opening) return;
    _opening = false;
    _opened = true;
    Scheduler::Instance().RemoveTimer(OnScheduler::Bind(this, &BoxUI_BoxItem::ShowAward));
    if (BaoxiangObj) BaoxiangObj->SetActive(false);
    if (BoxUI_AwardItem* item = AwardItem.Get()) {
        engine::SceneObject& obj = item->GetObject();
        obj.SetActive(true);
        _pop.Kill();
        obj.GetTransform().SetLocalScale(engine::Vector3{kPopFrom, kPopFrom, 1});
        _pop = GetEngine().GetTweens().ScaleTo(obj, 1.0f, kPopSeconds).SetEase(engine::Ease::OutBack).SetTarget(*this);
    }
    if (BoxUI* ui = _ui.Get()) ui->GetItem(_data);
}

void BoxUI_BoxItem::Unbind() {
    if (engine::Button* b = Btn_Item.Get(); b && _click) b->onClick.Unsubscribe(_click);
    _click = {};
}

void BoxUI_BoxItem::OnDestroy() {
    Unbind();
    if (engine::Engine::Current()) Scheduler::Instance().RemoveTimer(OnScheduler::Bind(this, &BoxUI_BoxItem::ShowAward));
}
