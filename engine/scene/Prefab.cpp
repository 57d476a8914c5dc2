/*
 * Turns prefab JSON into scene objects in two steps: Parse keeps the document as read, and
 * Instantiate checks its shape while building from it. Builder walks the nodes depth first,
 * creating each object, then its components, then its children. Problems go into one shared
 * context instead of ending the walk, and component readers add reference links there. Instantiate
 * runs those links once the tree exists, and the context's error list decides whether the tree is
 * activated or destroyed.
 */
#include "engine/scene/Prefab.h"

#include "engine/Engine.h"
#include "engine/core/Json.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"

#include <fmt/format.h>

#include <cmath>
#include <string>

namespace engine {

Result<Prefab> Prefab::Parse(std::string_view text, std::string source) {
    auto json = ParseJson(text, source);
    if (!json) return Result<Prefab>::Fail(json.Error());
    return Prefab(std::move(source), std::move(json.Value()));
}

namespace {

constexpr int kMaxDepth = 64;
constexpr std::size_t kMaxObjects = 200000;

// Lives for one Instantiate call; count runs across the whole recursion, so the object limit is
// for the tree and not for each branch.
struct Builder {
    Scene& scene;
    Engine& engine;
    PrefabBuildContext& ctx;
    std::size_t count = 0;

    // An absent key keeps the caller's default and succeeds. A bad element can leave out half
    // written, as [1, "a", 3] sets x first, but the recorded error then gets the tree destroyed.
    bool ReadVec3(const nlohmann::json& node, const char* key, const std::string& path, Vector3& out) {
        auto it = node.find(key);
        if (it == node.end()) return true;
        const auto& j = *it;
        if (!j.is_array() || j.size() != 3) {
            ctx.Error(path + "/" + key, "expected [x, y, z]");
            return false;
        }
        for (std::size_t i = 0; i < 3; ++i) {
            if (!j[i].is_number() || !std::isfinite(j[i].get<double>())) {
                ctx.Error(path + "/" + key, "expected [x, y, z] of finite numbers");
                return false;
            }
            out[static_cast<int>(i)] = j[i].get<float>();
        }
        return true;
    }

