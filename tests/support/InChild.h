#pragma once
// InChild: runs `body` in a forked child process and answers the text it returned: empty when
// every check held, "skip: ..." when it could not run here (no GL context), else what failed.
// GL tests run this way so a driver's leftovers (threads, leak reports) end with the child.

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

inline std::string InChild(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
        ::close(fds[0]);
        const std::string out = body();
        if (!out.empty() && ::write(fds[1], out.data(), out.size()) < 0) std::_Exit(2);
        ::close(fds[1]);
        std::_Exit(0);  // no exit hooks: the driver's leftovers are not ours to report
    }
    ::close(fds[1]);
    std::string out;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += " (the child did not finish cleanly)";
    return out;
}

}  // namespace testing_support
