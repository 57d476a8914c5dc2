#pragma once
// TweenAnimation: an authored tween on its object (a moving platform, a swinging building, a
// turning piece). Prefab form:
//
//   {"type": "TweenAnimation", "Kind": "LocalMove", "To": [0, 0, 3], "Relative": true,
//    "Duration": 2, "Delay": 0, "Loops": -1, "LoopType": "Yoyo", "Ease": "InOutSine", "AutoPlay": true}
//
// Kind: "Move" (world position), "LocalMove", "LocalRotate" (local Euler degrees), "Scale"
// (local). `To` is the end value, or with Relative the offset added to the pose the tween starts
// from. LoopType: "Restart" or "Yoyo"; Ease: any name of engine::Ease ("Linear", "InOutSine"...).
// An unknown name is a prefab error with the file and the JSON path.
//
// Life: with AutoPlay the tween starts in Start(). Disabling or destroying the component (or its
// object) drops the running tween: no callbacks, the object stays where it is. Play() again
// restarts it from the current pose.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"

#include <optional>
#include <string_view>

namespace engine {

class ComponentRegistry;

class TweenAnimation : public Component {
public:
    using Component::Component;

    enum class TweenKind { Move, LocalMove, LocalRotate, Scale };
    TweenKind Kind = TweenKind::LocalMove;
    Vector3 To{0};          // end value, or the offset from the start when Relative
    bool Relative = false;
    float Duration = 1, Delay = 0;
    int Loops = 1;          // -1: forever
    LoopType Loop = LoopType::Restart;
    Ease EaseType = Ease::OutQuad;
    bool AutoPlay = true;   // starts in Start()

    void Play();                           // (re)starts from the current pose
    void Kill(bool complete = false);      // stops where it is (or jumps to the end); idempotent
    bool IsPlaying() const;
    TweenHandle Tween() const { return _tween; }

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Name lookups for the prefab reader (and tools); nullopt for an unknown name.
    static std::optional<TweenKind> ParseKind(std::string_view name);
    static std::optional<LoopType> ParseLoopType(std::string_view name);
    static std::optional<Ease> ParseEase(std::string_view name);

private:
    TweenHandle _tween;
};

// Registers "TweenAnimation" with its prefab fields.
void RegisterTweenComponents(ComponentRegistry& registry);

}  // namespace engine
