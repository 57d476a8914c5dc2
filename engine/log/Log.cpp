/*
 * Escapes each written line once, stores it, then hands that stored copy to the sink if its level
 * reaches the filter. Searches and counts see only lines not yet trimmed.
 */
#include "engine/log/Log.h"

#include <cstdio>

namespace engine {

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::None: return "none";
    }
    return "?";
}

Log::Log()
    : _sink([](LogLevel level, std::string_view text) {
          fmt::print(stderr, "[{}] {}\n", ToString(level), text);
          std::fflush(stderr);
      }) {}

void Log::Write(LogLevel level, std::string_view text) {
    // At 10000 lines the oldest 5000 go in one erase, so the costly shift of the vector isn't paid
    // on every write.
    if (_lines.size() >= kMaxCaptured) _lines.erase(_lines.begin(), _lines.begin() + kMaxCaptured / 2);
    _lines.push_back({level, EscapeControls(text)});
    if (level >= _filter && _sink) _sink(level, _lines.back().text);
}

std::string EscapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the < 0x20 test.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            out += fmt::format("\\x{:02x}", c);
        } else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            out += fmt::format("\\u00{:02x}", static_cast<unsigned char>(text[++i]));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool Log::Contains(std::string_view fragment, LogLevel level) const {
    for (const auto& line : _lines)
        if (line.level >= level && line.text.find(fragment) != std::string::npos) return true;
    return false;
}

std::size_t Log::Count(LogLevel level) const {
    std::size_t n = 0;
    // Matches the exact level, unlike Contains, which also accepts higher ones.
    for (const auto& line : _lines) n += line.level == level ? 1 : 0;
    return n;
}

}  // namespace engine
