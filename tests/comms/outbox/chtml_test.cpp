/*
 * Checks CHTML, which writes a report page as a fixed head, the caller's lines and a fixed tail,
 * and also reads class names out of style sheets. A test sets folder, base name and mode, opens
 * the page, prints or builds tables, closes it and compares the file on disk. File names, links
 * and row classes come from the state of the one CHTML object, so the settings must be made before
 * OpenHTMLFile, and the page must be open before anything is printed.
 */
#include "comms/outbox/chtml.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/fake_controls.h"
#include "support/test_program.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

// Lines as the writer puts them: each followed by an empty line.
std::string Page(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n\r\n";
    return out;
}

// The lines that closing the page adds, in the order in which they are written.
const std::vector<std::string> kTail = {"<!-- /CHTML.CloseHTMLFile() -->", "  </div> <!-- content -->", " </body>",
                                        "</html>"};

class ChtmlTest : public test::ProgramTest {
protected:
    void SetUp() override {
        root = program.Home() + "web";
        html.LocalWebDataRoot(root);
        html.CSSFile("terva.css");
        html.BaseName("weekly");
        html.HTMLReportTitle("Week 12");
    }
    // The name comes from the current settings, not from the page last written, so this must be
    // read before BaseName or Folder changes. Tests that write several pages under different names
    // read them by path.
    std::string Written() { return test::ReadFile(root + "/" + html.RemoteRelativeFileName()); }
    // The page's lines without the empty ones between them.
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        const std::string text = Written();
        std::size_t at = 0;
        while (at < text.size()) {
            // Cuts at each CR LF CR LF and moves on by its 4 characters. Text after the last
            // separator is left out, so a page that ends properly gives no empty last line.
            const std::size_t end = text.find("\r\n\r\n", at);
            if (end == std::string::npos) break;
            lines.push_back(text.substr(at, end - at));
            at = end + 4;
        }
        return lines;
    }
    std::string root;
    CHTML html;
};

TEST_F(ChtmlTest, GrowerPageInItsFolderHasTheFixedHeadAndTail) {
    // Mode 1 puts the page in its own folder, so the links to the shared script and style sheet
    // climb one level with "../". The feed link has no such prefix, as it points to a file beside
    // the page.
    html.HTMLFileMode(1);
    html.Folder("north7");
    ASSERT_TRUE(html.OpenHTMLFile());
    EXPECT_EQ(html.RemoteRelativeFileName(), "north7/weekly.htm");
    EXPECT_EQ(html.LocalFileName(), root + "/north7/weekly.htm");
    html.DoPrint("<p>x</p>");
    html.CloseHTMLFile();
    EXPECT_FALSE(html.HTMLFileOpen());
    std::vector<std::string> lines = {
        "<!DOCTYPE html>",
        "<html>",
        " <head>",
        R"(  <meta charset="utf-8">)",
        R"(  <script src="../terva.js" ></script> <!-- terva.js, or your own -->)",
        R"(  <link rel="stylesheet" href="../terva.css" type="text/css">)",
        "  <title>Week 12</title>",
        R"(  <link rel="alternate" type="application/rss+xml" title="Schedule" href="weekly.rss">)",
        " </head>",
        " <body>",
        R"(  <div class="content"> <!-- wrapper -->)",
        "<!-- /CHTML.DoHTMLReportHeader() -->",
        "<p>x</p>",
    };
    lines.insert(lines.end(), kTail.begin(), kTail.end());
    EXPECT_EQ(Written(), Page(lines));
}

