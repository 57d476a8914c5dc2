#pragma once
// CommandTable: the `TOOL COMMAND [ARGS]` dispatch every multi-command tool shares. Each command
// lives in its own library; the tool's main only lists them. Exit codes: what the command
// answers (0 done, 1 its input failed), 2 for a bad command line.

#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct Command {
    std::string_view name;
    std::string_view usage;  // one line, the command's arguments and what it does
    int (*run)(const std::vector<std::string>& args);
};

// Runs the command named by argv[1] with the remaining arguments; without one, or with an
// unknown one, prints the usage on stderr and answers 2 (`--help` prints it on stdout, 0).
int RunCommandTable(std::string_view tool, const std::vector<Command>& commands, int argc, char** argv);

}  // namespace tools
