/*
 * Drives the style editor through its controls and callbacks and checks what it does to the style
 * table, the styles file and the example graph. A test loads the editor, selects a style, alters a
 * control and calls ControlChanged, which writes the controls back to the selected record.
 * Callbacks take the place of redrawing, the caption, the file chooser and hiding. The example
 * graph shares the table and the editor, draws the selected style and turns mouse moves into band
 * changes. The drawing tests plot on a recording device and read positions and colours back from
 * its text log.
 */
#include "draw/styles/style_editor.h"

#include <gtest/gtest.h>

#include <sstream>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "draw/recording_device.h"
#include "draw/styles/plot_example.h"
#include "draw/styles/styles_fixture.h"
#include "options/system_options.h"
#include "runtime/language/language.h"

namespace terva {
namespace {

// Builds a table whose styles differ in type, number and label, and finds their places in the
// editor's tree. The fixtures for the example graph start from the same table.
class StyleEditorTest : public test::StylesTest {
protected:
    // A table of 120 placeholder styles with a few set as the tests need.
    MPlotStyles& Styles() {
        MPlotStyles& styles = Table(120);
        for (int n = 1; n <= 120; ++n) {
            PlotStyle& s = styles.Style(n);
            s.Name = "Style" + std::to_string(n);
            s.Type = StyleMiscellaneous;
            s.Width = 1;
        }
        styles.Style(2).Type = StyleRootZone;
        styles.Style(30).Type = StyleTime;
        styles.Style(31).Type = StyleAxis;
        styles.Style(31).Label = "Rain axis";
        styles.Style(100).Type = StyleTime;
        styles.Style(100).Label = "My probe";
        // Style 100 has a label and 101 has none, so the tree must fall back on the name for 101.
        styles.Style(101).Type = StyleUser;
        styles.Style(101).Label.clear();
        // Cleared last, so that a later true comes from the test's own edits and not from this
        // set-up.
        styles.Dirty = false;
        return styles;
    }
    // Returns the index of the first node that carries the style, or -1 when the tree does not
    // list it. The index holds until the tree is loaded again.
    int NodeOf(const StyleEditorLogic& editor, int style) {
        for (std::size_t i = 0; i < editor.Tree().size(); ++i) {
            if (editor.Tree()[i].style == style) return static_cast<int>(i);
        }
        return -1;
    }
    // Gives the first word of the group a style is listed under. Group texts are padded with
    // blanks to 30 characters, so the cut at the first blank drops the padding. A listed style
    // must have a parent, because the parent's index is used as it stands.
    std::string ParentText(const StyleEditorLogic& editor, int style) {
        const int node = NodeOf(editor, style);
        if (node < 0) return "(none)";
        const int parent = editor.Tree()[static_cast<std::size_t>(node)].parent;
        std::string text = editor.Tree()[static_cast<std::size_t>(parent)].text;
        return text.substr(0, text.find(' '));
    }
};

TEST_F(StyleEditorTest, TreeGroupsStylesByKindWithFixedPlacesAndUserRange) {
    MPlotStyles& styles = Styles();
    styles.Style(1).Type = StyleDepth;  // a fixed place wins over the type
    styles.Style(40).Type = 9;          // no such type
    StyleEditorLogic editor(styles);
    editor.LoadTreeView();

    ASSERT_GE(editor.Tree().size(), 8u);
    const char* groups[] = {"RootZone", "Depth", "Time", "Gains", "Predictions", "Miscellaneous", "User", "Axis"};
    // The eight groups come first in the tree and in this order, so their node indexes are 0 to 7.
    for (int g = 0; g < 8; ++g) {
        EXPECT_EQ(editor.Tree()[static_cast<std::size_t>(g)].text,
                  (std::string(groups[g]) + std::string(30, ' ')).substr(0, 30));
    }
    // Styles 1 and 7 go to fixed places whatever their type says, 100 goes to User by its number,
    // and 30 and 31 follow their type. Type 9 is unknown, so style 40 lands in Miscellaneous and a
    // message names the type.
    const struct {
        int style;
        const char* group;
    } cases[] = {{1, "Time"},   {2, "RootZone"}, {30, "Time"},          {31, "Axis"},
                 {100, "User"}, {101, "User"},   {40, "Miscellaneous"}, {7, "Depth"}};
    for (const auto& c : cases) EXPECT_EQ(ParentText(editor, c.style), c.group) << c.style;
    EXPECT_EQ(editor.Tree()[static_cast<std::size_t>(NodeOf(editor, 100))].text, "My probe");
    EXPECT_EQ(editor.Tree()[static_cast<std::size_t>(NodeOf(editor, 101))].text, "Style101");
    EXPECT_EQ(editor.Tree()[static_cast<std::size_t>(NodeOf(editor, 30))].text, "Style30 [S30]");
    EXPECT_EQ(editor.Tree()[static_cast<std::size_t>(NodeOf(editor, 2))].text, "Style2 [2]");
    EXPECT_TRUE(program.Shown("Treeview - Assert no style type9"));
}

TEST_F(StyleEditorTest, TickingLegendStoresTheOptionMarksTheTableAndRedrawsBothGraphs) {
    MPlotStyles& styles = Styles();
    StyleEditorLogic editor(styles);
    int examples = 0;
    std::vector<std::string> refreshed;
    editor.redrawExample = [&] { ++examples; };
    editor.refreshGraph = [&](const std::string& reason) { refreshed.push_back(reason); };
    editor.Load();
    editor.SelectAndLoadStyle(30);
    // Loading may have redrawn the example already; counting from 0 here leaves the one redraw
    // that the edit causes.
    examples = 0;

    // Box 2 is the legend. The tick reaches the record through ControlChanged, which also sets
    // Dirty and calls both callbacks.
    editor.Controls().plot[2] = 1;
    editor.ControlChanged();

    EXPECT_NE(styles.Style(30).Legend, 0);
    EXPECT_TRUE(styles.Dirty);
    EXPECT_EQ(examples, 1);
    EXPECT_EQ(refreshed, std::vector<std::string>{"GStyle"});
}

TEST_F(StyleEditorTest, AxisStylesRelabelTheLineBoxesAndDisableTheLabelOptions) {
    MPlotStyles& styles = Styles();
    StyleEditorLogic editor(styles);
    editor.Load();
    editor.SelectAndLoadStyle(31);
    const StyleControls& c = editor.Controls();
    // Boxes 1 and 15 switch the start and end label of other styles; an axis style uses them for
    // its bottom and top line.
    EXPECT_EQ(c.plotCaption[1], "Bottom line");
    EXPECT_EQ(c.plotCaption[15], "Top line");
    for (int i : {11, 5, 19, 2, 20}) EXPECT_FALSE(c.enabled.at("chk_Plot(" + std::to_string(i) + ")")) << i;
    EXPECT_FALSE(c.enabled.at("Frame_Symbol"));
    EXPECT_TRUE(c.enabled.at("Txt_Style(8)"));
    EXPECT_FALSE(c.visible.at("opt_Xaxis(1)"));

    // Another style gets its own captions back.
    editor.SelectAndLoadStyle(18);
    // Captions must depend on the selected style alone. After an axis style and then style 18,
    // style 30 must show language text 27035 and an enabled legend box again.
    editor.SelectAndLoadStyle(30);
    EXPECT_EQ(editor.Controls().plotCaption[1], GetLanguageText(27035));
    EXPECT_TRUE(editor.Controls().enabled.at("chk_Plot(2)"));
}

TEST_F(StyleEditorTest, StoredValuesWithoutAListEntryAreKeptOnAnUnrelatedEdit) {
    MPlotStyles& styles = Styles();
    PlotStyle& s = styles.Style(30);
    s.Width = 1.2f;  // not a listed width
    s.Nudge = 7;     // not a nudge
    s.AxisID = 55;   // not an axis style
    StyleEditorLogic editor(styles);
    editor.Load();
    editor.SelectAndLoadStyle(30);
    // A width that is not in the list leaves the control without a choice. Writing back has to
    // skip such a control, or ticking box 3 would cost the record its stored 1.2.
    EXPECT_FALSE(editor.Controls().width.has_value());

    editor.Controls().plot[3] = 1;
    editor.ControlChanged();
    EXPECT_FLOAT_EQ(styles.Style(30).Width, 1.2f);
    EXPECT_EQ(styles.Style(30).Nudge, 7);
    EXPECT_EQ(styles.Style(30).AxisID, 55);

    // An unknown type too: the style stays where it was listed.
    styles.Style(40).Type = 12;
    // The type was changed after the tree was built, so the tree is loaded again before the style
    // is selected. The unknown type 12 must survive the edit although the editor has no entry for
    // it.
    editor.LoadTreeView();
    editor.SelectAndLoadStyle(40);
    editor.Controls().plot[3] = 1;
    editor.ControlChanged();
    EXPECT_EQ(styles.Style(40).Type, 12);
}

// A name or format that would split the styles file's line is refused in the
// words of the language file, and the style keeps its own.
TEST_F(StyleEditorTest, AFieldBreakerIsRefusedInTheLanguageFilesWords) {
    // Tildes part the fields of a language line: the text's number, a second field and the text.
    // The file is written before the editor is created, so the message can be taken from it.
    program.WriteFile("ENG.LNG", "header~\r\n27092~0~Ni virgule ni guillemet :\r\n");
    MPlotStyles& styles = Styles();
    StyleEditorLogic editor(styles);
    editor.Load();
    editor.SelectAndLoadStyle(30);
    const std::string name = styles.Style(30).Name;
    // Messages from loading are dropped, so the one counted below comes from the refused name. Box
    // 4 holds the name, and the message is the file's text followed by a blank and the refused
    // entry.
    program.Messages().shown.clear();
    editor.Controls().text[4] = "Soil, wet";
    editor.ControlChanged();
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "Ni virgule ni guillemet : Soil, wet");
    EXPECT_EQ(styles.Style(30).Name, name);
}

TEST_F(StyleEditorTest, RecordControlsLoadAndWriteTheCodedFields) {
    MPlotStyles& styles = Styles();
    styles.Style(30).Symbol = 9;
    styles.Style(2).ShadeLimits = 13;
    StyleEditorLogic editor(styles);
    editor.Load();
    editor.SelectAndLoadStyle(30);
    // Symbol 9 is shape 3 plus 6 for filled: the two controls show 3 and a tick, and writing them
    // back gives 9 again. Shape 0 is stored as 0 although the filled box is still ticked; it does
    // not become 6.
    EXPECT_EQ(editor.Controls().symbol, 3);
    EXPECT_TRUE(editor.Controls().filled);
    editor.ControlChanged();
    EXPECT_EQ(styles.Style(30).Symbol, 9);
    editor.Controls().symbol = 0;
    editor.ControlChanged();
    EXPECT_EQ(styles.Style(30).Symbol, 0);

    editor.SelectAndLoadStyle(2);
    // Thirteen is shade 3 plus 10 for the target on top. Clicking shade 1 keeps the ten and stores
    // 11, without a call of ControlChanged.
    EXPECT_EQ(editor.Controls().shade, 3);
    EXPECT_EQ(editor.Controls().targetOnTop, 1);
    EXPECT_FALSE(editor.Controls().enabled.at("chk_ShadeLimits"));
    editor.ShadeOptionClick(1);
    EXPECT_EQ(styles.Style(2).ShadeLimits, 11);

    // Mark to axis is 1; every other box is True; grey counts as ticked.
    editor.Controls().plot[22] = 1;
    editor.Controls().plot[7] = 2;
    editor.ControlChanged();
    EXPECT_EQ(styles.Style(2).MarkToAxis, 1);
    EXPECT_EQ(styles.Style(2).PlotDeltaTime, -1);
}

TEST_F(StyleEditorTest, TextsThatWouldBreakTheStylesFileAreRefusedWithAMessage) {
    MPlotStyles& styles = Styles();
    // A copy and not a reference: it must keep the texts as they were while the editor works on
    // the record.
    const PlotStyle before = styles.Style(30);
    StyleEditorLogic editor(styles);
    editor.Load();
    editor.SelectAndLoadStyle(30);
    struct Case {
        int box;  // 0 for the format
        const char* text;
    } const cases[] = {{4, "Soil, deep"}, {5, "Say \"hi\""}, {6, "mm,cm"}, {0, "0,0"}};
    // The cases run in one editor without reloading. A refused box must go back to the record's
    // text, or the next ControlChanged would report it again and the count would be 2.
    for (const auto& c : cases) {
        program.Messages().shown.clear();
        if (c.box == 0) {
            editor.Controls().format = c.text;
        } else {
            editor.Controls().text[static_cast<std::size_t>(c.box)] = c.text;
        }
        editor.ControlChanged();
        EXPECT_EQ(program.Messages().shown.size(), 1u) << c.text;
    }
    const PlotStyle& s = styles.Style(30);
    EXPECT_EQ(s.Name, "Style30");
    EXPECT_EQ(s.Label, before.Label);
    EXPECT_EQ(s.AxisTitle, before.AxisTitle);
    EXPECT_EQ(s.Format, before.Format);
    EXPECT_EQ(editor.Controls().text[4], "Style30");
}

TEST_F(StyleEditorTest, ABandDraggedOnlyByItsHandlesIsKeptAsAChange) {
    MPlotStyles& styles = Styles();
    styles.Style(30).RelativeMax = "70";
    styles.Style(30).RelativeMin = "20";
    StyleEditorLogic editor(styles);
    editor.Load();
    editor.SelectAndLoadStyle(30);
    styles.Dirty = false;
    // The band is 50 high. Dragging its bottom handle, 9, to 90 would put the top at 140, so the
    // top stops at 120 and the bottom at 70. The drag itself stores both ends and sets Dirty; no
    // ControlChanged follows.
    editor.DragBand(9, 90);
    EXPECT_EQ(styles.Style(30).RelativeMin, "70");
    EXPECT_EQ(styles.Style(30).RelativeMax, "120");
    EXPECT_TRUE(styles.Dirty);
}

// Handle 8 moves the top: 130 is cut to 120, and 5 becomes 10 to stay ten above a bottom of 0.
// Handle 9 moves the whole band: -30 is raised to -10, and a height of 50 puts the top at 40.
TEST_F(StyleEditorTest, BandHandlesStayWithinTheirLimits) {
    MPlotStyles& styles = Styles();
    StyleEditorLogic editor(styles);
    editor.Load();
    struct Case {
        const char* top;
        const char* bottom;
        int height;
        int hot;
        int drag;
        const char* wantTop;
        const char* wantBottom;
    } const cases[] = {
        {"70", "20", 50, 8, 130, "120", "20"},  {"70", "0", 70, 8, 5, "10", "0"},
        {"70", "20", 50, 9, 90, "120", "70"},   {"70", "20", 50, 9, -30, "40", "-10"},
        {"50", "-40", 90, 8, 50, "-10", "-20"},
    };
    for (const auto& c : cases) {
        editor.Controls().text[8] = c.top;
        editor.Controls().text[9] = c.bottom;
        // The height is set before the dragged value goes in, because moving the bottom handle
        // must keep the height the band had before the drag.
        editor.SetBandHeight(c.height);
        editor.Controls().text[static_cast<std::size_t>(c.hot)] = std::to_string(c.drag);
        editor.TruncateScaleValues(c.hot);
        EXPECT_EQ(editor.Controls().text[8], c.wantTop) << c.hot << " to " << c.drag;
        EXPECT_EQ(editor.Controls().text[9], c.wantBottom) << c.hot << " to " << c.drag;
    }
}

// Works on a styles file written by WriteUser and read by Start instead of a table filled in
// memory, since these tests are about what reload, save and cancel do to file and record.
class StyleEditorFileTest : public test::StylesTest {};

TEST_F(StyleEditorFileTest, OpenAndLoadShowTheReloadedRecordAndCancelledOpenChangesNothing) {
    WriteUser({"2,Wet zone,,7,255,0,1,0,0,0,,0,,,,,,", "30,Probe,,1,255,0,1,0,0,0,,0,,,,,,"});
    MPlotStyles& styles = Start();
    StyleEditorLogic editor(styles);
    std::vector<std::string> captions;
    editor.setCaption = [&](const std::string& text) { captions.push_back(text); };
    editor.Load();
    editor.SelectAndLoadStyle(30);
    EXPECT_EQ(editor.Controls().text[4], "Probe");

    // Someone else's file now names it differently; the editor shows the reload.
    WriteUser({"2,Wet zone,,7,255,0,1,0,0,0,,0,,,,,,", "30,Tensiometer,,1,255,0,1,0,0,0,,0,,,,,,"});
    editor.LoadStylesCommand();
    EXPECT_EQ(editor.Controls().text[4], "Tensiometer");
    // A tick writes the name box back as well. Had the box still held the old record, this edit
    // would put Probe over the reloaded Tensiometer.
    editor.Controls().plot[3] = 1;
    editor.ControlChanged();
    EXPECT_EQ(styles.Style(30).Name, "Tensiometer");

    const std::string file = SystemOptions().GraphStylesFile();
    const std::size_t shownCaptions = captions.size();
    // An empty optional is a cancelled choice. File name, caption and the unsaved tick must all
    // stay, so Dirty is still true afterwards.
    editor.chooseStylesFile = [](const std::string&) { return std::optional<std::string>(); };
    editor.OpenStylesFile();
    EXPECT_EQ(SystemOptions().GraphStylesFile(), file);
    EXPECT_EQ(captions.size(), shownCaptions);
    EXPECT_TRUE(styles.Dirty);
}

TEST_F(StyleEditorFileTest, ClosingWritesAChangedTableWithoutAskingAndCancelAsksFirst) {
    WriteUser({"2,Wet zone,,7,255,0,1,0,0,0,,0,,,,,,", "30,Probe,,1,255,0,1,0,0,0,,0,,,,,,"});
    MPlotStyles& styles = Start();
    StyleEditorLogic editor(styles);
    int hidden = 0;
    editor.hide = [&] { ++hidden; };
    editor.Load();
    editor.SelectAndLoadStyle(30);
    editor.Controls().text[4] = "Deep probe";
    editor.ControlChanged();

    // Cancel answered No keeps editing: nothing reloaded, nothing hidden.
    program.Messages().answers = {vbNo};
    editor.Cmd_Doit_Click(0);
    EXPECT_TRUE(program.Shown("Lose changes to styles"));
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(styles.Style(30).Name, "Deep probe");

    program.Messages().shown.clear();
    // Unload saves a changed table without a question, the opposite of Cancel. The record's line
    // in the user file then holds its number and new name.
    editor.Unload();
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_NE(test::ReadFile(UserFile()).find("30,Deep probe,"), std::string::npos);

    // Cancel answered Yes drops what the file does not hold and hides.
    editor.Controls().text[4] = "Shallow";
    editor.ControlChanged();
    program.Messages().answers = {vbYes};
    editor.Cmd_Doit_Click(0);
    EXPECT_EQ(hidden, 1);
    // The reload brings back Deep probe and not Probe, because Unload had already written that
    // name to the file. Record and name box must both show it.
    EXPECT_EQ(styles.Style(30).Name, "Deep probe");
    EXPECT_EQ(editor.Controls().text[4], "Deep probe");
}

// ------------------------------------------------------------------ example graph

class PlotExampleTest : public StyleEditorTest {
protected:
    int Count(const std::string& log, const std::string& what) {
        int n = 0;
        for (std::size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
        return n;
    }
};

TEST_F(PlotExampleTest, OwnAxisShowsTheBandWithHandlesUseAxisWithoutAndDepthNone) {
    MPlotStyles& styles = Styles();
    styles.Style(30).WhichAxis = 1;
    styles.Style(30).RelativeMax = "70";
    styles.Style(30).RelativeMin = "20";
    styles.Style(30).ScaleMax = "100";
    styles.Style(30).ScaleMin = "0";
    styles.Style(31).RelativeMax = "50";
    styles.Style(31).RelativeMin = "abc";  // counts as 0
    styles.Style(32).Type = StyleTime;
    styles.Style(32).WhichAxis = 4;
    styles.Style(32).AxisID = 31;
    styles.Style(7).Type = StyleDepth;
    StyleEditorLogic editor(styles);
    editor.Load();
    PlotExample example(styles, editor);

    struct Case {
        int style;
        int rhs;
        int orangeBoxes;
    } const cases[] = {{30, 30, 2}, {32, 31, 0}, {31, 31, 2}, {7, -1, 0}};
    // Style 30 shows its own axis and 31 is an axis, so both have two orange handles. Style 32
    // borrows the axis of 31 and shows it without handles. A depth style has no right-hand axis,
    // which is reported as -1.
    for (const auto& c : cases) {
        editor.SelectAndLoadStyle(c.style);
        draw::RecordingDevice dev("Pic_Graph", 400, 300);
        program.Messages().shown.clear();
        example.Plot(dev);
        EXPECT_EQ(example.RightHandAxisStyle(), c.rhs) << c.style;
        EXPECT_EQ(Count(dev.Text(), "brush=solid/FF8000"), c.orangeBoxes) << c.style << "\n" << dev.Text();
        EXPECT_TRUE(program.Messages().shown.empty()) << c.style;
    }
}

TEST_F(PlotExampleTest, DraggingTheTopHandleFollowsTheMouseWithinLimits) {
    MPlotStyles& styles = Styles();
    styles.Style(30).WhichAxis = 1;
    styles.Style(30).RelativeMax = "70";
    styles.Style(30).RelativeMin = "20";
    StyleEditorLogic editor(styles);
    PlotExample example(styles, editor);
    draw::RecordingDevice dev("Pic_Graph", 400, 300);
    // The editor redraws the example through this callback. It is set before Load, so the band has
    // been drawn by the time the mouse looks for its handles.
    editor.redrawExample = [&] { example.Plot(dev); };
    editor.Load();
    editor.SelectAndLoadStyle(30);
    styles.Dirty = false;

    // Top of the band: 70 % of 200..280 is 256.
    EXPECT_TRUE(example.MouseMove(false, 30, 256));
    EXPECT_EQ(example.HotSpot(), 8);
    // The first move finds the handle with no button down; with the button held, a move drags the
    // handle that was found. 264 is 64 of the 80 units, or 80 %, and 300 would be 125 %, which is
    // cut to 120.
    EXPECT_TRUE(example.MouseMove(true, 30, 264));  // 80 %
    EXPECT_EQ(styles.Style(30).RelativeMax, "80");
    EXPECT_TRUE(example.MouseMove(true, 30, 300));  // beyond the top: 120 at most
    EXPECT_EQ(styles.Style(30).RelativeMax, "120");
    EXPECT_TRUE(styles.Dirty);
    example.MouseUp();
    EXPECT_FALSE(example.MouseMove(false, 10, 256));
    EXPECT_EQ(example.HotSpot(), 0);
}

// A style's example drawn on a 400 x 300 picture, and where its texts went.
class ExampleDrawing : public PlotExampleTest {
protected:
    // The members editor and example are built before SetUp runs, so the table is filled after
    // they were given it. Draw loads the editor anew and so picks the styles up.
    void SetUp() override {
        PlotExampleTest::SetUp();
        Styles();
    }
    MPlotStyles& S() { return PlotStyles(); }
    // Loads the style into the editor (the controls mirror its record) and
    // draws its example.
    void Draw(int style) {
        editor.Load();
        editor.SelectAndLoadStyle(style);
        // The log is cleared after loading, so that searches see this one drawing. A field set on
        // a style later shows in the log once Draw is called again.
        dev.ClearLog();
        example.Plot(dev);
    }
    // The pixel point of each Print of exactly that text.
    std::vector<draw::PointI> PrintsOf(const std::string& text) const {
        std::vector<draw::PointI> at;
        for (const auto& call : dev.Calls()) {
            if (call.op != "Print") continue;
            // The log writes a Print as x,y, then the text in quotes, then the font. Cutting at
            // the quote before font= and not at the next quote keeps a text that holds quotes
            // whole.
            const auto quote = call.args.find('"');
            if (call.args.substr(quote + 1, call.args.find("\" font=") - quote - 1) != text) continue;
            draw::PointI p;
            std::sscanf(call.args.c_str(), "%d,%d", &p.x, &p.y);
            at.push_back(p);
        }
        return at;
    }
    std::vector<std::string> Calls(const std::string& op) const {
        std::vector<std::string> args;
        for (const auto& call : dev.Calls()) {
            if (call.op == op) args.push_back(call.args);
        }
        return args;
    }
    // A user point of the time set as picture pixels.
    static draw::PointI TimePx(double x, double y) {
        // The picture shows days -1 to 32 across 400 pixels and heights from 282 down to 195 over
        // 300. Day 15 at height 271 is 16 x 400 / 33 = 194 across and 11 x 300 / 87 = 38 down.
        return {static_cast<int>(std::lround((x + 1) * 400 / 33.0)),
                static_cast<int>(std::lround((282 - y) * 300 / 87.0))};
    }
    double TextPx(const std::string& text, bool across) const {
        const double size = across ? dev.TextWidth(text) : dev.TextHeight(text);
        // The sign is dropped because a scale that runs upwards can turn a height into a negative
        // number of pixels.
        return std::abs(across ? dev.ScaleX(static_cast<float>(size), draw::ScaleUser, draw::ScalePixels)
                               : dev.ScaleY(static_cast<float>(size), draw::ScaleUser, draw::ScalePixels));
    }

