// slingfall-levels COMMAND ...: the level tool. Each command lives in its own library; this file
// only lists them. Exit codes: 0 done, 1 the input or a level failed (named on stderr), 2 bad
// command line.

#include "tools/common/CommandTable.h"
#include "tools/levels/recipe/GenerateCommand.h"
#include "tools/levels/sheet/SheetCommand.h"
#include "tools/levels/solver/BallsCommand.h"
#include "tools/levels/solver/CertifyCommand.h"

namespace {

// The commands, in the order the usage lists them.
const std::vector<tools::Command> kCommands = {
    {"generate", "generate [DIR_OR_FILE] [OUT_DIR]   level recipes (data/levels) into level prefabs (assets/Prefabs/Level)", RunGenerate},
    {"certify", "certify [--level NAME] [--jobs N] [--assets DIR] [--quick] [--forgiveness]   solve every level of DIR/Prefabs/Level (default: the source tree's assets/) and write its winning shots beside it, as NAME.solution.json; --forgiveness: also how forgiving each win is", RunCertifyCommand},
    {"balls", "balls [--assets DIR] [--table FILE] [--write]   the balls each level gets from the difficulty curve, from its stored solution and forgiveness; --write: into BallCountStr of data/tables/BigLvIDData.csv", RunBalls},
    {"sheet", "sheet [--out FILE] [--assets DIR] [--size W]   a contact sheet PNG of every level's thumbnail", RunSheet},
};

}  // namespace

int main(int argc, char** argv) { return tools::RunCommandTable("slingfall-levels", kCommands, argc, argv); }
