/*
 * Parses JSON text and turns the library's byte position into a line and column, so a syntax error
 * comes back as a failed Result instead of an exception.
 */
#include "engine/core/Json.h"

#include <fmt/format.h>

#include <algorithm>

namespace engine {

std::string DescribeJsonError(std::string_view text, std::size_t offset, std::string_view source,
                              std::string_view reason) {
    std::size_t line = 1, column = 1;
    const std::size_t end = offset == 0 ? 0 : std::min(offset - 1, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return fmt::format("{}: line {}, column {}: {}", source, line, column, reason);
}

Result<nlohmann::json> ParseJson(std::string_view text, std::string_view source) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The library's message repeats the position; keep its reason.
        std::string what = e.what();
        if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
        return Result<nlohmann::json>::Fail(DescribeJsonError(text, e.byte, source, what));
    }
}

}  // namespace engine
