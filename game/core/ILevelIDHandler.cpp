/*
 * Helpers shared by the level modes: one names the current level for messages, the other reads
 * saved progress and replaces unusable values.
 */
#include "game/core/ILevelIDHandler.h"

#include "engine/Engine.h"

#include <fmt/format.h>

std::string ILevelIDHandler::DescribeCurLevel() const {
    return fmt::format("{} level {} (source {})", _modeName, _curLevelID.ToString(), _curLvSourceID.ToString());
}

int ILevelIDHandler::ReadStoredFirID(std::string_view key, int defaultValue) const {
    const auto& store = _engine.GetStore();
    // A missing key is a normal case and returns the default without an error line.
    if (!store.HasKey(key)) return defaultValue;
    const int stored = store.GetInt(key, defaultValue);
    if (stored >= 0 && stored <= LevelID::MaxFirID) return stored;
    _engine.GetLog().Error("{}: the stored \"{}\" holds {}, which is not a level a player can reach; starting at big level {}",
                           _modeName, key, stored, defaultValue);
    return defaultValue;
}
