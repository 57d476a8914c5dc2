// slingfall-tables: the configuration table tool.
//   build SRC_DIR OUT_DIR   the CSV sources to the game's NRBF table files
//   dump FILE               the stored data of a table file as JSON on stdout
//   check FILE              exit 0 when FILE is a valid table of one of the game's four kinds
// Exit codes: 0 done, 1 bad input (the message names the file, the place and the reason),
// 2 bad command line. Only regular files of at most 64 MiB are read.

#include "engine/core/InputFile.h"
#include "engine/log/Log.h"
#include "tools/tables/TableBuilder.h"

#include <fmt/format.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

int Usage() {
    std::fputs("usage: slingfall-tables build SRC_DIR OUT_DIR | dump FILE | check FILE\n", stderr);
    return 2;
}

int Fail(const std::string& message) {
    fmt::print(stderr, "slingfall-tables: {}\n", engine::EscapeControls(message));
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
        auto text = engine::ReadInputFile(argv[2]);
        if (!text) return Fail(text.Error());
        const auto* data = reinterpret_cast<const std::byte*>(text.Value().data());
        const std::vector<std::byte> bytes(data, data + text.Value().size());
        if (command == "check") {
            auto result = TableBuilder::Check(bytes, argv[2]);
            if (!result) return Fail(result.Error());
            fmt::print("{}\n", result.Value());
            return 0;
        }
        auto json = TableBuilder::Dump(bytes, argv[2]);
        if (!json) return Fail(json.Error());
        std::fwrite(json.Value().data(), 1, json.Value().size(), stdout);
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) return Fail("the dump could not be written to stdout");
        return 0;
    }
    return Usage();
}
