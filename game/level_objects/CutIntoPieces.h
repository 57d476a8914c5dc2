#pragma once
// CutIntoPieces: splits an authored block into a grid of equal pieces (a level-tool operation
// on prefab JSON, never run during play). Each piece is a copy of the source node (components
// and children included) with its scale divided by the count on each axis, placed at the centre
// of its cell of the source box (the cells follow the node's own rotation), made active, and
// named "<name>_x_y_z". A piece's own CutIntoPieces marker, if it carries one, says HasCut.
//
// The source node itself is not touched: the caller decides whether to keep it or drop it.
// Errors: a node that is not a prefab object node, a transform value that is not three finite
// numbers, a zero scale axis, a count that is not a whole number of at least 1 (or a grid of
// more than MaxPieces), and a node whose marker says it was cut already.

#include "engine/core/Result.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

#include <nlohmann/json.hpp>

#include <vector>

engine::Result<std::vector<nlohmann::json>> CutIntoPieces(const nlohmann::json& node, engine::Vector3 pieceCount);
// The same with the counts of the node's own CutIntoPieces marker (an error when it has none).
engine::Result<std::vector<nlohmann::json>> CutIntoPieces(const nlohmann::json& node);

inline constexpr int MaxPieces = 10000;  // a larger grid is refused, not built

// Authoring marker on a block: how it is to be cut, and whether the tool has cut it already.
// (The class shares its name with the operation; code names it `class CutIntoPieces`.)
class CutIntoPieces : public engine::Component {
public:
    using engine::Component::Component;

    engine::Vector3 PieceCount{1, 1, 1};
    bool HasCut = false;
};
