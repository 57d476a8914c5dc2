#pragma once
// Interactive widgets: Button, Toggle (with ToggleGroup), Slider. A widget that is not
// interactable still takes the press (nothing below it reacts) but does nothing.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ComponentRegistry;
void RegisterUIComponents(ComponentRegistry& registry);


class Selectable : public Component {
    friend void RegisterUIComponents(ComponentRegistry& registry);  // the layout readers
public:
    using Component::Component;
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on) { _interactable = on; }
    // Active, enabled and interactable.
    bool IsInteractive() const { return _interactable && IsActiveAndEnabled(); }

protected:
    bool _interactable = true;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    using Selectable::Selectable;

    Event<> onClick;

    // Does what a tap does: raises onClick when the button is interactive. Answers whether it did.
    bool Click();
    void OnPointerClick(const PointerEventData&) override { Click(); }
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
    friend void RegisterUIComponents(ComponentRegistry& registry);  // the layout readers
public:
    using Selectable::Selectable;

    Event<bool> onValueChanged;

    bool IsOn() const { return _isOn; }
    // Sets the state; on a change shows or hides the checkmark, switches the other toggles of
    // the group off (when turned on) and raises onValueChanged.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    ToggleGroup* Group() const { return _group.Get(); }
    void SetGroup(ToggleGroup* group) { _group = group; }
    // The object shown while the toggle is on (optional).
    SceneObject* Checkmark() const { return _checkmark.Get(); }
    void SetCheckmark(SceneObject* obj);

    // A tap: flips the state, except that the last toggle on in a group that does not allow
    // switching off stays on.
    bool Click();
    void OnPointerClick(const PointerEventData&) override { Click(); }
    void Awake() override { ApplyCheckmark(); }

private:
    void Set(bool on, bool notify);
    void ApplyCheckmark();
    bool _isOn = false;
    ObjectRef<ToggleGroup> _group;
    ObjectRef<SceneObject> _checkmark;
};

class ToggleGroup : public Component {
    friend void RegisterUIComponents(ComponentRegistry& registry);  // the layout readers
public:
    using Component::Component;
    bool AllowSwitchOff() const { return _allowSwitchOff; }
    void SetAllowSwitchOff(bool on) { _allowSwitchOff = on; }
    // Switches every other toggle of the group off (each raising its onValueChanged).
    void NotifyToggleOn(Toggle& on);
    bool AnyTogglesOn() const;

private:
    bool _allowSwitchOff = false;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IPointerDownHandler, public IDragHandler {
    friend void RegisterUIComponents(ComponentRegistry& registry);  // the layout readers
public:
    using Selectable::Selectable;

    Event<float> onValueChanged;

    // 0..1; clamped, a non-finite value is ignored.
    float Value() const { return _value; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    SliderDirection Direction() const { return _direction; }
    void SetDirection(SliderDirection d) { _direction = d; UpdateVisuals(); }
    // The fill stretches from the start to the value; the handle sits at the value.
    RectTransform* FillRect() const { return _fillRect.Get(); }
    RectTransform* HandleRect() const { return _handleRect.Get(); }
    void SetFillRect(RectTransform* r) { _fillRect = r; UpdateVisuals(); }
    void SetHandleRect(RectTransform* r) { _handleRect = r; UpdateVisuals(); }

    void Awake() override { UpdateVisuals(); }
    void OnPointerDown(const PointerEventData& e) override;
    bool UseDragThreshold() const override { return false; }
    void OnBeginDrag(const PointerEventData& e) override { OnPointerDown(e); }
    void OnDrag(const PointerEventData& e) override { OnPointerDown(e); }
    void OnEndDrag(const PointerEventData&) override {}

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    float _value = 0;
    SliderDirection _direction = SliderDirection::LeftToRight;
    ObjectRef<RectTransform> _fillRect;
    ObjectRef<RectTransform> _handleRect;
};

}  // namespace engine
