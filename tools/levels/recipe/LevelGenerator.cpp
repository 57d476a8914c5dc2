/*
 * Builds the JSON tree of a level prefab from one parsed recipe, and prints such a tree as text in
 * a fixed key order. The generator looks for the floor first, because positions are checked
 * against it, then turns the pieces into nodes in recipe order, noting names, gates, movers and
 * bumpers for the checks that need the whole level. Errors are collected as it goes, and the tree
 * is put together only when there are none. Nodes are made in default colours that double as
 * markers: the last step finds those colours again and swaps in the level's theme.
 */
#include "tools/levels/recipe/LevelGenerator.h"

#include "game/level_objects/CutIntoPieces.h"
#include "game/level_objects/LevelTargetMan.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <regex>
#include <set>

namespace recipe {

namespace {

using Json = nlohmann::json;

// Targets take their colour from this cycle by their number; they all fade to the same grey.
const std::array<std::array<double, 4>, 6> kColors = {{{1.0, 0.42, 0.38, 1},
                                                       {1.0, 0.78, 0.25, 1},
                                                       {0.36, 0.66, 1.0, 1},
                                                       {0.55, 0.86, 0.52, 1},
                                                       {0.72, 0.52, 1.0, 1},
                                                       {1.0, 0.55, 0.75, 1}}};
const Json kDeathColor = {0.35, 0.35, 0.4, 1};

// The look of a run of big levels: the floor, the plain walls and the targets' colour cycle (in
// place of kColors, entry for entry). Bouncing walls stay orange in every theme: the colour says
// what they do. Every cycle keeps its targets clear of its floor.
struct Theme {
    // The themes below are filled by position, so the order of these fields matters: floor, wall,
    // targets, domino, sky, fog, light. A theme that stops early keeps the defaults for the rest,
    // as the first one does.
    std::array<double, 4> floor, wall;
    std::array<std::array<double, 4>, 6> targets;
    std::array<double, 4> domino{0.3, 0.33, 0.45, 1};  // slate: clear of every light floor
    // The world around the field while the level is played: sky, distance fog, sunlight.
    std::array<double, 4> sky{0.62, 0.82, 0.98, 1}, fog{0.8, 0.9, 1.0, 1}, light{1.0, 0.96, 0.9, 1};
};
// Dominoes as the generator makes them, before a theme gives them their colour.
constexpr std::array<double, 4> kDominoColor{0.98, 0.95, 0.85, 1};
constexpr int kBigLevelsPerTheme = 4;
// The edge of a standard target block, metres. Big enough to read from the play view, which
// must stand far back to show the whole field below the HUD; the groups' default spacings are
// multiples of it.
constexpr double kBlock = 1.25;
const std::array<Theme, 5> kThemes = {{
    // Sky: the first big levels.
    {{0.82, 0.89, 0.97, 1}, {0.45, 0.55, 0.75, 1}, kColors},
    // Meadow.
    {{0.78, 0.9, 0.72, 1},
     {0.42, 0.6, 0.38, 1},
     {{{0.95, 0.35, 0.3, 1}, {1.0, 0.75, 0.2, 1}, {0.3, 0.55, 1.0, 1}, {0.85, 0.45, 0.95, 1}, {1.0, 0.5, 0.7, 1}, {0.25, 0.75, 0.85, 1}}},
     {0.3, 0.33, 0.45, 1},
     {0.58, 0.84, 0.92, 1},
     {0.84, 0.94, 0.86, 1},
     {1.0, 0.98, 0.9, 1}},
    // Desert.
    {{0.96, 0.86, 0.66, 1},
     {0.78, 0.55, 0.35, 1},
     {{{0.2, 0.55, 0.9, 1}, {0.85, 0.25, 0.35, 1}, {0.3, 0.75, 0.55, 1}, {0.55, 0.35, 0.85, 1}, {0.1, 0.65, 0.75, 1}, {0.95, 0.45, 0.2, 1}}},
     {0.3, 0.33, 0.45, 1},
     {0.97, 0.8, 0.58, 1},
     {1.0, 0.9, 0.76, 1},
     {1.0, 0.92, 0.8, 1}},
    // Dusk.
    {{0.8, 0.76, 0.92, 1},
     {0.45, 0.38, 0.68, 1},
     {{{1.0, 0.6, 0.2, 1}, {1.0, 0.85, 0.3, 1}, {0.3, 0.85, 0.75, 1}, {1.0, 0.45, 0.55, 1}, {0.55, 0.9, 0.4, 1}, {0.35, 0.7, 1.0, 1}}},
     {0.3, 0.33, 0.45, 1},
     {0.5, 0.42, 0.7, 1},
     {0.78, 0.68, 0.88, 1},
     {1.0, 0.86, 0.8, 1}},
    // Ice.
    {{0.85, 0.95, 0.98, 1},
     {0.35, 0.6, 0.75, 1},
     {{{1.0, 0.4, 0.35, 1}, {1.0, 0.7, 0.2, 1}, {0.65, 0.4, 0.95, 1}, {1.0, 0.45, 0.7, 1}, {0.45, 0.8, 0.4, 1}, {0.95, 0.85, 0.25, 1}}},
     {0.3, 0.33, 0.45, 1},
     {0.72, 0.88, 0.98, 1},
     {0.9, 0.96, 1.0, 1},
     {0.92, 0.96, 1.0, 1}},
}};
// Challenges at night: a dark floor the bright targets stand out on, recognisable at a glance.
const Theme kChallengeTheme{{0.32, 0.3, 0.42, 1},
                            {0.55, 0.4, 0.8, 1},
                            {{{1.0, 0.45, 0.4, 1}, {1.0, 0.8, 0.3, 1}, {0.4, 0.8, 1.0, 1}, {0.6, 0.95, 0.5, 1}, {0.85, 0.6, 1.0, 1}, {1.0, 0.6, 0.8, 1}}},
                            kDominoColor,
                            {0.12, 0.12, 0.25, 1},
                            {0.28, 0.25, 0.42, 1},
                            {0.8, 0.82, 1.0, 1}};

constexpr std::array<double, 4> kDiamondFloor{0.99, 0.93, 0.72, 1};
constexpr std::array<double, 4> kDiamondRails{1.0, 0.8, 0.2, 1};

// ApplyTheme compares colours for exact equality, so a colour made here and the one it is compared
// with must come from the same constant.
Json ToJson(const std::array<double, 4>& c) { return Json::array({c[0], c[1], c[2], c[3]}); }

// Recolours what the generator made in the default look (kColors, the plain floor and walls,
// ivory dominoes) into `theme`: the floor, the plain walls, the dominoes, and every target
// piece whose colour is one of the default cycle (figures and other pieces of their own colour
// keep it).
void ApplyTheme(Json& node, const Theme& theme) {
    // The tag decides what may be recoloured. A node without one keeps its colours, but its
    // children are still visited.
    const std::string tag = node.value("tag", "");
    if (node.contains("components"))
        for (Json& c : node["components"]) {
            if (c.value("type", "") != "MeshRenderer" || !c.contains("Color")) continue;
            if (tag == "LevelFloor") c["Color"] = ToJson(theme.floor);
            else if (tag == "NormalWall") c["Color"] = ToJson(theme.wall);
            else if (tag == "LevelTarget" && c["Color"] == ToJson(kDominoColor))
                c["Color"] = ToJson(theme.domino);
            else if (tag == "LevelTarget")
                for (std::size_t i = 0; i < kColors.size(); ++i)
                    if (c["Color"] == ToJson(kColors[i])) {
                        // The break matters: without it, a new colour that happens to equal a
                        // later entry of the default cycle would be swapped a second time.
                        c["Color"] = ToJson(theme.targets[i]);
                        break;
                    }
        }
    // The pieces of a building are children of its node, so the recursion is what reaches them.
    if (node.contains("children"))
        for (Json& child : node["children"]) ApplyTheme(child, theme);
}
const Json kGateColors[2] = {{0.4, 0.7, 1, 1}, {1, 0.55, 0.3, 1}};

Json Vec(double x, double y, double z) { return Json::array({x, y, z}); }
// The index wraps, so target 6 has the colour of target 0.
Json Color(std::size_t index) {
    const auto& c = kColors[index % kColors.size()];
    return Json::array({c[0], c[1], c[2], c[3]});
}

// CastShadows is written only to switch shadows off; a mesh that casts them leaves the key out.
Json Mesh(const char* mesh, Json color, bool shadows = true) {
    Json m = {{"type", "MeshRenderer"}, {"Mesh", mesh}, {"Color", std::move(color)}};
    if (!shadows) m["CastShadows"] = false;
    return m;
}

// What says "shoot in here" over a goal: two posts either side of its ring, a bar across
// them, and a red arrow bobbing above, pointing down. Looks only: no collider, nothing the ball
// can touch.
Json GoalMarkers() {
    const auto look = [](const std::string& name, Json position, Json scale, const char* mesh, Json color) {
        Json n = {{"name", name}, {"position", std::move(position)}, {"scale", std::move(scale)}};
        n["components"] = Json::array({{{"type", "MeshRenderer"}, {"Mesh", mesh}, {"Color", std::move(color)}}});
        return n;
    };
    Json markers = Json::array({look("Post_L", Vec(-1.35, 0.5, 0), Vec(0.22, 1.2, 0.22), "Cylinder", {1, 1, 1, 1}),
                                look("Post_R", Vec(1.35, 0.5, 0), Vec(0.22, 1.2, 0.22), "Cylinder", {1, 1, 1, 1}),
                                look("Bar", Vec(0, 1.7, 0), Vec(2.9, 0.22, 0.22), "Box", {1, 0.85, 0.25, 1})});
    Json arrow = look("Arrow", Vec(0, 2.7, 0), Vec(0.7, 0.7, 0.7), "Cone", {1, 0.3, 0.3, 1});
    // Half a turn about x tips the cone over, so that its point faces down.
    arrow["rotation"] = Vec(180, 0, 0);
    // The move is relative and goes back and forth: the arrow swings between y 2.7 and 3.15,
    // measured from the goal's own position.
    arrow["components"].push_back({{"type", "TweenAnimation"},
                                   {"Kind", "LocalMove"},
                                   {"To", Vec(0, 0.45, 0)},
                                   {"Relative", true},
                                   {"Duration", 0.6},
                                   {"Loops", -1},
                                   {"LoopType", "Yoyo"},
                                   {"Ease", "InOutSine"}});
    markers.push_back(std::move(arrow));
    return markers;
}

// The collider is scaled with its node, so a box of size 1 fills the node and builders set its
// real size through the node's scale.
Json Box(Json size = Vec(1, 1, 1)) { return {{"type", "BoxCollider"}, {"Size", std::move(size)}}; }

Json Node(const std::string& name, Json position) { return {{"name", name}, {"position", std::move(position)}}; }

// The order of the components is relied on elsewhere: 0 the Rigidbody, 1 the collider, 2 the mesh,
// 3 the script named by `component`. The mover branch of Build and BuildBuilding reach into this
// array by index, so a new component may go at the end but not in between.
Json Target(std::size_t index, double x, double y, double z, Json scale, const std::string& name, const char* component) {
    Json node = Node(name, Vec(x, y, z));
    node["tag"] = "LevelTarget";
    node["layer"] = "LevelTarget";
    node["scale"] = std::move(scale);
    Json collider = Box();
    collider["Friction"] = 0.5;
    node["components"] = Json::array({{{"type", "Rigidbody"}, {"Mass", 1}}, collider, Mesh("Box", Color(index)),
                                      {{"type", component}, {"DeathColor", kDeathColor}}});
    return node;
}

Json Target(std::size_t index, double x, double y, double z, double size, const std::string& name, const char* component) {
    return Target(index, x, y, z, Vec(size, size, size), name, component);
}

// Centring at half the height puts the foot of the wall on the floor's top, y 0: a wall of height
// 1 is centred at 0.5.
Json Wall(const std::string& name, double x, double z, double sx, double sz, double height, bool bounce) {
    Json node = Node(name, Vec(x, height / 2, z));
    node["tag"] = bounce ? "BounceWall" : "NormalWall";
    node["layer"] = "LevelObj";
    node["scale"] = Vec(sx, height, sz);
    Json collider = Box();
    // Plain and bouncing walls get the same collider; what tells them apart is the tag, the colour
    // and the component.
    collider["Bounciness"] = 1;
    collider["Friction"] = 0;
    // ApplyTheme later overwrites the plain wall's colour, found by its tag, and leaves the
    // bouncing wall's alone.
    node["components"] = Json::array({collider, Mesh("Box", bounce ? Json{1.0, 0.6, 0.3, 1} : Json{0.45, 0.55, 0.75, 1}),
                                      {{"type", bounce ? "BounceWall" : "NormalWall"}}});
    return node;
}

// The offset counts from where the piece stands: a move of 3, 0, 0 without a 'time' carries it 3
// units along x in one second, then back in the next.
Json Tween(const Piece& p) {
    return {{"type", "TweenAnimation"}, {"Kind", "LocalMove"},
            {"To", Vec(p.Num("move", 0, 0), p.Num("move", 0, 1), p.Num("move", 0, 2))},
            {"Relative", true}, {"Duration", p.Num("time", 1)}, {"Loops", -1}, {"LoopType", "Yoyo"}, {"Ease", "InOutSine"}};
}

// Builds one level and is meant for a single Run: the counters and tables below carry over from
// piece to piece and are not reset. It keeps references to the recipe and the result and pointers
// to the recipe's pieces, so the recipe must stay alive and unchanged until Run returns.
class Generator {
public:
    Generator(const Recipe& recipe, const Json* figure, GenerateResult& out) : _r(recipe), _figure(figure), _out(out) {}

