#pragma once
// ConfigDataBase: base of every table record. A record has a key (its dictionary key in the
// table file) and a post-load fix-up that derives the fields the game reads from the stored ones.

#include "engine/core/Result.h"

#include <cstdint>

class ConfigDataBase {
public:
    virtual ~ConfigDataBase() = default;

    virtual std::uint32_t Key() const { return 0; }
    // Runs once after loading. A failure (a stored value that cannot be fixed up) fails the
    // load of the whole table.
    virtual engine::Status DeserializeMember() { return {}; }
};
