#include "draw/styles/style_editor.h"

#include <gtest/gtest.h>

#include "draw/recording_device.h"
#include "runtime/language/language.h"
#include "draw/styles/plot_example.h"
#include "options/system_options.h"
#include "draw/styles/styles_fixture.h"

namespace terva {
namespace {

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
        styles.Style(101).Type = StyleUser;
        styles.Style(101).Label.clear();
        styles.Dirty = false;
        return styles;
    }
    int NodeOf(const StyleEditorLogic& editor, int style) {
        for (std::size_t i = 0; i < editor.Tree().size(); ++i) {
            if (editor.Tree()[i].style == style) return static_cast<int>(i);
        }
        return -1;
    }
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
    styles.Style(1).Type = StyleDepth;   // a fixed place wins over the type
    styles.Style(40).Type = 9;           // no such type
    StyleEditorLogic editor(styles);
    editor.LoadTreeView();

    ASSERT_GE(editor.Tree().size(), 8u);
    const char* groups[] = {"RootZone", "Depth", "Time", "Gains", "Predictions", "Miscellaneous", "User", "Axis"};
    for (int g = 0; g < 8; ++g) {
        EXPECT_EQ(editor.Tree()[static_cast<std::size_t>(g)].text, (std::string(groups[g]) + std::string(30, ' ')).substr(0, 30));
    }
    const struct {
        int style;
        const char* group;
    } cases[] = {{1, "Time"}, {2, "RootZone"}, {30, "Time"}, {31, "Axis"}, {100, "User"},
                 {101, "User"}, {40, "Miscellaneous"}, {7, "Depth"}};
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
    examples = 0;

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
    EXPECT_EQ(c.plotCaption[1], "Bottom line");
    EXPECT_EQ(c.plotCaption[15], "Top line");
    for (int i : {11, 5, 19, 2, 20}) EXPECT_FALSE(c.enabled.at("chk_Plot(" + std::to_string(i) + ")")) << i;
    EXPECT_FALSE(c.enabled.at("Frame_Symbol"));
    EXPECT_TRUE(c.enabled.at("Txt_Style(8)"));
    EXPECT_FALSE(c.visible.at("opt_Xaxis(1)"));

    // Another style gets its own captions back.
    editor.SelectAndLoadStyle(18);
    editor.SelectAndLoadStyle(30);
    EXPECT_EQ(editor.Controls().plotCaption[1], GetLanguageText(27035));
    EXPECT_TRUE(editor.Controls().enabled.at("chk_Plot(2)"));
}

TEST_F(StyleEditorTest, StoredValuesWithoutAListEntryAreKeptOnAnUnrelatedEdit) {
    MPlotStyles& styles = Styles();
    PlotStyle& s = styles.Style(30);
    s.Width = 1.2f;     // not a listed width
    s.Nudge = 7;        // not a nudge
    s.AxisID = 55;      // not an axis style
    StyleEditorLogic editor(styles);
    editor.Load();
    editor.SelectAndLoadStyle(30);
    EXPECT_FALSE(editor.Controls().width.has_value());

    editor.Controls().plot[3] = 1;
    editor.ControlChanged();
    EXPECT_FLOAT_EQ(styles.Style(30).Width, 1.2f);
    EXPECT_EQ(styles.Style(30).Nudge, 7);
    EXPECT_EQ(styles.Style(30).AxisID, 55);

    // An unknown type too: the style stays where it was listed.
    styles.Style(40).Type = 12;
    editor.LoadTreeView();
    editor.SelectAndLoadStyle(40);
    editor.Controls().plot[3] = 1;
    editor.ControlChanged();
    EXPECT_EQ(styles.Style(40).Type, 12);
}

TEST_F(StyleEditorTest, RecordControlsLoadAndWriteTheCodedFields) {
    MPlotStyles& styles = Styles();
    styles.Style(30).Symbol = 9;
    styles.Style(2).ShadeLimits = 13;
    StyleEditorLogic editor(styles);
    editor.Load();
    editor.SelectAndLoadStyle(30);
    EXPECT_EQ(editor.Controls().symbol, 3);
    EXPECT_TRUE(editor.Controls().filled);
    editor.ControlChanged();
    EXPECT_EQ(styles.Style(30).Symbol, 9);
    editor.Controls().symbol = 0;
    editor.ControlChanged();
    EXPECT_EQ(styles.Style(30).Symbol, 0);

    editor.SelectAndLoadStyle(2);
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
    const PlotStyle before = styles.Style(30);
    StyleEditorLogic editor(styles);
    editor.Load();
    editor.SelectAndLoadStyle(30);
    struct Case {
        int box;  // 0 for the format
        const char* text;
    } const cases[] = {{4, "Soil, deep"}, {5, "Say \"hi\""}, {6, "mm,cm"}, {0, "0,0"}};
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
    editor.DragBand(9, 90);
    EXPECT_EQ(styles.Style(30).RelativeMin, "70");
    EXPECT_EQ(styles.Style(30).RelativeMax, "120");
    EXPECT_TRUE(styles.Dirty);
}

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
        editor.SetBandHeight(c.height);
        editor.Controls().text[static_cast<std::size_t>(c.hot)] = std::to_string(c.drag);
        editor.TruncateScaleValues(c.hot);
        EXPECT_EQ(editor.Controls().text[8], c.wantTop) << c.hot << " to " << c.drag;
        EXPECT_EQ(editor.Controls().text[9], c.wantBottom) << c.hot << " to " << c.drag;
    }
}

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
    editor.Controls().plot[3] = 1;
    editor.ControlChanged();
    EXPECT_EQ(styles.Style(30).Name, "Tensiometer");

    const std::string file = SystemOptions().GraphStylesFile();
    const std::size_t shownCaptions = captions.size();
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
    editor.Unload();
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_NE(test::ReadFile(UserFile()).find("30,Deep probe,"), std::string::npos);

    // Cancel answered Yes drops what the file does not hold and hides.
    editor.Controls().text[4] = "Shallow";
    editor.ControlChanged();
    program.Messages().answers = {vbYes};
    editor.Cmd_Doit_Click(0);
    EXPECT_EQ(hidden, 1);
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
    editor.redrawExample = [&] { example.Plot(dev); };
    editor.Load();
    editor.SelectAndLoadStyle(30);
    styles.Dirty = false;

    // Top of the band: 70 % of 200..280 is 256.
    EXPECT_TRUE(example.MouseMove(false, 30, 256));
    EXPECT_EQ(example.HotSpot(), 8);
    EXPECT_TRUE(example.MouseMove(true, 30, 264));  // 80 %
    EXPECT_EQ(styles.Style(30).RelativeMax, "80");
    EXPECT_TRUE(example.MouseMove(true, 30, 300));  // beyond the top: 120 at most
    EXPECT_EQ(styles.Style(30).RelativeMax, "120");
    EXPECT_TRUE(styles.Dirty);
    example.MouseUp();
    EXPECT_FALSE(example.MouseMove(false, 10, 256));
    EXPECT_EQ(example.HotSpot(), 0);
}

}  // namespace
}  // namespace terva
