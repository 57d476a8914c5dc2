/*
 * Predicts the ball's path with sphere casts and shows it as a pool of line segments. Each Draw
 * first marks all segments free, claims one per leg, records the bounces in the caller's `path`,
 * and finally brings the renderers in line with the marks. `isShow` is therefore the wanted state,
 * and the renderer follows only when LineInfo::Draw runs. The line length and bounce count may be
 * requested before a manager exists, since the request is stored per engine and applied by Init.
 */
#include "game/ball/DrawLineMgr.h"

#include "engine/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/LineRenderer.h"
#include "game/core/EngineInstance.h"
#include "game/core/Const.h"

#include <cmath>
#include <optional>
#include <string_view>

namespace {

// The line state asked for last in this engine (SetLineState may come before the manager).
struct LineStateRequest {
    // Empty until the first request, which lets Init tell "never asked" from "asked for short" and
    // leave the manager's own defaults alone.
    std::optional<bool> isLong;
};

// A null object counts as no wall, so a hit without one ends the prediction.
bool IsWall(const engine::SceneObject* o) {
    return o && (o->CompareTag(Const::Tags::NormalWall) || o->CompareTag(Const::Tags::BounceWall));
}

engine::Vector3 AtHeight(const engine::Vector3& p, float y) { return {p.x, y, p.z}; }

}  // namespace

// --- LineInfo ------------------------------------------------------------------------------------

void DrawLineMgr::LineInfo::Set(const engine::Vector3& start, const engine::Vector3& end, const engine::Color& color) {
    // Marked before the null check, so the slot counts as taken even when its renderer is gone.
    isShow = true;
    engine::LineRenderer* l = line.Get();
    if (!l) return;
    l->SetPositionCount(2);
    l->SetPosition(0, start);
    l->SetPosition(1, end);
    const engine::Color opaque{color.r, color.g, color.b, 1};
    l->startColor = opaque;
    l->endColor = opaque;
}

void DrawLineMgr::LineInfo::Draw() {
    engine::LineRenderer* l = line.Get();
    if (l && l->Enabled() != isShow) l->SetEnabled(isShow);
}

// --- the static door -----------------------------------------------------------------------------

DrawLineMgr* DrawLineMgr::Instance() { return EngineInstance<DrawLineMgr>::Get(); }

DrawLineMgr* DrawLineMgr::Init(std::shared_ptr<engine::Material> material) {
    engine::Engine* e = engine::Engine::Current();
    if (!e) return nullptr;
    DrawLineMgr* mgr = Instance();
    if (!mgr) {
        engine::SceneObject* obj = e->GetScene().CreateObject("Lines");
        mgr = obj->AddComponent<DrawLineMgr>();
        EngineInstance<DrawLineMgr>::Set(mgr);
        if (const auto& asked = e->GetSingletons().Get<LineStateRequest>().isLong) mgr->ApplyLineState(*asked);
    }
    // Every call replaces the material, even with null. Segments already in the pool keep the one
    // they were created with, because GetLineInfo assigns it only at creation.
    mgr->mat = std::move(material);
    return mgr;
}

void DrawLineMgr::DrawLine(const engine::Vector3& start, const engine::Vector3& dir, float radius,
                           const engine::Color& color, std::vector<BallPathPoint>& path) {
    // The cast sphere is slightly smaller than the ball, 0.49 for a radius of 0.5, which leaves a
    // small gap to surfaces the ball is touching. Without a manager the path is emptied, so the
    // caller cannot follow an old prediction.
    if (DrawLineMgr* mgr = Instance()) mgr->Draw(start, dir, radius - 0.01f, color, path);
    else path.clear();
}

void DrawLineMgr::HideLine() {
    if (DrawLineMgr* mgr = Instance()) mgr->_HideAllLine();
}

void DrawLineMgr::SetLineState(bool isLong) {
    engine::Engine* e = engine::Engine::Current();
    if (!e) return;
    e->GetSingletons().Get<LineStateRequest>().isLong = isLong;
    if (DrawLineMgr* mgr = Instance()) mgr->ApplyLineState(isLong);
}

void DrawLineMgr::ApplyLineState(bool isLong) {
    lineLength = isLong ? LongLength : ShortLength;
    // A count of 0 skips the bounce loop in Draw, leaving one straight segment and an empty path.
    reflectCount = isLong ? LongReflectCount : 0;
}

void DrawLineMgr::Awake() {
    // A manager authored into a prefab serves when none is registered yet.
    if (!Instance()) EngineInstance<DrawLineMgr>::Set(this);
}

void DrawLineMgr::OnDestroy() {
    EngineInstance<DrawLineMgr>::Release(this);
}

// --- the drawing ---------------------------------------------------------------------------------

DrawLineMgr::LineInfo& DrawLineMgr::GetLineInfo(engine::SceneObject& parent, float lineWidth,
                                                const std::shared_ptr<engine::Material>& material) {
    // Live free segments are preferred over creating objects. The returned slot is still marked
    // free, so the caller must call Set on it before asking for another, or the same one comes
    // back.
    for (auto& info : lineInfos)
        if (!info.isShow && info.line) return info;
    // A segment whose object was destroyed from outside is rebuilt in place.
    LineInfo* slot = nullptr;
    for (auto& info : lineInfos)
        if (!info.isShow && !info.line) {
            slot = &info;
            break;
        }
    if (!slot) slot = &lineInfos.emplace_back();

    engine::SceneObject* obj = GetScene().CreateObject("line", &parent);
    auto* l = obj->AddComponent<engine::LineRenderer>();
    l->startWidth = lineWidth;
    l->endWidth = lineWidth;
    l->startColor = engine::Color::White();
    l->endColor = engine::Color::White();
    l->castShadows = false;
    l->receiveShadows = false;
    l->numCornerVertices = 90;
    l->textureMode = engine::LineTextureMode::Tile;
    if (material) l->material = material;
    l->SetPositionCount(2);
    l->SetEnabled(false);
    slot->isShow = false;
    slot->line = l;
    return *slot;
}

