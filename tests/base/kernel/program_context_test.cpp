#include "base/kernel/program_context.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <string>
#include <vector>

namespace terva {
namespace {

std::vector<std::string>& Released() {
    static std::vector<std::string> released;
    return released;
}

struct Early {
    ~Early() { Released().push_back("early"); }
};
struct MadeWhileReleasing {
    ~MadeWhileReleasing() { Released().push_back("made while releasing"); }
};
// Asks for an earlier object as it goes, and for one never made before.
struct Late {
    ~Late() {
        Released().push_back(Program().Existing<Early>() ? "late, early still there" : "late, early gone");
        Program().Object<MadeWhileReleasing>();
    }
};

TEST(ProgramContextTest, ReleasesLastMadeFirstAndWhatIsMadeWhileReleasing) {
    const auto home = std::filesystem::temp_directory_path() / "terva-context-test";
    Released().clear();
    StartProgramContext(home.string());
    Program().Object<Early>();
    Program().Object<Late>();
    EndProgramContext();
    EXPECT_EQ(Released(), (std::vector<std::string>{"late, early still there", "made while releasing", "early"}));
    EXPECT_FALSE(ProgramStarted());
}

// A harness run a million times outside a start must leave no folder: each
// process has its own, and it goes when the process ends.
TEST(ProgramContextTest, CodeOutsideAStartHasAFolderOfItsProcessRemovedAtExit) {
    const auto temp = std::filesystem::temp_directory_path();
    const pid_t child = ::fork();
    if (child == 0) {
        EndProgramContext();
        const auto own = temp / ("terva-unstarted-" + std::to_string(::getpid()));
        const bool made = Program().Home() == own.string() + "/" && std::filesystem::is_directory(own);
        std::exit(made ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(std::filesystem::exists(temp / ("terva-unstarted-" + std::to_string(child))));
}

}  // namespace
}  // namespace terva