    void Run() {
        // At most six digits keeps std::stoi from overflowing. Level_12_3 gets the ID 12, 3 and
        // ChaLv_7 gets 7, 1.
        const std::regex normal(R"(Level_(\d{1,6})_([1-5]))"), challenge(R"(ChaLv_(\d{1,6}))");
        std::smatch m;
        Json id;
        if (std::regex_match(_r.name, m, normal))
            id = {std::stoi(m[1].str()), std::stoi(m[2].str())};
        else if (std::regex_match(_r.name, m, challenge))
            id = {std::stoi(m[1].str()), 1};
        else
            Error(_r.line, fmt::format("level: name '{}' is not a level resource name (Level_BIG_SUB with SUB 1 to 5, or ChaLv_N)", _r.name));

        // The field comes first: every other position is checked against it.
        for (const Piece& p : _r.pieces)
            if (p.kind == "floor") {
                // The first floor counts; a later one is reported and otherwise ignored.
                if (_floor) {
                    Error(p.line, fmt::format("floor: a second floor (the first is on line {})", _floor->line));
                    continue;
                }
                // Half sizes, because the field is centred on 0, 0: a floor of 13 by 26 lets x run
                // within ±6.5 and z within ±13.
                _floor = &p;
                _halfW = p.Num("size", 13, 0) / 2;
                _halfD = p.Num("size", 26, 1) / 2;
            }
        // The members' default half sizes stay in force without a floor, so the pieces can still
        // be checked and their errors reported in the same run.
        if (!_floor) Error(_r.line, "level: missing 'floor'");

        std::vector<Json> paths;
        // These stay null until their piece is met. Build uses that to refuse a second one, and
        // the code below to see what the recipe left out.
        Json start, keypos, walls;
        std::vector<Json> pieces;
        for (const Piece& p : _r.pieces) {
            Build(p, start, keypos, walls, paths, pieces);
            // Judged by the kinds given, so a misplaced target is one error, not two.
            for (const char* kind : {"target", "row", "stack", "pyramid", "brickwall", "ring", "line", "building", "figure", "mover", "goal"})
                if (p.kind == kind) _winnable = true;
        }
        if (start.is_null()) Error(_r.line, "level: missing 'start X Z' (the ball's start)");
        if (!_winnable) Error(_r.line, "level: nothing to win by (no target, building, figure, mover or goal)");
        // These checks wait until the pieces are all built: a gate may name a partner given later
        // in the recipe, and a bomb may touch a block that comes after it.
        CheckReferences();
        CheckBombsClear(pieces);
        // Past this point the ID, the start and the floor are known to be there, so the assembly
        // below needs no checks of its own.
        if (!_out.errors.empty()) return;

        Json children = Json::array();
        // One unit thick and centred at -0.5, which puts its top at y 0, the height the pieces are
        // placed from.
        Json floor = Node("Floor", Vec(0, -0.5, 0));
        floor["tag"] = "LevelFloor";
        floor["layer"] = "StaticProp";
        floor["scale"] = Vec(_halfW * 2, 1, _halfD * 2);
        Json collider = Box();
        collider["Friction"] = 0.4;
        floor["components"] = Json::array({collider, Mesh("Box", {0.82, 0.89, 0.97, 1}, false)});
        children.push_back(std::move(floor));
        // Looping over a null value does nothing, so a recipe without 'walls' needs no special
        // case.
        for (Json& w : walls) children.push_back(std::move(w));
        children.push_back(std::move(start));
        Json data = {{"type", "LevelDataMono"}, {"ID", id}, {"levelDifficulty", _r.difficulty}};
        if (!paths.empty()) {
            data["DiamondPath"] = Json::array();
            for (Json& path : paths) {
                // The name is copied before the next line moves the path away; the other way round
                // it would be gone.
                data["DiamondPath"].push_back(path["name"]);
                children.push_back(std::move(path));
            }
        }
        if (!keypos.is_null()) {
            // The level data refers to the node by its name, so this must stay the same as the
            // name Build gives it.
            data["KeyPos"] = "KeyPos";
            children.push_back(std::move(keypos));
        }
        // Pieces come last, in recipe order, after the floor, walls, start, paths and key
        // position.
        for (Json& piece : pieces) children.push_back(std::move(piece));
        _out.level = {{"name", _r.name}, {"components", Json::array({data})}, {"children", std::move(children)}};
        const bool isChallenge = _r.name.rfind("ChaLv_", 0) == 0;
        // Big levels share a theme four at a time, and the five themes repeat: 9 / 4 = 2 gives the
        // third theme, while 20 / 4 = 5 wraps to the first again. Challenges have a theme of their
        // own, so their number plays no part.
        const int big = isChallenge ? 0 : id[0].get<int>();
        const Theme& theme = isChallenge ? kChallengeTheme
                                       : kThemes[static_cast<std::size_t>(big / kBigLevelsPerTheme) % kThemes.size()];
        // A diamond level (the bonus) is a golden field between golden rails: recognisable at a
        // glance in any theme.
        Theme look = theme;
        // `look` is a copy, so the shared theme stays unchanged. A wall that bounces keeps its
        // orange here too, since only plain walls take the rails' colour.
        if (_r.difficulty == 0) {
            look.floor = kDiamondFloor;
            look.wall = kDiamondRails;
        }
        ApplyTheme(_out.level, look);
        // The first component of the root is the LevelDataMono put there above. Sky, fog and light
        // come from the theme itself, so a diamond level differs from its neighbours in floor and
        // walls alone.
        Json& levelData = _out.level["components"][0];
        levelData["SkyColor"] = ToJson(theme.sky);
        levelData["FogColor"] = ToJson(theme.fog);
        levelData["LightColor"] = ToJson(theme.light);
    }

private:
    void Error(int line, const std::string& reason) { _out.errors.push_back(fmt::format("{}:{}: {}", _r.source, line, reason)); }

