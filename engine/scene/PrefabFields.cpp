/*
 * Turns the JSON of one component into typed values and collects problems as text instead of
 * stopping at the first. A read looks its field up, checks the JSON type, and only then writes to
 * the caller's variable. A mismatch becomes a line in the shared build context, and the reading
 * goes on with the next field. Object references take a second step: the read checks only the form
 * of the path and queues a closure, which looks the object up once the context's root is set and
 * the tree is complete.
 */
#include "engine/scene/PrefabFields.h"

#include "engine/scene/SceneObject.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace engine {

// An empty path means the document's root and is printed as "/", so a line reads "source: /:
// reason".
void PrefabBuildContext::Error(const std::string& jsonPath, std::string_view reason) {
    errors.push_back(source + ": " + (jsonPath.empty() ? "/" : jsonPath) + ": " + std::string(reason));
}

// A null result has two meanings: no root is set, which records nothing, or the path leads
// nowhere, which records an error. Callers therefore need only skip the assignment.
SceneObject* PrefabBuildContext::Resolve(const std::string& jsonPath, const std::string& relPath) {
    if (!root) return nullptr;
    if (relPath.empty()) return root;
    SceneObject* o = root->Find(relPath);
    if (!o) Error(jsonPath, "no object '" + relPath + "' in this prefab");
    return o;
}

// The JSON and the context are held by reference, so both must outlive this reader; the path is
// its own copy.
PrefabFields::PrefabFields(const Json& fields, std::string jsonPath, PrefabBuildContext& context)
    : _fields(fields), _jsonPath(std::move(jsonPath)), _ctx(context) {}

std::string PrefabFields::PathOf(std::string_view field) const {
    return _jsonPath + "/" + std::string(field);
}

// Answers null for an absent field and also when the component's JSON is not an object. A field
// written as null is still found, so it reaches the type checks of the reads.
const PrefabFields::Json* PrefabFields::Field(std::string_view name) const {
    if (!_fields.is_object()) return nullptr;
    auto it = _fields.find(name);
    return it == _fields.end() ? nullptr : &*it;
}

bool PrefabFields::Has(std::string_view name) const { return Field(name) != nullptr; }

const PrefabFields::Json& PrefabFields::Raw(std::string_view name) const {
    // Static, so that the reference returned for an absent field stays valid after the call.
    static const Json kNull;
    const Json* f = Field(name);
    return f ? *f : kNull;
}

void PrefabFields::Error(std::string_view field, std::string_view reason) {
    _ctx.Error(PathOf(field), reason);
}

namespace {
bool FiniteNumber(const nlohmann::json& j) {
    return j.is_number() && std::isfinite(j.get<double>());
}
// The length must match exactly. Elements are written as they pass, so a failure halfway leaves
// `out` partly filled; callers hand in a local buffer and copy it only on success.
bool ReadVec(const nlohmann::json& j, float* out, std::size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!FiniteNumber(j[i])) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}
}  // namespace

void PrefabFields::Read(std::string_view name, bool& out) {
    const Json* f = Field(name);
    if (!f) return;
    if (!f->is_boolean()) return Error(name, "expected true or false");
    out = f->get<bool>();
}

void PrefabFields::Read(std::string_view name, int& out) {
    const Json* f = Field(name);
    if (!f) return;
    // The JSON library keeps 2.0 as a floating-point number, so it is refused here while 2 is
    // accepted.
    if (!f->is_number_integer()) return Error(name, "expected a whole number");
    const auto v = f->get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return Error(name, "number out of range");
    out = static_cast<int>(v);
}

void PrefabFields::Read(std::string_view name, unsigned& out) {
    const Json* f = Field(name);
    if (!f) return;
    if (!f->is_number_integer()) return Error(name, "expected a whole number");
    // Read as signed so that -1 stays negative and is refused below, instead of wrapping to
    // 4294967295.
    const auto v = f->get<std::int64_t>();
    if (v < 0 || v > std::numeric_limits<unsigned>::max()) return Error(name, "number out of range");
    out = static_cast<unsigned>(v);
}

void PrefabFields::Read(std::string_view name, float& out) {
    const Json* f = Field(name);
    if (!f) return;
    if (!FiniteNumber(*f)) return Error(name, "expected a finite number");
    out = f->get<float>();
}

void PrefabFields::ReadPositive(std::string_view name, float& out) {
    const Json* f = Field(name);
    if (!f) return;
    if (!FiniteNumber(*f) || !(f->get<double>() > 0)) return Error(name, "expected a number greater than 0");
    out = f->get<float>();
}

void PrefabFields::Read(std::string_view name, std::string& out) {
    const Json* f = Field(name);
    if (!f) return;
    if (!f->is_string()) return Error(name, "expected a string");
    out = f->get<std::string>();
}

