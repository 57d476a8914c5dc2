/*
 * Looks up material parameters by name and builds a Material from a JSON file. Loading walks the
 * root object's members once, checks the type of a value before storing it, and ends at the first
 * bad one with a logged error and a null result. A texture that can't be found or loaded is logged
 * too, but the material is still returned without it. Named colours from the file go through the
 * same setter that code uses, so the special treatment of "_Color" applies to both.
 */
#include "engine/render/Material.h"

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"

#include <cmath>

namespace engine {

// The match is exact and case-sensitive: "lit" gives nullopt. A new kind has to be added here, in
// ShaderName and in the list of names in Load's error text.
std::optional<ShaderKind> Material::ShaderFromName(std::string_view name) {
    if (name == "Lit") return ShaderKind::Lit;
    if (name == "Unlit") return ShaderKind::Unlit;
    if (name == "ShadowCaster") return ShaderKind::ShadowCaster;
    if (name == "Fog") return ShaderKind::Fog;
    return std::nullopt;
}

std::string_view Material::ShaderName(ShaderKind kind) {
    switch (kind) {
        case ShaderKind::Lit: return "Lit";
        case ShaderKind::Unlit: return "Unlit";
        case ShaderKind::ShadowCaster: return "ShadowCaster";
        case ShaderKind::Fog: return "Fog";
    }
    // Reached only by a value outside the four cases, such as a bad cast.
    return "Lit";
}

void Material::SetFloat(std::string_view n, float v) { _floats.insert_or_assign(std::string(n), v); }

float Material::GetFloat(std::string_view n, float fallback) const {
    auto it = _floats.find(n);
    return it == _floats.end() ? fallback : it->second;
}

// "_Color" lives in the `color` field and never in `_colors`, so code that reads the field
// directly sees the change.
void Material::SetColor(std::string_view n, const Color& c) {
    if (n == "_Color") color = c;
    else _colors.insert_or_assign(std::string(n), c);
}

// For "_Color" the fallback is never used, since the field always has a value.
Color Material::GetColor(std::string_view n, Color fallback) const {
    if (n == "_Color") return color;
    auto it = _colors.find(n);
    return it == _colors.end() ? fallback : it->second;
}

namespace {

// Writes `out` only on success. Three numbers leave alpha at 1: [0.2, 0.4, 0.6] becomes (0.2, 0.4,
// 0.6, 1). Values aren't clamped, so 2.0 is kept.
bool ReadColor(const nlohmann::json& j, Color& out) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    float v[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        v[i] = j[i].get<float>();
        // Tested after narrowing to float, so 1e39, finite as a double, is refused here as
        // infinity.
        if (!std::isfinite(v[i])) return false;
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

}  // namespace

std::shared_ptr<Material> Material::Load(Resources& resources, Log& log, std::string_view path) {
    auto json = resources.LoadJson(path);
    if (!json) return nullptr;  // Resources has logged why
    const std::string where(path);
    // Logs the path of the offending field, for example "/colors/_Color", and returns the null
    // pointer that Load passes on.
    auto fail = [&](const std::string& field, const std::string& why) -> std::shared_ptr<Material> {
        log.Error("Material {}: /{}: {}", where, field, why);
        return nullptr;
    };
    if (!json->is_object()) return fail("", "expected an object");
    // Local until the final return, so a failure part-way drops it and no caller sees a
    // half-filled material. Keys absent from the file leave the defaults.
    auto m = std::make_shared<Material>();
    m->name = where;
    for (auto it = json->begin(); it != json->end(); ++it) {
        const std::string& key = it.key();
        const auto& v = it.value();
        if (key == "shader") {
            if (!v.is_string()) return fail(key, "expected a shader name");
            auto s = ShaderFromName(v.get<std::string>());
            if (!s) return fail(key, "unknown shader '" + v.get<std::string>() + "' (Lit, Unlit, ShadowCaster, Fog)");
            m->shader = *s;
        } else if (key == "color") {
            if (!ReadColor(v, m->color)) return fail(key, "expected [r, g, b] or [r, g, b, a] of finite numbers");
        } else if (key == "transparent") {
            if (!v.is_boolean()) return fail(key, "expected true or false");
            m->transparent = v.get<bool>();
        } else if (key == "additive") {
            if (!v.is_boolean()) return fail(key, "expected true or false");
            m->additive = v.get<bool>();
        } else if (key == "renderQueue") {
            // 3000 passes, but 3000.0 is parsed as a floating-point number and is refused.
            if (!v.is_number_integer()) return fail(key, "expected an integer");
            m->renderQueue = v.get<int>();
        } else if (key == "tiling") {
            if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
                return fail(key, "expected [x, y]");
            m->tiling = {v[0].get<float>(), v[1].get<float>()};
        } else if (key == "texture") {
            if (!v.is_string()) return fail(key, "expected a resource path");
            const std::string tex = v.get<std::string>();
            auto file = resources.Locate(tex, {".png", ".jpg", ""});
            if (!file) {
                log.Error("Material {}: texture '{}' not found; drawing plain colour", where, tex);
                // Goes on to the next key, so the rest of the file is still read and checked.
                continue;
            }
            auto t = resources.LoadTexture(*file);
            if (!t) log.Error("Material {}: {}; drawing plain colour", where, t.Error());
            else m->texture = t.Value();
        } else if (key == "floats") {
            if (!v.is_object()) return fail(key, "expected an object of numbers");
            for (auto f = v.begin(); f != v.end(); ++f) {
                if (!f->is_number() || !std::isfinite(f->get<double>())) return fail(key + "/" + f.key(), "expected a finite number");
                m->SetFloat(f.key(), f->get<float>());
            }
        } else if (key == "colors") {
            if (!v.is_object()) return fail(key, "expected an object of colours");
            for (auto f = v.begin(); f != v.end(); ++f) {
                Color c;
                if (!ReadColor(*f, c)) return fail(key + "/" + f.key(), "expected [r, g, b] or [r, g, b, a]");
                // A "_Color" entry here sets the same field as the top-level "color" key; if a
                // file has both, the one visited later wins.
                m->SetColor(f.key(), c);
            }
        } else {
            // An unknown key rejects the whole material, so a misspelt one can't pass unnoticed.
            return fail(key, "unknown key");
        }
    }
    return m;
}

}  // namespace engine
