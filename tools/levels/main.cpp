// slingfall-levels COMMAND ...: the level tool. Each command lives in its own library; this file
// only dispatches. Exit codes: 0 done, 1 the input or a level failed (named on stderr), 2 bad
// command line.

#include "tools/levels/recipe/GenerateCommand.h"
#include "tools/levels/solver/CertifyCommand.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Command {
    std::string_view name;
    std::string_view usage;
    int (*run)(const std::vector<std::string>& args);
};

// The commands, in the order the usage lists them.
const std::vector<Command> kCommands = {
    {"generate", "generate [DIR_OR_FILE] [OUT_DIR]   level recipes (data/levels) into level prefabs (assets/Prefabs/Level)", RunGenerate},
    {"certify", "certify [--level NAME] [--jobs N] [--quick]   solve every level and write its winning shots next to it", RunCertify},
};

int Usage(std::FILE* out) {
    std::fprintf(out, "usage: slingfall-levels COMMAND [ARGS]\n");
    for (const Command& c : kCommands) std::fprintf(out, "  %.*s\n", static_cast<int>(c.usage.size()), c.usage.data());
    return out == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage(stderr);
    const std::string_view name = argv[1];
    if (name == "--help" || name == "-h") return Usage(stdout);
    const std::vector<std::string> args(argv + 2, argv + argc);
    for (const Command& c : kCommands)
        if (c.name == name) return c.run(args);
    std::fprintf(stderr, "slingfall-levels: unknown command '%s'\n", argv[1]);
    return Usage(stderr);
}
