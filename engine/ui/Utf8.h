#pragma once
// UTF-8 helpers for UI text. Text is outside input: any bytes may arrive. Decoding never reads
// past the end and turns every byte that does not start a well-formed sequence (stray
// continuation bytes, overlong forms, surrogates, values above U+10FFFF, cut-off sequences)
// into one U+FFFD, so clipping by code points can never split a sequence.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

struct CodePoint {
    char32_t value = 0;       // kReplacement for a malformed byte
    std::size_t offset = 0;   // where its bytes start in the text
    std::size_t length = 0;   // its byte count (1 for a malformed byte)
    bool valid = true;
};

// Decodes one code point at `offset` (which must be < text.size()).
CodePoint DecodeAt(std::string_view text, std::size_t offset);
std::vector<CodePoint> Decode(std::string_view text);
std::size_t CodePointCount(std::string_view text);
void Append(std::string& out, char32_t cp);
// The text with every malformed byte replaced by U+FFFD ("\xEF\xBF\xBD").
std::string Sanitize(std::string_view text);
// At most `maxCodePoints` code points from the start, whole sequences only, malformed bytes
// replaced.
std::string Truncate(std::string_view text, std::size_t maxCodePoints);
// East Asian wide and fullwidth characters (CJK, kana, hangul, fullwidth forms, emoji): they
// take about one em; most others about half.
bool IsWide(char32_t cp);
// Combining marks and zero-width characters: no advance of their own.
bool IsZeroWidth(char32_t cp);

}  // namespace engine::utf8