    // A position on the floor: inside the side walls and the floor's ends.
    bool InField(const Piece& p, double x, double z, const char* what = "at") {
        // The comparison is strict: with a half width of 6.5, an x of 6.5 is already outside. Only
        // the point is judged, not the extent of the piece, which is why BuildBuilding asks about
        // two corners. The error is recorded here, so a caller just returns on false.
        if (std::fabs(x) < _halfW && std::fabs(z) < _halfD) return true;
        Error(p.line, fmt::format("{}: '{}' {} {} is outside the field (x within ±{}, z within ±{})", p.kind, what, x, z, _halfW, _halfD));
        return false;
    }

    // One table serves the whole level, with fixed names such as OriginalPosition and KeyPos among
    // the rest. The first holder of a name keeps the entry, and CheckBombsClear later reads the
    // recipe line from it.
    void Name(const Piece& p, const std::string& name) {
        auto [it, fresh] = _names.emplace(name, p.line);
        if (!fresh) Error(p.line, fmt::format("{}: duplicate name '{}' (first on line {})", p.kind, name, it->second));
    }

    // The caller has built the fallback before this runs, so a counter raised in it goes up even
    // when the piece has a name of its own: after one named bomb, the first unnamed one is Bomb_1.
    std::string NameOr(const Piece& p, const std::string& fallback) {
        std::string name = p.name.empty() ? fallback : p.name;
        Name(p, name);
        return name;
    }

