#pragma once
// JSON parsing with error lines that name the file, the line, the column and the reason.
//
// Every kind of error the JSON library raises while parsing is caught here, not only syntax
// errors: a number too large for a double ("1e400") is an out_of_range error of its own, and
// would otherwise end the process. Code that reads values out of parsed JSON checks each type
// before it asks for it; where a reader might still trip over one, it catches
// nlohmann::json::exception and answers with JsonErrorReason(e) and its place.

#include "engine/core/Result.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

Result<nlohmann::json> ParseJson(std::string_view text, std::string_view source);

// What went wrong parsing: `byte` is the offset the JSON library reports (1-based: the error is
// at or just before it), `reason` the library's message without its "[json.exception...]" tag.
struct JsonParseError {
    std::size_t byte = 0;
    std::string reason;
};
// Parses `text` into `out`; on failure answers false and fills `error`.
bool TryParseJson(std::string_view text, nlohmann::json& out, JsonParseError& error);

// "file: line 3, column 14: reason" for byte `offset` (1-based, as the JSON library counts).
std::string DescribeJsonError(std::string_view text, std::size_t offset, std::string_view source,
                              std::string_view reason);

// The library's message for `e` without its "[json.exception.type_error.302] " tag.
std::string JsonErrorReason(const nlohmann::json::exception& e);

}  // namespace engine
