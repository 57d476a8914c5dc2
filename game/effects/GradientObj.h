#pragma once
// GradientObj: steps its renderer through a prepared fade, one material after another on game
// time (an interval of timer / n seconds for n materials), and leaves the last (the death
// colour) on. It keeps its own copy of the list, so a level change that releases the lists
// does not pull them from under a running fade.

#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"
#include "engine/tasks/Tasks.h"

#include <memory>
#include <vector>

namespace engine {
class MeshRenderer;
}

class GradientObj : public engine::Component {
public:
    using Component::Component;

    // Null or empty `mats`, or a null `ren`: logs "GradientObj Error " and changes nothing.
    // Otherwise (re)starts the stepping.
    void BeginGradient(engine::MeshRenderer* ren, const std::vector<std::shared_ptr<engine::Material>>* mats,
                       float timer);

    bool IsRunning() const;
    engine::MeshRenderer* Renderer() const { return _ren.Get(); }

private:
    engine::Routine Step();

    engine::ObjectRef<engine::MeshRenderer> _ren;
    std::vector<std::shared_ptr<engine::Material>> _mats;
    float _timer = 0;
    engine::RoutineHandle _routine;
};