void DrawLineMgr::Draw(engine::Vector3 start, engine::Vector3 dir, float radius, const engine::Color& color,
                       std::vector<BallPathPoint>& path) {
    // This only clears the marks; the renderers stay on until _DrawStartLine. A segment reused in
    // this call is thus never switched off and on, and every way out of this method has to end
    // with _DrawStartLine.
    _FreeAllLine();
    float remaining = lineLength;
    path.clear();
    if (!engine::math::IsFinite(start) || !std::isfinite(radius) || !(radius > 0) || !std::isfinite(remaining)) {
        // Reported once per manager, since the same bad input could otherwise fill the log on
        // every draw.
        if (!_inputReported)
            GetEngine().GetLog().Error("DrawLineMgr: cannot predict from ({}, {}, {}) with radius {} and length {}",
                                       start.x, start.y, start.z, radius, remaining);
        _inputReported = true;
        _DrawStartLine();
        return;
    }
    // No aim direction yet (the finger has not moved): nothing to predict.
    if (!engine::math::IsFinite(dir) || glm::length(dir) < 1e-6f) {
        _DrawStartLine();
        return;
    }
    const float y0 = start.y;
    dir = glm::normalize(dir);
    const unsigned mask = CastMask();
    auto& physics = GetEngine().GetPhysics();
    engine::SceneObject& parent = GetObject();

    if (reflectCount > 0) {
        for (int i = 1;; ++i) {
            const auto hit = physics.SphereCast(start, radius, dir, remaining, mask, true);
            if (!hit) break;
            // The contact point pushed out along the normal by the radius is where the sphere's
            // centre stops: a wall face at x = 3 with normal -x and radius 0.49 gives x = 2.51.
            const engine::Vector3 centre = hit->point + hit->normal * radius;
            // Pinned to the starting height, because a tilted normal would otherwise lift or lower
            // the line and the bounce points.
            const engine::Vector3 q = AtHeight(centre, y0);
            const float segment = glm::length(start - q);
            GetLineInfo(parent, width, mat).Set(start, q, color);
            if (!IsWall(hit->Object())) {
                // The prediction ends at the first body that is not a wall.
                path.push_back({q, engine::Vector3(0)});
                _DrawStartLine();
                return;
            }
            // Only the part along the normal flips: (0.7, 0, 0.7) against a wall with normal -x
            // becomes (-0.7, 0, 0.7). The path entry stores this outgoing direction, whereas the
            // end point above stores zero.
            dir = glm::normalize(glm::reflect(dir, hit->normal));
            path.push_back({q, dir});
            // All legs share one length budget: with 10 units and a first wall 4 away, 6 remain
            // for the rest.
            remaining -= segment;
            start = q;
            // With a count of 3 the loop ends after the third bounce. The closing segment below
            // then starts from that bounce with whatever length is left; after a miss it starts
            // from the last bounce or the original start.
            if (!(static_cast<float>(i) < reflectCount)) break;
        }
    }

    // The last segment runs flat at the ball's height and is never reflected.
    engine::Vector3 flat(dir.x, 0, dir.z);
    // A purely vertical direction has no horizontal part to normalize, so no closing segment is
    // drawn.
    if (glm::length(flat) > 1e-6f) {
        flat = glm::normalize(flat);
        engine::Vector3 end = start + flat * remaining;
        // The cast needs a positive length. A hit shortens the segment to the contact centre but
        // is not added to `path`, which holds only the hits found in the loop.
        if (remaining > 0)
            if (const auto hit = physics.SphereCast(start, radius, flat, remaining, mask, true))
                end = hit->point + hit->normal * radius;
        GetLineInfo(parent, width, mat).Set(start, AtHeight(end, y0), color);
    }
    _DrawStartLine();
}

int DrawLineMgr::ShownCount() const {
    int n = 0;
    // Counts what is really visible: marked, still existing and with its renderer on.
    for (const auto& info : lineInfos) n += info.isShow && info.line && info.line->Enabled();
    return n;
}

void DrawLineMgr::_FreeAllLine() {
    for (auto& info : lineInfos) info.isShow = false;
}

// Unlike _FreeAllLine, this switches the renderers off at once. The segments stay in the pool for
// the next Draw.
void DrawLineMgr::_HideAllLine() {
    for (auto& info : lineInfos) {
        info.isShow = false;
        info.Draw();
    }
}

void DrawLineMgr::_DrawStartLine() {
    for (auto& info : lineInfos) info.Draw();
}

unsigned DrawLineMgr::CastMask() {
    const auto& layers = GetEngine().GetLayers();
    // The flag limits the layer check to the first cast, so a missing layer is logged once rather
    // than on each prediction.
    if (!_layersChecked) {
        _layersChecked = true;
        for (std::string_view name : {Const::LayerName::LevelObj, Const::LayerName::LevelTarget})
            if (layers.NameToLayer(name) < 0)
                GetEngine().GetLog().Error("DrawLineMgr: no physics layer is named \"{}\"; the aiming line passes through it",
                                           name);
    }
    return layers.GetMask({Const::LayerName::LevelObj, Const::LayerName::LevelTarget});
}
