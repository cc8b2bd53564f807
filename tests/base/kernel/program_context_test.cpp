#include "base/kernel/program_context.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace terva
