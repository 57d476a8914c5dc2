/*
 * Loads fixtures as raw bytes or text and writes byte vectors to disk for the table tests. Files
 * are opened in binary mode both ways, so no newline translation can shift offsets or alter a byte
 * comparison.
 */
#pragma once
// Reading the NRBF reference files (tests/fixtures/nrbf) and other test inputs.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace config_test {

inline std::filesystem::path FixtureDir() { return std::filesystem::path(SLINGFALL_SOURCE_DIR) / "tests/fixtures/nrbf"; }

inline std::string ReadText(const std::filesystem::path& file) {
    // A file that cannot be opened reads as an empty string, so a misspelled fixture name shows up
    // later as empty data.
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

inline void WriteBytes(const std::filesystem::path& file, const std::vector<std::byte>& bytes) {
    // Replaces existing content; the parent folder must already exist.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace config_test
