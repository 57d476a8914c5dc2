#pragma once
// Splits "a,b,,c," at `separator` into {"a", "b", "", "c"}: empty pieces inside are kept, one
// empty piece at the end (the trailing separator the tables write) is dropped.

#include <string>
#include <string_view>
#include <vector>

inline std::vector<std::string> SplitDroppingTrailingEmpty(std::string_view str, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = str.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.emplace_back(str.substr(start));
            break;
        }
        pieces.emplace_back(str.substr(start, at - start));
        start = at + 1;
    }
    if (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
    return pieces;
}
