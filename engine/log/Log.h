#pragma once
// Log: information, warning and error lines with a display filter.
//
// Every line is captured (tests read `Lines()`); the filter only decides which lines are
// written to the sink (stderr by default). The game sets the filter to errors at start-up,
// so warnings and information are recorded but not shown.
//
// Lines often quote text from files (a key, a member name, a path): control characters in them
// are escaped on the way in (EscapeControls), so a file can never clear the terminal, move the
// cursor or forge a line of its own. Error lines written without the log (a tool's message on
// stderr) go through EscapeControls too.

#include <fmt/format.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2, None = 3 };

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    Log();

    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }

    template <typename... A>
    void Info(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...)); }
    template <typename... A>
    void Warning(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...)); }
    template <typename... A>
    void Error(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...)); }

    void Write(LogLevel level, std::string_view text);

    // Lines below `level` are captured but not written to the sink.
    void SetFilter(LogLevel level) { _filter = level; }
    LogLevel Filter() const { return _filter; }

    // Replaces where shown lines go (default: stderr with a level prefix).
    void SetSink(Sink sink) { _sink = std::move(sink); }

    // Captured lines, oldest first; at most `kMaxCaptured` (older ones are dropped).
    const std::vector<LogLine>& Lines() const { return _lines; }
    void ClearLines() { _lines.clear(); }
    // True when a captured line of `level` or higher contains `fragment`.
    bool Contains(std::string_view fragment, LogLevel level = LogLevel::Info) const;
    std::size_t Count(LogLevel level) const;

    static constexpr std::size_t kMaxCaptured = 10000;

private:
    LogLevel _filter = LogLevel::Info;
    Sink _sink;
    std::vector<LogLine> _lines;
};

const char* ToString(LogLevel level);

// `text` with every control character written as an escape: the C0 characters and DEL as
// "\x1b", "\x0a", ..., and the C1 characters (U+0080..U+009F, in UTF-8) as "\u009b". A
// backslash stays as it is; everything else, invalid UTF-8 included, is left alone.
std::string EscapeControls(std::string_view text);

}  // namespace engine
