// slingfall-assets COMMAND ...: the asset generators. Each command lives in its own library; this
// file only dispatches. Exit codes: 0 done, 1 a generator failed (named on stderr), 2 bad command
// line.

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
};

int Usage(std::FILE* out) {
    std::fprintf(out, "usage: slingfall-assets COMMAND [ARGS]\n");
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
    std::fprintf(stderr, "slingfall-assets: unknown command '%s'\n", argv[1]);
    return Usage(stderr);
}
