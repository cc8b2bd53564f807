// The one writer of whole files: only a plain file at the name is replaced.
#include "platform/ini/safe_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "support/test_program.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

// A set, because the directory iterator promises no order and two listings are compared as wholes.
std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename());
    return names;
}

class SafeFileTest : public test::ProgramTest {
protected:
    std::string Home() const { return program.Home(); }
};

TEST_F(SafeFileTest, WhatIsNoPlainFileAtTheNameIsLeftAsItIsAndNamed) {
    // Stands outside the folder w, so that a write through the link would show here and not in the
    // listing of w.
    const std::string victim = program.WriteFile("outside/victim.txt", "not yours");
    ::chmod(victim.c_str(), 0644);
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        int error;
        const char* words;
    } cases[] = {
        {"link", [&](const std::string& f) { fs::create_symlink(victim, f); }, ELOOP, "a link stands at its name"},
        {"dangling link", [&](const std::string& f) { fs::create_symlink(Home() + "outside/new.txt", f); }, ELOOP,
         "a link stands at its name"},
        {"folder", [](const std::string& f) { fs::create_directories(f); }, EISDIR, "a folder stands at its name"},
        {"fifo", [](const std::string& f) { ::mkfifo(f.c_str(), 0600); }, ENODEV, "(a device or pipe)"},
    };
    fs::create_directories(Home() + "w");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Home() + "w/" + c.name;
        c.make(path);
        // Taken after the case is made, since the objects of earlier cases stay in w: the second
        // round starts from both "link" and "dangling link".
        const auto before = Entries(Home() + "w");
        for (const auto rule : {ini::FileMode::KeepExisting, ini::FileMode::Always}) {
            const ini::ReplaceResult r = ini::ReplaceFileContents(path, "new", 0600, rule);
            EXPECT_FALSE(r);
            EXPECT_EQ(r.error, c.error);
            EXPECT_NE(ini::WriteErrorText(r.error).find(c.words), std::string::npos) << ini::WriteErrorText(r.error);
        }
        EXPECT_EQ(ini::RefusedWriteTarget(path), c.error);
        EXPECT_EQ(Entries(Home() + "w"), before);  // no temporary left
    }
    // A write through the first link would change this text, one through the second would create
    // new.txt, and a chmod that followed the link would turn 0644 into the 0600 passed above.
    EXPECT_EQ(test::ReadFile(victim), "not yours");
    EXPECT_FALSE(fs::exists(Home() + "outside/new.txt"));
    struct stat st {};
    ASSERT_EQ(::stat(victim.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(SafeFileTest, SecretsAreForTheOwnerWhateverTheFileWasBefore) {
    const std::string open = program.WriteFile("users.dat", "old");
    ::chmod(open.c_str(), 0644);
    // Without a fourth argument an existing file's 0644 wins over the 0600 passed in; with Always
    // below, the same 0600 wins over the 0644.
    ASSERT_TRUE(ini::ReplaceFileContents(open, "kept", 0600));
    struct stat st {};
    ASSERT_EQ(::stat(open.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);

    ASSERT_TRUE(ini::ReplaceFileContents(open, "secret", 0600, ini::FileMode::Always));
    ASSERT_EQ(::stat(open.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(test::ReadFile(open), "secret");
}

TEST_F(SafeFileTest, AReadOnlyFolderIsNamedInWords) {
    // The home gets 0755 so that the child can pass through it under another user id; 0555 on the
    // inner folder lets it be entered but takes no new file.
    fs::create_directories(Home() + "ro");
    ::chmod(Home().c_str(), 0755);
    ::chmod((Home() + "ro").c_str(), 0555);
    // As an ordinary user: modes do not stop the administrator.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group goes first, because after setuid the process may no longer change it. Exit
        // code 99 tells a failed change of user from a wrong result, which is 1, and _exit keeps
        // the child from running the parent's exit handlers and flushing its buffers a second
        // time.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
        const ini::ReplaceResult r = ini::ReplaceFileContents(Home() + "ro/x.txt", "new");
        ::_exit(!r && ini::WriteErrorText(r.error) == "there is no permission to write it or its folder" ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::chmod((Home() + "ro").c_str(), 0755);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(Entries(Home() + "ro").empty());
}

}  // namespace
}  // namespace terva
