/*
 * Checks the text CSendEmail builds for a mail body and the style sheet functions that feed it.
 * The fixture fixes the clock, the colours, the owner texts and the web address, so a whole page
 * can be compared as one string. FormatBody replaces the owner marks, lays out header and footer,
 * and takes the styles from built-in defaults or from a sheet on disk. Settings are saved before
 * FormatBody is called, as the page depends on them. The CssTest cases call the style functions
 * directly, without a mail.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/vb/application.h"
#include "base/vb/rgb_colours.h"
#include "comms/messages/send_email.h"
#include "comms/outbox/web_settings.h"
#include "formulas/evaluate.h"
#include "options/graph_options.h"
#include "runtime/settings/settings.h"
#include "support/test_program.h"

namespace terva {
namespace {

class EmailBodyTest : public test::ProgramTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(program.Home() + "Shared");
        // The time is 10:07:05 as a fraction of a day. Its minutes and seconds return as 0705 in
        // the version of the style sheet link, so changing the clock changes the expected page.
        program.SetNow(46000.0 + (10 * 3600 + 7 * 60 + 5) / 86400.0);
        // The three channels differ in both colours, so a swap of red and blue would show in
        // #102030 and #F0E0D0.
        GOptions().SetColour(15, RGB(0x10, 0x20, 0x30));
        GOptions().SetColour(16, RGB(0xF0, 0xE0, 0xD0));
        VQ().AssignText("OWNER1", "North Farm");
        VQ().AssignText("OWNER2", "Jo Park");
        VQ().AssignText("OWNER3", "Ph 5555");
        SaveSharedSetting("Export", "WebAddress", Variant("https://growers.test/"));
        mail.EmailHTML = 1;
    }
    CSendEmail mail;
};

TEST_F(EmailBodyTest, ThePageHasTheOwnersHeaderFooterAndStyles) {
    // The bars part the footer into left, centre and right, but the page writes the spans in the
    // order right, centre, left. No header is saved here, and the page still heads itself with the
    // text of OWNER1.
    SaveSharedSetting("Export", "EmailFooter", Variant("%OWNER2%|Phone|%OWNER3%"));
    mail.EmailBody = "Line 1\r\nLine 2";
    const std::string colours = "background-color: #102030;color: #F0E0D0;";
    const std::string expected =
        "<!DOCTYPE html>\r\n"
        "<html>\r\n"
        "<head>\r\n"
        " <link rel=\"stylesheet\" href=\"https://growers.test/web/terva.css?ver=" +
        VersionDigits(App().VersionNumber()) +
        "0705z\" type=\"text/css\"> <!-- .css on user web site -->\r\n"
        "<!-- NOTE may need !important in .css file to overide style below  -->\r\n"
        "</head>\r\n"
        "<body style=\"font-family: arial,sans-serif\" >\r\n"
        " <div style=\"border: 1px solid #808080; margin: 0em;\" class=\"email\">\r\n"
        "  <div style=\"border-bottom: 1px solid #808080;padding: 0.2em; font-weight: bold; font-size: 1.2em;" +
        colours +
        "\" class=\"header\">\r\n"
        "  \r\nNorth Farm\r\n"
        "  </div>\r\n"
        "   <p style=\"margin: 0.5em;\">Line 1<br>Line 2</p>\r\n"
        "  <div style=\"border-top: 1px solid #808080; padding: 0.5em;min-height: 1.2em;" +
        colours +
        "\" class=\"footer\">\r\n"
        "  \r\n<span style=\"float: right\" class=\"right\">Ph 5555</span>"
        "\r\n<span style=\"margin-left: auto;margin-right: auto;\" class=\"centre\">Phone</span>"
        "\r\n<span style=\"float: left;\" class=\"left\">Jo Park</span>\r\n"
        "  </div>\r\n"
        "</div> <!-- email -->\r\n"
        "</body>\r\n"
        "</html>";
    EXPECT_EQ(mail.FormatBody(), expected);
}

TEST_F(EmailBodyTest, HtmlBodiesAndPlainMailAreLeftAsTheyAre) {
    mail.EmailBody = "<b>Dam</b>\r\n%OWNER1%";
    // A body that already has tags keeps its CRLF rather than getting <br>, while the owner mark
    // is still replaced.
    EXPECT_NE(mail.FormatBody().find("<p style=\"margin: 0.5em;\"><b>Dam</b>\r\nNorth Farm</p>"), std::string::npos);
    mail.EmailHTML = 0;
    EXPECT_EQ(mail.FormatBody(), "<b>Dam</b>\r\nNorth Farm");
    mail.EmailBody = "Line 1\r\nLine 2";
    EXPECT_EQ(mail.FormatBody(), "Line 1\r\nLine 2");
}

TEST_F(EmailBodyTest, HeaderAndFooterLayouts) {
    const std::string L = "float: left;", C = "c;", R = "r;";
    // One part stands without a span, two go left and right, and three go left, centre and right.
    // Empty parts give no span, so "|" gives nothing, and a text with four parts comes back
    // unchanged.
    const std::pair<const char*, std::string> cases[] = {
        {"", ""},
        {"One", "\r\nOne"},
        {"a|b",
         "\r\n<span style=\"r;\" class=\"right\">b</span>\r\n<span style=\"float: left;\" class=\"left\">a</span>"},
        {"|mid|", "\r\n<span style=\"c;\" class=\"centre\">mid</span>"},
        {"|", ""},
        {"a|b|c|d", "a|b|c|d"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(mail.FormatHeaderFooter(text, L, C, R), expected) << text;
}

TEST_F(EmailBodyTest, AnEmptyHeaderLeavesItsDivisionOutAndTracingAddsTheStyleList) {
    // A header saved as empty differs from one never saved: here the division disappears, while
    // the page test above gets the owner's name.
    SaveSharedSetting("Export", "EmailHeader", Variant(""));
    mail.TraceEmail = -1;
    mail.EmailBody = "x";
    const std::string page = mail.FormatBody();
    EXPECT_EQ(page.find("class=\"header\""), std::string::npos);
    // The traced style list follows the closing mark of the mail, so the searches start there and
    // cannot be met by styles inside the page itself.
    const auto end = page.find("</div> <!-- email -->");
    ASSERT_NE(end, std::string::npos);
    EXPECT_NE(page.find("<br>div.email table td {", end), std::string::npos);
    EXPECT_NE(page.find("<br>BackColour=", end), std::string::npos);
}

TEST_F(EmailBodyTest, TheStyleSheetFillsTheStylesWhenSwitchedOn) {
    const std::string sheet = program.WriteFile("web/site.css", "/* site */\r\ndiv.email {border: 0;}\r\n");
    SaveSharedSetting("Export", "CSSFile", Variant(sheet));
    SaveSharedSetting("Web", "UseCSSFile", Variant("1"));
    mail.EmailBody = "x";
    const std::string page = mail.FormatBody();
    // The sheet's border wins over the default border, and the margin the sheet does not give is
    // added from the defaults. The link below also takes its file name from the sheet.
    EXPECT_NE(page.find(" <div style=\"border: 0;margin: 0em; \" class=\"email\">"), std::string::npos);
    EXPECT_NE(page.find("href=\"https://growers.test/web/site.css?ver="), std::string::npos);
}

