/*
 * Turns CSV text into a header and rows of string cells, or into an error that says where the text
 * is wrong. The whole text is checked as UTF-8 first; then one pass over the bytes gathers a cell,
 * the cells of a row and the finished rows. The line counters move along with that pass, because
 * the error messages are built from them. Each stored row has as many cells as the header, so a
 * caller can index both alike.
 */
#include "tools/tables/CsvTable.h"

#include <fmt/format.h>

namespace {

// Decodes each sequence to its code point, so overlong forms, surrogates and values above 0x10FFFF
// are refused along with broken bytes. On failure badAt is the offset of the sequence's first
// byte.
bool ValidUtf8(std::string_view s, std::size_t& badAt) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        bool ok = len != 0 && s.size() - i >= len;
        // The mask keeps the payload bits of the lead byte. For C3 A9, len is 2 and the mask 0x1F,
        // so cp starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
        std::uint32_t cp = len == 1 ? c : c & (0x7Fu >> len);
        for (std::size_t k = 1; ok && k < len; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            ok = (d & 0xC0) == 0x80;
            cp = (cp << 6) | (d & 0x3Fu);
        }
        ok = ok && !((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)) && cp <= 0x10FFFF &&
             !(cp >= 0xD800 && cp <= 0xDFFF);
        if (!ok) {
            badAt = i;
            return false;
        }
        i += len;
    }
    return true;
}

}  // namespace

engine::Result<CsvTable> CsvTable::Parse(std::string_view text, std::string_view file) {
    using R = engine::Result<CsvTable>;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::size_t line = 1;
    std::size_t lineStart = 0;
    // The column counts bytes, not characters. line and lineStart are captured by reference, so
    // they must be current at the call.
    auto where = [&](std::size_t at) { return fmt::format("{}:{}:{}", file, line, at - lineStart + 1); };
    if (std::size_t bad = 0; !ValidUtf8(text, bad)) {
        for (std::size_t i = 0; i < bad; ++i)
            if (text[i] == '\n') ++line, lineStart = i + 1;
        return R::Fail(fmt::format("{}: not valid UTF-8", where(bad)));
    }

    CsvTable table;
    std::vector<std::string> cells;
    std::string cell;
    std::size_t rowLine = 1;
    bool rowHasContent = false;
    std::size_t i = 0;
    auto endRow = [&]() -> std::string {
        cells.push_back(std::move(cell));
        cell.clear();
        // A line holding only "" is not blank, since its quotes set rowHasContent; that is how a
        // one-column table states an empty value.
        const bool blank = !rowHasContent && cells.size() == 1 && cells[0].empty();
        if (!blank) {
            if (table.header.empty()) table.header = std::move(cells);
            else if (cells.size() != table.header.size())
                return fmt::format("{}:{}: {} fields, but the header has {}", file, rowLine, cells.size(), table.header.size());
            else table.rows.push_back({rowLine, std::move(cells)});
        }
        cells.clear();
        rowHasContent = false;
        return {};
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"' && cell.empty() && (i == lineStart || text[i - 1] == ',')) {
            // A quoted field, up to the lone closing quote.
            const std::size_t open = i;
            const std::size_t openLine = line, openLineStart = lineStart;
            ++i;
            bool closed = false;
            while (i < text.size()) {
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        cell += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                if (text[i] == '\n') ++line, lineStart = i + 1;
                cell += text[i++];
            }
            if (!closed) {
                // The scan has moved line past the breaks inside the field; go back, so the
                // message points at the opening quote.
                line = openLine, lineStart = openLineStart;
                return R::Fail(fmt::format("{}: the quoted field never ends", where(open)));
            }
            rowHasContent = true;
            if (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r')
                return R::Fail(fmt::format("{}: text after the closing quote", where(i)));
            continue;
        }
        if (c == '"') return R::Fail(fmt::format("{}: a quote inside an unquoted field (quote the whole field)", where(i)));
        if (c == ',') {
            cells.push_back(std::move(cell));
            cell.clear();
            rowHasContent = true;
            ++i;
            continue;
        }
        // Drops the CR of a CRLF without setting rowHasContent, so an empty CRLF line still counts
        // as blank.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        if (c == '\n') {
            if (auto e = endRow(); !e.empty()) return R::Fail(e);
            ++i;
            ++line;
            lineStart = i;
            rowLine = line;
            continue;
        }
        cell += c;
        rowHasContent = true;
        ++i;
    }
    // The last row may lack a line break. After a final break all three are empty and no extra row
    // is added.
    if (rowHasContent || !cell.empty() || !cells.empty())
        if (auto e = endRow(); !e.empty()) return R::Fail(e);
    if (table.header.empty()) return R::Fail(fmt::format("{}: no header row", file));
    for (std::size_t k = 0; k < table.header.size(); ++k)
        for (std::size_t j = 0; j < k; ++j)
            if (table.header[k] == table.header[j])
                return R::Fail(fmt::format("{}:1: column '{}' appears twice", file, table.header[k]));
    return table;
}
