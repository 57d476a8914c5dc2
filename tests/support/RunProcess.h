#pragma once
// Runs the real `slingfall` executable for scenario tests and captures what it prints.

#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <sstream>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/wait.h>

namespace testing_support {

struct ProcessResult {
    int exitCode = -1;
    std::string out;  // stdout
    std::string err;  // stderr
};

inline std::string ReadAll(const std::string& path) {
    std::string s;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::array<char, 4096> buf;
        std::size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) s.append(buf.data(), n);
        std::fclose(f);
    }
    return s;
}

// One JSON object per non-empty line (host logs, traces, analytics logs).
inline std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& path) {
    std::vector<nlohmann::json> out;
    std::istringstream in(ReadAll(path.string()));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}

// Runs `cmd` through the shell: its exit code (128 + the signal for one killed) and its stdout.
inline ProcessResult RunShell(const std::string& cmd) {
    ProcessResult r;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        std::array<char, 4096> buf;
        std::size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
        const int status = ::pclose(p);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return r;
}

// `args` is passed through the shell; quote anything with spaces yourself. `prefix` goes before
// the binary (a wrapper such as xvfb-run).
inline ProcessResult RunSlingfall(const std::string& args, const std::string& workDir, const std::string& prefix = "") {
    const std::string errFile = workDir + "/stderr.txt";
    ProcessResult r = RunShell(std::string("SDL_AUDIODRIVER=dummy LC_ALL= LC_MESSAGES= LANG=C.UTF-8 ") + prefix + SLINGFALL_BINARY + " " + args + " 2>" + errFile);
    r.err = ReadAll(errFile);
    return r;
}

// What runs the game in a window here: nothing on a display, xvfb-run's virtual one without;
// nothing when there is neither (the test then skips).
inline std::optional<std::string> WindowPrefix() {
    if (const char* d = std::getenv("DISPLAY"); d && *d) return std::string();
    if (std::system("command -v xvfb-run >/dev/null 2>&1") == 0) return std::string("xvfb-run -a -s '-screen 0 1080x1920x24' ");
    return std::nullopt;
}

// Mesa's driver leaves a few hundred bytes behind in a module it unloads at exit, which the leak
// checker of sanitizer builds reports with no stack of ours: while one of these lives, child
// processes that make a GL context run without the leak check.
class NoDriverLeakCheck {
public:
    NoDriverLeakCheck() {
        if (const char* v = std::getenv("LSAN_OPTIONS")) _old = v, _had = true;
        ::setenv("LSAN_OPTIONS", "detect_leaks=0", 1);
    }
    ~NoDriverLeakCheck() {
        if (_had) ::setenv("LSAN_OPTIONS", _old.c_str(), 1);
        else ::unsetenv("LSAN_OPTIONS");
    }
    NoDriverLeakCheck(const NoDriverLeakCheck&) = delete;
    NoDriverLeakCheck& operator=(const NoDriverLeakCheck&) = delete;

private:
    std::string _old;
    bool _had = false;
};

}  // namespace testing_support
