#include "game/ui/DiamondUI.h"

#include "engine/Engine.h"
#include "game/economy/PlayerData.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace {
// Frame times are summed in float: six frames of 1/60 s must count as the 0.1 s they are.
constexpr float kTimeTolerance = 1e-5f;
}  // namespace

void DiamondUI::Init() { PlayerData::Instance().OnDiamondChange.Subscribe(this, &DiamondUI::OnDiamondChange); }

void DiamondUI::OnDestroy() { PlayerData::Instance().OnDiamondChange.UnsubscribeAll(this); }

void DiamondUI::RefreshDiamond() { Show(PlayerData::Instance().Diamond()); }

void DiamondUI::Show(int n) {
    if (engine::Text* t = DiamondCount.Get()) t->SetText(std::to_string(n));
}

void DiamondUI::OnDiamondChange(int) {
    _toDiamond = PlayerData::Instance().Diamond();
    if (_startNumAnim) return;  // the running count heads for the new target
    // Count from the number on display; text that is not a number counts from the last shown.
    if (engine::Text* t = DiamondCount.Get()) {
        const std::string& s = t->GetText();
        int shown = 0;
        auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), shown);
        if (ec == std::errc() && ptr == s.data() + s.size()) _curTxtDiamond = shown;
    }
    _startNumAnim = true;
    if (!_tweener.IsPlaying()) Punch();
}

void DiamondUI::Punch() {
    engine::Text* t = DiamondCount.Get();
    if (!t || _curTxtDiamond >= _toDiamond) {
        _tweener = {};
        return;
    }
    _tweener = GetEngine()
                   .GetTweens()
                   .PunchScale(t->GetObject(), engine::Vector3(0.2f, 0.2f, 0.2f), 0.1f, 10, 0)
                   .SetEase(engine::Ease::Linear)
                   .SetTarget(*this)
                   .OnComplete([self = engine::ObjectRef<DiamondUI>(this)] {
                       if (DiamondUI* ui = self.Get()) ui->Punch();
                   });
}

void DiamondUI::Update() {
    if (!_startNumAnim) return;
    _intervalFactor += GetEngine().GetClock().DeltaTime();
    if (_intervalFactor + kTimeTolerance < _interval) return;
    _intervalFactor = 0;
    // 64-bit: the gap between two 32-bit counts may not fit in 32 bits.
    const long long gap = static_cast<long long>(_toDiamond) - _curTxtDiamond;
    const long long step = std::max(1LL, gap / 10);
    const long long next = _curTxtDiamond + step;
    if (next >= _toDiamond) {
        _curTxtDiamond = _toDiamond;
        _startNumAnim = false;
    } else {
        _curTxtDiamond = static_cast<int>(next);
    }
    Show(_curTxtDiamond);
}
