#pragma once
// slingfall-levels balls [--assets DIR] [--table FILE] [--write]: the balls each level gets from
// the difficulty curve (DifficultyCurve.h), worked out from the stored solutions (the balls each
// win needed and how forgiving it is: `certify --forgiveness` measures it). Prints a table of
// every level (balls now, needed, forgiving, the chance a person wins with the curve's balls and
// the floor of its place) and exits 1 naming every level that cannot meet its floor or has no
// measure. With --write the normal levels' counts go into `BallCountStr` of FILE (default: the
// source tree's data/tables/BigLvIDData.csv); diamond levels keep theirs, and the challenges
// share one count of the game's parameters, which is only checked. Nothing is written while any
// level has no measure.

#include <string>
#include <vector>

int RunBalls(const std::vector<std::string>& args);
