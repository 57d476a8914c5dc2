#pragma once
// The NRBF reference files (tests/fixtures/nrbf): streams the .NET BinaryFormatter wrote, each
// with the JSON dump of what the .NET deserializer saw in it.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace nrbf_test {

// Every reference file, by name.
inline const char* const kFixtures[] = {
    "BallSkin",          "TailSkin",           "BigLvIDData",           "GameParams",          "edge_shared_strings",
    "edge_null_strings", "edge_empty_table",   "edge_prefixed_members", "edge_constrings",     "large_BallSkin",
};

inline std::filesystem::path FixtureDir() { return std::filesystem::path(SLINGFALL_SOURCE_DIR) / "tests/fixtures/nrbf"; }

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::byte> ReadBytes(const std::filesystem::path& file) {
    const std::string s = ReadText(file);
    std::vector<std::byte> b(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) b[i] = static_cast<std::byte>(s[i]);
    return b;
}

inline std::vector<std::byte> Fixture(const std::string& name) { return ReadBytes(FixtureDir() / (name + ".bytes")); }
inline std::string FixtureJson(const std::string& name) { return ReadText(FixtureDir() / (name + ".json")); }

}  // namespace nrbf_test
