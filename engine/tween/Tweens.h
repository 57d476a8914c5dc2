#pragma once
// Tweens: animations of positions, scales, rotations, colours and numbers over game time.
//
// Sections: loop types and handles · creating tweens · killing and asking · frame loop.
//
//     tweens.ScaleTo(button, Vector3(1.2f), 0.25f).SetEase(Ease::OutBack).SetLoops(2, LoopType::Yoyo);
//     tweens.Float(0, 100, 1.5f, [&](float v) { shown = v; }).OnComplete([&] { ShowStars(); });
//
// Timing:
// - A tween advances by each frame's delta time (Clock::DeltaTime) in Tweens::Tick, starting
//   with the frame after the one it was created in. So a 1 s tween created before frame 1 (or
//   in frame N) ends on frame 60 (or N + 60) at 60 fps.
// - SetDelay(s) waits s seconds first; time left over from the frame the delay ends in counts
//   toward the tween. Start values are read when the tween starts, i.e. at its first step after
//   the delay, not when it is created.
// - The last step of a tween sets exactly the end value (the start value for a Yoyo tween
//   with an even loop count), then OnUpdate, then OnComplete.
// - A duration <= 0 (or under a microsecond) makes an instant tween: its first step sets the
//   end value and completes it, loops ignored.
//
// Lifetime: each tween has a target object (the one it moves; SetTarget may change it) and,
// for colour tweens made from a component, that component too. When either is destroyed the
// tween is dropped silently: no callbacks, nothing touched. Tweens without a target (Float)
// live until they end or are killed. Callbacks may create and kill tweens freely; tweens made
// during a Tick first step in the next frame's Tick.
//
// Default ease: OutQuad (the usual default of game tween libraries); PunchScale uses Linear.

#include "engine/math/Math.h"
#include "engine/scene/ObjectRef.h"
#include "engine/tween/Ease.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Clock;
class Log;
class Component;
class SceneObject;
class Tweens;

// --- loop types and handles ------------------------------------------------------------------

enum class LoopType {
    Restart,  // every loop runs start -> end
    Yoyo,     // loops alternate start -> end, end -> start
};

// A tween by id. Every method is safe on a stale or null handle (it does nothing, or answers
// false). The setters return the handle so they chain. A handle must not outlive its Engine.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit operator bool() const { return _id != 0; }
    std::uint64_t Id() const { return _id; }
    friend bool operator==(const TweenHandle& a, const TweenHandle& b) { return a._id == b._id; }

    TweenHandle SetEase(Ease ease) const;
    // Seconds before the tween starts. Only before it has started; a negative or non-finite
    // value is refused with an error line.
    TweenHandle SetDelay(float seconds) const;
    // Number of plays (1: once, the default); -1 (any negative): forever. 0 counts as 1.
    TweenHandle SetLoops(int count, LoopType type = LoopType::Restart) const;
    TweenHandle OnComplete(std::function<void()> fn) const;
    // After every step that set a value.
    TweenHandle OnUpdate(std::function<void()> fn) const;
    // The object this tween belongs to (KillAll, dropped with it). With a component, the
    // tween is also dropped when that component goes. Transform tweens still need the object
    // they move to be alive.
    TweenHandle SetTarget(SceneObject& target) const;
    TweenHandle SetTarget(Component& target) const;

    // Without `complete`: stops where it is, no OnComplete. With it: jumps to the end value
    // (of the last loop; of the current loop for endless ones), then OnUpdate and OnComplete.
    void Kill(bool complete = false) const;
    // Alive: not ended, not killed, not dropped (waiting out its delay counts).
    bool IsPlaying() const;

private:
    friend class Tweens;
    TweenHandle(Tweens* tweens, std::uint64_t id) : _tweens(tweens), _id(id) {}
    Tweens* _tweens = nullptr;
    std::uint64_t _id = 0;
};

class Tweens {
public:
    static constexpr Ease kDefaultEase = Ease::OutQuad;

    Tweens(Clock& clock, Log& log);
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // --- creating tweens (durations in seconds) ----------------------------------------------
    // World position.
    TweenHandle MoveTo(SceneObject& object, const Vector3& to, float duration);
    TweenHandle LocalMoveTo(SceneObject& object, const Vector3& to, float duration);
    // Local scale.
    TweenHandle ScaleTo(SceneObject& object, const Vector3& to, float duration);
    TweenHandle ScaleTo(SceneObject& object, float to, float duration) { return ScaleTo(object, Vector3(to), duration); }
    // Local rotation by spherical interpolation (the short way round).
    TweenHandle LocalRotateTo(SceneObject& object, const Quaternion& to, float duration);
    // Local Euler angles in degrees, each interpolated on its own: (0,0,0) -> (0,720,0) spins
    // twice. The start angles are read back in 0..360.
    TweenHandle LocalEulerTo(SceneObject& object, const Vector3& degrees, float duration);
    // A colour reached through a getter and a setter (the start is read with `get` when the
    // tween starts). Dropped when `target` (the component the setter writes to, or an object)
    // is destroyed.
    TweenHandle ColorTo(Component& target, std::function<Color()> get, std::function<void(Color)> set,
                        const Color& to, float duration);
    TweenHandle ColorTo(ObjectRef<SceneObject> target, std::function<Color()> get, std::function<void(Color)> set,
                        const Color& to, float duration);
    // A number; no target unless SetTarget gives one.
    TweenHandle Float(float from, float to, float duration, std::function<void(float)> setter);
    // Punches the local scale toward start + punch and lets it wobble back: about
    // `vibrato` swings per second (at least one), each smaller than the last, ending exactly on
    // the start scale. `elasticity` (0..1) scales the swings past the start the other way: 1
    // swings as far beyond, 0 never goes below the start.
    TweenHandle PunchScale(SceneObject& object, const Vector3& punch, float duration, int vibrato = 10,
                           float elasticity = 1);

    // --- killing and asking --------------------------------------------------------------------
    void Kill(TweenHandle handle, bool complete = false);
    // Every tween whose target is `target`; returns how many.
    std::size_t KillAll(const SceneObject& target, bool complete = false);
    bool IsPlaying(TweenHandle handle) const;
    // Tweens alive. One whose target has just been destroyed counts until the next Tick
    // drops it (IsPlaying already says false).
    std::size_t Count() const { return _live; }

    // --- frame loop --------------------------------------------------------------------------
    // Advances every tween by this frame's delta time.
    void Tick();

private:
    friend class TweenHandle;
    struct Tween;
    class BusyScope;

    Tween* Find(std::uint64_t id) const;
    TweenHandle Add(std::unique_ptr<Tween> tween, float duration);
    void Step(Tween& t, double dt);
    bool Capture(Tween& t);
    bool Apply(Tween& t, float eased);
    bool ApplyProgress(Tween& t);
    bool ApplyEnd(Tween& t);
    void Finish(Tween& t);
    void KillTween(Tween& t, bool complete);
    void Drop(Tween& t);
    // Runs `fn`, logging what it throws and dropping the tween.
    template <typename F> void Guarded(Tween& t, const char* what, F&& fn);
    void Compact();

    Clock& _clock;
    Log& _log;
    // unique_ptrs: a tween keeps its address while its callbacks add tweens. Ended tweens are
    // flagged and swept when no pass is walking the list; ids increase along it.
    std::vector<std::unique_ptr<Tween>> _tweens;
    std::uint64_t _nextId = 1;
    std::size_t _live = 0;
    int _busy = 0;
    bool _dirty = false;
    bool _ticking = false;
};

}  // namespace engine
