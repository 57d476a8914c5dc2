#include "engine/core/InputFile.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

std::string Megabytes(std::uintmax_t bytes) {
    if (bytes % (1024u * 1024u) == 0) return fmt::format("{} MiB", bytes / (1024u * 1024u));
    return fmt::format("{} bytes", bytes);
}

class Descriptor {
public:
    explicit Descriptor(int fd) : _fd(fd) {}
    ~Descriptor() {
        if (_fd >= 0) ::close(_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return _fd; }

private:
    int _fd;
};

}  // namespace

Result<std::string> ReadInputFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
    using R = Result<std::string>;
    const auto fail = [&](std::string_view why) { return R::Fail(fmt::format("{}: cannot be read: {}", file.string(), why)); };
    // Non-blocking: opening a FIFO would otherwise wait for a writer. It changes nothing for a
    // regular file, the only kind read past the check below.
    const Descriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.Get() < 0) return fail(std::strerror(errno));
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) return fail(std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return fail("it is a folder, not a file");
    if (!S_ISREG(st.st_mode)) return fail("it is not a regular file (a device, a FIFO or a socket)");
    const std::string tooLarge = fmt::format("it is larger than {}, the most an input file may hold", Megabytes(maxBytes));
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return fail(tooLarge);

    // The size is only a hint (the file may be growing): read until the end, never past the cap.
    std::string data;
    data.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    for (;;) {
        if (done == data.size()) {
            if (data.size() > maxBytes) return fail(tooLarge);
            data.resize(std::min<std::uintmax_t>(maxBytes + 1, data.size() + 64 * 1024));
        }
        const ssize_t n = ::read(fd.Get(), data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(std::strerror(errno));
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (done > maxBytes) return fail(tooLarge);
    data.resize(done);
    return data;
}

}  // namespace engine
