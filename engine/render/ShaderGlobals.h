/*
 * Holds named shader state in one set of enabled keywords and four maps, one for each value type.
 * A setter creates or replaces an entry, and a getter hands back a fallback when the name is
 * absent, so reading adds nothing. The same name may sit in several maps with unrelated values.
 * Values stay until overwritten; only keywords can be removed.
 */
#pragma once
// ShaderGlobals: the values every shader can read by name, set from game code
// (`Shader.EnableKeyword("_ReceiveShadow")`, `Shader.SetGlobalFloat("_ShadowIntensity", 0.3)`).
// They belong to the renderer, so a headless run keeps them exactly as a windowed one does.

#include "engine/math/Math.h"
#include "engine/render/Texture.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace engine {

class ShaderGlobals {
public:
    // Enabling is not counted: a repeat leaves the set unchanged, and one DisableKeyword undoes
    // them all.
    void EnableKeyword(std::string_view k) { _keywords.emplace(k); }
    void DisableKeyword(std::string_view k) {
        if (auto it = _keywords.find(k); it != _keywords.end()) _keywords.erase(it);
    }
    bool IsKeywordEnabled(std::string_view k) const { return _keywords.find(k) != _keywords.end(); }

    void SetFloat(std::string_view name, float v) { _floats.insert_or_assign(std::string(name), v); }
    void SetColor(std::string_view name, const Color& c) { _colors.insert_or_assign(std::string(name), c); }
    void SetMatrix(std::string_view name, const Matrix4& m) { _matrices.insert_or_assign(std::string(name), m); }
    // The map shares ownership, so a texture stays alive here until its name is set again. Storing
    // null releases it, and GetTexture then answers as for an unset name.
    void SetTexture(std::string_view name, std::shared_ptr<RenderTexture> t) {
        _textures.insert_or_assign(std::string(name), std::move(t));
    }

    float GetFloat(std::string_view name, float fallback = 0) const {
        auto it = _floats.find(name);
        return it == _floats.end() ? fallback : it->second;
    }
    Color GetColor(std::string_view name, Color fallback = Color::Clear()) const {
        auto it = _colors.find(name);
        return it == _colors.end() ? fallback : it->second;
    }
    Matrix4 GetMatrix(std::string_view name, const Matrix4& fallback = Matrix4(1)) const {
        auto it = _matrices.find(name);
        return it == _matrices.end() ? fallback : it->second;
    }
    std::shared_ptr<RenderTexture> GetTexture(std::string_view name) const {
        auto it = _textures.find(name);
        return it == _textures.end() ? nullptr : it->second;
    }
    // Tells a stored 0 from the default fallback of GetFloat.
    bool HasFloat(std::string_view name) const { return _floats.find(name) != _floats.end(); }
    bool HasMatrix(std::string_view name) const { return _matrices.find(name) != _matrices.end(); }

private:
    // The transparent comparator std::less<> lets find take a string_view without building a
    // std::string.
    std::set<std::string, std::less<>> _keywords;
    std::map<std::string, float, std::less<>> _floats;
    std::map<std::string, Color, std::less<>> _colors;
    std::map<std::string, Matrix4, std::less<>> _matrices;
    std::map<std::string, std::shared_ptr<RenderTexture>, std::less<>> _textures;
};

}  // namespace engine
