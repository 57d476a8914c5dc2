#pragma once
// ConfigParse: the text helpers of the table records.

#include "engine/core/Result.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ConfigParse {
public:
    // Nothing when StringIsNull(str); else the pieces between `factor` characters, without the
    // last piece when it is empty (a trailing separator adds nothing).
    static std::optional<std::vector<std::string>> ToStringList(std::string_view str, char factor);
    // Every non-empty piece of ToStringList as a decimal integer (surrounding blanks and a sign
    // allowed); an empty list when ToStringList gives nothing. Fails on a piece that is not a
    // decimal integer or does not fit in 32 bits.
    static engine::Result<std::vector<int>> ToIntList(std::string_view str, char factor);
    // True for an empty string and for "0".
    static bool StringIsNull(std::string_view str) { return str.empty() || str == "0"; }
    // "\n" (backslash, n) and "/n" become a line break.
    static std::string ReplaceNewLineSymbol(std::string_view str);
};
