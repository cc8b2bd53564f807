// One run at a time: a press during a run stops it when the press is its
// own button's, starts nothing either way, and the hold ends with the run.
#include <gtest/gtest.h>

#include "runtime/system/run_hold.h"

namespace terva {
namespace {

TEST(RunHoldTest, APressDuringARunStopsItsOwnRunAndStartsNothing) {
    // Both are 0 because only their addresses count: a hold knows its owner by pointer, never by
    // the value there.
    const int window = 0;
    const int other = 0;
    struct Case {
        const char* name;
        const void* owner;
        const char* command;
        int stops;
    };
    const Case cases[] = {
        {"its own button again", &window, "BuildWeb", 1},
        {"another button of its window", &window, "OutputToFile", 0},
        {"the same button of another window", &other, "BuildWeb", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int stops = 0;
        {
            const RunHold run(&window, "BuildWeb", [&] { ++stops; });
            ASSERT_TRUE(run);
            // Owner and command must both match the running hold for its callback to run. The
            // callback given here belongs to the refused press, so calling it fails the test.
            const RunHold press(c.owner, c.command, [] { FAIL() << "the press's own stop"; });
            EXPECT_FALSE(press);
            EXPECT_EQ(stops, c.stops);
            EXPECT_TRUE(RunHold::Busy()) << "the refused press let the run's hold go";
        }
        // Leaving the block destroyed both holds, the refused one first, and the same press may
        // now start.
        EXPECT_FALSE(RunHold::Busy());
        EXPECT_TRUE(RunHold::MayStart(c.owner, c.command));
    }
}

TEST(RunHoldTest, HeldByNamesOnlyTheRunThatHolds) {
    const int window = 0;
    const int other = 0;
    EXPECT_FALSE(RunHold::HeldBy(&window, "Send"));
    {
        // A hold may be made with an empty stop callback when nothing will ask it to stop.
        const RunHold send(&window, "Send", {});
        EXPECT_TRUE(RunHold::HeldBy(&window, "Send"));
        EXPECT_FALSE(RunHold::HeldBy(&window, "Check"));
        // The same command under another owner does not count as held.
        EXPECT_FALSE(RunHold::HeldBy(&other, "Send"));
    }
    EXPECT_FALSE(RunHold::HeldBy(&window, "Send"));
}

TEST(RunHoldTest, ARunLetGoEarlyLetsTheNextOneStart) {
    RunHold build(this, "BuildWeb", {});
    // Release gives the hold up while build is still in scope, so send need not wait for the
    // destructor.
    build.Release();
    const RunHold send(this, "Send", {});
    EXPECT_TRUE(send);
}

}  // namespace
}  // namespace terva
