#pragma once
// PrefabFields: reads a component's authored fields from its prefab JSON, recording every
// problem with the file and the JSON path ("Prefabs/Level/Level_0_1: /children/2/components/0/Speed:
// expected a number"). Object references are written as paths relative to the prefab's root
// object ("" is the root itself, "Ball/SKin" a descendant) and are resolved once the whole
// tree is built.

#include "engine/math/Math.h"
#include "engine/scene/ObjectRef.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;
class Component;

// What one prefab instantiation collects: its errors and the references to resolve at the end.
struct PrefabBuildContext {
    std::string source;                       // resource path or file, for error lines
    std::vector<std::string> errors;
    std::vector<std::function<void()>> links;  // run once the tree is built
    SceneObject* root = nullptr;

    void Error(const std::string& jsonPath, std::string_view reason);
    SceneObject* Resolve(const std::string& jsonPath, const std::string& relPath);
};

class PrefabFields {
public:
    using Json = nlohmann::json;

    // `fields` is the component's JSON object; `jsonPath` its place in the file ("/components/0").
    PrefabFields(const Json& fields, std::string jsonPath, PrefabBuildContext& context);

    bool Has(std::string_view name) const;
    // Each Read leaves `out` unchanged when the field is absent; a present field of the wrong
    // type or out of range is an error.
    void Read(std::string_view name, bool& out);
    void Read(std::string_view name, int& out);
    void Read(std::string_view name, unsigned& out);
    void Read(std::string_view name, float& out);
    void Read(std::string_view name, std::string& out);
    void Read(std::string_view name, Vector2& out);
    void Read(std::string_view name, Vector3& out);
    void Read(std::string_view name, Color& out);
    void Read(std::string_view name, std::vector<int>& out);
    void Read(std::string_view name, std::vector<float>& out);
    void Read(std::string_view name, std::vector<std::string>& out);
    void Read(std::string_view name, std::vector<Vector3>& out);
    // Positive (> 0) and finite number, e.g. a size or a radius.
    void ReadPositive(std::string_view name, float& out);

    // A reference to an object of this prefab by relative path.
    void ReadObject(std::string_view name, ObjectRef<SceneObject>& out);
    void ReadObjects(std::string_view name, std::vector<ObjectRef<SceneObject>>& out);
    // A reference to the first component of type T on the object at that path.
    template <typename T> void ReadComponent(std::string_view name, ObjectRef<T>& out);

    // The raw JSON of a field (null when absent), for readers with a shape of their own.
    const Json& Raw(std::string_view name) const;
    void Error(std::string_view field, std::string_view reason);
    const std::string& Source() const { return _ctx.source; }
    std::string PathOf(std::string_view field) const;
    PrefabBuildContext& Context() { return _ctx; }

private:
    const Json* Field(std::string_view name) const;

    const Json& _fields;
    std::string _jsonPath;
    PrefabBuildContext& _ctx;
};

}  // namespace engine

#include "engine/scene/SceneObject.h"

namespace engine {
template <typename T>
void PrefabFields::ReadComponent(std::string_view name, ObjectRef<T>& out) {
    const Json* f = Field(name);
    if (!f) return;
    if (!f->is_string()) return Error(name, "expected an object path (string)");
    std::string rel = f->get<std::string>();
    std::string where = PathOf(name);
    PrefabBuildContext* ctx = &_ctx;
    ctx->links.push_back([ctx, rel, where, &out] {
        SceneObject* o = ctx->Resolve(where, rel);
        if (!o) return;
        T* c = o->GetComponent<T>();
        if (!c) return ctx->Error(where, "object '" + rel + "' has no component of the type this field needs");
        out = c;
    });
}
}  // namespace engine
