/*
 * Turns a component's authored fields into one running tween and keeps its handle in `_tween`. A
 * prefab's values go through the reader in RegisterTweenComponents into the fields; Start calls
 * Play when AutoPlay is set, and Play passes them to the engine's Tweens, which does the actual
 * moving. The fields are read at Play, so changing one later shows only from the next Play on.
 * Play and Kill both end the earlier tween through the handle before letting go of it.
 */
#include "engine/tween/TweenAnimation.h"

#include "engine/Engine.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/PrefabFields.h"
#include "engine/scene/SceneObject.h"

#include <cmath>
#include <string>
#include <utility>

namespace engine {

namespace {

constexpr std::pair<std::string_view, TweenAnimation::TweenKind> kKinds[] = {
    {"Move", TweenAnimation::TweenKind::Move},
    {"LocalMove", TweenAnimation::TweenKind::LocalMove},
    {"LocalRotate", TweenAnimation::TweenKind::LocalRotate},
    {"Scale", TweenAnimation::TweenKind::Scale},
};
constexpr std::pair<std::string_view, LoopType> kLoopTypes[] = {
    {"Restart", LoopType::Restart},
    {"Yoyo", LoopType::Yoyo},
};
// Bounds the loops that walk the enum by number. It must stay the last enumerator: an Ease added
// after it would be missing from both ParseEase and the list of choices in the error text.
constexpr Ease kLastEase = Ease::InOutElastic;

// Joins a table's names for error messages; kLoopTypes gives "Restart, Yoyo".
template <typename Table>
std::string NameList(const Table& table) {
    std::string list;
    for (const auto& [name, value] : table) list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}

// A name field: absent keeps `out`; an unknown name or a non-string is an error naming the choices.
template <typename T, typename Parse>
void ReadName(PrefabFields& f, std::string_view field, T& out, Parse parse, const std::string& choices) {
    const auto& j = f.Raw(field);
    // An explicit JSON null is treated like an absent field.
    if (j.is_null()) return;
    if (j.is_string()) {
        if (auto v = parse(j.template get<std::string>())) {
            out = *v;
            return;
        }
        return f.Error(field, "unknown name \"" + j.template get<std::string>() + "\": expected one of " + choices);
    }
    f.Error(field, "expected a name, one of " + choices);
}

void ReadSeconds(PrefabFields& f, std::string_view field, float& out) {
    if (!f.Has(field)) return;
    float v = out;
    f.Read(field, v);
    // On a bad value `out` is left as it was, so the component keeps its default; infinity and NaN
    // are refused along with negatives.
    if (!std::isfinite(v) || v < 0) return f.Error(field, "expected seconds, a finite number >= 0");
    out = v;
}

}  // namespace

std::optional<TweenAnimation::TweenKind> TweenAnimation::ParseKind(std::string_view name) {
    for (const auto& [n, v] : kKinds)
        if (n == name) return v;
    return std::nullopt;
}

std::optional<LoopType> TweenAnimation::ParseLoopType(std::string_view name) {
    for (const auto& [n, v] : kLoopTypes)
        if (n == name) return v;
    return std::nullopt;
}

std::optional<Ease> TweenAnimation::ParseEase(std::string_view name) {
    // Compares with ToString, so the names have a single source and need no table here. Case
    // matters.
    for (int i = 0; i <= static_cast<int>(kLastEase); ++i)
        if (name == ToString(static_cast<Ease>(i))) return static_cast<Ease>(i);
    return std::nullopt;
}

void TweenAnimation::Play() {
    // The earlier tween ends first, otherwise two tweens would write the same transform each
    // frame.
    _tween.Kill();
    _tween = {};
    SceneObject& o = GetObject();
    Transform& t = GetTransform();
    Tweens& tweens = GetEngine().GetTweens();
    // Tweens takes absolute end values, so Relative is resolved here: at position (1, 0, 0) a To
    // of (0, 0, 3) becomes (1, 0, 3).
    switch (Kind) {
        case TweenKind::Move: _tween = tweens.MoveTo(o, Relative ? t.Position() + To : To, Duration); break;
        case TweenKind::LocalMove: _tween = tweens.LocalMoveTo(o, Relative ? t.LocalPosition() + To : To, Duration); break;
        // The tween reads its start angles with the same LocalEulerAngles, so start + To is
        // exactly the offset asked for.
        case TweenKind::LocalRotate: _tween = tweens.LocalEulerTo(o, Relative ? t.LocalEulerAngles() + To : To, Duration); break;
        case TweenKind::Scale: _tween = tweens.ScaleTo(o, Relative ? t.LocalScale() + To : To, Duration); break;
    }
    // Tied to this component too: destroying it (or its object) drops the tween silently.
    _tween.SetTarget(*this).SetEase(EaseType).SetLoops(Loops, Loop);
    // Skips zero and negative delays; SetDelay would log an error for a negative one.
    if (Delay > 0) _tween.SetDelay(Delay);
}

void TweenAnimation::Kill(bool complete) {
    _tween.Kill(complete);
    _tween = {};
}

bool TweenAnimation::IsPlaying() const { return _tween.IsPlaying(); }

void TweenAnimation::Start() {
    if (AutoPlay) Play();
}

void TweenAnimation::OnDisable() { Kill(); }
void TweenAnimation::OnDestroy() { Kill(); }

void RegisterTweenComponents(ComponentRegistry& r) {
    (void)r.Register<TweenAnimation>("TweenAnimation", [](TweenAnimation& c, PrefabFields& f) {
        ReadName(f, "Kind", c.Kind, TweenAnimation::ParseKind, NameList(kKinds));
        ReadName(f, "LoopType", c.Loop, TweenAnimation::ParseLoopType, NameList(kLoopTypes));
        // Built once, on the first component read, since the names do not change at run time.
        static const std::string eases = [] {
            std::string list;
            for (int i = 0; i <= static_cast<int>(kLastEase); ++i)
                list += (i ? ", " : "") + std::string(ToString(static_cast<Ease>(i)));
            return list;
        }();
        ReadName(f, "Ease", c.EaseType, TweenAnimation::ParseEase, eases);
        // Read into a copy that starts from the current value: an absent field keeps the default,
        // and a non-finite vector never reaches the component.
        Vector3 to = c.To;
        f.Read("To", to);
        if (!math::IsFinite(to)) f.Error("To", "expected [x, y, z] of finite numbers");
        else c.To = to;
        f.Read("Relative", c.Relative);
        ReadSeconds(f, "Duration", c.Duration);
        ReadSeconds(f, "Delay", c.Delay);
        f.Read("Loops", c.Loops);
        f.Read("AutoPlay", c.AutoPlay);
    });
}

}  // namespace engine
