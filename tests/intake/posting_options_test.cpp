// The posting options as kept in the local settings file.
#include <gtest/gtest.h>

#include "intake/posting/posting_options.h"
#include "runtime/settings/settings.h"
#include "support/test_program.h"

namespace terva {
namespace {

// Loads and saves PostingOptions through the local settings, comparing the struct's fields with
// the raw text GetLocalSetting returns. One test loads with nothing stored, so it holds only if no
// earlier setting is left behind; the other stores texts by hand, loads, edits, saves and loads
// again.
class PostingOptionsTest : public test::ProgramTest {};

TEST_F(PostingOptionsTest, EmptySettingsGiveEveryDefault) {
    PostingOptions options;
    // Dirtied first, so the checks below prove that loading overwrites what the struct already
    // held.
    options.lookup = "changed";
    options.average = 0;
    options.createGroup[0] = false;
    ASSERT_TRUE(LoadPostingOptions(options));
    EXPECT_EQ(options.lookup, "SAMPLE.LKP");
    EXPECT_EQ(options.reject, "REJECT.DAT");
    EXPECT_EQ(options.outputFile, "SORTED.DAT");
    EXPECT_EQ(options.average, 1);
    EXPECT_EQ(options.keyDataTotal, 1);
    EXPECT_EQ(options.bottomToTop, 0);
    EXPECT_TRUE(options.tubeAtK1);
    EXPECT_TRUE(options.closeAfterPosting);
    EXPECT_FALSE(options.pause);
    EXPECT_DOUBLE_EQ(options.defaultTime, 0.25);
    // The increment is a fraction of a day: 20 / 1440 is about 0.01389, which binary cannot hold
    // exactly, hence the tolerance.
    EXPECT_NEAR(options.timeIncrement * 1440, 20, 1e-9);
    EXPECT_EQ(options.postFileFormat, "ddmmmyy");
    EXPECT_EQ(options.dateFormat, "d mmm yyyy hh:nn");
    EXPECT_EQ(options.divinerLastPostDate, "Never");
    EXPECT_TRUE(options.createGroup[0]);
    EXPECT_FALSE(options.createGroup[1]);
    EXPECT_TRUE(options.createGroup[2]);
    EXPECT_TRUE(options.createGroup[3]);
    // Getting the fallback "x" back shows that loading does not write defaults into the settings.
    EXPECT_EQ(GetLocalSetting("PostReadings", "DefaultTime", Variant("x")).ToText(), "x");
}

TEST_F(PostingOptionsTest, StoredFormsAndRoundTrip) {
    // "-1" loads as true, though saving a true flag writes "1", as Audit shows below.
    SaveLocalSetting("PostReadings", "Pause", Variant("-1"));
    SaveLocalSetting("PostReadings", "IBISTube2K1", Variant("2"));
    SaveLocalSetting("PostReadings", "BottomToTop", Variant("1"));
    SaveLocalSetting("PostReadings", "DefaultTime", Variant("0.5"));
    PostingOptions options;
    ASSERT_TRUE(LoadPostingOptions(options));
    EXPECT_TRUE(options.pause);
    EXPECT_EQ(options.ibisTube2K1, 2);
    // The flag is inverted against its name: 1 gives false here, and 0 is the bottom-to-top order.
    EXPECT_FALSE(options.BottomToTopOrder());
    EXPECT_DOUBLE_EQ(options.defaultTime, 0.5);

    options.average = 0;
    options.audit = true;
    options.timeIncrement = 0.25;
    options.divinerDirectory = "";
    options.createGroup[1] = true;
    options.postRain = true;
    ASSERT_TRUE(SavePostingOptions(options));
    EXPECT_EQ(GetLocalSetting("PostReadings", "Average", Variant()).ToText(), "0");
    EXPECT_EQ(GetLocalSetting("PostReadings", "Audit", Variant()).ToText(), "1");
    EXPECT_EQ(GetLocalSetting("PostReadings", "TimeIncrement", Variant()).ToText(), "0.25");
    EXPECT_EQ(GetLocalSetting("PostReadings", "PostRain", Variant()).ToText(), "1");
    EXPECT_EQ(GetLocalSetting("PostReadings", "CreateGroup1", Variant()).ToText(), "1");
    EXPECT_EQ(GetLocalSetting("Diviner", "Directory", Variant("x")).ToText(), "");
    // Never changed here, so saving also writes out values that were only loaded as defaults.
    EXPECT_EQ(GetLocalSetting("DRCommunications", "PostFileFormat", Variant()).ToText(), "ddmmmyy");

    PostingOptions again;
    ASSERT_TRUE(LoadPostingOptions(again));
    // The default is 1, so a stored 0 must not be taken for unset.
    EXPECT_EQ(again.average, 0);
    EXPECT_TRUE(again.audit);
    EXPECT_DOUBLE_EQ(again.timeIncrement, 0.25);
    EXPECT_TRUE(again.createGroup[1]);
}

}  // namespace
}  // namespace terva