TEST_F(ChtmlTest, LoginPageIsPhpWithTheLoginLineFirst) {
    struct Case {
        std::int16_t mode;
        std::string remote;
        std::string first;
    };
    // Login turns .htm into .php and puts the PHP line before the doctype, where no output has yet
    // been sent. Mode 0 ignores the folder that is set: the page is at the root and its links have
    // no "../".
    for (const Case& c : {Case{1, "north7/weekly.php", R"(<?php require "../login/login.php" ?>)"},
                          Case{0, "weekly.php", R"(<?php require "login/login.php" ?>)"}}) {
        html.HTMLFileMode(c.mode);
        html.Folder("north7");
        html.RequireLogin(true);
        html.HandHeld(true);
        ASSERT_TRUE(html.OpenHTMLFile());
        html.CloseHTMLFile();
        EXPECT_EQ(html.RemoteRelativeFileName(), c.remote);
        const std::vector<std::string> lines = Lines();
        ASSERT_GT(lines.size(), 8U);
        EXPECT_EQ(lines[0], c.first);
        // The login line moves the head down by one: doctype is at 1, html at 2, head at 3,
        // charset at 4, script at 5, style sheet at 6, and the handheld line at 7.
        EXPECT_EQ(lines[7], R"(  <meta name="HandheldFriendly" content="True">)");
    }
}

TEST_F(ChtmlTest, FolderModeWithoutFolderStaysAtTheRootButLinksUp) {
    // The "../" follows the mode alone, not whether a folder is set.
    html.HTMLFileMode(1);
    html.Folder("");
    ASSERT_TRUE(html.OpenHTMLFile());
    html.CloseHTMLFile();
    EXPECT_EQ(html.RemoteRelativeFileName(), "weekly.htm");
    EXPECT_EQ(Lines()[4], R"(  <script src="../terva.js" ></script> <!-- terva.js, or your own -->)");
}

// Record type 1 is the header, wrapped in a thead of its own, 0 is a plain row and 2 a group
// header. Plain rows start with evenrow and alternate; the group header takes no turn, so after
// even, odd, even, odd the row that follows it is even again.
TEST_F(ChtmlTest, TableRowsAlternateAndTheHeaderIsOneThead) {
    html.CanDoTables(true);
    ASSERT_TRUE(html.OpenHTMLFile());
    html.HTMLID("g12");
    html.StartTable();
    EXPECT_EQ(html.DoingTable(), 1);
    html.StartTableRecord(1);
    html.OutputItem("Site", "th", "");
    html.EndTableRecord();
    for (int i = 0; i < 4; ++i) {
        html.StartTableRecord(0);
        html.EndTableRecord();
    }
    html.StartTableRecord(2);
    html.EndTableRecord();
    html.StartTableRecord(0);
    html.OutputItem("Total", "td", ".sum");
    html.EndTableRecord();
    html.EndTable();
    // A second table without a new id has none.
    html.StartTable();
    html.EndTable();
    EXPECT_EQ(html.DoingTable(), 0);
    html.CloseHTMLFile();
    std::vector<std::string> lines = Lines();
    // This comment is the last line of the head, so the comparison starts at the line after it.
    const auto body = std::find(lines.begin(), lines.end(), "<!-- /CHTML.DoHTMLReportHeader() -->") + 1;
    const std::vector<std::string> expected = {
        R"(<table class="report" id="g12"  > )",
        "<thead>",
        R"(<tr class="header" >)",
        "<th>Site</th>",
        "</tr>",
        "</thead>",
        R"(<tr class="evenrow"  > )",
        "</tr>",
        R"(<tr class="oddrow"  > )",
        "</tr>",
        R"(<tr class="evenrow"  > )",
        "</tr>",
        R"(<tr class="oddrow"  > )",
        "</tr>",
        R"(<tr class="groupheader" >)",
        "</tr>",
        R"(<tr class="evenrow"  > )",
        R"(<td class="sum">Total</td>)",
        "</tr>",
        "</table> <!-- report -->",
        R"(<table class="report"  > )",
        "</table> <!-- report -->",
    };
    EXPECT_EQ(std::vector<std::string>(body, body + static_cast<long>(expected.size())), expected);
}

