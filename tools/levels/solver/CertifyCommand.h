#pragma once
// slingfall-levels certify [--level NAME] [--jobs N] [--assets DIR]: runs the solver on every
// level (or one), writes each level's solution file next to it, prints a summary table, and
// exits 1 naming every level it could not win.

#include <string>
#include <vector>

int RunCertify(const std::vector<std::string>& args);
