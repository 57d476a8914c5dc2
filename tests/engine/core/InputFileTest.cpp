// Only regular files under the cap are read: never an endless read from a device, never a wait
// on a FIFO, and the reason names the file.

#include "engine/core/InputFile.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// A temporary folder is filled with a plain file, an empty one, a FIFO and a link to a device;
// ReadInputFile must return the contents of the first two and an error for everything else,
// including the folder itself and a missing name.
TEST(InputFileTest, OnlyRegularFilesUnderTheCapAreRead) {
    TempDir dir;
    const fs::path file = dir.Path() / "a.txt";
    std::ofstream(file) << "twelve bytes";
    const fs::path empty = dir.Path() / "empty.txt";
    std::ofstream(empty).close();
    const fs::path fifo = dir.Path() / "fifo";
    // Nothing ever writes to this FIFO, so an ordinary blocking open for reading would hang the
    // test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path toZero = dir.Path() / "zero.txt";
    // /dev/zero never reaches an end, and the link shows that the target's type decides, not the
    // link's.
    fs::create_symlink("/dev/zero", toZero);

    EXPECT_EQ(engine::ReadInputFile(file).Value(), "twelve bytes");
    EXPECT_EQ(engine::ReadInputFile(empty).Value(), "");
    // The text is exactly 12 bytes: a cap of 12 admits it, while 11 in the table below refuses it.
    EXPECT_TRUE(engine::ReadInputFile(file, 12));
    struct Refused {
        fs::path path;
        std::uintmax_t cap;
        std::string error;
    };
    const Refused refused[] = {
        {file, 11, file.string() + ": cannot be read: it is larger than 11 bytes, the most an input file may hold"},
        {dir.Path(), engine::kMaxInputFileBytes, dir.Path().string() + ": cannot be read: it is a folder, not a file"},
        {fifo, engine::kMaxInputFileBytes, fifo.string() + ": cannot be read: it is not a regular file (a device, a FIFO or a socket)"},
        {toZero, engine::kMaxInputFileBytes, toZero.string() + ": cannot be read: it is not a regular file"},
        {dir.Path() / "none", engine::kMaxInputFileBytes, (dir.Path() / "none").string() + ": cannot be read: No such file or directory"},
    };
    for (const Refused& r : refused) {
        auto got = engine::ReadInputFile(r.path, r.cap);
        ASSERT_FALSE(got) << r.path;
        // Only the start is compared, so an expected error may stop before the end of the message.
        EXPECT_EQ(got.Error().substr(0, r.error.size()), r.error);
    }
}

}  // namespace
