#pragma once
// WriteIfChanged: how every generator writes its outputs. A file that already holds exactly the
// new bytes is left alone (its time stamp too, so a build sees nothing new); otherwise the bytes
// go to a file next to it that is renamed over it, so a failed write leaves the old file whole.

#include "engine/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace tools {

enum class WriteOutcome { Written, Unchanged };

// Creates the file's folder when missing. The error names the file and the reason.
engine::Result<WriteOutcome> WriteIfChanged(const std::filesystem::path& file, std::string_view bytes);
engine::Result<WriteOutcome> WriteIfChanged(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);

}  // namespace tools
