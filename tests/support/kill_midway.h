#pragma once
// A writer killed at an unknown moment: the work runs round after round in a
// child process, which is killed (SIGKILL) a moment (after, 30 ms unless
// told) after its first round ends. The caller then checks that what the child wrote is whole. Close
// the open databases first: the child must not share their handles.
#include <chrono>
#include <functional>

namespace terva::test {

// work(round) for round 1, 2, ... until the kill; false from it ends the
// child with a failure. True when the child died by the kill.
bool KillMidway(const std::function<bool(int round)>& work,
                std::chrono::milliseconds after = std::chrono::milliseconds(30));

}  // namespace terva::test
