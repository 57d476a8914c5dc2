/*
 * Keeps a single sprite object that marks where the finger went down. Init builds it hidden and
 * registers it, and a later call returns the registered one instead of building another.
 * ControllBall then moves it with SetPosition during a drag and hides it with Clear when the aim
 * ends, so the same object serves one drag after another.
 */
#include "game/ball/DrawDownPos.h"

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "game/core/EngineInstance.h"

DrawDownPos* DrawDownPos::Instance() { return EngineInstance<DrawDownPos>::Get(); }

DrawDownPos* DrawDownPos::Init() {
    if (DrawDownPos* existing = Instance()) return existing;
    // Without a current engine there is no scene to build in, so callers must be ready for null.
    engine::Engine* e = engine::Engine::Current();
    if (!e) return nullptr;
    engine::SceneObject* obj = e->GetScene().CreateObject("startPoint");
    auto* sprite = obj->AddComponent<engine::SpriteRenderer>();
    // The picture carries its own dark rim; at half strength it faded into the pale floor.
    sprite->color = engine::Color{1, 1, 1, kAlpha};
    // A missing picture is not fatal: the marker draws as a plain translucent square.
    if (auto file = e->GetResources().Locate(SpritePath, {".png", ".jpg"}); !file) {
        e->GetLog().Error("DrawDownPos: sprite \"{}\" not found; the touch marker draws as a plain square", SpritePath);
    } else if (auto texture = e->GetResources().LoadTexture(*file); !texture) {
        e->GetLog().Error("DrawDownPos: sprite \"{}\": {}; the touch marker draws as a plain square", SpritePath,
                          texture.Error());
    } else {
        sprite->sprite = texture.Value();
    }
    auto& t = obj->GetTransform();
    // The camera's rotation is copied once, here, which turns the flat sprite parallel to the
    // view; SetPosition later changes only the place.
    if (const engine::Camera* camera = engine::Camera::Main(e->GetScene()))
        t.SetEulerAngles(camera->GetTransform().EulerAngles());
    t.SetLocalScale(engine::Vector3(0.5f));
    auto* marker = obj->AddComponent<DrawDownPos>();
    EngineInstance<DrawDownPos>::Set(marker);
    obj->SetActive(false);
    return marker;
}

void DrawDownPos::SetPosition(const engine::Vector3& point) {
    engine::SceneObject& obj = GetObject();
    // A NaN or infinite coordinate never reaches the transform; the marker stays hidden until a
    // finite point arrives.
    if (!engine::math::IsFinite(point)) {
        GetEngine().GetLog().Error("DrawDownPos: marker position ({}, {}, {}) is not finite; hidden", point.x, point.y,
                                   point.z);
        Clear();
        return;
    }
    obj.GetTransform().SetPosition(point);
    // A drag calls this every frame, so the object is switched on only if it was hidden.
    if (!obj.ActiveSelf()) obj.SetActive(true);
}

void DrawDownPos::Clear() {
    if (GetObject().ActiveSelf()) GetObject().SetActive(false);
}

void DrawDownPos::OnDestroy() { EngineInstance<DrawDownPos>::Release(this); }
