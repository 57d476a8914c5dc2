#pragma once
// slingfall-levels certify [--level NAME] [--jobs N] [--assets DIR] [--quick]: runs the solver on
// every level of DIR/Prefabs/Level (or one; DIR defaults to the source tree's assets/), writes
// each level's solution file beside it (DIR/Prefabs/Level/NAME.solution.json, whatever the
// working directory), prints a summary table, and exits 1 naming every level it could not win.

#include <string>
#include <vector>

int RunCertify(const std::vector<std::string>& args);

// certify as slingfall-levels runs it: in slingfall-levels-certify when that program stands
// beside the running one (the same command in a process without the window and font libraries,
// so its forks are cheaper: tools/levels/certify/main.cpp), else RunCertify here.
int RunCertifyCommand(const std::vector<std::string>& args);