    // 'first' moves the running number itself, so later pieces count on from there. A row of 3
    // with a 'first' of 10 makes Target_10 to Target_12 and leaves 13 for the next target.
    std::size_t NextTarget(const Piece& p) {
        if (p.Has("first")) _targets = static_cast<std::size_t>(p.Num("first", 0));
        return _targets;
    }

    // Adds the nodes of one piece. The start, key position, walls and paths go into slots of their
    // own, because Run puts them at fixed places in the tree; the rest goes to `out`. A piece that
    // fails halfway may leave nodes behind, which does no harm, as Run discards them once an error
    // is recorded.
    void Build(const Piece& p, Json& start, Json& keypos, Json& walls, std::vector<Json>& paths, std::vector<Json>& out) {
        // Pieces placed by 'from' and 'to' or by positional values have no 'at'; they skip this
        // check and test their own points below.
        const double x = p.Num("at", 0, 0), z = p.Num("at", 0, 1);
        if (p.Has("at") && !InField(p, x, z)) return;
        const std::string& k = p.kind;
        if (k == "floor") return;
        if (k == "walls") {
            if (!walls.is_null()) return Error(p.line, "walls: given twice");
            const bool bounce = p.Has("bounce");
            // The walls are one unit thick and centred on the field's edges, so their inner faces
            // stand half a unit inside: at x ±6 for a floor 13 wide.
            walls = Json::array({Wall("Wall_L", -_halfW, 0, 1, _halfD * 2, 1, bounce), Wall("Wall_R", _halfW, 0, 1, _halfD * 2, 1, bounce)});
            Name(p, "Wall_L");
            Name(p, "Wall_R");
        } else if (k == "start") {
            if (!start.is_null()) return Error(p.line, "start: given twice");
            if (!InField(p, p.positional[0], p.positional[1], "start")) return;
            Name(p, "OriginalPosition");
            start = Node("OriginalPosition", Vec(p.positional[0], 0.5, p.positional[1]));
        } else if (k == "keypos") {
            if (!keypos.is_null()) return Error(p.line, "keypos: given twice");
            if (!InField(p, p.positional[0], p.positional[1], "keypos")) return;
            Name(p, "KeyPos");
            keypos = Node("KeyPos", Vec(p.positional[0], p.Num("y", 0.6), p.positional[1]));
        } else if (k == "target") {
            // 'color' changes the look alone. The fallback name still uses the running number,
            // which goes up either way.
            const std::size_t index = p.Has("color") ? static_cast<std::size_t>(p.Num("color", 0)) : _targets;
            const double size = p.Num("size", kBlock);
            // Without a 'y' the block stands on the floor: a size of 1.25 puts its centre at
            // 0.625.
            out.push_back(Target(index, x, p.Num("y", size / 2), z, size, NameOr(p, fmt::format("Target_{}", _targets)), "LevelTarget"));
            ++_targets;
        } else if (k == "row" || k == "stack") {
            const int n = static_cast<int>(p.Num("targets", 1));
            // Measured in metres from centre to centre, 1.6 × 1.25 = 2 by default. A row is
            // centred on its x: three targets at x 0 stand at -2, 0 and 2. A stack does not use
            // the gap.
            const double gap = p.Num("gap", 1.6 * kBlock);
            std::size_t index = NextTarget(p);
            for (int i = 0; i < n; ++i, ++index) {
                const double tx = k == "row" ? x - (n - 1) * gap / 2 + i * gap : x;
                if (!InField(p, tx, z, "target at")) return;
                // Stacked blocks rest face to face, with their centres at 0.625, 1.875, 3.125 and
                // so on.
                const double ty = kBlock / 2 + (k == "row" ? 0 : i * kBlock);
                out.push_back(Target(index, tx, ty, z, kBlock, NameOr(p, fmt::format("Target_{}", index)), "LevelTarget"));
            }
            _targets = index;
        } else if (k == "pyramid" || k == "brickwall" || k == "ring" || k == "line") {
            BuildTargetGroup(p, x, z, out);
        } else if (k == "bomb") {
            // The counter is shared with 'bombs', so single bombs and lines of them are numbered
            // in one sequence.
            out.push_back(Bomb(p, NameOr(p, fmt::format("Bomb_{}", _bombs++)), x, z));
        } else if (k == "bombs") {
            const int n = static_cast<int>(p.Num("count", 1));
            for (int i = 0; i < n; ++i) {
                // Both ends are used: five bombs get t 0, 0.25, 0.5, 0.75 and 1. A single one
                // stands at 'from', and the special case keeps the division from being 0 / 0.
                const double t = n == 1 ? 0 : static_cast<double>(i) / (n - 1);
                const double bx = p.Num("from", 0, 0) + (p.Num("to", 0, 0) - p.Num("from", 0, 0)) * t;
                const double bz = p.Num("from", 0, 1) + (p.Num("to", 0, 1) - p.Num("from", 0, 1)) * t;
                if (!InField(p, bx, bz, "bomb at")) return;
                out.push_back(Bomb(p, NameOr(p, fmt::format("Bomb_{}", _bombs++)), bx, bz));
            }
        } else if (k == "dominoes") {
            const int n = static_cast<int>(p.Num("count", 1));
            for (int i = 0; i < n; ++i) {
                // The check at the top covered just the first domino; the steps can lead off the
                // field, so the others are tested as they are placed.
                const double dx = x + i * p.Num("step", 0, 0), dz = z + i * p.Num("step", 0, 1);
                if (!InField(p, dx, dz, "domino at")) return;
                // A height of 0.7 is half of the 1.4 in the scale, so the domino stands on the
                // floor.
                Json d = Node(NameOr(p, fmt::format("Domino_{}", _dominoes++)), Vec(dx, 0.7, dz));
                d["tag"] = "LevelTarget";
                d["layer"] = "MovableProp";
                d["scale"] = Vec(1.2, 1.4, 0.25);
                Json collider = Box();
                collider["Friction"] = 0.4;
                // ApplyTheme tells a domino from the other LevelTarget nodes by this exact colour.
                d["components"] = Json::array({{{"type", "Rigidbody"}, {"Mass", 0.6}}, collider, Mesh("Box", ToJson(kDominoColor)),
                                               {{"type", "DominoTorque"}}});
                out.push_back(std::move(d));
            }
        } else if (k == "building") {
            BuildBuilding(p, x, z, out);
        } else if (k == "figure") {
            if (!_figure) return Error(p.line, "figure: no figure model (data/levels/parts/Figure.json) was loaded");
            const std::string name = NameOr(p, fmt::format("Figure_{}", _figures++));
            auto placed = LevelTargetMan::PlaceFigure(*_figure, "", name, {static_cast<float>(x), 0.0f, static_cast<float>(z)});
            if (!placed) return Error(p.line, "figure: " + placed.Error());
            // The call above takes floats; the position and the turn are written here from the
            // recipe's own doubles.
            placed.Value()["position"] = Vec(x, 0, z);
            placed.Value()["rotation"] = Vec(0, p.Num("turn", 0), 0);
            out.push_back(std::move(placed.Value()));
        } else if (k == "wall") {
            out.push_back(Wall(NameOr(p, ""), x, z, p.Num("size", 1, 0), p.Num("size", 1, 1), p.Num("height", 1), p.Has("bounce")));
        } else if (k == "accelerator") {
            const double s = p.Num("size", 2.2);
            // This fallback name carries no number, so a second accelerator needs a name of its
            // own or it is reported as a duplicate. The same goes for whirlpools, goals, bumpers
            // and buildings.
            Json a = Node(NameOr(p, "Accelerator"), Vec(x, 0.05, z));
            a["layer"] = "LevelObj_LineThrough";
            a["scale"] = Vec(s, 0.1, s);
            // The trigger is scaled with the flat plate, whose height is 0.1: it becomes 6 × 0.1 =
            // 0.6 high and is raised by 2.5 × 0.1 = 0.25 above the plate's centre at 0.05, so it
            // reaches from the floor up to 0.6.
            Json trigger = Box(Vec(1, 6, 1));
            trigger["Center"] = Vec(0, 2.5, 0);
            trigger["IsTrigger"] = true;
            a["components"] = Json::array(
                {trigger, Mesh("Box", {0.3, 0.95, 0.8, 1}, false),
                 {{"type", "Accelerator"}, {"Force", Vec(p.Num("force", 0, 0), p.Num("force", 0, 1), p.Num("force", 0, 2))}},
                 {{"type", "Animator"},
                  {"States", Json::array({{{"name", "effect_jiasu"}, {"fromScale", Vec(1.25, 1, 1.25)}, {"scale", Vec(1, 1, 1)},
                                           {"duration", 0.35}, {"ease", "OutBack"}}})}}});
            out.push_back(std::move(a));
        } else if (k == "gate") {
            const std::string name = NameOr(p, "");
            Json g = Node(name, Vec(x, 0.5, z));
            g["layer"] = "LevelObj_LineThrough";
            g["scale"] = Vec(1.3, 1, 1.3);
            Json trigger = Box(Vec(1, 1.2, 1));
            trigger["IsTrigger"] = true;
            // The size of _gates is the number of gates built before this one, so gates without a
            // colour alternate between blue and orange. This must be read before the gate is added
            // below.
            const Json color = p.Has("color") ? Json{p.Num("color", 0, 0), p.Num("color", 0, 1), p.Num("color", 0, 2), 1}
                                              : kGateColors[_gates.size() % 2];
            // The partner is only written down here; whether it exists is settled in
            // CheckReferences. Reading 'to' has no fallback, so a gate must arrive here with it
            // set. Without a 'direction' the vector is 0, 0, 1.
            g["components"] = Json::array({trigger, Mesh("Torus", color, false),
                                           {{"type", "TransGate"}, {"RelativeGate", p.args.at("to").word},
                                            {"Direction", Vec(p.Num("direction", 0, 0), p.Num("direction", 0, 1), p.Num("direction", 1, 2))}}});
            _gates.emplace(name, &p);
            out.push_back(std::move(g));
        } else if (k == "whirlpool") {
            const double s = p.Num("size", 2.4);
            Json w = Node(NameOr(p, "Whirlpool"), Vec(x, 0.02, z));
            w["layer"] = "LevelObj_LineThrough";
            w["scale"] = Vec(s, 0.04, s);
            // Scaled by the node, the trigger is 20 × 0.04 = 0.8 high and, at the default size,
            // 0.5 × 2.4 = 1.2 in radius.
            w["components"] = Json::array({{{"type", "CylinderCollider"}, {"Radius", 0.5}, {"Height", 20}, {"IsTrigger", true}},
                                           Mesh("Cylinder", {0.25, 0.45, 0.95, 1}, false), {{"type", "Whirlpool"}}});
            out.push_back(std::move(w));
        } else if (k == "goal") {
            // The node has no scale of its own, because its children would inherit it and the
            // markers would lose their proportions. The trigger is 2.4 wide and so ends at ±1.2,
            // inside the posts at ±1.35.
            Json g = Node(NameOr(p, "Goal"), Vec(x, 0.6, z));
            g["layer"] = "LevelObj_LineThrough";
            Json trigger = Box(Vec(2.4, 1.2, 1));
            trigger["IsTrigger"] = true;
            g["components"] = Json::array({trigger, Mesh("Torus", {1, 0.85, 0.25, 1}), {{"type", "LevelGate"}}});
            g["children"] = GoalMarkers();
            out.push_back(std::move(g));
        } else if (k == "mover") {
            // A mover borrows the running number for its colour without raising it, so the next
            // target in the cycle gets the same colour.
            const std::size_t index = p.Has("color") ? static_cast<std::size_t>(p.Num("color", 0)) : _targets;
            Json m = Target(index, x, kBlock / 2, z, kBlock, NameOr(p, ""), "LevelTarget");
            // The indices follow the order in Target: 0 is the Rigidbody, 3 the LevelTarget
            // script. The body is kinematic so that the tween moves it and not the physics.
            m["components"][0]["IsKinematic"] = true;
            m["components"][3]["IsMovable"] = true;
            m["components"].push_back(Tween(p));
            // CheckReferences looks up what a bumper stops in this set, which movers and sweepers
            // share.
            _movers.insert(p.name);
            out.push_back(std::move(m));
        } else if (k == "sweeper") {
            Json s = Node(NameOr(p, ""), Vec(x, 0.5, z));
            s["layer"] = "LevelObj";
            s["scale"] = Vec(p.Num("size", 1, 0), 1, p.Num("size", 1, 1));
            // An obstacle and not something to win by: it has no LevelTarget tag, and the list of
            // winning kinds in Run leaves it out.
            s["components"] = Json::array({{{"type", "Rigidbody"}, {"Mass", 5}, {"IsKinematic", true}}, Box(),
                                           Mesh("Box", {0.95, 0.4, 0.5, 1}), Tween(p)});
            _movers.insert(p.name);
            out.push_back(std::move(s));
        } else if (k == "bumper") {
            Json b = Node(NameOr(p, "Bumper"), Vec(x, 0.6, z));
            b["layer"] = "LevelObj";
            b["scale"] = Vec(0.8, 1.2, 0.8);
            // With the node's scale the collider is 0.4 in radius and 1.2 high, and its centre at
            // 0.6 stands it on the floor.
            b["components"] = Json::array({{{"type", "CylinderCollider"}, {"Radius", 0.5}, {"Height", 1}},
                                           Mesh("Cylinder", {0.9, 0.9, 0.95, 1}),
                                           {{"type", "CollisionColor"}, {"Collision", "Materials/BumperFlash"}}});
            if (p.Has("stops")) {
                b["components"].push_back({{"type", "CollisionKillTween"}, {"NeedToKillTweenObjs", Json::array({p.args.at("stops").word})}});
                // Kept for CheckReferences, because the mover it names may come later in the
                // recipe.
                _stops.push_back(&p);
            }
            out.push_back(std::move(b));
        } else if (k == "path") {
            const int n = static_cast<int>(p.Num("count", 1));
            const double x0 = p.Num("from", 0, 0), z0 = p.Num("from", 0, 1), x1 = p.Num("to", 0, 0), z1 = p.Num("to", 0, 1);
            // Testing the two ends is enough: the points between them lie on a straight line,
            // which cannot leave a rectangle that holds both ends.
            if (!InField(p, x0, z0, "from") || !InField(p, x1, z1, "to")) return;
            const std::string name = fmt::format("D_Path_{}", paths.size());
            Name(p, name);
            Json path = {{"name", name}, {"children", Json::array()}};
            for (int i = 0; i < n; ++i) {
                const double t = n == 1 ? 0 : static_cast<double>(i) / (n - 1);
                // The points are called D_0, D_1 and so on in each path, so these names repeat and
                // are not registered with Name.
                path["children"].push_back(Node(fmt::format("D_{}", i), Vec(x0 + (x1 - x0) * t, p.Num("y", 0.6), z0 + (z1 - z0) * t)));
            }
            paths.push_back(std::move(path));
        }
    }

