/*
 * Turns clicks, presses and drags into widget state, then updates the visuals and raises the
 * event. Toggle and Slider changes go through their Set methods, which return early when the value
 * is unchanged, so setting the current value again has no effect. Visuals are updated before the
 * event, so listeners see a widget that already matches its value.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

bool Button::Click() {
    if (!IsInteractive()) return false;
    onClick.Invoke();
    return true;
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::SetCheckmark(SceneObject* obj) {
    _checkmark = obj;
    ApplyCheckmark();
}

void Toggle::ApplyCheckmark() {
    if (SceneObject* c = _checkmark.Get(); c && c->ActiveSelf() != _isOn) c->SetActive(_isOn);
}

// _isOn is stored before the group runs. With A on, turning B on makes the group switch A off, so
// A's event comes before B's. A notify of false silences B only, since the group goes through
// SetIsOn.
void Toggle::Set(bool on, bool notify) {
    if (_isOn == on) return;
    _isOn = on;
    ApplyCheckmark();
    if (on)
        if (ToggleGroup* g = _group.Get()) g->NotifyToggleOn(*this);
    if (notify) onValueChanged.Invoke(on);
}

bool Toggle::Click() {
    if (!IsInteractive()) return false;
    if (_isOn && _group && !_group->AllowSwitchOff()) return false;
    SetIsOn(!_isOn);
    return true;
}

void ToggleGroup::NotifyToggleOn(Toggle& on) {
    // SetIsOn(false) never calls back into the group, so this cannot recurse through Set.
    for (Toggle* t : GetScene().FindObjectsOfType<Toggle>(true))
        if (t != &on && t->Group() == this && t->IsOn()) t->SetIsOn(false);
}

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* t : GetScene().FindObjectsOfType<Toggle>(true))
        if (t->Group() == this && t->IsOn()) return true;
    return false;
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
    // NaN would pass the clamp and equality tests unpredictably, so it is rejected first.
    if (!std::isfinite(v)) return;
    v = math::Clamp01(v);
    if (v == _value) return;
    _value = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(v);
}

// Only the slide axis changes; the other keeps anchors 0..1. At value 0.3, RightToLeft gives the
// fill 0.7..1 and puts the handle at 0.7.
void Slider::UpdateVisuals() {
    const bool reversed = _direction == SliderDirection::RightToLeft || _direction == SliderDirection::TopToBottom;
    const int axis = (_direction == SliderDirection::LeftToRight || _direction == SliderDirection::RightToLeft) ? 0 : 1;
    if (RectTransform* fill = _fillRect.Get()) {
        Vector2 min{0, 0}, max{1, 1};
        if (reversed) min[axis] = 1 - _value;
        else max[axis] = _value;
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = _handleRect.Get()) {
        Vector2 min{0, 0}, max{1, 1};
        const float at = reversed ? 1 - _value : _value;
        min[axis] = at;
        max[axis] = at;
        handle->SetAnchors(min, max);
    }
}

void Slider::OnPointerDown(const PointerEventData& e) {
    if (!IsInteractive()) return;
    // The track is the fill's parent when there is one, else the slider itself.
    RectTransform* track = nullptr;
    if (RectTransform* fill = _fillRect.Get()) track = fill->ParentRect();
    if (!track) track = GetComponent<RectTransform>();
    if (!track) return;
    Rect r;
    UIFrame f;
    track->Resolve(r, f);
    const Vector2 local = track->ScreenToLocal(e.position);
    const bool horizontal = _direction == SliderDirection::LeftToRight || _direction == SliderDirection::RightToLeft;
    const float len = horizontal ? r.width : r.height;
    if (len <= 0) return;
    // With r.x = -100, width 200 and local.x = -40, t is 0.3, or 0.7 for RightToLeft. Presses
    // beyond the ends are clamped in Set.
    float t = horizontal ? (local.x - r.x) / len : (local.y - r.y) / len;
    if (_direction == SliderDirection::RightToLeft || _direction == SliderDirection::TopToBottom) t = 1 - t;
    SetValue(t);
}

}  // namespace engine
