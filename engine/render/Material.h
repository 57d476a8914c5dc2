#pragma once
// Material: what a renderer draws a mesh with: a shader, a colour, an optional texture with its
// tiling, transparency, and named float/colour properties the shader reads ("_Color",
// "_ChangeDis").
//
// Shaders are ours and built in: "Lit" (flat-shaded, directional light with hemisphere
// ambient, receives the projected shadow and the depth fog), "Unlit" (colour x texture x vertex
// colour), "ShadowCaster" (writes depth from the light into the shadow map), "Fog" (the
// full-screen fog pass). Materials load from JSON resources ("Materials/testshadow"):
//
//   {"shader": "Lit", "color": [1, 0.5, 0.2, 1], "texture": "Image/startPoint",
//    "transparent": false, "additive": false, "tiling": [1, 1], "floats": {"_ChangeDis": 30}, "colors": {}}

#include "engine/math/Math.h"
#include "engine/render/Texture.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Resources;
class Log;

enum class ShaderKind { Lit, Unlit, ShadowCaster, Fog };

class Material {
public:
    Material() = default;
    explicit Material(ShaderKind kind, Color tint = Color::White()) : shader(kind), color(tint) {}

    // Loads a material resource; errors (bad JSON, unknown shader, a field of the wrong type)
    // are logged with the file and the field and answer nothing. A texture that cannot be
    // loaded is logged and the material draws its plain colour.
    static std::shared_ptr<Material> Load(Resources& resources, Log& log, std::string_view path);
    static std::optional<ShaderKind> ShaderFromName(std::string_view name);
    static std::string_view ShaderName(ShaderKind kind);

    void SetFloat(std::string_view key, float v);
    float GetFloat(std::string_view key, float fallback = 0) const;
    bool HasFloat(std::string_view key) const { return _floats.find(key) != _floats.end(); }
    // "_Color" is the main colour itself.
    void SetColor(std::string_view key, const Color& c);
    Color GetColor(std::string_view key, Color fallback = Color::White()) const;

    ShaderKind shader = ShaderKind::Lit;
    Color color = Color::White();
    std::shared_ptr<Texture> texture;  // none: plain colour
    Vector2 tiling{1, 1};
    bool transparent = false;  // alpha-blended, drawn after the opaque pass, back to front
    bool additive = false;     // with transparent: adds its light instead of blending over
    int renderQueue = 0;       // extra ordering inside the transparent pass (higher is later)
    std::string name;

private:
    std::map<std::string, float, std::less<>> _floats;
    std::map<std::string, Color, std::less<>> _colors;
};

}  // namespace engine
