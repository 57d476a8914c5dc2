/*
 * Turns prefab fields into settings on the render components. RegisterRenderComponents hands the
 * registry one reader function per component type, and those readers share the helpers above it
 * for materials, textures, colour keys and range checks. Mistakes in a field are reported as
 * errors through PrefabFields, while a picture that cannot be found or loaded only goes to the
 * engine's log. Loaded pictures are shared through a cache kept among the engine's singletons.
 * Some reads build on earlier ones, so the order of the lines inside a reader matters.
 */
#include "engine/render/RenderComponents.h"

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"

#include <cmath>
#include <map>

namespace engine {

bool ReadMaterialField(PrefabFields& f, std::string_view name, Engine& engine, std::shared_ptr<Material>& out) {
    if (!f.Has(name)) return false;
    std::string path;
    f.Read(name, path);
    // CheckPath answers with the reason a path is refused, and an empty answer means it may be
    // used. Asking first gives a refused path its own message instead of the general load failure
    // below.
    if (auto why = Resources::CheckPath(path); !why.empty()) {
        f.Error(name, why);
        return false;
    }
    auto m = Material::Load(engine.GetResources(), engine.GetLog(), path);
    if (!m) {
        f.Error(name, "material '" + path + "' could not be loaded");
        return false;
    }
    // Reached only after the load succeeded, so on any failure `out` keeps the material it held
    // before.
    out = std::move(m);
    return true;
}

namespace {

// "Material": a resource path; "Color"/"Shader"/"Transparent": a material of its own.
void ReadMaterial(RenderComponent& c, PrefabFields& f) {
    // The answer is ignored on purpose: a failure has already been reported, and the fields below
    // then build on whatever material the component had.
    ReadMaterialField(f, "Material", c.GetEngine(), c.material);
    if (f.Has("Color") || f.Has("Shader") || f.Has("Transparent")) {
        // Works on a copy, because the named material may be shared with other components and
        // changing it in place would recolour them too. With "Material" and "Color" both given,
        // the copy keeps the rest of the loaded material and takes only the new colour. With no
        // material at all it starts from a default one.
        auto m = std::make_shared<Material>(c.material ? *c.material : Material());
        f.Read("Color", m->color);
        if (f.Has("Shader")) {
            std::string s;
            f.Read("Shader", s);
            if (auto k = Material::ShaderFromName(s)) m->shader = *k;
            else f.Error("Shader", "unknown shader '" + s + "' (Lit, Unlit)");
        }
        f.Read("Transparent", m->transparent);
        // Replaces the component's pointer only; the material that was copied stays as it was for
        // its other owners.
        c.material = std::move(m);
    }
    f.Read("CastShadows", c.castShadows);
    f.Read("ReceiveShadows", c.receiveShadows);
    f.Read("SortingOrder", c.sortingOrder);
}

// The pictures component fields have loaded so far, by resource path and by file: a pool builds
// hundreds of systems and trails naming the same one, and each shares the one decoded copy
// without looking for its file again (a look-up is a few file-system calls).
struct TextureFileCache {
    // Keyed by the path as the prefab spells it, so a hit skips both the path check and the file
    // look-up. Only paths that led to a loaded picture are entered; a failed one is tried, and
    // logged, again each time.
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> byPath;
    // Keyed by the located file, so two spellings that lead to the same file still share one
    // texture. The maps own their textures, which therefore live at least as long as the cache.
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> loaded;
};

// Sets `out` from the cache or from disk, trying the cheapest look-up first: by path, then by
// file, then a real load. The texture is shared, so changing its pixels, wrap or filter through
// one component shows on every other one using it. On failure `out` is left alone.
void ReadTexture(Component& c, PrefabFields& f, std::string_view field, std::shared_ptr<Texture>& out) {
    if (!f.Has(field)) return;
    std::string path;
    f.Read(field, path);
    auto& cache = c.GetEngine().GetSingletons().Get<TextureFileCache>();
    if (auto it = cache.byPath.find(path); it != cache.byPath.end()) {
        out = it->second;
        return;
    }
    if (auto why = Resources::CheckPath(path); !why.empty()) return f.Error(field, why);
    // The extensions are candidates for a path written without one; the empty entry stands for the
    // path just as it is written.
    auto file = c.GetEngine().GetResources().Locate(path, {".png", ".jpg", ""});
    if (!file) {
        // A missing picture is not fatal: it draws as plain colour.
        c.GetEngine().GetLog().Error("{}: {}: texture '{}' not found; drawing plain colour", f.Source(), f.PathOf(field), path);
        return;
    }
    // A new spelling of a file that is already loaded: the path is added to `byPath`, so the next
    // use of it stops at the first look-up.
    if (auto it = cache.loaded.find(file->string()); it != cache.loaded.end()) {
        out = cache.byPath.emplace(path, it->second).first->second;
        return;
    }
    auto t = c.GetEngine().GetResources().LoadTexture(*file);
    if (!t) {
        c.GetEngine().GetLog().Error("{}: {}: {}; drawing plain colour", f.Source(), f.PathOf(field), t.Error());
        return;
    }
    // Both maps are filled with the same pointer, so later requests by path or by file return this
    // very texture.
    out = cache.loaded.emplace(file->string(), t.Value()).first->second;
    cache.byPath.emplace(path, out);
}

// "ColorKeys": [{"t": 0, "color": [r, g, b, a]}, ...], t from 0 (head) to 1 (tail), rising.
void ReadTrailColorKeys(TrailRenderer& c, PrefabFields& f) {
    if (!f.Has("ColorKeys")) return;
    const auto& raw = f.Raw("ColorKeys");
    if (!raw.is_array() || raw.empty()) return f.Error("ColorKeys", "expected an array of {\"t\": 0..1, \"color\": [r, g, b, a]}");
    std::vector<TrailRenderer::ColorKey> keys;
    // The error list is shared with the rest of the prefab and may already hold entries, so
    // success is judged by whether it grew, not by whether it is empty.
    const std::size_t errorsBefore = f.Context().errors.size();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const std::string where = f.PathOf("ColorKeys") + "/" + std::to_string(i);
        if (!raw[i].is_object() || !raw[i].contains("t") || !raw[i].contains("color")) {
            f.Context().Error(where, "expected {\"t\": 0..1, \"color\": [r, g, b, a]}");
            continue;
        }
        // Wraps the one array element as its own set of fields, with a location such as
        // ".../ColorKeys/2", and reports into the same context, which is what lets the count above
        // notice its errors.
        PrefabFields key(raw[i], where, f.Context());
        TrailRenderer::ColorKey k;
        // Starts outside 0..1, so a `t` that could not be read fails the range test instead of
        // passing as 0.
        k.t = -1;
        key.Read("t", k.t);
        key.Read("color", k.color);
        // Written as a negated range so that NaN, for which every comparison is false, is refused
        // too. Equal neighbours are allowed: 0, 0.5, 0.5, 1 passes, while 0, 0.6, 0.4 fails at the
        // third key because 0.4 < 0.6.
        if (!(k.t >= 0 && k.t <= 1)) key.Error("t", "expected a number from 0 to 1");
        else if (!keys.empty() && k.t < keys.back().t) key.Error("t", "keys must be in rising order of t");
        keys.push_back(k);
    }
    if (f.Context().errors.size() == errorsBefore) c.colorKeys = std::move(keys);
}

// A number that must lie in [lo, hi] (and be finite).
void ReadInRange(PrefabFields& f, std::string_view name, float& out, float lo, float hi, std::string_view expected) {
    if (!f.Has(name)) return;
    float v = out;
    f.Read(name, v);
    // The finite test is needed for NaN, which is neither below `lo` nor above `hi` and would slip
    // through the comparisons.
    if (!std::isfinite(v) || v < lo || v > hi) f.Error(name, expected);
    else out = v;
}

// The particle fields beyond the burst: rates, space, colour and size over life, jitters, shape,
// picture, blending, spin and drag.
void ReadParticleLook(ParticleSystem& c, PrefabFields& f) {
    constexpr float kBig = 1e6f;
    ReadInRange(f, "RateOverTime", c.rateOverTime, 0, kBig, "expected particles per second, 0 or more");
    ReadInRange(f, "RateOverDistance", c.rateOverDistance, 0, kBig, "expected particles per unit, 0 or more");
    if (f.Has("SimulationSpace")) {
        std::string s;
        f.Read("SimulationSpace", s);
        if (s == "World") c.simulationSpace = ParticleSimulationSpace::World;
        else if (s == "Local") c.simulationSpace = ParticleSimulationSpace::Local;
        else f.Error("SimulationSpace", "unknown space '" + s + "' (World, Local)");
    }
    if (f.Has("EndColor")) {
        // Begins with the start colour, so the caller must have read "StartColor" before this.
        // Without an "EndColor" field `endColor` is not touched at all.
        Color e = c.startColor;
        f.Read("EndColor", e);
        c.endColor = e;
    }
    ReadInRange(f, "EndSize", c.endSize, 0, kBig, "expected a factor of the start size, 0 or more");
    ReadInRange(f, "SizeJitter", c.sizeJitter, 0, 1, "expected 0..1");
    ReadInRange(f, "SpeedJitter", c.speedJitter, 0, 1, "expected 0..1");
    ReadInRange(f, "LifetimeJitter", c.lifetimeJitter, 0, 1, "expected 0..1");
    if (f.Has("Shape")) {
        std::string s;
        f.Read("Shape", s);
        if (s == "Cone") c.shape = ParticleShape::Cone;
        else if (s == "Sphere") c.shape = ParticleShape::Sphere;
        else if (s == "Box") c.shape = ParticleShape::Box;
        else f.Error("Shape", "unknown shape '" + s + "' (Cone, Sphere, Box)");
    }
    ReadInRange(f, "ShapeRadius", c.shapeRadius, 0, kBig, "expected a radius, 0 or more");
    ReadTexture(c, f, "Texture", c.texture);
    f.Read("Additive", c.additive);
    ReadInRange(f, "StartRotation", c.startRotation, -kBig, kBig, "expected degrees");
    ReadInRange(f, "RotationSpeed", c.rotationSpeed, -kBig, kBig, "expected degrees per second");
    ReadInRange(f, "Drag", c.drag, 0, kBig, "expected damping per second, 0 or more");
    ReadInRange(f, "VelocityStretch", c.velocityStretch, 0, kBig, "expected seconds of motion, 0 or more");
}

}  // namespace

