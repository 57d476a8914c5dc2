#pragma once
// RunInFork: runs a function in a forked copy of this process and answers what it returned.
//
// The solver's snapshot of a level in play: the child starts from the parent's exact memory
// (copy-on-write), plays on, hands back a few bytes and exits without tearing anything down;
// the parent's state is untouched, so the next child starts from the same moment again.
//
// Linux only, and for the tool: the child may only compute and return (no output of its own,
// no threads). A child that crashes or exits early is answered as a failure with its reason.

#include "engine/core/Result.h"

#include <functional>
#include <string>

namespace solver {

// Whether this build can fork at all (false: callers play without snapshots).
bool CanFork();

// `fn`'s answer, computed in a child process. Fails when no child could be made (then nothing
// ran), or when the child died before it answered (a signal, an exit).
engine::Result<std::string> RunInFork(const std::function<std::string()>& fn);

}  // namespace solver
