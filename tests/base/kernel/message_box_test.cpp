#include <gtest/gtest.h>

#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "support/test_program.h"

namespace terva {
namespace {

using test::ProgramTest;

class Questions : public ProgramTest {};

TEST_F(Questions, ErrorReportDebugTracesDetailAndShowsHead) {
    EXPECT_FALSE(ErrorReportDebug("ParseWeather", "Json.Load()", "<html>"));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "ParseWeather:Json.Load()");
    ASSERT_EQ(program.Trace().lines.size(), 1u);
    EXPECT_EQ(program.Trace().lines[0], "Error:ParseWeather:Json.Load()\r\n<html>");
}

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
        HeldMessages held;
        EXPECT_EQ(MyMsgBox("disk full", vbExclamation), vbOK);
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

struct FakeHttp : IHttpResponseInfo {
    std::string LastResponseBody() const override { return ""; }
    int LastStatus() const override { return 503; }
    std::string LastErrorText() const override { return "timeout"; }
};

TEST_F(Questions, EmptyWebReplyIsShownAndTraced) {
    EXPECT_FALSE(HandleChilkatResponseError("Download", "https://example.invalid/x", FakeHttp()));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text,
              "ChilkatResponseError:\r\n\r\nStatus=503\r\nurl=https://example.invalid/x");
    EXPECT_EQ(program.Trace().lines.size(), 3u);
}

}  // namespace
}  // namespace terva
