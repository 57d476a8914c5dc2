/*
 * Reads a level mode's saved progress defensively and words its error lines. A value stored as an
 * int is taken directly; one stored as a float or text is converted only if it is exactly a whole
 * number, and each such type mismatch costs one error line. ReadStoredFirID adds the range check
 * for big levels on top of ReadStoredInt, so a bad save ends in the caller's default rather than
 * in an impossible level.
 */
#include "game/core/ILevelIDHandler.h"

#include "engine/Engine.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

std::string ILevelIDHandler::DescribeCurLevel() const {
    return fmt::format("{} level {} (source {})", _modeName, _curLevelID.ToString(), _curLvSourceID.ToString());
}

namespace {

using ValueType = engine::KeyValueStore::ValueType;

// A float or a text under an int key, as a whole number when it is exactly one.
std::optional<int> WholeNumber(const engine::KeyValueStore& store, std::string_view key, ValueType type) {
    if (type == ValueType::Float) {
        const float f = store.GetFloat(key);
        // The upper test is >= because the largest int32, 2147483647, becomes 2147483648 as a
        // float, which no longer fits; the cast below would be undefined for it. So 3.0 gives 3,
        // while 3.5, NaN and infinities give nothing.
        if (!std::isfinite(f) || f != std::trunc(f) || f < static_cast<float>(std::numeric_limits<std::int32_t>::min()) ||
            f >= static_cast<float>(std::numeric_limits<std::int32_t>::max()))
            return std::nullopt;
        return static_cast<int>(f);
    }
    if (type == ValueType::String) {
        const std::string text = store.GetString(key);
        int value = 0;
        const char* end = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), end, value);
        // The whole text must be the number: "12" gives 12, but "12a" stops before the end, " 12"
        // fails at the space, and a number too large for int comes back as an error code.
        if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
        return value;
    }
    return std::nullopt;
}

// "a float (3.5)", "a string (\"abc\")": what was found, short and printable.
std::string DescribeStored(const engine::KeyValueStore& store, std::string_view key, ValueType type) {
    if (type == ValueType::Float) return fmt::format("a float ({})", store.GetFloat(key));
    if (type == ValueType::Int) return fmt::format("an int ({})", store.GetInt(key));
    constexpr std::size_t kShown = 32;
    const std::string text = store.GetString(key);
    std::string shown;
    for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        shown += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
    }
    if (text.size() > kShown) shown += "...";
    return fmt::format("a string (\"{}\")", shown);
}

}  // namespace

int ILevelIDHandler::ReadStoredInt(std::string_view key, int defaultValue,
                                   const std::function<bool(int)>& acceptable) const {
    const auto& store = _engine.GetStore();
    const auto type = store.TypeOf(key);
    if (!type) return defaultValue;
    // An int is returned without asking `acceptable`; a caller that limits the range must check
    // ints itself, as ReadStoredFirID does.
    if (*type == ValueType::Int) return store.GetInt(key, defaultValue);
    const std::optional<int> whole = WholeNumber(store, key, *type);
    const int used = whole && (!acceptable || acceptable(*whole)) ? *whole : defaultValue;
    // An error line, like the other bad save data here: the game shows errors only.
    _engine.GetLog().Error("{}: the stored \"{}\" holds {}, not an int; using {}", _modeName, key,
                           DescribeStored(store, key, *type), used);
    return used;
}

int ILevelIDHandler::ReadStoredFirID(std::string_view key, int defaultValue) const {
    const auto& store = _engine.GetStore();
    if (!store.HasKey(key)) return defaultValue;
    const auto reachable = [](int v) { return v >= 0 && v <= LevelID::MaxFirID; };
    // Passing the range test along lets ReadStoredInt reject a text such as "-1" within its own
    // error line, so a bad value is not logged twice.
    if (store.TypeOf(key) != ValueType::Int) return ReadStoredInt(key, defaultValue, reachable);
    const int stored = store.GetInt(key, defaultValue);
    if (reachable(stored)) return stored;
    _engine.GetLog().Error("{}: the stored \"{}\" holds {}, which is not a level a player can reach; starting at big level {}",
                           _modeName, key, stored, defaultValue);
    return defaultValue;
}
