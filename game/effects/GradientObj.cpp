#include "game/effects/GradientObj.h"

#include "engine/Engine.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>

void GradientObj::BeginGradient(engine::MeshRenderer* ren, const std::vector<std::shared_ptr<engine::Material>>* mats,
                                float timer) {
    if (!ren || !mats || mats->empty()) {
        GetEngine().GetLog().Error("GradientObj Error ");
        return;
    }
    engine::Tasks& tasks = GetEngine().GetTasks();
    if (_routine) tasks.Stop(_routine);
    _routine = {};
    _ren = ren;
    _mats = *mats;  // our own copy: the shared lists are released at the next level load
    _timer = timer;
    if (!GetObject().ActiveInHierarchy()) {
        // Nothing can step on an inactive object: it shows the end of the fade.
        ren->material = _mats.back();
        return;
    }
    _routine = tasks.Start(*this, Step());
}

bool GradientObj::IsRunning() const { return _routine && GetEngine().GetTasks().IsRunning(_routine); }

engine::Routine GradientObj::Step() {
    const std::size_t n = _mats.size();
    const double interval = _timer > 0 ? static_cast<double>(_timer) / static_cast<double>(n) : 0.0;
    const engine::Clock& clock = GetEngine().GetClock();
    const double start = clock.TimePrecise();
    for (std::size_t i = 0; i < n; ++i) {
        // Step i is due at start + i x interval: waits counted from the start, so the
        // rounding of each wait up to a frame does not add up over the fade.
        if (i > 0) co_await engine::WaitForSeconds{
            static_cast<float>(std::max(0.0, start + static_cast<double>(i) * interval - clock.TimePrecise()))};
        engine::MeshRenderer* ren = _ren.Get();
        if (!ren) co_return;
        ren->material = _mats[i];
    }
}
