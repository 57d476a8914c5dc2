#pragma once
// JSON parsing with error lines that name the file, the line, the column and the reason.

#include "engine/core/Result.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace engine {

Result<nlohmann::json> ParseJson(std::string_view text, std::string_view source);

// "file: line 3, column 14: reason" for byte `offset` (1-based, as the JSON library counts).
std::string DescribeJsonError(std::string_view text, std::size_t offset, std::string_view source,
                              std::string_view reason);

}  // namespace engine
