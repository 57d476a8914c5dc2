#pragma once
// CsvTable: a table source file. Comma-separated, UTF-8 (a byte-order mark is skipped), first
// row the field names; a field with commas, quotes or line breaks is quoted ("a ""b"", c"),
// blank lines are skipped. Errors name the file, the line and the column.

#include "engine/core/Result.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct CsvTable {
    struct Row {
        std::size_t line = 0;  // 1-based, where the row starts
        std::vector<std::string> cells;
    };
    std::vector<std::string> header;
    std::vector<Row> rows;

    static engine::Result<CsvTable> Parse(std::string_view text, std::string_view file);
};
