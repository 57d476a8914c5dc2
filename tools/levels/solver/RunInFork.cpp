#include "tools/levels/solver/RunInFork.h"

#include <algorithm>
#include <vector>

#if defined(__linux__)
#include <poll.h>
#include <sched.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace solver {

#if defined(__linux__)

bool CanFork() { return true; }

void StayOnThisProcessor() {
    const int cpu = ::sched_getcpu();
    if (cpu < 0 || cpu >= CPU_SETSIZE) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    (void)::sched_setaffinity(0, sizeof one, &one);
}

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

// A running child: its process and the read end of the pipe it answers on.
struct Child {
    std::size_t task = 0;
    pid_t pid = -1;
    int fd = -1;
    std::string answer;
};

engine::Result<Child> Start(std::size_t task, const std::function<std::string(std::size_t)>& fn) {
    int fds[2];
    if (::pipe(fds) != 0) return engine::Result<Child>::Fail(std::string("no pipe: ") + std::strerror(errno));
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int err = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        return engine::Result<Child>::Fail(std::string("no child process: ") + std::strerror(err));
    }
    if (pid == 0) {
        // The child: answer and leave at once. _exit skips every destructor and exit hook, so
        // nothing of the parent's (files, buffers, its leak check) is touched twice.
        ::close(fds[0]);
        int code = 0;
        try {
            const std::string answer = fn(task);
            code = WriteAll(fds[1], answer.data(), answer.size()) ? 0 : 3;
        } catch (...) {
            code = 4;
        }
        ::close(fds[1]);
        ::_exit(code);
    }
    ::close(fds[1]);
    Child child;
    child.task = task;
    child.pid = pid;
    child.fd = fds[0];
    return child;
}

// Reads what is there; false once the child has closed its end (answered or died).
bool ReadSome(Child& child) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(child.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n > 0) {
            child.answer.append(buffer, static_cast<std::size_t>(n));
            return true;
        }
        return false;
    }
}

engine::Result<std::string> Finish(Child& child) {
    ::close(child.fd);
    int status = 0;
    while (::waitpid(child.pid, &status, 0) < 0)
        if (errno != EINTR) return engine::Result<std::string>::Fail(std::string("lost the child: ") + std::strerror(errno));
    if (WIFSIGNALED(status))
        return engine::Result<std::string>::Fail("the child was killed by signal " + std::to_string(WTERMSIG(status)));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return engine::Result<std::string>::Fail("the child failed (exit " + std::to_string(WEXITSTATUS(status)) + ")");
    return std::move(child.answer);
}

}  // namespace

engine::Result<std::string> RunInFork(const std::function<std::string()>& fn) {
    auto child = Start(0, [&](std::size_t) { return fn(); });
    if (!child) return engine::Result<std::string>::Fail(child.Error());
    while (ReadSome(child.Value())) {
    }
    return Finish(child.Value());
}

void RunEachInFork(std::size_t count, int jobs, const std::function<std::string(std::size_t)>& task,
                   const std::function<void(std::size_t, engine::Result<std::string>)>& done) {
    const std::size_t most = static_cast<std::size_t>(std::max(jobs, 1));
    std::vector<Child> running;
    std::vector<pollfd> fds;
    std::size_t next = 0;
    while (next < count || !running.empty()) {
        while (next < count && running.size() < most) {
            const std::size_t i = next++;
            auto child = Start(i, task);
            if (child) {
                running.push_back(std::move(child.Value()));
            } else {
                done(i, engine::Result<std::string>::Fail(child.Error()));
            }
        }
        if (running.empty()) continue;
        // Every child's pipe is drained as it fills (an answer longer than a pipe's buffer
        // would otherwise stall its child), and a child is finished once its end closes.
        fds.clear();
        for (const Child& c : running) fds.push_back({c.fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) {
            // Nothing to wait on any more: read each to its end in turn.
            for (pollfd& p : fds) p.revents = POLLHUP;
        }
        for (std::size_t k = running.size(); k-- > 0;) {
            if (fds[k].revents == 0) continue;
            if (ReadSome(running[k])) continue;
            Child finished = std::move(running[k]);
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(k));
            done(finished.task, Finish(finished));
        }
    }
}

#else

bool CanFork() { return false; }

void StayOnThisProcessor() {}

engine::Result<std::string> RunInFork(const std::function<std::string()>&) {
    return engine::Result<std::string>::Fail("no child processes on this platform");
}

void RunEachInFork(std::size_t count, int, const std::function<std::string(std::size_t)>&,
                   const std::function<void(std::size_t, engine::Result<std::string>)>& done) {
    for (std::size_t i = 0; i < count; ++i)
        done(i, engine::Result<std::string>::Fail("no child processes on this platform"));
}

#endif

}  // namespace solver
