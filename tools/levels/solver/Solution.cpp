/*
 * Turns a level's stored shots into JSON text and back, and finds the level files in a folder.
 * Reading goes from file text through a JSON parse to field-by-field checks, and the first bad
 * field ends it with a reason that names the source. Writing goes the other way and reaches the
 * final path by a rename. Both directions must agree on keys and ranges, so a field added to the
 * writer needs its check in the reader.
 */
#include "tools/levels/solver/Solution.h"

#include "engine/core/InputFile.h"
#include "engine/core/Json.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <tuple>

namespace solver {

namespace {

// Shots are written with two decimals, which the search's grid never goes below, so a stored
// shot is exactly the shot that was played.
double Round2(float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; }

}  // namespace

// The ordered JSON type keeps keys in the order they are set here, so the same solution gives the
// same text each time.
std::string Solution::ToJson() const {
    nlohmann::ordered_json j;
    j["level"] = level;
    j["balls"] = balls;
    j["shots"] = nlohmann::ordered_json::array();
    // Rounding is done in double so the text stays short: 1.2f widens to about 1.20000005, times
    // 100 rounds to 120, and 120 / 100 prints as 1.2.
    for (const Shot& s : shots) j["shots"].push_back({{"angle", Round2(s.angle)}, {"strength", Round2(s.strength)}});
    j["result"] = win ? "win" : "none";
    j["ballsUsed"] = ballsUsed;
    // A forgiveness of 0 counts as measured; only the negative default leaves both keys out.
    if (Measured()) {
        j["forgiveness"] = Round2(static_cast<float>(forgiveness));
        j["hardestShot"] = hardestShot;
    }
    return j.dump(1) + "\n";
}

engine::Result<Solution> Solution::FromJson(const std::string& text, const std::string& source) {
    using R = engine::Result<Solution>;
    auto parsed = engine::ParseJson(text, source);
    if (!parsed) return R::Fail(parsed.Error());
    const nlohmann::json& j = parsed.Value();
    if (!j.is_object()) return R::Fail(source + ": the top level is not an object");
    Solution s;
    // Gives null both for an absent key and for a value of the wrong kind, so callers need one
    // test. The pointer refers into `parsed`, which must outlive it.
    auto need = [&](const char* key, auto check) -> const nlohmann::json* {
        auto it = j.find(key);
        return it == j.end() || !check(*it) ? nullptr : &*it;
    };
    const auto* level = need("level", [](const nlohmann::json& v) { return v.is_string(); });
    if (!level) return R::Fail(source + ": \"level\" must be a level name string");
    s.level = level->get<std::string>();
    const auto* balls = need("balls", [](const nlohmann::json& v) { return v.is_number_integer(); });
    if (!balls) return R::Fail(source + ": \"balls\" must be an integer");
    s.balls = balls->get<int>();
    const auto* shots = need("shots", [](const nlohmann::json& v) { return v.is_array(); });
    if (!shots) return R::Fail(source + ": \"shots\" must be an array");
    for (std::size_t i = 0; i < shots->size(); ++i) {
        const nlohmann::json& e = (*shots)[i];
        const std::string where = source + ": shots[" + std::to_string(i) + "]";
        // The `contains` tests must come first, because `[]` on a const object requires the key to
        // exist.
        if (!e.is_object() || !e.contains("angle") || !e.contains("strength") || !e["angle"].is_number() ||
            !e["strength"].is_number())
            return R::Fail(where + " must be {\"angle\": number, \"strength\": number}");
        const double a = e["angle"].get<double>(), st = e["strength"].get<double>();
        if (!std::isfinite(a) || a < -360 || a > 360) return R::Fail(where + ": angle " + std::to_string(a) + " is outside -360..360");
        if (!std::isfinite(st) || st < 0 || st > 4) return R::Fail(where + ": strength " + std::to_string(st) + " is outside 0..4");
        s.shots.push_back({static_cast<float>(a), static_cast<float>(st)});
    }
    const auto* result = need("result", [](const nlohmann::json& v) { return v.is_string(); });
    if (!result || (*result != "win" && *result != "none")) return R::Fail(source + ": \"result\" must be \"win\" or \"none\"");
    s.win = *result == "win";
    const auto* used = need("ballsUsed", [](const nlohmann::json& v) { return v.is_number_integer(); });
    if (!used) return R::Fail(source + ": \"ballsUsed\" must be an integer");
    s.ballsUsed = used->get<int>();
    // Needs the shots already read: with two shots, 0 to 2 is accepted.
    if (s.ballsUsed < 0 || s.ballsUsed > static_cast<int>(s.shots.size()))
        return R::Fail(source + ": \"ballsUsed\" " + std::to_string(s.ballsUsed) + " is not between 0 and the " +
                       std::to_string(s.shots.size()) + " shots");
    // The measure is optional, but comes whole: a figure of 0..1 and the shot it belongs to.
    if (j.contains("forgiveness") || j.contains("hardestShot")) {
        // Null here also covers a file that gives only the other key. With neither key present,
        // both fields keep their -1 and the solution reads as unmeasured.
        const auto* f = need("forgiveness", [](const nlohmann::json& v) { return v.is_number(); });
        if (!f || !std::isfinite(f->get<double>()) || f->get<double>() < 0 || f->get<double>() > 1)
            return R::Fail(source + ": \"forgiveness\" must be a number from 0 to 1, given with \"hardestShot\"");
        const auto* h = need("hardestShot", [](const nlohmann::json& v) { return v.is_number_integer(); });
        // An index from 0, so with two balls used 0 and 1 pass; `max` still lets 0 pass when no
        // ball was used.
        if (!h || h->get<int>() < 0 || h->get<int>() >= std::max(1, s.ballsUsed))
            return R::Fail(source + ": \"hardestShot\" must be the index of one of the " + std::to_string(s.ballsUsed) +
                           " winning shots, given with \"forgiveness\"");
        s.forgiveness = f->get<double>();
        s.hardestShot = h->get<int>();
    }
    return s;
}

std::filesystem::path SolutionPath(const std::filesystem::path& levelDir, const std::string& levelName) {
    return levelDir / (levelName + ".solution.json");
}

// The path is passed on as the source, so a parse or field error names the file.
engine::Result<Solution> ReadSolution(const std::filesystem::path& file) {
    auto text = engine::ReadInputFile(file);
    if (!text) return engine::Result<Solution>::Fail(text.Error());
    return Solution::FromJson(text.Value(), file.string());
}

engine::Status WriteSolution(const std::filesystem::path& file, const Solution& solution) {
    const std::filesystem::path tmp = file.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << solution.ToJson();
        // Closing before the test flushes the buffer, so a write that fails only then is still
        // noticed.
        out.close();
        if (!out) return engine::Status::Fail(tmp.string() + ": cannot be written");
    }
    std::error_code ec;
    // The temporary file sits beside its target, and rename replaces a file already there.
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return engine::Status::Fail(file.string() + ": cannot be replaced: " + ec.message());
    }
    return {};
}

std::vector<std::string> ListLevels(const std::filesystem::path& levelDir) {
    std::vector<std::tuple<int, int, int, std::string>> found;
    std::error_code ec;
    // With `ec` given, a folder that cannot be opened yields an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(levelDir, ec)) {
        if (entry.path().extension() != ".json") continue;
        const std::string stem = entry.path().stem().string();
        auto ref = LevelRef::FromName(stem);
        if (!ref) continue;  // solution files and anything else
        const LevelRef& r = ref.Value();
        // Tuples compare left to right and as numbers, so Level_0_2 sorts before Level_0_10, and
        // the leading 1 puts challenges last.
        found.emplace_back(r.challenge ? 1 : 0, r.big, r.sub, stem);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    for (auto& f : found) names.push_back(std::get<3>(f));
    return names;
}

}  // namespace solver