// CanDoTables is left at its default, which gives the form without real tables: the paragraph
// takes the id, and each record is a span that ends in a line break.
TEST_F(ChtmlTest, PseudoTableIsAParagraphOfSpans) {
    ASSERT_TRUE(html.OpenHTMLFile());
    html.HTMLID("t");
    html.StartTable();
    html.StartTableRecord(0);
    html.EndTableRecord();
    html.EndTable();
    html.CloseHTMLFile();
    const std::vector<std::string> lines = Lines();
    const auto body = std::find(lines.begin(), lines.end(), "<!-- /CHTML.DoHTMLReportHeader() -->") + 1;
    // No "--" inside a comment, and every span closed before its line break.
    const std::vector<std::string> expected = {R"(<p id="t" ><code> <!-- start pseudo table -->)", "<span  >",
                                               "</span><br>", "</code></p> <!-- /table -->"};
    EXPECT_EQ(std::vector<std::string>(body, body + 4), expected);
}

TEST_F(ChtmlTest, IdIsKeptUntilARowStartIsWritten) {
    html.CanDoTables(true);
    ASSERT_TRUE(html.OpenHTMLFile());
    html.StartTable();
    // Set after StartTable, or the table itself would take the id. Record type 7 writes no row
    // start and so must not use it up; the plain row that follows gets it.
    html.HTMLID("s1");
    html.StartTableRecord(7);
    html.StartTableRecord(0);
    html.CloseHTMLFile();
    const std::string page = Written();
    EXPECT_NE(page.find(R"(<tr class="evenrow" id="s1"  > )"), std::string::npos) << page;
}

// Each text starts with a blank, so it can be put straight after a tag name, and an empty class
// gives nothing at all. A leading dot is dropped, because the names come in style sheet form, and
// quotes are escaped so they cannot end the attribute early.
TEST_F(ChtmlTest, AttributeTexts) {
    EXPECT_EQ(CHTML::AddClass(""), "");
    EXPECT_EQ(CHTML::AddClass(".total"), R"( class="total")");
    EXPECT_EQ(CHTML::AddClass("a\"b"), R"( class="a&quot;b")");
    // The second run of codes is not in the order of the first: 1 is right and 2 is center, but 4
    // is center and 5 is right.
    const std::vector<std::pair<int, std::string>> align = {{0, "left"}, {1, "right"},  {2, "center"},
                                                            {3, "left"}, {4, "center"}, {5, "right"}};
    for (const auto& [code, word] : align) {
        EXPECT_EQ(CHTML::AddAlign(static_cast<std::int16_t>(code)), " align=\"" + word + "\"") << code;
    }
    // An unknown code falls back to top, as 9 shows.
    const std::vector<std::pair<int, std::string>> valign = {{0, "top"}, {1, "center"}, {2, "bottom"}, {9, "top"}};
    for (const auto& [code, word] : valign) {
        EXPECT_EQ(CHTML::AddVAlign(static_cast<std::int16_t>(code)), " valign=\"" + word + "\"") << code;
    }
}

TEST_F(ChtmlTest, TitleIsEscapedAndTextIsWrittenAsUtf8) {
    // "é" has a byte of its own in Windows-1252: the page must still be UTF-8.
    html.HTMLReportTitle("A&B <b>Ōtāki Café");
    html.CSSFile("x\".css");
    ASSERT_TRUE(html.OpenHTMLFile());
    // DoPrint writes markup as it is given, so the caller has to escape the text inside it; the
    // title and the style sheet name are escaped by the class itself.
    html.DoPrint("<p>" + CHTML::Escape("Ōtāki <script>") + "</p>");
    html.CloseHTMLFile();
    const std::string page = Written();
    EXPECT_NE(page.find("  <title>A&amp;B &lt;b&gt;\xC5\x8Ct\xC4\x81ki Caf\xC3\xA9</title>"), std::string::npos)
        << page;
    EXPECT_NE(page.find(R"(href="x&quot;.css")"), std::string::npos) << page;
    EXPECT_NE(page.find("<p>\xC5\x8Ct\xC4\x81ki &lt;script&gt;</p>"), std::string::npos) << page;
}

