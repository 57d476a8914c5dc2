// slingfall-levels-certify [ARGS]: `slingfall-levels certify` in a program of its own. It holds
// the solver alone, without the sheet's window, GL and font libraries, so the processes certify
// forks (one a level, one a candidate shot) map none of them: every fork copies every mapping
// of its parent, and those libraries are most of them. slingfall-levels runs it for `certify`
// when it stands beside it (RunCertifyCommand); the arguments and exit codes are certify's.

#include "tools/levels/solver/CertifyCommand.h"

#include <string>
#include <vector>

int main(int argc, char** argv) { return RunCertify(std::vector<std::string>(argv + 1, argv + argc)); }