// The sheet is kept between bodies; each way a file can change must make
// the next body read it again, also a rewrite that keeps the size and time.
TEST_F(EmailBodyTest, AChangedStyleSheetIsReadAgainByTheNextBody) {
    const std::string sheet = program.WriteFile("web/site.css", "div.email {border: 0;}");
    SaveSharedSetting("Export", "CSSFile", Variant(sheet));
    SaveSharedSetting("Web", "UseCSSFile", Variant("1"));
    mail.EmailBody = "x";
    const auto emailStyle = [&](CSendEmail& sender) {
        const std::string page = sender.FormatBody();
        const auto at = page.find(" <div style=\"");
        // The 13 is the length of the searched text, so the result runs from just after the
        // opening quote to the next quote.
        return at == std::string::npos ? std::string() : page.substr(at + 13, page.find('"', at + 13) - at - 13);
    };
    // This first body loads the sheet; without it the rewrites below would meet no kept copy.
    ASSERT_EQ(emailStyle(mail), "border: 0;margin: 0em; ");
    struct stat first {};
    ASSERT_EQ(::stat(sheet.c_str(), &first), 0);
    // The stream is a temporary that closes at the end of the statement. The text is therefore on
    // file before setTime runs; a later flush would move the time again.
    const auto write = [](const std::string& path, const std::string& text) { std::ofstream(path) << text; };
    const auto setTime = [](const std::string& path, const timespec& time) {
        const timespec times[2] = {time, time};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    // Times are set by hand, five seconds on, so the test does not depend on how finely the file
    // system counts time.
    timespec later = first.st_mtim;
    later.tv_sec += 5;

    write(sheet, "div.email {border: 7;}");  // same size, a later time
    setTime(sheet, later);
    EXPECT_EQ(emailStyle(mail), "border: 7;margin: 0em; ");

    write(sheet, "div.email {border: 12;}");  // longer, the time put back
    setTime(sheet, later);
    EXPECT_EQ(emailStyle(mail), "border: 12;margin: 0em; ");

    // A new file swapped in with the same size and time.
    write(sheet + ".new", "div.email {border: 34;}");
    setTime(sheet + ".new", later);
    // Renaming puts a different file under the old name. Size and time equal those of a sheet with
    // a two-digit border, so neither can tell the two apart.
    ASSERT_EQ(std::rename((sheet + ".new").c_str(), sheet.c_str()), 0);
    // A second sender must see the change too, not only the one that read the earlier sheets.
    CSendEmail another;
    another.EmailHTML = 1;
    another.EmailBody = "x";
    EXPECT_EQ(emailStyle(another), "border: 34;margin: 0em; ");

    std::filesystem::remove(sheet);
    // With the sheet gone the defaults return as they were written, not the last styles read.
    EXPECT_EQ(emailStyle(mail), "border: 1px solid #808080; margin: 0em;");
}

TEST(CssTest, StylesComeFromTheFirstMatchingRuleWithMissingDefaults) {
    // The name must match a whole selector without regard to case: "div.email" passes over
    // "div.email p" and "div.emailheader", and ".left" is found in the group "h1, .left".
    // Properties are compared without case as well, so "Color: red;" keeps the default "color:
    // blue;" out. Defaults that are added come after the sheet's own styles, with a space behind
    // them.
    struct {
        const char* sheet;
        const char* name;
        const char* defaults;
        const char* expected;
    } cases[] = {
        {"div.left {color: #333;}", ".left", "float: left;", "color: #333;float: left; "},
        {"div.email p {a: 1;}div.emailheader {b: 2;}div.email {border: 0;}", "div.email",
         "border: 1px solid #808080; margin: 0em;", "border: 0;margin: 0em; "},
        {"DIV.EMAIL {Color: red;}", "div.email", "color: blue;", "Color: red;"},
        {"h1, .left {x: 1;}", ".left", "float: left;", "x: 1;float: left; "},
        {".right {a: 1;}", ".right", "float: right", "a: 1;"},
        {".a {b: 1}", ".a", "c: 2;", "b: 1c: 2; "},
        {".a {}.b {x: 1;}", ".a", "", "}.b {x: 1;"},
        {".a\n{x: 1;}", ".a", "d: 1;", "d: 1;"},
        {".a {x: 1;}", ".a", "bg: url(http://x);", "x: 1;bg: url(http; "},
        {"", ".a", "d: 1;", "d: 1;"},
    };
    for (const auto& c : cases) EXPECT_EQ(CSSGetStyle(c.sheet, c.name, c.defaults), c.expected) << c.sheet;
}

TEST(CssTest, CommentsAreRemovedAndAnUnterminatedOneEnds) {
    const std::pair<std::string, std::string> cases[] = {
        {"a/* x */b/* y\r\n z */c", "abc"}, {"a/*/ x */b", "ab"}, {"a{/* in */x: 1;}", "a{x: 1;}"},
        {"keep/* never closed", "keep"},    {"/**/", ""},
    };
    // The pair is copied because CSSStripComments changes its argument in place.
    for (auto [text, expected] : cases) {
        CSSStripComments(text);
        EXPECT_EQ(text, expected);
    }
    // CRLF pairs and tabs go, while the lone LF at the end stays.
    EXPECT_EQ(CSSClean("a {\r\n\tb: 1;\r\n}\n"), "a {b: 1;}\n");
}

TEST_F(EmailBodyTest, WithTheSheetSwitchedOffTheDefaultsComeBack) {
    mail.SetUseCSSFile(0);
    EXPECT_EQ(mail.CSSGetStyle(".left", "float: left;"), "float: left;");
}

}  // namespace
}  // namespace terva
