/*
 * Writes JSON objects as flushed lines of one file; Fail keeps the first error, which Close
 * answers until Open starts another file.
 */
#include "app/JsonLinesFile.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

engine::Status JsonLinesFile::Open(const std::string& path) {
    (void)Close();
    _path = path;
    // Cleared after Close(), which may itself have recorded a failure of the previous file.
    _failure = {};
    _file = std::fopen(path.c_str(), "wb");
    if (!_file) return engine::Status::Fail(fmt::format("{}: {} cannot be written: {}", path, _what, std::strerror(errno)));
    return {};
}

void JsonLinesFile::Fail(int error) {
    if (_failure.Ok()) _failure = engine::Status::Fail(fmt::format("{}: {} cannot be written: {}", _path, _what, std::strerror(error)));
}

void JsonLinesFile::Write(const nlohmann::ordered_json& line) {
    if (!_file || !_failure.Ok()) return;
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    text += '\n';
    // Zeroed so that a stale errno is not reported; a failure that sets none counts as EIO.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), _file) != text.size() || std::fflush(_file) != 0)
        Fail(errno != 0 ? errno : EIO);
}

engine::Status JsonLinesFile::Close() {
    if (!_file) return _failure;
    errno = 0;
    const bool flushed = std::fflush(_file) == 0;
    // fclose may change errno, so the flush's reason is saved first and preferred.
    const int flushError = errno;
    const bool closed = std::fclose(_file) == 0;
    _file = nullptr;
    if (!flushed || !closed) Fail(flushError != 0 ? flushError : (errno != 0 ? errno : EIO));
    return _failure;
}