void PrefabFields::Read(std::string_view name, Vector2& out) {
    const Json* f = Field(name);
    if (!f) return;
    float v[2];
    if (!ReadVec(*f, v, 2)) return Error(name, "expected [x, y] of finite numbers");
    out = {v[0], v[1]};
}

void PrefabFields::Read(std::string_view name, Vector3& out) {
    const Json* f = Field(name);
    if (!f) return;
    float v[3];
    if (!ReadVec(*f, v, 3)) return Error(name, "expected [x, y, z] of finite numbers");
    out = {v[0], v[1], v[2]};
}

void PrefabFields::Read(std::string_view name, Color& out) {
    const Json* f = Field(name);
    if (!f) return;
    // Alpha starts at 1 for the three-number form: with [1, 0, 0] the first ReadVec fails on the
    // length before writing anything, the second fills r, g and b, and the result is (1, 0, 0, 1).
    float v[4] = {1, 1, 1, 1};
    if (!(ReadVec(*f, v, 4) || ReadVec(*f, v, 3))) return Error(name, "expected [r, g, b] or [r, g, b, a]");
    out = {v[0], v[1], v[2], v[3]};
}

// Elements gather in a temporary list, so one bad element leaves the whole of `out` as it was. An
// empty array is valid and replaces a default list with an empty one.
template <typename T, typename Check>
static void ReadList(PrefabFields& pf, const nlohmann::json* f, std::string_view name, std::vector<T>& out,
                     Check check, const char* what) {
    if (!f) return;
    if (!f->is_array()) return pf.Error(name, fmt::format("expected an array of {}", what));
    std::vector<T> tmp;
    for (const auto& e : *f) {
        if (!check(e)) return pf.Error(name, fmt::format("expected an array of {}", what));
        tmp.push_back(e.get<T>());
    }
    out = std::move(tmp);
}

void PrefabFields::Read(std::string_view name, std::vector<int>& out) {
    ReadList<int>(*this, Field(name), name, out, [](const Json& e) {
        // The range is tested on the 64-bit value because get<int>() narrows without complaint.
        return e.is_number_integer() && e.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
               e.get<std::int64_t>() <= std::numeric_limits<int>::max();
    }, "whole numbers");
}

void PrefabFields::Read(std::string_view name, std::vector<float>& out) {
    ReadList<float>(*this, Field(name), name, out, FiniteNumber, "finite numbers");
}

void PrefabFields::Read(std::string_view name, std::vector<std::string>& out) {
    ReadList<std::string>(*this, Field(name), name, out, [](const Json& e) { return e.is_string(); }, "strings");
}

void PrefabFields::Read(std::string_view name, std::vector<Vector3>& out) {
    const Json* f = Field(name);
    if (!f) return;
    if (!f->is_array()) return Error(name, "expected an array of [x, y, z]");
    std::vector<Vector3> tmp;
    for (const auto& e : *f) {
        float v[3];
        if (!ReadVec(e, v, 3)) return Error(name, "expected an array of [x, y, z]");
        tmp.emplace_back(v[0], v[1], v[2]);
    }
    out = std::move(tmp);
}

void PrefabFields::ReadObject(std::string_view name, ObjectRef<SceneObject>& out) {
    const Json* f = Field(name);
    if (!f) return;
    // An explicit null is accepted and keeps the reference as it is, with no link queued.
    if (f->is_null()) return;
    if (!f->is_string()) return Error(name, "expected an object path (string)");
    std::string rel = f->get<std::string>();
    std::string where = PathOf(name);
    PrefabBuildContext* ctx = &_ctx;
    // The closure keeps copies of both strings and a pointer to the context, not to this reader,
    // which may be gone by then. `out` is captured by reference, so the component's field must
    // stay alive at the same address until the links run.
    ctx->links.push_back([ctx, rel, where, &out] {
        if (SceneObject* o = ctx->Resolve(where, rel)) out = o;
    });
}

void PrefabFields::ReadObjects(std::string_view name, std::vector<ObjectRef<SceneObject>>& out) {
    const Json* f = Field(name);
    if (!f) return;
    if (!f->is_array()) return Error(name, "expected an array of object paths");
    std::vector<std::string> rels;
    for (const auto& e : *f) {
        if (!e.is_string()) return Error(name, "expected an array of object paths");
        rels.push_back(e.get<std::string>());
    }
    std::string where = PathOf(name);
    PrefabBuildContext* ctx = &_ctx;
    ctx->links.push_back([ctx, rels, where, &out] {
        // The old list is dropped only when the link runs. A path that isn't found is reported and
        // left out, so three paths with one wrong give two entries, and later ones move up.
        out.clear();
        for (const auto& rel : rels)
            if (SceneObject* o = ctx->Resolve(where, rel)) out.emplace_back(o);
    });
}

}  // namespace engine
