#pragma once
// JsonLinesFile: an output of one JSON object per line (the trace, the host log, the analytics
// log). Each line is flushed as it is written, so a reader sees whole lines and a run that ends
// early leaves everything up to its last frame. A line that cannot be written (a full disk, a
// file gone from under it) is not dropped in silence: the first failure is kept, with the file and
// the reason, for the app to report and end the run with exit code 1; later lines are not tried.

#include "engine/core/Result.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

class JsonLinesFile {
public:
    // `what` names the output in messages: "the trace".
    explicit JsonLinesFile(std::string what) : _what(std::move(what)) {}
    ~JsonLinesFile() { (void)Close(); }
    JsonLinesFile(const JsonLinesFile&) = delete;
    JsonLinesFile& operator=(const JsonLinesFile&) = delete;

    // Creates or truncates `path`: "PATH: the trace cannot be written: reason" when it cannot.
    engine::Status Open(const std::string& path);
    bool IsOpen() const { return _file != nullptr; }

    // Writes and flushes one line (texts that are not UTF-8 are replaced, never thrown over).
    void Write(const nlohmann::ordered_json& line);
    // The first write that failed, "PATH: the trace cannot be written: No space left on device";
    // ok while none has.
    const engine::Status& Failure() const { return _failure; }
    // Closes the file; a failure to write its last bytes is kept as Failure() too.
    engine::Status Close();

private:
    void Fail(int error);

    std::string _what;
    std::string _path;
    std::FILE* _file = nullptr;
    engine::Status _failure;
};
