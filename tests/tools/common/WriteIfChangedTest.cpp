// WriteIfChanged: what every generator's "a file is rewritten only when its bytes change" rests on.

#include "tools/common/WriteIfChanged.h"

#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WriteIfChanged, WritesNewBytesLeavesEqualOnesAloneAndNamesWhatFails) {
    testing_support::TempDir dir;
    const fs::path file = dir.Path() / "made" / "here" / "a.bin";  // folders made on the way
    auto first = tools::WriteIfChanged(file, std::string_view("one"));
    ASSERT_TRUE(first.Ok()) << first.Error();
    EXPECT_EQ(first.Value(), tools::WriteOutcome::Written);
    EXPECT_EQ(Read(file), "one");

    const auto old = fs::last_write_time(file) - std::chrono::hours(1);
    fs::last_write_time(file, old);
    auto same = tools::WriteIfChanged(file, std::vector<std::uint8_t>{'o', 'n', 'e'});
    ASSERT_TRUE(same.Ok());
    EXPECT_EQ(same.Value(), tools::WriteOutcome::Unchanged);
    EXPECT_EQ(fs::last_write_time(file), old) << "an unchanged file was touched";

    auto changed = tools::WriteIfChanged(file, std::string_view("two"));
    ASSERT_TRUE(changed.Ok());
    EXPECT_EQ(changed.Value(), tools::WriteOutcome::Written);
    EXPECT_EQ(Read(file), "two");
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));

    // A file stands where the folder should be.
    std::ofstream(dir.Path() / "blocked") << "x";
    auto failed = tools::WriteIfChanged(dir.Path() / "blocked" / "b.bin", std::string_view("b"));
    ASSERT_FALSE(failed.Ok());
    EXPECT_NE(failed.Error().find("blocked"), std::string::npos) << failed.Error();
    // A folder stands where the file should be: the old content is not lost and the reason names it.
    fs::create_directories(dir.Path() / "isdir" / "inner");
    auto replaced = tools::WriteIfChanged(dir.Path() / "isdir", std::string_view("c"));
    ASSERT_FALSE(replaced.Ok());
    EXPECT_NE(replaced.Error().find("isdir"), std::string::npos) << replaced.Error();
    EXPECT_TRUE(fs::is_directory(dir.Path() / "isdir" / "inner"));
    EXPECT_FALSE(fs::exists(dir.Path() / "isdir.tmp"));
}

}  // namespace