// Each reader fills a component that already has its default values, and the optional fields are
// written so that leaving one out keeps the default.
void RegisterRenderComponents(ComponentRegistry& r) {
    (void)r.Register<MeshRenderer>("MeshRenderer", [](MeshRenderer& c, PrefabFields& f) {
        if (f.Has("Mesh")) {
            std::string name;
            f.Read("Mesh", name);
            if (auto p = Mesh::PrimitiveFromName(name)) c.mesh = Mesh::CreatePrimitive(*p);
            else f.Error("Mesh", "unknown mesh '" + name + "' (Box, Sphere, Cylinder, Capsule, Plane, Cone, Torus, Quad)");
        }
        ReadMaterial(c, f);
    });
    (void)r.Register<Camera>("Camera", [](Camera& c, PrefabFields& f) {
        f.ReadPositive("FieldOfView", c.fieldOfView);
        f.ReadPositive("NearClipPlane", c.nearClipPlane);
        f.ReadPositive("FarClipPlane", c.farClipPlane);
        // Checked after both planes are read, because a prefab may give just one and still clash
        // with the other's default. Equal planes are refused as well, since they leave no depth
        // between them.
        if (c.farClipPlane <= c.nearClipPlane) f.Error("FarClipPlane", "must be beyond NearClipPlane");
        if (c.fieldOfView >= 180) f.Error("FieldOfView", "must be below 180 degrees");
        f.Read("Orthographic", c.orthographic);
        f.ReadPositive("OrthographicSize", c.orthographicSize);
        f.Read("BackgroundColor", c.backgroundColor);
        f.Read("Depth", c.depth);
        f.Read("DepthTexture", c.depthTexture);
        f.Read("AllowMSAA", c.allowMSAA);
        if (f.Has("ClearFlags")) {
            std::string s;
            f.Read("ClearFlags", s);
            if (s == "SolidColor") c.clearFlags = CameraClearFlags::SolidColor;
            else if (s == "Depth") c.clearFlags = CameraClearFlags::Depth;
            else if (s == "Nothing") c.clearFlags = CameraClearFlags::Nothing;
            else f.Error("ClearFlags", "expected SolidColor, Depth or Nothing");
        }
        if (f.Has("CullingMask")) {
            std::vector<std::string> names;
            f.Read("CullingMask", names);
            // The mask is built from nothing, so the list names everything the camera sees: layers
            // 3 and 5 give 8 | 32 = 40, and an empty list gives 0, which matches no layer. Without
            // the field the default mask stays.
            unsigned mask = 0;
            for (const auto& n : names) {
                const int l = c.GetEngine().GetLayers().NameToLayer(n);
                if (l < 0) f.Error("CullingMask", "unknown layer '" + n + "'");
                else mask |= 1u << static_cast<unsigned>(l);
            }
            c.cullingMask = mask;
        }
        if (f.Has("TargetTexture")) {
            // Starts at 0 x 0, so a size that could not be read falls below the minimum and is
            // reported.
            Vector2 size{0, 0};
            f.Read("TargetTexture", size);
            if (size.x < 1 || size.y < 1 || size.x > 8192 || size.y > 8192)
                f.Error("TargetTexture", "expected [width, height] of 1..8192 pixels");
            else
                c.targetTexture = std::make_shared<RenderTexture>(
                    RenderTextureDesc{static_cast<int>(size.x), static_cast<int>(size.y), 24, RenderTextureFormat::Default},
                    c.GetObject().Name());
        }
    });
    (void)r.Register<Light>("Light", [](Light& c, PrefabFields& f) {
        f.Read("Color", c.color);
        f.Read("Intensity", c.intensity);
        f.Read("AmbientSky", c.ambientSky);
        f.Read("AmbientGround", c.ambientGround);
    });
    (void)r.Register<LineRenderer>("LineRenderer", [](LineRenderer& c, PrefabFields& f) {
        ReadMaterial(c, f);
        std::vector<Vector3> pts;
        f.Read("Positions", pts);
        // An absent or empty list leaves the line's current points instead of clearing them.
        if (!pts.empty()) c.SetPositions(pts);
        f.Read("StartWidth", c.startWidth);
        f.Read("EndWidth", c.endWidth);
        f.Read("StartColor", c.startColor);
        f.Read("EndColor", c.endColor);
        f.Read("UseWorldSpace", c.useWorldSpace);
        f.Read("NumCornerVertices", c.numCornerVertices);
        // Seeded from the current mode, so that without a "Tile" field the conversion back below
        // does not change it.
        bool tile = c.textureMode == LineTextureMode::Tile;
        f.Read("Tile", tile);
        c.textureMode = tile ? LineTextureMode::Tile : LineTextureMode::Stretch;
    });
    (void)r.Register<TrailRenderer>("TrailRenderer", [](TrailRenderer& c, PrefabFields& f) {
        ReadMaterial(c, f);
        f.Read("Time", c.time);
        f.Read("MinVertexDistance", c.minVertexDistance);
        f.Read("StartWidth", c.startWidth);
        f.Read("EndWidth", c.endWidth);
        f.Read("StartColor", c.startColor);
        f.Read("EndColor", c.endColor);
        f.Read("Emitting", c.emitting);
        ReadTrailColorKeys(c, f);
        ReadTexture(c, f, "Texture", c.texture);
        f.Read("Tile", c.tile);
        f.Read("Additive", c.additive);
    });
    (void)r.Register<SpriteRenderer>("SpriteRenderer", [](SpriteRenderer& c, PrefabFields& f) {
        ReadMaterial(c, f);
        ReadTexture(c, f, "Sprite", c.sprite);
        f.Read("Color", c.color);
        // Must be above zero because the quad's size is the sprite's pixels divided by it: 200
        // pixels at 100 per unit are 2 units wide.
        f.ReadPositive("PixelsPerUnit", c.pixelsPerUnit);
        f.Read("FlipX", c.flipX);
        f.Read("FlipY", c.flipY);
    });
    (void)r.Register<TextMesh>("TextMesh", [](TextMesh& c, PrefabFields& f) {
        f.Read("Text", c.text);
        f.ReadPositive("CharacterSize", c.characterSize);
        f.Read("FontSize", c.fontSize);
        f.Read("Color", c.color);
        f.Read("OutlineColor", c.outlineColor);
        f.Read("OutlineWidth", c.outlineWidth);
    });
    (void)r.Register<ParticleSystem>("ParticleSystem", [](ParticleSystem& c, PrefabFields& f) {
        ReadMaterial(c, f);
        f.Read("StartLifetime", c.startLifetime);
        f.Read("StartSpeed", c.startSpeed);
        f.Read("StartSize", c.startSize);
        f.Read("StartColor", c.startColor);
        f.Read("GravityModifier", c.gravityModifier);
        f.Read("SpreadAngle", c.spreadAngle);
        f.Read("Duration", c.duration);
        f.Read("BurstCount", c.burstCount);
        f.Read("Loop", c.loop);
        f.Read("PlayOnAwake", c.playOnAwake);
        f.Read("Seed", c.seed);
        if (c.burstCount < 0 || c.burstCount > 100000) f.Error("BurstCount", "expected 0..100000");
        // Has to come after "StartColor" is read, since the end colour falls back on it.
        ReadParticleLook(c, f);
    });
}

}  // namespace engine
