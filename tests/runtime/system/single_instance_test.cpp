// The program folder's lock: what stands in its way is said in words.
#include "runtime/system/single_instance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "support/test_program.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

class InstanceLockTest : public test::ProgramTest {};

// Each case puts something other than a regular file at the lock's name, and the answer must be
// Unavailable with words naming the obstacle.
TEST_F(InstanceLockTest, WhatStandsAtTheNameIsSaid) {
    const std::string lock = program.Home() + "terva.lock";
    const std::string outside = program.WriteFile("elsewhere/x", "not yours");
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* problem;
    } cases[] = {
        {"folder", [&] { fs::create_directories(lock); }, "a folder stands at its name"},
        {"fifo", [&] { ::mkfifo(lock.c_str(), 0600); }, "(a device or pipe) stands at its name"},
        {"link", [&] { fs::create_symlink(outside, lock); }, "a link stands at its name"},
        {"dangling link", [&] { fs::create_symlink(program.Home() + "elsewhere/new", lock); },
         "a link stands at its name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case's object must go before the next can be made. For a link, remove_all takes
        // the link and leaves its target.
        fs::remove_all(lock);
        c.make();
        InstanceLock l;
        EXPECT_EQ(l.Acquire(lock), InstanceLock::Result::Unavailable);
        EXPECT_NE(l.Problem().find(c.problem), std::string::npos) << l.Problem();
    }
    EXPECT_EQ(test::ReadFile(outside), "not yours");
    // Opening the dangling link for creation would have made this file, so its absence shows that
    // the link was not followed.
    EXPECT_FALSE(fs::exists(program.Home() + "elsewhere/new"));
}

TEST_F(InstanceLockTest, AReadOnlyFolderIsTheReasonNotAMissingFile) {
    const std::string folder = program.Home() + "ro/";
    fs::create_directories(folder);
    ::chmod(program.Home().c_str(), 0755);
    ::chmod(folder.c_str(), 0555);
    // As an ordinary user: modes do not stop the administrator.
    const pid_t pid = ::fork();
    // The child gives up its rights so that the test process keeps its own. It answers by exit
    // code: 0 as expected, 1 for another result, 99 if it could not change user.
    if (pid == 0) {
        // The group goes first, because after setuid the process may no longer change it.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
        InstanceLock l;
        const bool said = l.Acquire(folder + "terva.lock") == InstanceLock::Result::Unavailable &&
                          l.Problem() == "there is no permission to write it or its folder";
        ::_exit(said ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // WEXITSTATUS has a meaning only after a normal exit, hence the order of the two checks.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::chmod(folder.c_str(), 0755);
}

}  // namespace
}  // namespace terva
