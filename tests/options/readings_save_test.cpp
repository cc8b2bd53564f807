/*
 * Runs AskSaveReadings over stored values of the ReadingsSave setting, with a queued message box
 * answer for each, and checks both the verdict and the number of boxes shown.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/settings/settings.h"
#include "runtime/system/questions.h"
#include "support/test_program.h"

namespace terva {
namespace {

using test::ProgramTest;

// The question before saving a site's readings follows the system option.
class Questions : public ProgramTest {};

TEST_F(Questions, SaveReadingsFollowsTheSystemOption) {
    struct Case {
        int option;
        int answer;
        bool saved;
        size_t boxes;
    } cases[] = {
        {1, vbYes, true, 1},  {1, vbNo, false, 1}, {1, vbCancel, false, 1},
        {2, vbYes, false, 0}, {0, vbNo, true, 0},  {7, vbNo, true, 0},
    };
    for (const auto& c : cases) {
        program.Messages().shown.clear();
        // An answer is queued even where no box is expected: option 0 paired with vbNo must still
        // give true, which shows that the answer played no part.
        program.Messages().answers = {c.answer};
        SaveLocalSetting("GENERAL", "ReadingsSave", std::to_string(c.option));
        EXPECT_EQ(AskSaveReadings("Site 3"), c.saved) << c.option;
        EXPECT_EQ(program.Messages().shown.size(), c.boxes) << c.option;
        program.Messages().answers.clear();
    }
}

}  // namespace
}  // namespace terva
