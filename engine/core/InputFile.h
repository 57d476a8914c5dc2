#pragma once
// Reading a whole input file (a script, a host configuration, a resource, a table) with the
// checks outside input needs: only a regular file is read (a folder, a device such as /dev/zero
// or a FIFO is refused before a byte is read: never an endless read, never a wait for a writer),
// and no more than a cap. Every refusal reads "FILE: cannot be read: reason".

#include "engine/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

// The most any input file may hold: 64 MiB. The game's largest asset is a few megabytes; a
// file past this is a mistake (or an attack), not a level.
inline constexpr std::uintmax_t kMaxInputFileBytes = 64u * 1024u * 1024u;

Result<std::string> ReadInputFile(const std::filesystem::path& file, std::uintmax_t maxBytes = kMaxInputFileBytes);

}  // namespace engine
