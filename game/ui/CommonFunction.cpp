/*
 * Collects stateless helpers that look up the current engine on each call and fall back to a
 * default or false when none is running. Number lists are written by Join and read back by Parse,
 * which builds on ToStringList, so both directions share one separator format. Trail clearing
 * walks an object tree recursively.
 */
#include "game/ui/CommonFunction.h"

#include "engine/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/core/TextSplit.h"

#include <charconv>
#include <limits>

int CommonFunction::GetInlandValue(std::string_view key, int defaultValue) {
    engine::Engine* e = engine::Engine::Current();
    if (!e) return defaultValue;
    const int v = engine::HostInt(e->GetHost().Call("GetConfigInt", {std::string(key)}), 0);
    // A setting of 0 cannot be told from a missing one, so a host cannot use 0 to override a
    // non-zero default.
    return v == 0 ? defaultValue : v;
}

bool CommonFunction::GetInlandValue_Boolean(std::string_view key, bool defaultValue) {
    engine::Engine* e = engine::Engine::Current();
    if (!e) return defaultValue;
    // Unlike the integer version, a real answer of false wins over a default of true.
    return engine::HostBool(e->GetHost().Call("GetConfigBoolean", {std::string(key)}), defaultValue);
}

namespace {
template <typename T>
std::string Join(const std::vector<T>& list, char factor) {
    std::string out;
    for (T v : list) {
        out += std::to_string(v);
        // The last number gets a separator too; ToStringList drops the empty piece this leaves, so
        // "1,2," reads back as {1, 2}.
        out += factor;
    }
    return out;
}

template <typename T>
engine::Result<std::vector<T>> Parse(std::string_view str, char factor, const char* what) {
    std::vector<T> out;
    const auto pieces = CommonFunction::ToStringList(str, factor);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::string& p = pieces[i];
        // Empty pieces are skipped but still counted: "1,,2" gives {1, 2}, and "1,,x" reports
        // piece 3.
        if (p.empty()) continue;
        T v{};
        const char* first = p.data();
        const char* last = p.data() + p.size();
        // from_chars takes no '+'; a leading '+' is a valid decimal sign all the same.
        if constexpr (std::is_signed_v<T>) {
            // "+5" is read as 5. The sign is kept in "+-5", which from_chars then refuses;
            // stripping it would let the text pass as -5.
            if (*first == '+' && p.size() > 1 && first[1] != '-') ++first;
        } else {
            // No check for '-' is needed here, because from_chars takes no minus sign for an
            // unsigned type.
            if (*first == '+' && p.size() > 1) ++first;
        }
        auto [ptr, ec] = std::from_chars(first, last, v);
        // "12a" yields 12 but stops before the "a", so the end must be checked as well as the
        // error code. One bad piece fails the whole call, and numbers already read are not
        // returned.
        if (ec != std::errc() || ptr != last)
            return engine::Result<std::vector<T>>::Fail("piece " + std::to_string(i + 1) + " \"" + p + "\" of \"" +
                                                        std::string(str) + "\" is not " + what);
        out.push_back(v);
    }
    return out;
}
}  // namespace

std::string CommonFunction::ListToString(const std::vector<int>& list, char factor) { return Join(list, factor); }
std::string CommonFunction::ListToString(const std::vector<std::uint32_t>& list, char factor) {
    return Join(list, factor);
}

std::vector<std::string> CommonFunction::ToStringList(std::string_view str, char factor) {
    if (str.empty()) return {};
    return SplitDroppingTrailingEmpty(str, factor);
}

engine::Result<std::vector<int>> CommonFunction::ToIntList(std::string_view str, char factor) {
    return Parse<int>(str, factor, "a 32-bit whole number");
}

engine::Result<std::vector<std::uint32_t>> CommonFunction::ToUintList(std::string_view str, char factor) {
    return Parse<std::uint32_t>(str, factor, "an unsigned 32-bit whole number");
}

bool CommonFunction::IsTouchedGUIObjects() {
    engine::Engine* e = engine::Engine::Current();
    if (!e) return false;
    return e->GetEventSystem().IsPointerOverUI(e->GetInput().MousePosition());
}

namespace {
void ClearTrails(const engine::SceneObject& obj) {
    for (engine::TrailRenderer* trail : obj.GetComponents<engine::TrailRenderer>()) trail->Clear();
    // A tail's particles emitted by distance would otherwise fill the jump with a line of them.
    for (engine::ParticleSystem* particles : obj.GetComponents<engine::ParticleSystem>()) particles->Clear();
    // Only children are tested for being active; the object passed in is cleared whatever its own
    // state.
    for (std::size_t i = 0; i < obj.ChildCount(); ++i)
        if (const engine::SceneObject* child = obj.Child(i); child && child->ActiveSelf()) ClearTrails(*child);
}
}  // namespace

void CommonFunction::ClearTrailEffect(engine::Transform& trans) { ClearTrails(trans.GetObject()); }
