// The allocation report's web pages through the real page writer, checked
// by tidy and a strict HTML5 parser, in both page modes, with farm names
// that need escaping. Each check is skipped when its tool is missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <tuple>

#include "base/vb/vb_date.h"
#include "draw/image_codec.h"
#include "draw/recording_device.h"
#include "reports/allocation/allocation_report.h"
#include "reports/allocation/fake_allocation_source.h"
#include "reports/page_writer.h"
#include "reports/web/web_fixture.h"
#include "runtime/units/units.h"
#include "schedule/outbox.h"
#include "support/test_program.h"

namespace terva::test {
namespace {

// True only for exit code 0. The output is thrown away, and a command that does not exist gives
// false as well.
bool Have(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()) == 0; }

// std::system returns a wait status in which the exit code is packed, so it has to be unpacked
// before it is compared. A process that did not exit by itself gives -1, a value no exit code has.
int Status(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives the first interpreter that can import the module, or an empty text if neither can. The
// second path is tried because the python3 found first may be another installation without the
// module.
std::string PythonWith(const std::string& module) {
    for (const char* python : {"python3", "/usr/bin/python3"}) {
        if (Have(std::string(python) + " -c 'import " + module + "'")) return python;
    }
    return {};
}

class AllocationPagesValidation : public ProgramTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so the report is never built with
        // an empty page writer hook.
        ASSERT_TRUE(ReportsHooksOf().makePageWriter) << "the comms layer registers the page writer";
        LoadFormatCodes();
        InitialiseUnits();
        draw::SetImageCodec(std::make_unique<TextCodec>());
        // The outbox and the image codec are set for the whole program, and the outbox is a member
        // of this fixture. TearDown takes both out again, or later tests would use a destroyed
        // outbox.
        Outbox() = &outbox;
        choices.ReportType = allocation::Historical;
        // The irrigation entry given to each site below is dated 4 March 2026, inside this range.
        choices.FromDate[1] = "1 Mar 2026";
        choices.ToDate[1] = "14 Mar 2026";
        choices.DeltaDate[1] = "7";
        choices.HTMLFileMode = GetParam();
        choices.Option2.fill(false);
        choices.Option2[9] = true;
        window.RootFolder = program.Home() + "web";
        report.Services().makePageWriter = ReportsHooksOf().makePageWriter;
        // Between them the two names hold &, <, >, an apostrophe and double quotes, the characters
        // that need care in HTML text and attributes. The site names add angle brackets of their
        // own.
        for (const auto& [farm, name, folder] :
             {std::tuple{1L, "North & <Sons>", "north"}, std::tuple{2L, "O'Brien \"B\"", "obrien"}}) {
            FakeAllocationSite site;
            site.name = std::string("Site <") + folder + ">";
            site.farm = farm;
            site.folder = folder;
            site.runDays = 0.5;
            site.fields = {{"FarmName", Variant(std::string(name))}};
            site.columns.push_back(
                {allocation::ColumnIrrigation, DateSerial(2026, 3, 4), Variant(20.0), Variant(15.0)});
            source.sites.push_back(site);
        }
    }
    void TearDown() override {
        Outbox() = nullptr;
        draw::SetImageCodec(nullptr);
    }

    // The order of these members matters: the model is built from state, choices and source, and
    // the report from the model and the window, so each has to be declared after what it is given.
    FakeAllocationSource source;
    allocation::AllocationChoices choices;
    allocation::AllocationWindowValues window;
    allocation::AllocationState state;
    allocation::AllocationModel model{state, choices, source};
    allocation::AllocationReport report{model, choices, window, source};
    RecordingOutbox outbox;
    draw::RecordingSurface picture{"Pic_Temp", 100, 100, 96};
};

TEST_P(AllocationPagesValidation, PagesHaveNoHtmlErrors) {
    ASSERT_TRUE(report.WebOutput(picture));
    std::vector<std::string> pages;
    // The recorded names are relative to the web folder and include files other than pages. The
    // length is tested first because size() - 4 would wrap round for a shorter name.
    for (const std::string& file : outbox.files)
        if (file.size() > 4 && file.substr(file.size() - 4) == ".htm") pages.push_back(window.RootFolder + "/" + file);
    // Mode 0 puts both farms on one page; mode 1 gives two pages for the two farms.
    ASSERT_EQ(pages.size(), GetParam() == 0 ? 1U : 2U);
    for (const std::string& page : pages) {
        ASSERT_TRUE(std::filesystem::exists(page)) << page;
        EXPECT_EQ(ReadFile(page).find("North & <Sons>"), std::string::npos) << "farm names are escaped";
    }
    bool checked = false;
    if (Have("command -v tidy")) {
        checked = true;
        // tidy exits with 0 for no complaints, 1 for warnings and 2 for errors, so below 2 lets
        // warnings pass.
        for (const auto& page : pages) EXPECT_LT(Status("tidy -q -e '" + page + "' 2> /dev/null"), 2) << page;
    }
    if (const std::string python = PythonWith("html5lib"); !python.empty()) {
        checked = true;
        for (const auto& page : pages) {
            // In strict mode the parser raises an exception at a parse error, which ends Python
            // with a code other than 0.
            EXPECT_EQ(Status(python +
                             " -c 'import sys, html5lib; html5lib.HTMLParser(strict=True).parse(open(sys.argv[1], "
                             "\"rb\"))' '" +
                             page + "'"),
                      0)
                << ReadFile(page);
        }
    }
    // With neither tool the test is reported as skipped, so a pass means that at least one
    // validator read the pages.
    if (!checked) GTEST_SKIP() << "neither tidy nor html5lib is installed";
}

INSTANTIATE_TEST_SUITE_P(PageModes, AllocationPagesValidation, ::testing::Values(0, 1));

}  // namespace
}  // namespace terva::test
