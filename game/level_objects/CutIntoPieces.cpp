/*
 * Turns one JSON node into a list of JSON nodes without touching a scene. The overload without
 * counts reads them from the node's marker and passes them to the other, which does the checking
 * and the cutting. Checks all come before the first piece is built, so a failure returns a reason
 * and no partial list.
 */
#include "game/level_objects/CutIntoPieces.h"

#include <fmt/format.h>

#include <cmath>
#include <string>

namespace {

using Json = nlohmann::json;
using engine::Result;
using engine::Vector3;
using Pieces = std::vector<Json>;

// Used while composing error messages, so it has to accept any JSON value, even one that is not an
// object or has no usable name.
std::string NodeName(const Json& node) {
    if (node.is_object())
        if (auto it = node.find("name"); it != node.end() && it->is_string()) return it->get<std::string>();
    return "?";
}

// A transform value of the node: absent gives `fallback`; otherwise three finite numbers.
bool ReadVec3(const Json& node, const char* key, Vector3 fallback, Vector3& out, std::string& error) {
    // Assigned first, so an absent key counts as success with the fallback already in place.
    out = fallback;
    auto it = node.find(key);
    if (it == node.end()) return true;
    if (!it->is_array() || it->size() != 3) {
        error = fmt::format("\"{}\" must be three numbers", key);
        return false;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        const Json& v = (*it)[i];
        // The type is tested before the value is read, because get on a value that is not a number
        // throws.
        if (!v.is_number() || !std::isfinite(v.get<double>())) {
            error = fmt::format("\"{}\" must be three finite numbers", key);
            return false;
        }
        out[static_cast<int>(i)] = v.get<float>();
    }
    return true;
}

// The node's CutIntoPieces marker entry, or null.
const Json* FindMarker(const Json& node) {
    auto comps = node.find("components");
    if (comps == node.end() || !comps->is_array()) return nullptr;
    // The lookup with a null default proves that "type" exists and is a string before c["type"] is
    // used; on a const object, operator[] with a missing key is undefined.
    for (const Json& c : *comps)
        if (c.is_object() && c.value("type", Json()).is_string() && c["type"].get<std::string>() == "CutIntoPieces")
            return &c;
    return nullptr;
}

Json ToJson(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }

}  // namespace

Result<Pieces> CutIntoPieces(const Json& node, Vector3 pieceCount) {
    auto fail = [&](const std::string& reason) {
        return Result<Pieces>::Fail(fmt::format("CutIntoPieces {}: {}", NodeName(node), reason));
    };
    if (!node.is_object()) return fail("expected a prefab object node");
    if (!node.contains("name") || !node["name"].is_string()) return fail("the node needs a \"name\" string");
    // Only a boolean true counts as cut; an absent HasCut, or one of another type, lets the cut go
    // on.
    if (const Json* marker = FindMarker(node); marker && marker->value("HasCut", Json(false)) == Json(true))
        return fail("the block has been cut already (HasCut)");

    int count[3];
    for (int i = 0; i < 3; ++i) {
        const float c = pieceCount[i];
        // The upper bound is checked on the float, so the cast to int below stays in range. A
        // count of 2.5 fails the floor comparison, and NaN fails isfinite.
        if (!std::isfinite(c) || c < 1 || c != std::floor(c) || c > static_cast<float>(MaxPieces))
            return fail(fmt::format("piece count {} on axis {} must be a whole number of at least 1", c, "xyz"[i]));
        count[i] = static_cast<int>(c);
    }
    // Each count may be as high as 10000, and three of those multiply to 10^12, which needs the
    // wider type; once past this check the product fits an int.
    if (static_cast<long long>(count[0]) * count[1] * count[2] > MaxPieces)
        return fail(fmt::format("{} x {} x {} pieces is more than {}", count[0], count[1], count[2], MaxPieces));

    std::string error;
    Vector3 pos, rot, scale;
    if (!ReadVec3(node, "position", Vector3{0}, pos, error) || !ReadVec3(node, "rotation", Vector3{0}, rot, error) ||
        !ReadVec3(node, "scale", Vector3{1}, scale, error))
        return fail(error);
    if (scale.x == 0 || scale.y == 0 || scale.z == 0) return fail("the block has no size on an axis (scale 0)");

    const Vector3 toScale = scale / Vector3{static_cast<float>(count[0]), static_cast<float>(count[1]), static_cast<float>(count[2])};
    // Cells are laid out along the block's own axes, from its lowest corner.
    const engine::Quaternion q = engine::math::Euler(rot);
    // Centre of the first cell relative to the block's centre. For a scale of 6 cut in 3, toScale
    // is 2 and base is -3 + 1 = -2, so the cells are centred at -2, 0 and 2.
    const Vector3 base = -scale / 2.0f + toScale / 2.0f;
    const std::string name = node["name"].get<std::string>();

    Pieces pieces;
    pieces.reserve(static_cast<std::size_t>(count[0] * count[1] * count[2]));
    // z runs fastest, so a 2 x 1 x 2 cut lists 0_0_0, 0_0_1, 1_0_0, 1_0_1.
    for (int x = 0; x < count[0]; ++x)
        for (int y = 0; y < count[1]; ++y)
            for (int z = 0; z < count[2]; ++z) {
                // The copy brings the source's rotation along unchanged, which lines each piece up
                // with the rotated grid.
                Json piece = node;
                const Vector3 offset = base + Vector3{x * toScale.x, y * toScale.y, z * toScale.z};
                piece["name"] = fmt::format("{}_{}_{}_{}", name, x, y, z);
                // The offset is in the block's own axes, so it is rotated before the block's
                // position is added.
                piece["position"] = ToJson(pos + q * offset);
                piece["scale"] = ToJson(toScale);
                piece["active"] = true;
                // Setting HasCut makes a later call on a piece fail the check at the top instead
                // of cutting it again.
                if (auto comps = piece.find("components"); comps != piece.end() && comps->is_array())
                    for (Json& c : *comps)
                        if (c.is_object() && c.value("type", Json()) == Json("CutIntoPieces")) c["HasCut"] = true;
                pieces.push_back(std::move(piece));
            }
    return pieces;
}

Result<Pieces> CutIntoPieces(const Json& node) {
    const Json* marker = node.is_object() ? FindMarker(node) : nullptr;
    if (!marker) return Result<Pieces>::Fail(fmt::format("CutIntoPieces {}: the node has no CutIntoPieces marker", NodeName(node)));
    Vector3 count{1};
    std::string error;
    // A marker without PieceCount gives 1 on each axis, which yields a single piece of the full
    // size.
    if (!ReadVec3(*marker, "PieceCount", Vector3{1}, count, error))
        return Result<Pieces>::Fail(fmt::format("CutIntoPieces {}: marker: {}", NodeName(node), error));
    return CutIntoPieces(node, count);
}
