/*
 * Finds the command named by argv[1] in the tool's list and hands it the arguments after that
 * name; the same usage text answers help requests and bad command lines.
 */
#include "tools/common/CommandTable.h"

#include <cstdio>

namespace tools {

namespace {
int Usage(std::FILE* out, std::string_view tool, const std::vector<Command>& commands) {
    std::fprintf(out, "usage: %.*s COMMAND [ARGS]\n", static_cast<int>(tool.size()), tool.data());
    for (const Command& c : commands) std::fprintf(out, "  %.*s\n", static_cast<int>(c.usage.size()), c.usage.data());
    // The stream decides the exit code: usage on stdout was asked for and succeeds, usage on
    // stderr follows a bad command line.
    return out == stdout ? 0 : 2;
}
}  // namespace

int RunCommandTable(std::string_view tool, const std::vector<Command>& commands, int argc, char** argv) {
    if (argc < 2) return Usage(stderr, tool, commands);
    const std::string_view name = argv[1];
    if (name == "--help" || name == "-h") return Usage(stdout, tool, commands);
    const std::vector<std::string> args(argv + 2, argv + argc);
    for (const Command& c : commands)
        if (c.name == name) return c.run(args);
    std::fprintf(stderr, "%.*s: unknown command '%s'\n", static_cast<int>(tool.size()), tool.data(), argv[1]);
    return Usage(stderr, tool, commands);
}

}  // namespace tools
