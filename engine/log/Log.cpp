/*
 * Records each line in memory, then hands it to the sink if its level passes the filter; Contains
 * and Count read the record, so they also see lines that were not shown.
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
    // At 10000 lines the oldest 5000 go in one erase, so the remaining lines are not shifted on
    // every write.
    if (_lines.size() >= kMaxCaptured) _lines.erase(_lines.begin(), _lines.begin() + kMaxCaptured / 2);
    _lines.push_back({level, std::string(text)});
    // None ranks above Error, so as a filter it hides Info, Warning and Error.
    if (level >= _filter && _sink) _sink(level, text);
}

bool Log::Contains(std::string_view fragment, LogLevel level) const {
    for (const auto& line : _lines)
        if (line.level >= level && line.text.find(fragment) != std::string::npos) return true;
    return false;
}

std::size_t Log::Count(LogLevel level) const {
    std::size_t n = 0;
    for (const auto& line : _lines) n += line.level == level ? 1 : 0;
    return n;
}

}  // namespace engine