    // Groups of unit targets: a pyramid (layers across x, each resting on two blocks below), a
    // brick wall (rows of bricks across x standing on the floor, every other row shifted by half a
    // brick with one brick fewer when staggered), a ring around a centre (the first block on its
    // far side, then clockwise seen from above) and a line between two points.
    void BuildTargetGroup(const Piece& p, double x, double z, std::vector<Json>& out) {
        struct Place {
            double x, y, z;
        };
        // The positions are gathered first and become nodes after the overlap check, so a group
        // that is too tight adds no targets and does not move the running number.
        std::vector<Place> places;
        Json scale = Vec(kBlock, kBlock, kBlock);
        const std::string& k = p.kind;
        if (k == "pyramid") {
            const int n = static_cast<int>(p.Num("targets", 1));
            // Here the gap is a multiple of the block's edge, unlike a row's, which is in metres:
            // the default puts centres 1.1 × 1.25 = 1.375 apart.
            const double gap = p.Num("gap", 1.1) * kBlock;
            // 'targets' counts the bottom layer, and the layers above lose one block each. With 3,
            // the bottom stands at -1.375, 0 and 1.375 from x, the next layer at ±0.6875, over the
            // joints, and the last block at x itself.
            for (int layer = 0; layer < n; ++layer)
                for (int i = 0; i < n - layer; ++i)
                    places.push_back({x - (n - 1 - layer) * gap / 2 + i * gap, kBlock / 2 + layer * kBlock, z});
        } else if (k == "brickwall") {
            const int nx = static_cast<int>(p.Num("bricks", 1, 0)), ny = static_cast<int>(p.Num("bricks", 1, 1));
            const double sx = p.Num("brick", 1, 0), sy = p.Num("brick", 0.5, 1), sz = p.Num("brick", 0.5, 2);
            const double step = sx + 0.02;  // a hair apart: no brick starts inside its neighbour
            scale = Vec(sx, sy, sz);
            for (int row = 0; row < ny; ++row) {
                // Rows count from 0 at the floor, so the second, fourth and so on are the short
                // ones. The lower limit of 1 keeps a wall one brick wide from having empty rows.
                const int count = p.Has("stagger") && row % 2 == 1 ? std::max(1, nx - 1) : nx;
                // Centring the shorter row is what shifts it by half a step. With bricks 1 wide
                // the step is 1.02: four bricks stand at ±0.51 and ±1.53, the three above them at
                // -1.02, 0 and 1.02.
                for (int i = 0; i < count; ++i) places.push_back({x - (count - 1) * step / 2 + i * step, sy / 2 + row * sy, z});
            }
        } else if (k == "ring") {
            const int n = static_cast<int>(p.Num("targets", 1));
            // Sine goes to x and cosine to z, so the ring begins at +z: four blocks with radius 3
            // stand at 0, 3, then 3, 0, then 0, -3, then -3, 0 from the centre.
            const double r = p.Num("radius", 1), turn = 2 * 3.14159265358979323846 / n;
            for (int i = 0; i < n; ++i) places.push_back({x + r * std::sin(i * turn), kBlock / 2, z + r * std::cos(i * turn)});
        } else {  // line
            const int n = static_cast<int>(p.Num("targets", 1));
            const double x0 = p.Num("from", 0, 0), z0 = p.Num("from", 0, 1), x1 = p.Num("to", 0, 0), z1 = p.Num("to", 0, 1);
            for (int i = 0; i < n; ++i) {
                const double t = n == 1 ? 0 : static_cast<double>(i) / (n - 1);
                places.push_back({x0 + (x1 - x0) * t, kBlock / 2, z0 + (z1 - z0) * t});
            }
        }
        // Blocks that start inside each other fly apart at the first step: the level would play
        // itself. (A pyramid's gap and a brick wall's rows cannot do this; a tight ring or line can.)
        const double size[3] = {scale[0].get<double>(), scale[1].get<double>(), scale[2].get<double>()};
        // Two unturned boxes overlap only when they do so on all three axes. Blocks of 1.25 in a
        // line along x, 1.2 apart, are refused. The small tolerance lets blocks that just touch
        // pass despite rounding, as the layers of a pyramid do.
        for (std::size_t i = 0; i < places.size(); ++i)
            for (std::size_t j = i + 1; j < places.size(); ++j)
                if (std::fabs(places[i].x - places[j].x) < size[0] - 1e-6 && std::fabs(places[i].y - places[j].y) < size[1] - 1e-6 &&
                    std::fabs(places[i].z - places[j].z) < size[2] - 1e-6)
                    return Error(p.line, fmt::format("{}: blocks {} and {} of {} stand inside each other; spread them wider", k, i + 1,
                                                     j + 1, places.size()));
        // The number is taken once for the group and counted locally; it is stored back only after
        // the last block has been placed.
        std::size_t index = NextTarget(p);
        for (const Place& at : places) {
            if (!InField(p, at.x, at.z, "target at")) return;
            out.push_back(Target(index, at.x, at.y, at.z, scale, NameOr(p, fmt::format("Target_{}", index)), "LevelTarget"));
            ++index;
        }
        _targets = index;
    }

