#pragma once
// Reading the NRBF reference files (tests/fixtures/nrbf) and other test inputs.

#include "tests/nrbf/NrbfFixtures.h"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace config_test {

using nrbf_test::Fixture;
using nrbf_test::FixtureDir;
using nrbf_test::FixtureJson;
using nrbf_test::ReadBytes;
using nrbf_test::ReadText;

inline void WriteBytes(const std::filesystem::path& file, const std::vector<std::byte>& bytes) {
    // Replaces existing content; the parent folder must already exist.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace config_test