    SceneObject* Build(const nlohmann::json& node, SceneObject* parent, const std::string& path, int depth) {
        // The root is depth 0, so a node at depth 64 is still built and its children are refused.
        if (depth > kMaxDepth) {
            ctx.Error(path, "objects nested deeper than 64 levels");
            return nullptr;
        }
        if (++count > kMaxObjects) {
            ctx.Error(path, "more than 200000 objects");
            return nullptr;
        }
        if (!node.is_object()) {
            ctx.Error(path, "expected an object node");
            return nullptr;
        }
        auto name = node.find("name");
        if (name == node.end() || !name->is_string()) {
            ctx.Error(path + "/name", "every object needs a \"name\" string");
            return nullptr;
        }
        for (auto it = node.begin(); it != node.end(); ++it) {
            static constexpr std::string_view kKeys[] = {"name", "tag", "layer", "active", "position",
                                                         "rotation", "scale", "components", "children"};
            bool known = false;
            for (auto k : kKeys) known = known || it.key() == k;
            if (!known) ctx.Error(path + "/" + it.key(), "unknown key");
        }
        SceneObject* obj = scene.CreateObject(name->get<std::string>(), parent);
        // A parent is created before its children, so the first object made is the prefab's root,
        // which reference paths start from.
        if (!ctx.root) ctx.root = obj;

        if (auto it = node.find("tag"); it != node.end()) {
            if (it->is_string()) obj->SetTag(it->get<std::string>());
            else ctx.Error(path + "/tag", "expected a string");
        }
        if (auto it = node.find("layer"); it != node.end()) {
            // Stays -1 for a value that is neither string nor integer, such as 1.5, so it ends in
            // the same error as a name NameToLayer does not know.
            int layer = -1;
            if (it->is_string()) layer = engine.GetLayers().NameToLayer(it->get<std::string>());
            else if (it->is_number_integer()) layer = it->get<int>();
            if (layer < 0 || layer > 31) ctx.Error(path + "/layer", "unknown layer " + it->dump());
            else obj->SetLayer(layer);
        }
        if (auto it = node.find("active"); it != node.end()) {
            if (it->is_boolean()) obj->SetActive(it->get<bool>());
            else ctx.Error(path + "/active", "expected true or false");
        }
        Vector3 pos{0, 0, 0}, rot{0, 0, 0}, scale{1, 1, 1};
        ReadVec3(node, "position", path, pos);
        ReadVec3(node, "rotation", path, rot);
        ReadVec3(node, "scale", path, scale);
        obj->GetTransform().SetLocalPosition(pos);
        obj->GetTransform().SetLocalEulerAngles(rot);
        obj->GetTransform().SetLocalScale(scale);

        if (auto it = node.find("components"); it != node.end()) {
            if (!it->is_array()) {
                ctx.Error(path + "/components", "expected an array");
            } else {
                for (std::size_t i = 0; i < it->size(); ++i) {
                    const auto& cj = (*it)[i];
                    const std::string cpath = path + "/components/" + std::to_string(i);
                    auto type = cj.is_object() ? cj.find("type") : cj.end();
                    if (!cj.is_object() || type == cj.end() || !type->is_string()) {
                        ctx.Error(cpath, "a component needs a \"type\" string");
                        continue;
                    }
                    const auto* entry = engine.GetRegistry().Find(type->get<std::string>());
                    if (!entry) {
                        ctx.Error(cpath + "/type", "unknown component type '" + type->get<std::string>() + "'");
                        continue;
                    }
                    // Activation is suspended, so attaching the component runs no Awake; the
                    // reader fills its fields before any hook sees them.
                    Component* c = entry->create(*obj);
                    if (entry->read) {
                        PrefabFields fields(cj, cpath, ctx);
                        // Readers check each type before they ask for it; a value one of them
                        // did not foresee is an error of this component, not the process's end.
                        try {
                            entry->read(*c, fields);
                        } catch (const nlohmann::json::exception& e) {
                            ctx.Error(cpath, JsonErrorReason(e));
                        }
                    }
                }
            }
        }
        // Children come after the components, so a parent's components get lower creation slots
        // and are called before theirs in a frame pass.
        if (auto it = node.find("children"); it != node.end()) {
            if (!it->is_array()) {
                ctx.Error(path + "/children", "expected an array");
            } else {
                for (std::size_t i = 0; i < it->size(); ++i)
                    Build((*it)[i], obj, path + "/children/" + std::to_string(i), depth + 1);
            }
        }
        return obj;
    }
};

}  // namespace

Result<SceneObject*> Prefab::Instantiate(Scene& scene, SceneObject* parent) const {
    PrefabBuildContext ctx;
    ctx.source = _source;
    scene.SuspendActivation();
    Builder builder{scene, scene.GetEngine(), ctx};
    SceneObject* root = builder.Build(_root, parent, "", 0);
    // Links need a complete tree, since a rejected node would make references to it fail as well.
    // A link can record an error itself, so the list is tested again below.
    if (ctx.errors.empty())
        for (auto& link : ctx.links) link();
    // Must come before ActivateTree, which returns at once while activation is suspended.
    scene.ResumeActivation();
    if (!ctx.errors.empty()) {
        // root is null when the top node itself was rejected, for example for lacking a name.
        if (root) scene.DestroyImmediate(root);
        std::string msg = ctx.errors.front();
        if (ctx.errors.size() > 1) msg += fmt::format(" (and {} more)", ctx.errors.size() - 1);
        return Result<SceneObject*>::Fail(msg);
    }
    // root cannot be null here, because each null return in Build records an error first.
    scene.ActivateTree(*root);
    return root;
}

}  // namespace engine