    Json Bomb(const Piece& p, const std::string& name, double x, double z) {
        Json b = Node(name, Vec(x, 0.45, z));
        b["layer"] = "LevelObj";
        // CheckBombsClear reads the radius from this collider, so a change here carries over to
        // that check. The bomb's centre lies one radius above the floor, so it rests on it.
        b["components"] = Json::array({{{"type", "SphereCollider"}, {"Radius", 0.45}, {"IsTrigger", true}},
                                       Mesh("Sphere", {0.18, 0.18, 0.22, 1}),
                                       {{"type", "Bomb"}, {"Radius", p.Num("radius", 2.6)}, {"Power", p.Num("power", 500)}, {"HPower", 1}}});
        Json fuse = Node("Fuse", Vec(0, 0.5, 0));
        fuse["scale"] = Vec(0.12, 0.25, 0.12);
        fuse["components"] = Json::array({Mesh("Cylinder", {1.0, 0.75, 0.2, 1})});
        b["children"] = Json::array({std::move(fuse)});
        return b;
    }

    // A block of size sx × sy × sz standing on the floor, cut into frozen pieces the ball frees.
    // Struck at the base by a full-strength ball, such a building comes down in a heap where it
    // stood: the struck pieces are heavy enough not to fly off the floor (with light ones, 1 each
    // like the ball, they slid 10 to 20 units, past the floor's end), the drag stops what slides,
    // and the blow topples the upper floors off their columns (see LevelBuildingParent).
    static constexpr double kPieceDensity = 3;       // mass per unit of volume: 2.2 for a 0.9 cube
    static constexpr double kPieceDrag = 1;
    static constexpr double kPieceAngularDrag = 0.5;
    static constexpr double kBuildingTopple = 0.2;
    void BuildBuilding(const Piece& p, double x, double z, std::vector<Json>& out) {
        const double sx = p.Num("size", 1, 0), sy = p.Num("size", 1, 1), sz = p.Num("size", 1, 2);
        // Opposite corners are enough, since the block is not turned: the other two share their x
        // and z values.
        if (!InField(p, x - sx / 2, z - sz / 2, "corner") || !InField(p, x + sx / 2, z + sz / 2, "corner")) return;
        // The block is built around x 0, z 0, because the building node made further down carries
        // the position and the pieces are its children. Half of its height as y puts its foot on
        // the floor.
        Json block = Target(0, 0, sy / 2, 0, 1, "Piece", "LevelBuildingChild");
        block["scale"] = Vec(sx, sy, sz);
        const int cx = static_cast<int>(p.Num("cut", 1, 0)), cy = static_cast<int>(p.Num("cut", 1, 1)), cz = static_cast<int>(p.Num("cut", 1, 2));
        auto cut = CutIntoPieces(block, engine::Vector3{static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(cz)});
        if (!cut) return Error(p.line, "building: " + cut.Error());
        // CutIntoPieces lays the pieces out x, then y, then z; each takes the colour of its cell.
        std::size_t i = 0;
        for (int ix = 0; ix < cx; ++ix)
            for (int iy = 0; iy < cy; ++iy)
                for (int iz = 0; iz < cz; ++iz, ++i) {
                    // The index runs along with the innermost loop, so it equals ix × cy × cz + iy
                    // × cz + iz: in a cut of 2, 3, 2 the cell 1, 2, 0 is piece 10.
                    Json& piece = cut.Value()[i];
                    // Cells that share a face differ by one in this sum, so they get neighbouring
                    // colours of the cycle and the pieces stand out from each other.
                    piece["components"][2]["Color"] = Color(static_cast<std::size_t>(ix + iy + iz));
                    // Each piece weighs by its size, so the ball knocks out the piece it
                    // strikes instead of sweeping the building off the floor.
                    const Json& size = piece["scale"];
                    // A piece of 1 × 1 × 1 weighs 3 and one of 1 × 0.5 × 1 weighs 1.5. The indices
                    // are those of the component order set in Target.
                    piece["components"][0]["Mass"] =
                        kPieceDensity * size[0].get<double>() * size[1].get<double>() * size[2].get<double>();
                    piece["components"][0]["Drag"] = kPieceDrag;
                    piece["components"][0]["AngularDrag"] = kPieceAngularDrag;
                    piece.erase("active");  // pieces are active like any node
                }
        Json building = Node(NameOr(p, "Building"), Vec(x, 0, z));
        building["components"] = Json::array({{{"type", "LevelBuildingParent"}, {"Topple", kBuildingTopple}}});
        building["children"] = std::move(cut.Value());
        out.push_back(std::move(building));
    }

