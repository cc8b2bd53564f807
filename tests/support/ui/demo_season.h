#pragma once
// The demonstration season a new user starts with, for window tests.
#include <string>
#include <vector>

namespace terva::test {

class TestProgram;

// Copies the demonstration set (made once per build) into the program
// folder and opens its register, as the first start leaves it: season
// "Demo season 2025-26" current with its 12 sites. False when the set is
// missing or does not open.
bool UseDemoSeason(TestProgram& program);

// The demonstration season with the program's resources installed, the
// format codes and the units loaded, as a new user's first start has them.
// False when the set is missing; a failed install is a failure of the test.
bool StartAsNewUser(TestProgram& program);

// The demonstration season copied in Seasons > New with "Empty" readings and
// made current, as saving it and answering Yes leaves it: the new season's
// ID, 0 when it was not made.
long CopyDemoSeasonEmpty();

// Season files a run cannot read, made from the good file's bytes: each with
// what the one box about it says of it.
struct UnreadableSeasonFile {
    std::string name;
    std::string bytes;
    std::string said;
};
std::vector<UnreadableSeasonFile> UnreadableSeasonFiles(const std::string& good);

}  // namespace terva::test
