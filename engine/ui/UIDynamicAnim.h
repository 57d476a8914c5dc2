#pragma once
// UIDynamicAnim: scrolls a UIDynamic so that one record's line comes into sight, tweened, and
// after the given time hands the cell showing that record to a callback.
//
// A line already wholly in sight does not move; one above (or left of) the view is brought to
// its start, one below (or right of) it to its end. A list with nothing to scroll stays put.
// A new request replaces the pending one (its callback is dropped); disabling the component
// drops both the scroll and the callback.

#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"
#include "engine/tasks/Tasks.h"
#include "engine/tween/Tweens.h"

#include <functional>

namespace engine {

class UIDynamic;
class UIDynamicItem;

class ComponentRegistry;
void RegisterUIComponents(ComponentRegistry& registry);

class UIDynamicAnim : public Component {
    friend void RegisterUIComponents(ComponentRegistry& registry);  // the layout reader
public:
    using Component::Component;

    // The list it scrolls; the UIDynamic on the same object when not set.
    UIDynamic* UIDynamicComp() const;
    void SetUIDynamicComp(UIDynamic* list) { _list = list; }

    void SetIndexInSightSmoothly(int index, float duration, std::function<void(UIDynamicItem*)> callback);
    // A request is waiting for its callback.
    bool Pending() const;

    void OnDisable() override;

private:
    void Fire(int index);

    ObjectRef<UIDynamic> _list;
    std::function<void(UIDynamicItem*)> _callback;
    TaskHandle _timer;
    TweenHandle _tween;
};

}  // namespace engine
