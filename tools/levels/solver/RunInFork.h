#pragma once
// RunInFork: runs a function in a forked copy of this process and answers what it returned.
//
// The solver's snapshot of a level in play: the child starts from the parent's exact memory
// (copy-on-write), plays on, hands back a few bytes and exits without tearing anything down;
// the parent's state is untouched, so the next child starts from the same moment again.
//
// Linux only, and for the tool: the child may only compute and return (no output of its own,
// no threads). A child that crashes or exits early is answered as a failure with its reason.
//
// Fork only from a process with one thread: a child gets a copy of every lock, and a lock
// another thread held at the fork (the allocator's, a logger's) stays held in the child for
// ever. Work in parallel is several children of that one thread (RunEachInFork), not threads
// that fork.

#include "engine/core/Result.h"

#include <cstddef>
#include <functional>
#include <string>

namespace solver {

// Whether this build can fork at all (false: callers play without snapshots).
bool CanFork();

// `fn`'s answer, computed in a child process. Fails when no child could be made (then nothing
// ran; the reason starts with "no "), or when the child died before it answered (a signal, an
// exit).
engine::Result<std::string> RunInFork(const std::function<std::string()>& fn);

// Keeps this process, and the children it forks from now on, on the processor it runs on now.
// A snapshot's child then starts where its parent's memory is still in the processor's caches
// (the two share it page for page until the child writes), and the parent, which only waits
// for its child, leaves that processor to it: certify's level processes do this.
// Nothing changes where the process cannot be held so.
void StayOnThisProcessor();

// task(i) for every i below `count`, each in a child of its own, at most `jobs` children at a
// time; done(i, answer) is called on this thread as each child ends, in the order they end,
// with what RunInFork would have answered.
void RunEachInFork(std::size_t count, int jobs, const std::function<std::string(std::size_t)>& task,
                   const std::function<void(std::size_t, engine::Result<std::string>)>& done);

}  // namespace solver