TEST_F(ChtmlTest, SecondCloseShowsTheMessageAndWritesNothing) {
    ASSERT_TRUE(html.OpenHTMLFile());
    html.CloseHTMLFile();
    const std::string first = Written();
    // No page is open any more, so this call only shows a box, and the finished file keeps its
    // content, without a second tail.
    html.CloseHTMLFile();
    ASSERT_EQ(program.Messages().shown.size(), 1U);
    EXPECT_EQ(program.Messages().shown[0].text, "CloseHTMLFile(), but file=0");
    EXPECT_EQ(Written(), first);
}

TEST_F(ChtmlTest, OpeningANewPageFinishesTheOpenOne) {
    ASSERT_TRUE(html.OpenHTMLFile());
    html.DoPrint("<p>first</p>");
    // The new name is set while the first page is still open. The first page's tail must
    // nevertheless go to weekly.htm, and only the new page to second.htm.
    html.BaseName("second");
    ASSERT_TRUE(html.OpenHTMLFile());
    html.CloseHTMLFile();
    const std::string first = test::ReadFile(root + "/weekly.htm");
    EXPECT_NE(first.find("<p>first</p>"), std::string::npos);
    EXPECT_TRUE(first.ends_with("</html>\r\n\r\n")) << first;
    EXPECT_TRUE(test::ReadFile(root + "/second.htm").ends_with("</html>\r\n\r\n"));
}

TEST_F(ChtmlTest, NamesThatLeaveTheWebFolderAreRefused) {
    struct Case {
        std::string folder;
        std::string base;
    };
    // The first row holds folders that climb out, directly or after a step down, and absolute ones
    // in both path styles. The second holds base names with a path in them, an empty one, and a
    // folder with a line break.
    const std::vector<Case> cases = {
        {"../x", "weekly"},      {"a/../../x", "weekly"}, {"/etc", "weekly"}, {"C:\\web", "weekly"},
        {"north7", "../weekly"}, {"north7", "a/b"},       {"north7", ""},     {"bad\nname", "weekly"},
    };
    // Needed for the folder cases, since mode 0 does not use the folder.
    html.HTMLFileMode(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder + " " + c.base);
        html.Folder(c.folder);
        html.BaseName(c.base);
        EXPECT_FALSE(html.OpenHTMLFile());
        EXPECT_FALSE(html.HTMLFileOpen());
    }
    // One box for the run, whatever the number of pages, and closing a
    // refused page is no second one.
    EXPECT_FALSE(html.CloseHTMLFile());
    EXPECT_EQ(program.Messages().shown.size(), 1U);
    // From the web folder, both ../x and a/../../x would end here, one level above it.
    EXPECT_FALSE(fs::exists(program.Home() + "x"));
    EXPECT_FALSE(fs::exists(program.Home() + "weekly.htm"));
}

TEST_F(ChtmlTest, PrintWithoutAPageIsReportedNotWritten) {
    // Without an open page the text is dropped and one box appears; not even the web folder is
    // created.
    html.DoPrint("<p>lost</p>");
    EXPECT_EQ(program.Messages().shown.size(), 1U);
    EXPECT_FALSE(fs::exists(root));
}

TEST_F(ChtmlTest, FolderChangeIsNoted) {
    // DifferentFolder tells whether the last Folder call changed the value: the first "a" does,
    // the same "a" again does not. RemoteFolder is empty in mode 0 and includes the closing slash
    // in mode 1.
    html.Folder("a");
    EXPECT_TRUE(html.DifferentFolder());
    html.Folder("a");
    EXPECT_FALSE(html.DifferentFolder());
    EXPECT_EQ(html.RemoteFolder(), "");
    html.HTMLFileMode(1);
    EXPECT_EQ(html.RemoteFolder(), "a/");
}

