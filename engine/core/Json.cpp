#include "engine/core/Json.h"

#include <fmt/format.h>

#include <algorithm>

namespace engine {

namespace {

// Finds where a parse went wrong without building anything: the parser hands every error,
// whatever its kind, to parse_error with the position, before it would throw.
class ErrorLocator : public nlohmann::json_sax<nlohmann::json> {
public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
        if (!found) byte = position, found = true;
        return false;
    }

    std::size_t byte = 0;
    bool found = false;
};

}  // namespace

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

std::string JsonErrorReason(const nlohmann::json::exception& e) {
    std::string what = e.what();
    // The parser's message repeats the position ("parse error at line 1, column 5: syntax
    // error ..."): keep its reason.
    if (auto p = what.find("syntax error"); p != std::string::npos) return what.substr(p);
    if (what.rfind("[json.exception.", 0) == 0)
        if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
    return what;
}

bool TryParseJson(std::string_view text, nlohmann::json& out, JsonParseError& error) {
    try {
        out = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        error = {e.byte, JsonErrorReason(e)};
    } catch (const nlohmann::json::exception& e) {
        // out_of_range (a number too large for a double) and the rest carry no position.
        ErrorLocator locator;
        (void)nlohmann::json::sax_parse(text, &locator);
        error = {locator.found ? locator.byte : 0, JsonErrorReason(e)};
    }
    return false;
}

Result<nlohmann::json> ParseJson(std::string_view text, std::string_view source) {
    nlohmann::json json;
    JsonParseError error;
    if (!TryParseJson(text, json, error))
        return Result<nlohmann::json>::Fail(DescribeJsonError(text, error.byte, source, error.reason));
    return json;
}

}  // namespace engine
