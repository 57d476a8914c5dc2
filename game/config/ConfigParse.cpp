/*
 * Splits separator-joined table text into strings or integers and turns two-character line-break
 * marks into real line breaks. ToIntList works on the pieces from ToStringList, so a lone "0"
 * gives an empty list, while "0,1" split at commas gives 0 and 1.
 */
#include "game/config/ConfigParse.h"

#include "game/core/TextSplit.h"

#include <fmt/format.h>

#include <charconv>

std::optional<std::vector<std::string>> ConfigParse::ToStringList(std::string_view str, char factor) {
    if (StringIsNull(str)) return std::nullopt;
    return SplitDroppingTrailingEmpty(str, factor);
}

engine::Result<std::vector<int>> ConfigParse::ToIntList(std::string_view str, char factor) {
    std::vector<int> values;
    auto pieces = ToStringList(str, factor);
    if (!pieces) return values;
    for (const auto& piece : *pieces) {
        if (piece.empty()) continue;
        std::string_view p = piece;
        while (!p.empty() && (p.front() == ' ' || p.front() == '\t')) p.remove_prefix(1);
        while (!p.empty() && (p.back() == ' ' || p.back() == '\t')) p.remove_suffix(1);
        // from_chars accepts a minus but no plus, so one plus is dropped: "+5" reads as 5, and
        // "+-5" keeps its plus and fails.
        if (p.size() > 1 && p.front() == '+' && p[1] != '-') p.remove_prefix(1);
        int v = 0;
        const auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), v);
        // from_chars stops at the first non-digit, so the end test is what rejects "12x"; a piece
        // of blanks only fails as empty.
        if (p.empty() || ec != std::errc() || end != p.data() + p.size() || (p.front() == '-' && p.size() == 1))
            return engine::Result<std::vector<int>>::Fail(
                ec == std::errc::result_out_of_range ? fmt::format("\"{}\" does not fit in a 32-bit integer", piece)
                                                     : fmt::format("\"{}\" is not a decimal integer", piece));
        values.push_back(v);
    }
    return values;
}

std::string ConfigParse::ReplaceNewLineSymbol(std::string_view str) {
    std::string out;
    out.reserve(str.size());
    for (std::size_t i = 0; i < str.size(); ++i) {
        if (i + 1 < str.size() && (str[i] == '\\' || str[i] == '/') && str[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += str[i];
        }
    }
    return out;
}
