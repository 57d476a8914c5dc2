// slingfall-tables: the configuration table tool.
//   build SRC_DIR OUT_DIR   the CSV sources to the game's NRBF table files
//   dump FILE               the stored data of a table file as JSON on stdout
//   check FILE              exit 0 when FILE is a valid table of one of the game's four kinds
// Exit codes: 0 done, 1 bad input (the message names the file, the place and the reason),
// 2 bad command line.

#include "game/config/TableDump.h"
#include "nrbf/Reader.h"
#include "tools/tables/TableBuilder.h"

#include <fmt/format.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

int Usage() {
    std::fputs("usage: slingfall-tables build SRC_DIR OUT_DIR | dump FILE | check FILE\n", stderr);
    return 2;
}

bool ReadBytes(const std::string& file, std::vector<std::byte>& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    const std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes.resize(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) bytes[i] = static_cast<std::byte>(s[i]);
    return true;
}

int Fail(const std::string& message) {
    fmt::print(stderr, "slingfall-tables: {}\n", message);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string_view command = argv[1];
    if (command == "build" && argc == 4) {
        auto outputs = TableBuilder::BuildAll(argv[2]);
        if (!outputs) return Fail(outputs.Error());
        auto lines = TableBuilder::WriteAll(outputs.Value(), argv[3]);
        if (!lines) return Fail(lines.Error());
        for (const auto& line : lines.Value()) fmt::print("{}\n", line);
        return 0;
    }
    if ((command == "dump" || command == "check") && argc == 3) {
        std::vector<std::byte> bytes;
        if (!ReadBytes(argv[2], bytes)) return Fail(fmt::format("{}: cannot be read", argv[2]));
        if (command == "check") {
            auto result = TableBuilder::Check(bytes, argv[2]);
            if (!result) return Fail(result.Error());
            fmt::print("{}\n", result.Value());
            return 0;
        }
        auto graph = nrbf::Reader::Read(bytes);
        if (!graph) return Fail(fmt::format("{}: {}", argv[2], graph.Error()));
        auto json = TableDump::ToJson(graph.Value());
        if (!json) return Fail(fmt::format("{}: {}", argv[2], json.Error()));
        std::fwrite(json.Value().data(), 1, json.Value().size(), stdout);
        return 0;
    }
    return Usage();
}
