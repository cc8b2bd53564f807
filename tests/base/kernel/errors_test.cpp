/*
 * Checks how a thrown error turns into a message box and a trace line. ErrorReport runs inside a
 * catch block and works from the exception in flight; Guarded wraps a body, does the same
 * reporting and hands back an answer in place of the exception. A step the user declined takes a
 * path of its own, with a plain box and no entry as an error. The message list and the trace lines
 * of the shared program object are what the tests compare, along with the mouse pointer.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "base/kernel/declined.h"
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "support/test_program.h"

namespace terva {
namespace {

using test::ProgramTest;

class ErrorReportTest : public ProgramTest {};

TEST_F(ErrorReportTest, ShowsAndTracesWithEmptyContext) {
    // Starts from the hourglass so that the check at the end can show the report changed the
    // pointer.
    program.Messages().pointer = vbHourglass;
    try {
        Raise(vberr::Overflow);
    } catch (...) {
        // The call passes just the context; the exception comes from the surrounding catch, so it
        // has to be made there. It answers false, which lets a failing function return the call
        // directly.
        EXPECT_FALSE(ErrorReport("Tamsor:Parse: a,b"));
    }
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    const auto& box = program.Messages().shown[0];
    // Description, context and number each stand on a line of their own. The trace holds the same
    // three in another order and ends with the season context, which is blank here because no
    // season was bound.
    EXPECT_EQ(box.text, "Overflow\r\nTamsor:Parse: a,b\r\nNumber: 6\r\n");
    EXPECT_EQ(box.buttons, vbExclamation);
    EXPECT_EQ(box.title, "Veldamo");
    ASSERT_EQ(program.Trace().lines.size(), 1u);
    EXPECT_EQ(program.Trace().lines[0], "Error=Overflow [6]: Tamsor:Parse: a,b :");
    // The report leaves the arrow.
    EXPECT_EQ(program.Messages().pointer, vbDefault);
}

// Number 515 has a fixed description that replaces the text the error was thrown with. With the
// second argument false no box appears, and the trace line ends with what the bound season says of
// itself.
TEST_F(ErrorReportTest, FixedDescriptionsAndContext) {
    test::FakeSeason season;
    season.text = [] { return std::string("Season=2024[3] :Site=7"); };
    season.Bind();
    try {
        throw VbError(515, "something else");
    } catch (...) {
        ErrorReport("MDI:Open", false, true);
    }
    EXPECT_TRUE(program.Messages().shown.empty());
    ASSERT_EQ(program.Trace().lines.size(), 1u);
    EXPECT_EQ(program.Trace().lines[0], "Error=Could not load season file [515]: MDI:Open :Season=2024[3] :Site=7");
}

TEST_F(ErrorReportTest, ForeignExceptionsAreReportedToo) {
    test::FakeSeason season;
    // The season text itself throws here, so the report has to come through a second failure while
    // it handles the first.
    season.text = []() -> std::string { throw std::runtime_error("no season"); };
    season.Bind();
    try {
        throw std::out_of_range("vector");
    } catch (...) {
        ErrorReport("X:Y", true, false);
    }
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    // An exception that is no VbError is given number 51, and its what() text becomes the
    // description.
    EXPECT_EQ(program.Messages().shown[0].text, "vector\r\nX:Y\r\nNumber: 51\r\n");
}

// The user's Cancel stops the steps after it, but the box says only what
// the user chose, and the message log has no error to tell of.
TEST_F(ErrorReportTest, ADeclinedStepIsToldAloneAndIsNoErrorForTheLog) {
    // The count is taken beforehand because the check is that it does not move; its absolute value
    // may depend on earlier tests.
    const int counted = MessageCount();
    // The error's number, 442, and the context appear nowhere in the box: the user sees the bare
    // sentence with a plain OK.
    EXPECT_FALSE(Guarded("FAllocation:PrintHeaderItem",
                         [] { throw DeclinedByUser(442, "Nothing was printed: no file was chosen"); }));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "Nothing was printed: no file was chosen");
    EXPECT_EQ(program.Messages().shown[0].buttons, vbOKOnly);
    EXPECT_EQ(MessageCount(), counted);
    ASSERT_EQ(program.Trace().lines.size(), 1u);
    // The step still leaves one trace line; it just must not look like an error.
    EXPECT_EQ(program.Trace().lines[0].find("Error="), std::string::npos) << program.Trace().lines[0];
}

// In this form the second argument is the answer on failure. A body that succeeds has its own
// result passed through, with no box and no trace line.
TEST_F(ErrorReportTest, GuardedAnswersTheBodyOrReportsAndAnswersTheFailure) {
    EXPECT_EQ(Guarded("Tamsor:Count", -1, [] { return 7; }), 7);
    EXPECT_EQ(Guarded("Tamsor:Name", std::string("none"), [] { return std::string("Ada"); }), "Ada");
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_TRUE(program.Trace().lines.empty());

    struct Case {
        // A std::function lets bodies of different lambda types stand in one table.
        std::function<int()> body;
        std::string box;
        std::string trace;
    };
    const Case cases[] = {
        {[]() -> int { Raise(vberr::Overflow); }, "Overflow\r\nTamsor:Count\r\nNumber: 6\r\n",
         "Error=Overflow [6]: Tamsor:Count :"},
        // Not only our own errors: anything thrown stops at the boundary.
        {[]() -> int { throw std::out_of_range("vector"); }, "vector\r\nTamsor:Count\r\nNumber: 51\r\n",
         "Error=vector [51]: Tamsor:Count :"},
    };
    for (const auto& c : cases) {
        // Both lists are emptied on each pass so that the counts of one below speak of this case
        // alone.
        program.Messages().shown.clear();
        program.Trace().lines.clear();
        EXPECT_EQ(Guarded("Tamsor:Count", -1, c.body), -1);
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_EQ(program.Messages().shown[0].text, c.box);
        ASSERT_EQ(program.Trace().lines.size(), 1u);
        EXPECT_EQ(program.Trace().lines[0], c.trace);
    }
}

// Without a failure value, Guarded answers true when the body finished and false when it threw.
TEST_F(ErrorReportTest, GuardedWithoutResultTellsWhetherTheBodyRanToItsEnd) {
    int steps = 0;
    EXPECT_TRUE(Guarded("Tamsor:Save", [&] { ++steps; }));
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(program.Messages().shown.empty());

    EXPECT_FALSE(Guarded("Tamsor:Save", [&] {
        ++steps;
        Raise(vberr::FileNotFound);
        // Not reached: one step from the first body and one from this one make the 2 expected
        // below.
        ++steps;
    }));
    EXPECT_EQ(steps, 2);
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "File not found\r\nTamsor:Save\r\nNumber: 53\r\n");
}

// Both single and doubled ampersands vanish, which is why two blanks remain in "Save  go". The
// pointer is the default arrow while the box is up and the hourglass again after it, whereas an
// error report leaves the arrow.
TEST_F(ErrorReportTest, MessageBoxStripsAmpersandsAndRestoresPointer) {
    program.Messages().pointer = vbHourglass;
    program.Messages().answers = {vbNo};
    EXPECT_EQ(MyMsgBox("&Save && go", vbYesNo + vbQuestion), vbNo);
    EXPECT_EQ(program.Messages().shown[0].text, "Save  go");
    EXPECT_EQ(program.Messages().pointerDuringBox[0], vbDefault);
    EXPECT_EQ(program.Messages().pointer, vbHourglass);
}

}  // namespace
}  // namespace terva
