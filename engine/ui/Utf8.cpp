/*
 * Walks byte strings one code point at a time and encodes code points back to bytes. DecodeAt does
 * the validation; Decode, CodePointCount and Truncate step through the text by the length it
 * returns, which is at least 1, so their loops end on any input. Append is the way back, and the
 * two classifiers at the end are plain range tests.
 */
#include "engine/ui/Utf8.h"

namespace engine::utf8 {

namespace {
bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }
}  // namespace

CodePoint DecodeAt(std::string_view text, std::size_t offset) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(offset);
    CodePoint bad{kReplacement, offset, 1, false};
    if (b0 < 0x80) return {b0, offset, 1, true};
    std::size_t len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    // The lead byte gives the length and the top bits; min is the smallest value that needs that
    // length. C0 80 decodes to 0, falls below 0x80 and is refused as overlong.
    if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; min = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; min = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; min = 0x10000; }
    else return bad;
    // Tested before the loop so that the continuation reads stay inside the text.
    if (offset + len > text.size()) return bad;
    for (std::size_t i = 1; i < len; ++i) {
        const unsigned char b = byte(offset + i);
        if (!IsContinuation(b)) return bad;
        // Six bits join per byte: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return bad;
    return {cp, offset, len, true};
}

std::vector<CodePoint> Decode(std::string_view text) {
    std::vector<CodePoint> out;
    // A code point takes at least one byte, so the byte count bounds the number of entries.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        CodePoint cp = DecodeAt(text, i);
        i += cp.length;
        out.push_back(cp);
    }
    return out;
}

std::size_t CodePointCount(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++n) i += DecodeAt(text, i).length;
    return n;
}

void Append(std::string& out, char32_t cp) {
    // Replaced before the size is chosen, so the output stays well-formed; U+FFFD itself takes the
    // three-byte branch.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// A text never holds more code points than bytes, so this limit cuts nothing.
std::string Sanitize(std::string_view text) { return Truncate(text, text.size()); }

std::string Truncate(std::string_view text, std::size_t maxCodePoints) {
    std::string out;
    // A starting size only: a malformed byte grows to three, so the result can outgrow the input.
    out.reserve(text.size());
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size() && n < maxCodePoints; ++n) {
        CodePoint cp = DecodeAt(text, i);
        if (cp.valid) out.append(text.substr(i, cp.length));
        else Append(out, kReplacement);
        i += cp.length;
    }
    return out;
}

bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) ||
           (c >= 0x20000 && c <= 0x3FFFD);
}

bool IsZeroWidth(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) || c == 0xFEFF ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x20D0 && c <= 0x20FF);
}

}  // namespace engine::utf8
