/*
 * Checks the less common ways a message reaches the user or the trace: reports that split their
 * detail between the two, boxes held back for a while, and a failed web reply. A HeldMessages
 * object works by its lifetime: while it exists, MyMsgBox keeps the text and answers by itself,
 * and boxes show again when it is gone. Holds can be nested, and whether a question gets through
 * depends on the whole nest, not just on the innermost hold.
 */
#include <gtest/gtest.h>

#include <memory>

#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "support/test_program.h"

namespace terva {
namespace {

using test::ProgramTest;

class Questions : public ProgramTest {};

// The third argument goes to the trace alone, after a line break; the box shows the first two
// joined by a colon. A long reply body therefore does not fill the user's screen.
TEST_F(Questions, ErrorReportDebugTracesDetailAndShowsHead) {
    EXPECT_FALSE(ErrorReportDebug("ParseWeather", "Json.Load()", "<html>"));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "ParseWeather:Json.Load()");
    ASSERT_EQ(program.Trace().lines.size(), 1u);
    EXPECT_EQ(program.Trace().lines[0], "Error:ParseWeather:Json.Load()\r\n<html>");
}

// Nothing is shown and the answer is false. Unlike ErrorReport, the season and site stand before
// the context here, and with no season bound both read 0.
TEST_F(Questions, ErrorWithContextOnlyTraces) {
    try {
        throw std::runtime_error("bad axis");
    } catch (...) {
        EXPECT_FALSE(ErrorWithContext("CAxis:Draw"));
    }
    EXPECT_TRUE(program.Messages().shown.empty());
    ASSERT_EQ(program.Trace().lines.size(), 1u);
    EXPECT_EQ(program.Trace().lines[0], "Error=bad axis [51]: Season=0 :Site=0:CAxis:Draw :");
}

TEST_F(Questions, HeldMessagesAreTracedAndKeptAndAnswerTheFirstButton) {
    {
        // The inner block ends the hold: the destructor has to run before the last box of this
        // test, or that one would be held too.
        HeldMessages held;
        EXPECT_EQ(MyMsgBox("disk full", vbExclamation), vbOK);
        // The answer is the first button of the box, so a Yes/No question is answered Yes although
        // nobody saw it.
        EXPECT_EQ(MyMsgBox("Go on", vbYesNo), vbYes);
        EXPECT_EQ(held.Texts(), (std::vector<std::string>{"disk full", "Go on"}));
    }
    EXPECT_TRUE(program.Messages().shown.empty());
    ASSERT_EQ(program.Trace().lines.size(), 2u);
    EXPECT_EQ(program.Trace().lines[0], "Message held: disk full");
    // Once it goes, boxes show again.
    MyMsgBox("shown");
    ASSERT_EQ(program.Messages().shown.size(), 1u);
}

// A hold that asks lets a question through to the user and keeps only the
// messages; inside a hold that answers, it answers too (a batch run that
// loads a site has no one to ask, whatever the load would ask).
TEST_F(Questions, QuestionsReachTheUserOnlyWhenEveryHoldAsks) {
    using Q = HeldMessages::Questions;
    const struct {
        const char* name;
        std::vector<Q> holds;  // outermost first
        bool asked;
    } cases[] = {{"answered", {Q::Answered}, false},
                 {"asked", {Q::Asked}, true},
                 {"asked inside asked", {Q::Asked, Q::Asked}, true},
                 {"asked inside answered", {Q::Answered, Q::Asked}, false},
                 {"answered inside asked", {Q::Asked, Q::Answered}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        program.Messages().shown.clear();
        // The user's answer is No while a held question answers Yes, so the result alone tells
        // which of the two happened.
        program.Messages().answers = {vbNo};
        // Held by pointer so that the holds can be made outermost first and released from the
        // back, innermost first, as nested scopes would do. Destroying the vector as a whole
        // promises no such order.
        std::vector<std::unique_ptr<HeldMessages>> holds;
        for (Q q : c.holds) holds.push_back(std::make_unique<HeldMessages>(q));
        EXPECT_EQ(MyMsgBox("disk full", vbExclamation), vbOK);
        // In "asked inside answered" the innermost hold would let this through, but the outer one
        // answers, so the result is Yes.
        EXPECT_EQ(MyMsgBox("Save changes: Site 3 ?", vbYesNoCancel | vbQuestion), c.asked ? vbNo : vbYes);
        std::vector<std::string> kept = {"disk full"};
        if (!c.asked) kept.push_back("Save changes: Site 3 ?");
        // The texts are with the innermost hold: the plain message in each case, and the question
        // just when it was not put to the user.
        EXPECT_EQ(holds.back()->Texts(), kept);
        // The plain message is held under both kinds, so a question that got through is the single
        // box shown.
        ASSERT_EQ(program.Messages().shown.size(), c.asked ? 1U : 0U);
        while (!holds.empty()) holds.pop_back();
    }
}

// A server reply with fixed answers, so the failure can be tested without a network.
struct FakeHttp : IHttpResponseInfo {
    std::string LastResponseBody() const override { return ""; }
    int LastStatus() const override { return 503; }
    std::string LastErrorText() const override { return "timeout"; }
};

// The box carries the status and the address but not the error text "timeout". Three trace lines
// go with it, and the answer is false, as from the other reports.
TEST_F(Questions, EmptyWebReplyIsShownAndTraced) {
    EXPECT_FALSE(HandleChilkatResponseError("Download", "https://example.invalid/x", FakeHttp()));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text,
              "ChilkatResponseError:\r\n\r\nStatus=503\r\nurl=https://example.invalid/x");
    EXPECT_EQ(program.Trace().lines.size(), 3u);
}

}  // namespace
}  // namespace terva