    // A bomb goes off when anything touches it; one that a loose block rests against goes off as
    // play begins, and the level plays itself. (Blocks stand unturned: a box of their scale.)
    void CheckBombsClear(const std::vector<Json>& pieces) {
        const auto at = [](const Json& node, int i) { return node["position"][i].get<double>(); };
        // Answers null when the node has no such component, so one call both tests for it and
        // finds it.
        const auto component = [](const Json& node, const char* type) -> const Json* {
            if (!node.contains("components") || !node["components"].is_array()) return nullptr;
            for (const Json& c : node["components"])
                if (c.is_object() && c.value("type", "") == type) return &c;
            return nullptr;
        };
        // Walks the top-level nodes; the pieces of a building are children of its node and are not
        // visited.
        for (const Json& bomb : pieces) {
            const Json* sphere = component(bomb, "SphereCollider");
            if (!component(bomb, "Bomb") || !sphere) continue;
            const double r = sphere->value("Radius", 0.5);
            for (const Json& block : pieces) {
                // What counts as a block is a node with a Rigidbody and a scale but no rotation.
                // Walls and bumpers have no Rigidbody, so they may stand against a bomb.
                if (!block.contains("scale") || !block["scale"].is_array() || block.contains("rotation") ||
                    !component(block, "Rigidbody"))
                    continue;
                double d2 = 0;  // squared distance from the bomb's centre to the block
                for (int i = 0; i < 3; ++i) {
                    // On each axis this is the gap between the bomb's centre and the block's
                    // nearest face; it is negative when the centre lies within the block's span,
                    // and then adds nothing. For a bomb at x 0 and a 1.25 block on the floor at x
                    // 1, the gap is 1 - 0.625 = 0.375 on x and none on y and z.
                    const double half = block["scale"][i].get<double>() / 2, d = std::fabs(at(bomb, i) - at(block, i)) - half;
                    if (d > 0) d2 += d * d;
                }
                // Squares are compared, which saves the root. With a radius of 0.45 the limit is
                // 0.2025: a gap of 0.375 gives about 0.141 and is an error, 0.475 gives about
                // 0.226 and passes. Exact contact passes too.
                if (d2 < r * r) {
                    const std::string name = bomb["name"].get<std::string>();
                    const auto line = _names.find(name);
                    Error(line == _names.end() ? _r.line : line->second,
                          fmt::format("{} at {} {} touches {}: it would go off as play begins; move them apart", name, at(bomb, 0),
                                      at(bomb, 2), block["name"].get<std::string>()));
                }
            }
        }
    }

