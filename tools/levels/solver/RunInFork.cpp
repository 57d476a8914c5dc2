#include "tools/levels/solver/RunInFork.h"

#if defined(__linux__)
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace solver {

#if defined(__linux__)

bool CanFork() { return true; }

namespace {

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

engine::Result<std::string> RunInFork(const std::function<std::string()>& fn) {
    int fds[2];
    if (::pipe(fds) != 0) return engine::Result<std::string>::Fail(std::string("no pipe: ") + std::strerror(errno));
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int err = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        return engine::Result<std::string>::Fail(std::string("no child process: ") + std::strerror(err));
    }
    if (pid == 0) {
        // The child: answer and leave at once. _exit skips every destructor and exit hook, so
        // nothing of the parent's (files, buffers, its leak check) is touched twice.
        ::close(fds[0]);
        int code = 0;
        try {
            const std::string answer = fn();
            code = WriteAll(fds[1], answer.data(), answer.size()) ? 0 : 3;
        } catch (...) {
            code = 4;
        }
        ::close(fds[1]);
        ::_exit(code);
    }
    ::close(fds[1]);
    std::string answer;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return engine::Result<std::string>::Fail(std::string("lost the child: ") + std::strerror(errno));
    if (WIFSIGNALED(status))
        return engine::Result<std::string>::Fail("the child was killed by signal " + std::to_string(WTERMSIG(status)));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return engine::Result<std::string>::Fail("the child failed (exit " + std::to_string(WEXITSTATUS(status)) + ")");
    return answer;
}

#else

bool CanFork() { return false; }

engine::Result<std::string> RunInFork(const std::function<std::string()>&) {
    return engine::Result<std::string>::Fail("no child processes on this platform");
}

#endif

}  // namespace solver