TEST_F(ChtmlTest, PagesAreValidHtml) {
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint is not installed";
    for (const bool tables : {true, false}) {
        html.CanDoTables(tables);
        html.HTMLReportTitle("A&B <x>");
        html.BaseName(tables ? "tables" : "pseudo");
        ASSERT_TRUE(html.OpenHTMLFile());
        html.HTMLID("g1");
        html.StartTable();
        html.StartTableRecord(1);
        // The caller picks the tag, and it has to suit the form: th and td belong only in a real
        // table, b and span in the paragraph that replaces it.
        html.OutputItem("Site", tables ? "th" : "b", "");
        html.EndTableRecord();
        html.StartTableRecord(0);
        html.OutputItem(CHTML::Escape("A&B <x>"), tables ? "td" : "span", ".sum");
        html.EndTableRecord();
        html.EndTable();
        html.CloseHTMLFile();
        // xmllint writes its complaints to the error stream, so that is joined to the output the
        // pipe reads.
        const std::string command = "xmllint --html --noout '" + html.LocalFileName() + "' 2>&1";
        std::string output;
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
        const int status = pclose(pipe);
        EXPECT_EQ(status, 0) << output;
        // The output has to be empty as well, so a complaint that leaves the exit status at 0
        // still fails the test.
        EXPECT_EQ(output, "") << output;
    }
}

// --- Style sheet classes ---

TEST(StripBetween, RemovesEachStretchAndAnUnclosedTail) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // A stretch runs from an opening mark to the first closing mark after it, without counting
    // nested ones: in a{b{c}d} it ends after c, which leaves ad}. A closing mark with no opening
    // one stays, and an opening one that is never closed takes the rest of the text with it.
    const std::vector<Case> cases = {
        {"a{b}c{d}e", "ace"}, {"no braces", "no braces"}, {"a{b", "a"},
        {"{}", ""},           {"a{b{c}d}", "ad}"},        {"x}y{z}", "x}y"},
    };
    for (const Case& c : cases) EXPECT_EQ(CHTML::StripBetween(c.text, "{", "}"), c.expected) << c.text;
    EXPECT_EQ(CHTML::StripBetween("a/* x */b/* y", "/*", "*/"), "ab");
}

TEST(StyleSheetSelectors, CommentsBodiesCommasAndCase) {
    // Comments and bodies are removed and the rest is split at commas and line ends. A name that
    // differs only in case is a repeat, and the first spelling is kept, so .Left adds nothing. The
    // blank inside "div.email p" does not split it.
    const std::vector<std::string> expected = {"h1", ".left", "div.email p"};
    EXPECT_EQ(CHTML::SelectorsOf("/* site */\r\nh1, .left {color:red}\r\n.Left {x}\r\ndiv.email p {margin:0}\r\n"),
              expected);
    // A sheet with LF line ends, and tabs before the bodies, gives the same names.
    EXPECT_EQ(CHTML::SelectorsOf("h1,\t.left\t{x}\n.Left {y}\ndiv.email p {margin:0}\n"),
              (std::vector<std::string>{"h1", ".left", "div.email p"}));
    EXPECT_EQ(CHTML::SelectorsOf("h1 {x} /* open"), std::vector<std::string>{"h1"});
}

TEST_F(ChtmlTest, ClassesFillTheControlOrLeaveItAsItWas) {
    const std::string sheet = program.WriteFile("site.css", "/* site */\r\nh1, .left {color:red}\r\n.Left {x}\r\n");
    test::FakeListControl control;
    control.Add("old", 0);
    // A sheet that cannot be found shows one box and leaves the old entry in place; the list is
    // replaced only when a sheet has been read.
    html.LoadControlWithClasses(control, program.Home() + "missing.css");
    ASSERT_EQ(control.ListCount(), 1);
    EXPECT_EQ(control.List(0), "old");
    EXPECT_EQ(program.Messages().shown.size(), 1U);

    // A bare file name is enough to find the sheet written above. "old" is gone afterwards, and
    // .Left adds no third entry.
    html.LoadControlWithClasses(control, "site.css");
    ASSERT_EQ(control.ListCount(), 2);
    EXPECT_EQ(control.List(0), "h1");
    EXPECT_EQ(control.List(1), ".left");
    EXPECT_EQ(html.ClassNames().size(), 2U);
    (void)sheet;
}

}  // namespace
}  // namespace terva