    // Gates come in pairs that name each other; bumpers stop a moving piece that exists.
    void CheckReferences() {
        for (const auto& [name, gate] : _gates) {
            const std::string& partner = gate->args.at("to").word;
            auto it = _gates.find(partner);
            // This test has to come first: a gate that names itself is found in the table and
            // leads back to its own name, so the other two would let it through.
            if (partner == name)
                Error(gate->line, fmt::format("gate: '{}' names itself as its partner", name));
            else if (it == _gates.end())
                Error(gate->line, fmt::format("gate: '{}' has no partner: no gate named '{}'", name, partner));
            else if (it->second->args.at("to").word != name)
                Error(gate->line, fmt::format("gate: '{}' leads to '{}', which leads to '{}' instead", name, partner,
                                              it->second->args.at("to").word));
        }
        // Any mover or sweeper will do, wherever in the recipe it stands.
        for (const Piece* b : _stops) {
            const std::string& what = b->args.at("stops").word;
            if (!_movers.count(what)) Error(b->line, fmt::format("bumper: 'stops {}': no mover or sweeper of that name", what));
        }
    }

    const Recipe& _r;
    // Null when there is no figure model; Build then reports an error for a 'figure' piece.
    const Json* _figure;
    GenerateResult& _out;
    const Piece* _floor = nullptr;
    // Replaced by the floor piece's size; these values match a floor of 13 by 26.
    double _halfW = 6.5, _halfD = 13;
    std::map<std::string, int> _names;  // name -> line
    // Gate name to its piece. The pointers here and in _stops lead into the recipe and own
    // nothing.
    std::map<std::string, const Piece*> _gates;
    std::set<std::string> _movers;
    std::vector<const Piece*> _stops;
    // The next number of each kind for the fallback names. _targets also picks the colour, and a
    // 'first' in the recipe can set it.
    std::size_t _targets = 0, _bombs = 0, _dominoes = 0, _figures = 0;
    bool _winnable = false;
};

// Keys written first (in this order) and last; the rest in name order between them.
const std::vector<std::string> kFirstKeys = {"type", "name", "tag", "layer", "active", "position", "rotation", "scale"};
const std::vector<std::string> kLastKeys = {"components", "children"};

// Integers are printed as they are. Floats are cut to seven significant digits, which hides the
// rounding noise of the sums above: 0.1 + 0.2 prints as 0.3, and 1.0 as 1.
std::string Number(const Json& v) {
    if (!v.is_number_float()) return v.dump();
    double d = v.get<double>();
    if (d == 0) d = 0;  // no "-0"
    std::string s = fmt::format("{:.7g}", d);
    return s;
}

// Appends one value and calls itself for what is inside. The depth is also the indent, one space a
// level. No line break follows the value, so that the caller can set a comma first.
void Write(const Json& v, int depth, std::string& out) {
    const std::string pad(static_cast<std::size_t>(depth + 1), ' ');
    const std::string close(static_cast<std::size_t>(depth), ' ');
    if (v.is_object()) {
        if (v.empty()) {
            out += "{}";
            return;
        }
        std::vector<std::string> keys;
        for (const std::string& k : kFirstKeys)
            if (v.contains(k)) keys.push_back(k);
        // The library's default object type iterates in key order, which sorts this middle group
        // by name and keeps the text the same from run to run.
        for (auto it = v.begin(); it != v.end(); ++it)
            if (std::find(kFirstKeys.begin(), kFirstKeys.end(), it.key()) == kFirstKeys.end() &&
                std::find(kLastKeys.begin(), kLastKeys.end(), it.key()) == kLastKeys.end())
                keys.push_back(it.key());
        for (const std::string& k : kLastKeys)
            if (v.contains(k)) keys.push_back(k);
        out += "{\n";
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // Dumping the key as a JSON string adds the quotes and any escapes it needs.
            out += pad + Json(keys[i]).dump() + ": ";
            Write(v.at(keys[i]), depth + 1, out);
            out += i + 1 < keys.size() ? ",\n" : "\n";
        }
        out += close + "}";
    } else if (v.is_array()) {
        if (v.empty()) {
            out += "[]";
            return;
        }
        // Short lists of plain values (vectors, colours) stay on one line.
        bool flat = v.size() <= 4;
        // A position or a colour qualifies; a list with an object or a list in it, or with five
        // numbers, is spread over lines.
        for (const Json& e : v) flat = flat && e.is_primitive();
        if (flat) {
            out += "[";
            for (std::size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + (v[i].is_number() ? Number(v[i]) : v[i].dump());
            out += "]";
            return;
        }
        out += "[\n";
        for (std::size_t i = 0; i < v.size(); ++i) {
            out += pad;
            Write(v[i], depth + 1, out);
            out += i + 1 < v.size() ? ",\n" : "\n";
        }
        out += close + "]";
    } else {
        out += v.is_number() ? Number(v) : v.dump();
    }
}

}  // namespace

// The generator writes straight into `out`. A result with errors carries a null level, so there is
// no partial tree to mistake for a finished one.
GenerateResult GenerateLevel(const Recipe& recipe, const nlohmann::json* figureModel) {
    GenerateResult out;
    Generator(recipe, figureModel, out).Run();
    if (!out.errors.empty()) out.level = nullptr;
    return out;
}

// The text depends on the tree alone, so an unchanged level gives the same bytes again and its
// file can be left as it is. The line break at the end is added here because Write leaves none.
std::string WritePrefab(const nlohmann::json& node) {
    std::string out;
    Write(node, 0, out);
    out += "\n";
    return out;
}

}  // namespace recipe
