// What the preview window calls: pages drawn one at a time, the page text,
// the steps allowed, the send question, and no second run inside one.
#include "reports/print/print_fixture.h"
#include "seasons/seasons.h"

namespace terva::test {
namespace {

// Drives the preview as its window does: Step makes one request and Shows reads back the page left
// in the picture.
class PreviewTest : public PrintTest {
protected:
    // The page text drawn after the picture was last cleared: what it shows.
    std::string Shows() {
        std::string shown;
        for (const draw::DeviceCall& call : page.Recorder().Calls()) {
            if (call.op == "Clear") shown.clear();
            // The last text drawn wins. That is the page number, because the fixture's only item
            // is the one in the page footer.
            if (call.op != "DrawText") continue;
            const auto open = call.args.find('"');
            shown = call.args.substr(open + 1, call.args.find('"', open + 1) - open - 1);
        }
        return shown;
    }
    // The requests used here are 1 to open, 2 for the previous page, 3 for the next and 0 to
    // refresh. The log is cleared first, so a request that draws nothing makes Shows return an
    // empty text.
    void Step(std::int16_t request) {
        page.Recorder().ClearLog();
        writer.PrintReport(page, request, 3);
    }
};

TEST_F(PreviewTest, StepsThroughThePagesOneAtATime) {
    EXPECT_EQ(writer.PageDetails(), "Page 0");
    EXPECT_FALSE(writer.CanDoPage(2));
    struct Case {
        std::int16_t request;
        const char* details;
        bool previous;
        bool next;
    };
    // Open, Next to the last page, Next past the end, Previous, the window's
    // own refresh.
    const Case steps[] = {{1, "Page 1", false, true},
                          {3, "Page 2", true, false},
                          {3, "Page 2", true, false},
                          {2, "Page 1", false, true},
                          {0, "Page 1", false, true}};
    for (const Case& s : steps) {
        SCOPED_TRACE(std::to_string(s.request) + " " + s.details);
        Step(s.request);
        EXPECT_EQ(writer.PageDetails(), s.details);
        EXPECT_EQ(Shows(), s.details);
        EXPECT_EQ(writer.CanDoPage(1), s.previous);
        EXPECT_EQ(writer.CanDoPage(2), s.previous);
        EXPECT_EQ(writer.CanDoPage(3), s.next);
        EXPECT_TRUE(writer.CanDoPage(4));
        EXPECT_FALSE(writer.CanDoPage(99));
    }
}

TEST_F(PreviewTest, APageClosedByNewPageAfterIsTheOneShown) {
    // Each site now closes its own page, so a run that stopped one band too late would already
    // show page 3.
    SetOption(report_section::Detail, 3);
    Step(1);
    Step(3);
    EXPECT_EQ(writer.PageDetails(), "Page 2");
    EXPECT_EQ(Shows(), "Page 2");
}

// A page that "New page after" closed is the last when nothing follows it:
// Next goes off there, not a press later on the same page again.
TEST_F(PreviewTest, NextGoesOffOnAPageClosedByNewPageAfterWhenNothingFollows) {
    struct Case {
        const char* name;
        bool reportFooter;
        int pages;
    };
    const Case cases[] = {{"nothing after the last record", false, 25}, {"a report footer after it", true, 26}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetOption(report_section::Detail, 3);
        writer.Definition().Section(report_section::ReportFooter).Active = c.reportFooter;
        if (c.reportFooter) Band(report_section::ReportFooter, 2.0F);
        Step(1);
        int shown = 1;
        // The limit of 40 lies above the 26 pages expected, so a Next that never goes off ends in
        // a failure and not in an endless loop.
        for (int press = 0; press < 40 && writer.CanDoPage(3); ++press) {
            Step(3);
            ASSERT_EQ(writer.PageDetails(), "Page " + std::to_string(shown + 1))
                << "a press of Next that moved nowhere";
            ++shown;
        }
        EXPECT_EQ(shown, c.pages);
        // Having reached the end must not keep Next off once an earlier page is shown.
        Step(2);
        EXPECT_TRUE(writer.CanDoPage(3)) << "back from the last page";
    }
}

TEST_F(PreviewTest, NoRunStartsInsideARun) {
    int activeSeen = -1;
    bool nested = false;
    // The run calls this hook while it works, which stands in for a click on Next during drawing.
    // The flag is set before the inner call, so the click happens once.
    Seasons().WindowHooks().eventPump = [&] {
        if (nested) return;
        nested = true;
        activeSeen = writer.Run().ActiveRun;
        writer.PrintReport(page, 3, 3);
    };
    Step(1);
    // The hook holds references to this test's locals, so it is removed before an assertion can
    // leave the test.
    Seasons().WindowHooks().eventPump = nullptr;
    // Had the hook not been called, the expectations below would say nothing about a run inside a
    // run.
    ASSERT_TRUE(nested);
    EXPECT_EQ(activeSeen, 2);
    EXPECT_EQ(writer.Run().PageWanted, 1) << "the click inside the run moved its page";
    EXPECT_EQ(writer.PageDetails(), "Page 1");
    EXPECT_EQ(writer.Run().ActiveRun, 0);
    EXPECT_TRUE(Traced("PrintReport():refused: a run is in progress"));
}

TEST_F(PreviewTest, QueuedFilesGoOutAsTheSendOptionSays) {
    struct Case {
        const char* name;
        int option;
        bool automatic;
        int answer;
        bool send;
        bool asked;
    };
    // Where no question is expected, the prepared answer is the opposite of the result, so a
    // method that asked anyway would return the wrong value.
    const Case cases[] = {
        {"always", 1, false, vbNo, true, false},
        {"never", 2, false, vbYes, false, false},
        {"confirm during an event export", 0, true, vbNo, true, false},
        {"confirm, yes", 0, false, vbYes, true, true},
        {"confirm, no", 0, false, vbNo, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program.Messages().shown.clear();
        // Replacing the whole list drops an answer the previous case did not use, which would
        // otherwise be given to this one.
        program.Messages().answers = {c.answer};
        writer.Output().SendFiles = c.option;
        writer.Run().AutomaticRun = c.automatic;
        EXPECT_EQ(writer.ConfirmSendFiles("Send 3 files, email and SMS now"), c.send);
        // The method adds the question mark itself, and the messages were cleared above, so a
        // match belongs to this case.
        EXPECT_EQ(program.Shown("Send 3 files, email and SMS now ?"), c.asked);
    }
}

}  // namespace
}  // namespace terva::test
