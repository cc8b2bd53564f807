// Waiting on the UI thread while events run.
#include <gtest/gtest.h>

#include "runtime/system/event_pump.h"

namespace terva {
namespace {

TEST(EventPumpTest, WaitRunsEventsUntilTheConditionEnds) {
    int mode = 1;
    int runs = 0;
    SetEventPump([&] {
        if (++runs == 3) mode = 2;  // the third event is the user's button
    });
    WaitWhile([&] { return mode == 1; });
    EXPECT_EQ(runs, 3);
    SetEventPump({});
    mode = 1;
    WaitWhile([&] { return mode == 1; });  // nothing can end it: no wait at all
    EXPECT_FALSE(ProcessPendingEvents());
}

}  // namespace
}  // namespace terva