    // The order of these members matters: example is built from editor, and members are built in
    // the order they are declared.
    StyleEditorLogic editor{PlotStyles()};
    PlotExample example{PlotStyles(), editor};
    draw::RecordingDevice dev{"Pic_Graph", 400, 300};
};

TEST_F(ExampleDrawing, LabelsSitAroundTheirAnchorOnTheScreenWhicheverWayTheScaleRuns) {
    const std::string text = "WWWWWWWW";
    // Offsets of the text's top-left corner, in text widths and heights.
    const struct {
        int position;
        double across, down;
    } cases[] = {{0, -0.5, -0.5}, {1, 0, -1},  {2, 0, -0.5},  {3, 0, 0},      {4, -0.5, 0}, {5, -1, 0},
                 {6, -1, -0.5},   {7, -1, -1}, {8, -0.5, -1}, {-6, -1, -0.5}, {12, 0, 0},   {9, 0, 0}};
    // Heights grow upwards in the time scale and downwards in the depth scale; the text has to
    // land on the same side of its anchor in both.
    const struct {
        int style;
        int type;
        int x, y;
    } scales[] = {{30, StyleTime, 15, 240}, {7, StyleDepth, 30, 60}};
    S().Style(7).Type = StyleDepth;
    for (const auto& scale : scales) {
        Draw(scale.style);
        const double w = TextPx(text, true);
        const double h = TextPx(text, false);
        // Positions 1 to 8 go clockwise round the anchor from the upper right, and 0 centres the
        // text on it. The sign is ignored, so -6 is 6, while 9 and 12 take the place of 3, below
        // and to the right.
        for (const auto& c : cases) {
            dev.ClearLog();
            example.LabelXY(text, scale.x, scale.y, c.position);
            const auto at = PrintsOf(text);
            ASSERT_EQ(at.size(), 1u);
            // ScaleX converts a distance and not a point, so the scale's left edge is taken off
            // first.
            const double anchorX =
                dev.ScaleX(static_cast<float>(scale.x - dev.ScaleLeft()), draw::ScaleUser, draw::ScalePixels);
            const double anchorY =
                dev.ScaleY(static_cast<float>(scale.y - dev.ScaleTop()), draw::ScaleUser, draw::ScalePixels);
            // Corners are rounded to whole user units first.
            const double slackX = std::abs(dev.ScaleX(0.5f, draw::ScaleUser, draw::ScalePixels)) + 1;
            const double slackY = std::abs(dev.ScaleY(0.5f, draw::ScaleUser, draw::ScalePixels)) + 1;
            EXPECT_NEAR(at[0].x, anchorX + c.across * w, slackX) << scale.type << " position " << c.position;
            EXPECT_NEAR(at[0].y, anchorY + c.down * h, slackY) << scale.type << " position " << c.position;
        }
    }
}

// A start or end label stands clear of the symbol at its point, whichever
// symbol it is (a triangle pointing at the text covered its first
// letters), and inside the frame, whose side would cross it.
TEST_F(ExampleDrawing, StartAndEndLabelsStandClearOfTheirPointsSymbolsAndTheFrame) {
    GOptions().SetSymbolSize(3);
    S().Style(7).Type = StyleDepth;
    for (int style : {2, 7}) {
        for (int symbol : {1, 2, 3, 4, 5, 6, 7}) {
            PlotStyle& st = S().Style(style);
            st.Label = "Root zone 1";
            st.Symbol = static_cast<std::int16_t>(symbol);
            // Options 1, 3 and 15 switch on the start label, the symbols and the end label, which
            // is why the text is expected twice.
            for (int option : {1, 3, 15}) st.SetOption(option, 1);
            Draw(style);
            const auto at = PrintsOf("Root zone 1");
            ASSERT_EQ(at.size(), 2u) << style << " " << symbol << dev.Text();
            const double w = TextPx("Root zone 1", true);
            const double h = TextPx("Root zone 1", false);
            const auto frames = Calls("LineBox");
            ASSERT_FALSE(frames.empty());
            int frameLeft = 0, frameTop = 0, frameRight = 0, frameBottom = 0;
            // The frame's edges are read from the last LineBox, so this relies on the frame being
            // drawn after other boxes.
            std::sscanf(frames.back().c_str(), "%d,%d-%d,%d", &frameLeft, &frameTop, &frameRight, &frameBottom);
            for (const draw::PointI& p : at) {
                EXPECT_GT(p.x, frameLeft) << "style " << style << " symbol " << symbol;
                EXPECT_LT(p.x + w, frameRight) << "style " << style << " symbol " << symbol;
            }
            for (const std::string& polygon : Calls("Polygon")) {
                std::istringstream in(polygon);
                // The limits start far outside the picture on the opposite side, so the first
                // corner replaces all four. Reading stops at the pen= entry that follows the
                // corners.
                int left = 1 << 20, right = -(1 << 20), top = 1 << 20, bottom = -(1 << 20);
                std::string point;
                while (in >> point && point.find(',') != std::string::npos && point.find('=') == std::string::npos) {
                    int x = 0, y = 0;
                    std::sscanf(point.c_str(), "%d,%d", &x, &y);
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
                for (const draw::PointI& p : at) {
                    // Two boxes are apart when one lies wholly to a side of the other, so one true
                    // term is enough.
                    const bool apart = right < p.x || left > p.x + w || bottom < p.y || top > p.y + h;
                    EXPECT_TRUE(apart) << "style " << style << " symbol " << symbol << ": text at " << p.x << "," << p.y
                                       << " under " << polygon;
                }
            }
        }
    }
}

TEST_F(ExampleDrawing, SymbolsArePolygonsInPixelsWhateverTheScale) {
    Draw(30);
    const struct {
        int symbol;
        float size;
        const char* points;
        const char* brush;
    } cases[] = {
        {1, 3, "96,94 96,106 108,100", "none"},           // right
        {2, 3, "92,100 104,106 104,94", "none"},          // left
        {3, 3, "94,96 106,96 100,108", "none"},           // down
        {4, 3, "94,104 106,104 100,92", "none"},          // up
        {5, 3, "100,94 94,100 100,106 106,100", "none"},  // diamond
        {0, 3, "95,95 95,105 105,105 105,95", "none"},    // square
        {6, 3, "95,95 95,105 105,105 105,95", "none"},
        {12, 3, "95,95 95,105 105,105 105,95", "solid/563412"},  // filled in the line colour
        {13, 3, "95,95 95,105 105,105 105,95", "solid/563412"},
        {4, -3, "106,96 94,96 100,108", "none"},  // mirrored: points down
        {4, 0, "100,100 100,100 100,100", "none"},
    };
    // At size 3 a triangle's tip lies 8 pixels from the centre and its base 4 behind it, and the
    // square reaches 5 to a side. A negative size changes the sign of the offsets, so symbol 4
    // points down. Symbols 12 and 13 are squares filled in the line colour, not in the picture's
    // fill colour.
    for (const auto& c : cases) {
        dev.SetForeColor(0x123456);
        dev.SetFillColor(0xABCDEF);
        dev.SetDrawWidth(4);
        dev.ClearLog();
        example.SymbolAtDev(c.symbol, c.size, 100, 100);
        const auto polygons = Calls("Polygon");
        ASSERT_EQ(polygons.size(), 1u) << c.symbol;
        // The log writes red first, so 0x123456 appears as 563412. The outline is one pixel wide
        // though the picture's pen is 4.
        EXPECT_EQ(polygons[0], std::string(c.points) + " pen=solid/1/563412 brush=" + c.brush)
            << c.symbol << " " << c.size;
        // The picture's pen and fill come back.
        EXPECT_EQ(dev.DrawWidth(), 4);
        EXPECT_EQ(dev.FillColor(), 0xABCDEF);
    }
}

TEST_F(ExampleDrawing, TheBudburstStyleFillsItsSymbolsWithItsOwnFillColour) {
    S().Style(76).Type = StyleTime;
    S().Style(76).FillColour = 0x00AA00;
    // SymbolAtDev is given no style, so the style loaded here decides the fill: with 76 it is the
    // fill colour 00AA00 and not the line colour 563412.
    Draw(76);
    dev.SetForeColor(0x123456);
    dev.SetFillColor(0x00AA00);
    dev.ClearLog();
    example.SymbolAtDev(10, 3, 100, 100);
    EXPECT_NE(Calls("Polygon").at(0).find("brush=solid/00AA00"), std::string::npos) << dev.Text();
}

TEST_F(ExampleDrawing, ArrowHeadsPointAlongTheLineEitherWay) {
    Draw(7);
    const struct {
        double x1, x2;
        double back;
    } cases[] = {{20, 30, 29.5}, {30, 20, 20.5}};
    // The first line is the shaft, the other two are the strokes of the head. From 20 to 30 the
    // strokes start at 29.5, from 30 to 20 at 20.5, so the head turns with the direction.
    for (const auto& c : cases) {
        dev.ClearLog();
        example.DrawArrow(c.x1, 60, c.x2, 60);
        const auto lines = Calls("Line");
        ASSERT_EQ(lines.size(), 3u);
        // Both strokes start half a unit back from the tip, 0.8 above and below.
        for (int i : {1, 2}) {
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            std::sscanf(lines[static_cast<std::size_t>(i)].c_str(), "%d,%d-%d,%d", &x1, &y1, &x2, &y2);
            EXPECT_EQ(x1, static_cast<int>(std::lround(dev.ScaleX(static_cast<float>(c.back - dev.ScaleLeft()),
                                                                  draw::ScaleUser, draw::ScalePixels))));
            EXPECT_EQ(x2, static_cast<int>(std::lround(dev.ScaleX(static_cast<float>(c.x2 - dev.ScaleLeft()),
                                                                  draw::ScaleUser, draw::ScalePixels))));
        }
    }
}

TEST_F(ExampleDrawing, PenWidthsArePointsOnTheScreenAndNeverNothing) {
    const struct {
        float points;
        int pixels;
    } cases[] = {{0, 1}, {1, 1}, {1.5f, 2}, {2, 3}};
    // Points times 96 over 72, rounded: 1 makes 1.33 and so 1, 2 makes 2.67 and so 3. Width 0
    // still gives one pixel.
    for (const auto& c : cases) {
        S().Style(30).Width = c.points;
        Draw(30);
        EXPECT_EQ(example.PixelsText(), "Pix: " + std::to_string(c.pixels)) << c.points;
    }
}

TEST_F(ExampleDrawing, AutomaticColoursComeFromThePaletteEachTimeForLineAndFillApart) {
    PlotStyle& s = S().Style(30);
    s.Colour = -1;
    s.FillColour = -1;
    s.PlotLines = 1;
    std::vector<double> numbers = {0.1, 0.95};
    std::size_t next = 0;
    // The numbers are handed out in turn, so the line has to ask before the fill. The lambda
    // refers to locals of this test and must not be called after it returns.
    example.SetRandom([&] { return numbers[next++ % numbers.size()]; });
    Draw(30);
    // 0.1 picks navy for the line, 0.95 rounds to 10, green, for the fill
    // (the log writes red, green, blue).
    bool navyLine = false;
    for (const auto& line : Calls("Line")) navyLine = navyLine || line.find("/000080") != std::string::npos;
    EXPECT_TRUE(navyLine) << dev.Text();
    EXPECT_NE(dev.Text().find("SetFillColor 00FF00"), std::string::npos) << dev.Text();
}

TEST_F(ExampleDrawing, ALineStyleWithoutLinesDrawsNoLineButKeepsItsSymbols) {
    PlotStyle& s = S().Style(30);
    s.Colour = 0x0000FF;
    s.PlotLines = 0;
    s.PlotSymbols = 1;
    GOptions().SetSymbolSize(3);
    Draw(30);
    // The line colour 0x0000FF is red and is logged as FF0000. The example has three points, hence
    // three polygons.
    for (const auto& line : Calls("Line")) EXPECT_EQ(line.find("/FF0000"), std::string::npos) << line;
    EXPECT_EQ(Calls("Polygon").size(), 3u);
}

TEST_F(ExampleDrawing, TheThreePointExampleLabelsItsMaximumAndMinimum) {
    PlotStyle& s = S().Style(30);
    s.StartLabel = 1;
    s.PlotMaximum = 1;
    s.PlotMinimum = 1;
    s.PlotLines = 1;
    Draw(30);
    EXPECT_EQ(PrintsOf("Max=262.5").size(), 1u) << dev.Text();
    EXPECT_EQ(PrintsOf("Min=225").size(), 1u);
    // Bars stand on 0, so the minimum is 0.
    s.PlotAs = 1;
    Draw(30);
    EXPECT_EQ(PrintsOf("Min=0").size(), 1u) << dev.Text();
}

TEST_F(ExampleDrawing, TheRootZoneExampleWritesWaterUseAndDayCountsAndTheFullLineOfItsOwnStyle) {
    PlotStyle& rz = S().Style(2);
    rz.PlotDWUonRZ1 = 1;
    rz.PlotDeltaTime = 1;
    rz.ShowUnits = 1;
    rz.PlotLines = 1;
    rz.PlotMaximum = 0;
    PlotStyle& full = S().Style(62);
    full.Type = StyleTime;
    full.PlotLines = 1;
    full.Colour = 0x00AA00;
    full.ShowUnits = 1;
    // Style 62 is the edited one, yet its example is the root zone graph, so the water use and day
    // counts follow the options of style 2 and the line those of style 62.
    Draw(62);
    EXPECT_EQ(PrintsOf("2.6 mm/day").size(), 1u) << dev.Text();
    EXPECT_EQ(PrintsOf("3.1 mm/day").size(), 1u);
    // Day counts under the plot, centred on days 8, 15 and 22.
    const struct {
        const char* text;
        double day;
    } counts[] = {{"7 days", 8}, {"6 days", 15}};
    for (const auto& c : counts) {
        const auto at = PrintsOf(c.text);
        ASSERT_FALSE(at.empty()) << c.text;
        // The corner is rounded to whole days: half a day is 6 pixels.
        EXPECT_NEAR(at[0].x + TextPx(c.text, true) / 2, TimePx(c.day, 200).x, 7) << c.text;
    }
    ASSERT_EQ(PrintsOf("7 days").size(), 2u);
    EXPECT_NEAR(PrintsOf("7 days")[1].x + TextPx("7 days", true) / 2, TimePx(22, 200).x, 7);
    // The Full line (style 62) at 270 though style 2 does not ask for it.
    const draw::PointI l = TimePx(0, 270);
    const draw::PointI r = TimePx(30, 270);
    // Days 0 and 30 are 12 and 376 pixels across and height 270 is 41 down, so the entry begins
    // 12,41-376,41.
    const std::string fullLine = std::to_string(l.x) + "," + std::to_string(l.y) + "-" + std::to_string(r.x) + "," +
                                 std::to_string(r.y) + " pen=solid/1/00AA00";
    const auto lines = Calls("Line");
    EXPECT_NE(std::find(lines.begin(), lines.end(), fullLine), lines.end()) << dev.Text();
}

TEST_F(ExampleDrawing, GainDripBlocksShowTheirRatesAndTheMarkRunsToTheRightEdge) {
    PlotStyle& gain = S().Style(10);
    gain.Type = StyleGains;
    gain.PlotAs = 2;
    gain.WhichAxis = 3;  // on the date axis: the blocks stand on the plot bottom
    gain.DataLabels = 1;
    gain.ShowUnits = 1;
    gain.MarkToAxis = 1;
    gain.Colour = 0x0000C0;
    gain.FillStyle = 0;
    gain.FillColour = 0x8080FF;
    Draw(10);
    EXPECT_EQ(PrintsOf("5.0 mm/day").size(), 1u) << dev.Text();
    EXPECT_EQ(PrintsOf("4.2 mm/day").size(), 1u);
    const auto boxes = Calls("LineBox");
    int blocks = 0;
    for (const auto& box : boxes) blocks += box.find("brush=solid/FF8080") != std::string::npos ? 1 : 0;
    EXPECT_EQ(blocks, 2) << dev.Text();
    // The dotted mark from the last block's top right corner (day 18) to day 30.
    const draw::PointI from = TimePx(18, 200 + 25.0 / 6);
    // The last block stands 25 / 6 = 4.17 above the bottom at 200, the rate its label rounds to
    // 4.2. Its corner at day 18 is pixel 230,268.
    const draw::PointI to = TimePx(30, 200 + 25.0 / 6);
    const std::string mark = std::to_string(from.x) + "," + std::to_string(from.y) + "-" + std::to_string(to.x) + "," +
                             std::to_string(to.y) + " pen=dot/";
    bool found = false;
    // Compares the start of the entry, so the dotted pen is checked and its colour is left open.
    for (const auto& line : Calls("Line")) found = found || line.rfind(mark, 0) == 0;
    EXPECT_TRUE(found) << mark << "\n" << dev.Text();

    // A gain of the predictions type: one block, day 18 to day 25.
    gain.Type = StylePredictions;
    Draw(10);
    EXPECT_EQ(PrintsOf("5.0 mm/day").size(), 1u);
    EXPECT_TRUE(PrintsOf("4.2 mm/day").empty());
}

TEST_F(ExampleDrawing, TheChangeInWaterContentShowsItsArrowsAmountsAndLegend) {
    PlotStyle& change = S().Style(18);
    change.Type = StyleDepth;
    change.Label = "Change";
    for (int option : {1, 2, 4, 5, 11, 19, 20}) change.SetOption(option, 1);
    S().Style(67).Colour = 0x0000FF;
    S().Style(68).Colour = 0xFF0000;
    Draw(18);
    // The gain of 23 and the loss of 15 leave +8, written once alone and once in the legend after
    // the label.
    for (const char* text : {"+23 mm", " 62 cm", "-15 mm", "+8 mm", "Change (+8 mm)"}) {
        EXPECT_EQ(PrintsOf(text).size(), 1u) << text << "\n" << dev.Text();
    }
    // Four wetting arrows and four drying ones, three strokes each.
    int wetting = 0, drying = 0;
    for (const auto& line : Calls("Line")) {
        wetting += line.find("/FF0000") != std::string::npos ? 1 : 0;
        drying += line.find("/0000FF") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(wetting, 12);
    EXPECT_EQ(drying, 12);
    EXPECT_EQ(example.HelpText(), "Interactive plotting of Current-to-Previous changes");
}

TEST_F(ExampleDrawing, DepthLabelsAndHelpFollowTheStyle) {
    S().Style(7).Type = StyleDepth;
    S().Style(7).Legend = 1;
    S().Style(68).Type = StyleDepth;
    // A fixed today keeps the date in the picture from changing with the day of the run. Day 15 is
    // 14 Jan, counted from 30 December as 0.
    example.SetToday([] { return 15.0; });
    Draw(7);
    EXPECT_EQ(PrintsOf("14 Jan").size(), 1u) << dev.Text();
    EXPECT_EQ(example.HelpText(), "Used to plot readings");
    Draw(68);
    EXPECT_EQ(example.HelpText(), "");
    const auto at = PrintsOf("<drying<  ");
    ASSERT_EQ(at.size(), 1u);
    // Right-aligned on the anchor (28, 80).
    const double anchor = dev.ScaleX(static_cast<float>(28 - dev.ScaleLeft()), draw::ScaleUser, draw::ScalePixels);
    EXPECT_NEAR(at[0].x + TextPx("<drying<  ", true), anchor, 6);
}

TEST_F(ExampleDrawing, SoilZonesDrawAllThreeBoxesAndLabelOnlyTheEditedOne) {
    for (int z : {69, 70, 71}) S().Style(z).Type = StyleMiscellaneous;
    Draw(70);
    EXPECT_EQ(PrintsOf(" < wet soil").size(), 1u) << dev.Text();
    EXPECT_TRUE(PrintsOf(" < dry soil").empty());
    EXPECT_GE(Calls("LineBox").size(), 4u);  // three zones and the frame
    EXPECT_EQ(example.RightHandAxisStyle(), -1);
}

TEST_F(ExampleDrawing, BudburstAtTheTopWritesItsDateBelowAMirroredMark) {
    PlotStyle& bud = S().Style(76);
    bud.Type = StyleTime;
    bud.Symbol = 4;
    bud.PlotSymbols = 1;
    bud.StartLabel = 1;
    bud.DataLabels = 1;
    bud.EndLabel = 1;  // "At top"
    bud.PlotLines = 1;
    Draw(76);
    const auto at = PrintsOf("Budburst 14 Jan");
    ASSERT_EQ(at.size(), 1u) << dev.Text();
    // Centred below (15, 271): nine units under the top.
    const draw::PointI anchor = TimePx(15, 271);
    EXPECT_NEAR(at[0].x + TextPx("Budburst 14 Jan", true) / 2, anchor.x, 7);
    EXPECT_NEAR(at[0].y, anchor.y, 2);
    // The mark points down into the plot: its tip is its lowest point.
    const auto polygons = Calls("Polygon");
    ASSERT_FALSE(polygons.empty());
    int x1, y1, x2, y2, x3, y3;
    ASSERT_EQ(std::sscanf(polygons.back().c_str(), "%d,%d %d,%d %d,%d", &x1, &y1, &x2, &y2, &x3, &y3), 6);
    // Symbol 4 lists its base corners first and its tip third. Pixels count downwards, so a
    // greater y3 puts the tip below the base.
    EXPECT_GT(y3, y1);
}

TEST_F(ExampleDrawing, PredictionsShowTheirRateAmountAndTheDropToTheIrrigation) {
    PlotStyle& p = S().Style(20);
    p.Type = StylePredictions;
    p.Label = "Next";
    p.StartLabel = 1;
    p.DataLabels = 1;
    p.PlotLines = 1;
    p.Colour = 0x00C000;
    Draw(20);
    EXPECT_EQ(example.HelpText(), "Used for next predicted irrigation using Next, and remainder of season");
    // The drop at day 25 from 230 to the plot bottom.
    const draw::PointI top = TimePx(25, 230);
    // Day 25 is 315 pixels across; height 230 is 179 down and the bottom at 200 is 283 down.
    const draw::PointI bottom = TimePx(25, 200);
    const std::string drop = std::to_string(top.x) + "," + std::to_string(top.y) + "-" + std::to_string(bottom.x) +
                             "," + std::to_string(bottom.y) + " pen=solid/1/00C000";
    const auto lines = Calls("Line");
    EXPECT_NE(std::find(lines.begin(), lines.end(), drop), lines.end()) << dev.Text();
    int labels = 0;
    for (const auto& call : dev.Calls()) labels += call.op == "Print" ? 1 : 0;
    EXPECT_GE(labels, 2);
}

// One style of each kind, its whole drawing pinned.
// TERVA_UPDATE_GOLDEN=1 writes the files anew, to be looked over.
TEST_F(ExampleDrawing, OneStyleOfEachKindIsGolden) {
    // Chance and date are fixed, or the logs could differ from run to run.
    example.SetRandom([] { return 0.5; });
    example.SetToday([] { return 15.0; });
    GOptions().SetSymbolSize(2);
    for (int n : {2, 7, 10, 18, 20, 30, 31, 70, 76}) {
        PlotStyle& s = S().Style(n);
        s.Label = "L" + std::to_string(n);
        // The style's number is worked into its label and both colours, so a line in a log can be
        // traced to the style it came from.
        s.Colour = 0x400000 + n;
        s.FillColour = 0x004000 + n;
        s.Width = 1.5f;
        for (int option : {1, 2, 3, 4, 5, 11, 15}) s.SetOption(option, 1);
        s.Symbol = static_cast<std::int16_t>(n % 12);
    }
    S().Style(7).Type = StyleDepth;
    S().Style(18).Type = StyleDepth;
    S().Style(10).Type = StyleGains;
    S().Style(10).PlotAs = 2;
    S().Style(10).WhichAxis = 3;
    S().Style(20).Type = StylePredictions;
    S().Style(30).WhichAxis = 1;
    S().Style(30).RelativeMax = "80";
    S().Style(30).RelativeMin = "30";
    S().Style(30).ScaleMax = "50";
    S().Style(30).ScaleMin = "0";
    S().Style(31).RelativeMin = "10";
    S().Style(31).ScaleMax = "9";
    S().Style(76).Type = StyleTime;
    const std::string folder = std::string(TERVA_TEST_DATA_DIR) + "/styles/";
    // The records are all set before the first drawing, since an example may also draw from other
    // styles, as that of 62 does from style 2.
    for (int n : {2, 7, 10, 18, 20, 30, 31, 70, 76}) {
        Draw(n);
        const std::string name = "example_" + std::to_string(n) + ".log";
        if (std::getenv("TERVA_UPDATE_GOLDEN")) {
            std::filesystem::create_directories(folder);
            // The stream is a temporary and closes at the end of the statement, so the comparison
            // below reads the whole file back. Binary mode keeps the line ends as they are in the
            // log.
            std::ofstream(folder + name, std::ios::binary) << dev.Text();
        }
        EXPECT_EQ(dev.Text(), test::ReadFile(folder + name)) << name;
        EXPECT_TRUE(program.Messages().shown.empty()) << n;
    }
}

TEST_F(ExampleDrawing, BandHandlesStayTallEnoughToCatchOnATallPicture) {
    PlotStyle& s = S().Style(30);
    s.WhichAxis = 1;
    s.RelativeMax = "70";
    s.RelativeMin = "20";
    // A tall picture: the letters are small against the units.
    draw::RecordingDevice tall("Pic_Graph", 400, 1200);
    editor.Load();
    editor.SelectAndLoadStyle(30);
    example.Plot(tall);
    int handles = 0;
    // A unit is 1200 / 87 = 13.8 pixels on this picture, so a handle must be at least 27 pixels
    // high.
    for (const auto& call : tall.Calls()) {
        if (call.op != "LineBox" || call.args.find("brush=solid/FF8000") == std::string::npos) continue;
        ++handles;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        std::sscanf(call.args.c_str(), "%d,%d-%d,%d", &x1, &y1, &x2, &y2);
        // At least a unit above and below the band line: 2 x 1200 / 87 pixels.
        EXPECT_GE(y2 - y1, 2 * 1200 / 87) << call.args;
    }
    EXPECT_EQ(handles, 2) << tall.Text();
}

TEST_F(ExampleDrawing, APerCentThatIsNotANumberCountsAsNoughtWithoutAReport) {
    PlotStyle& s = S().Style(30);
    s.WhichAxis = 1;
    // Both ends count as 0, which leaves a band without height; the style still keeps its
    // right-hand axis.
    s.RelativeMax = "abc";
    s.RelativeMin = "x";
    s.PlotLines = 1;
    Draw(30);
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_EQ(example.RightHandAxisStyle(), 30);
}

}  // namespace
}  // namespace terva
