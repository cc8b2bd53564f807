// The designer's editing half: section and item records in their controls,
// the enabling rules, the item list commands and the file commands.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "base/kernel/message_box.h"
#include "base/vb/locale_profile.h"
#include "reports/designer/designer_editing.h"
#include "reports/designer/designer_fakes.h"
#include "reports/designer/export_logic.h"
#include "reports/page_writer.h"
#include "reports/reports_fixture.h"
#include "runtime/controls/choosers.h"
#include "runtime/controls/list_routines.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "support/decimal_comma.h"

namespace terva::test {
namespace {

// Runs a DesignerEditing on the fixture's writer with fake controls bound to it. A test can act
// through the controls and check the result in writer.Definition(), or change the definition and
// check what the controls show.
class DesignerEditingTest : public ReportsTest {
protected:
    // The base fixture comes first because it prepares the program and the writer. The controls
    // are bound before the section list is loaded, since loading fills the bound fake list that
    // ChooseSection later searches.
    void SetUp() override {
        ReportsTest::SetUp();
        LoadFormatCodes();
        InitialiseUnits();
        editing.Bind(fakes.Controls());
        editing.LoadSectionsListBox();
    }

    // Chooses a section as a click in the section list does.
    void ChooseSection(int section) {
        // An entry's position is not its section number, so the search goes by ItemData. A section
        // the list does not hold, such as the column headers, would leave the earlier entry
        // chosen, and the click below would then act on that one.
        for (int n = 0; n < fakes.sections.ListCount(); ++n) {
            if (fakes.sections.ItemData(n) == section) fakes.sections.SetListIndex(n);
        }
        // The handler is called by hand once the index is set, since it works from the entry
        // chosen in the list. It also chooses the section's first item if there is one, so tests
        // can read item controls straight after this call.
        editing.SectionsClick();
    }
    // The entry is the zero-based position in the current section's list, not the item's number in
    // the definition. With FourSections, entry 1 of the Detail is d2, which is item 5. The section
    // has to be chosen first.
    void ChooseItem(int entry) {
        fakes.items.SetListIndex(entry);
        editing.ItemsClick();
    }
    // Reads the item list as the user would see it, so it covers the chosen section only. Array
    // below reads the whole definition, and comparing both shows whether list and definition still
    // agree.
    std::vector<std::string> Listed() {
        std::vector<std::string> texts;
        for (const FakeItem& item : fakes.items.items) texts.push_back(item.text);
        return texts;
    }
    // The array as "section:title" in item order.
    std::vector<std::string> Array() {
        // Items are numbered from 1 to ItemCount, and the section's short name comes from its own
        // record. An item d1 in the detail gives "D:d1", so both a wrong order and a wrong section
        // show up in one comparison.
        std::vector<std::string> out;
        const ReportDefinition& d = writer.Definition();
        for (int n = 1; n <= d.ItemCount; ++n) {
            out.push_back(d.Section(d.Item(n).Section).Name + ":" + d.Item(n).Title);
        }
        return out;
    }
    // Items in the report header, the second group header, the detail and
    // the columns only.
    void FourSections() {
        // The six items are added in section order and so get the numbers 1 to 6: r1, g1, g2, d1,
        // d2, c1. The first group header is left empty, which the tests use for commands in a
        // section without items.
        Add(report_section::ReportHeader, 22, "", "r1");
        Add(report_section::Group2Header, 22, "", "g1");
        Add(report_section::Group2Header, 22, "", "g2");
        Add(report_section::Detail, 22, "", "d1");
        Add(report_section::Detail, 22, "", "d2");
        Add(report_section::Columns, 22, "", "c1");
    }

    // Declared before the editing object, so it is destroyed after it. The editing object is bound
    // to these controls and must not outlive them.
    DesignerFakes fakes;
    DesignerEditing editing{writer};
};

// ---------------------------------------------------------------- item list

TEST_F(DesignerEditingTest, TheSectionListHasTenEntriesWithoutColumnHeaders) {
    // A saved definition writes eleven sections and the list offers ten. The count is asserted
    // because the lines below read entries by position.
    ASSERT_EQ(fakes.sections.ListCount(), 10);
    EXPECT_EQ(fakes.sections.List(4), "Detail");
    EXPECT_EQ(fakes.sections.List(5), "Columns");
    EXPECT_EQ(fakes.sections.ItemData(5), report_section::Columns);
}

TEST_F(DesignerEditingTest, ItemCommandsKeepSectionsTogetherAndMarkTheDefinitionChanged) {
    FourSections();
    const std::vector<std::string> original = Array();
    // One command on one chosen entry, with the whole definition and the visible list expected
    // afterwards. The section and entry are chosen afresh for each step.
    struct Step {
        const char* what;
        int section;
        int entry;  // -1: none chosen
        int command;
        std::vector<std::string> array;
        std::vector<std::string> listed;
    };
    // The steps share one definition, so each expected array starts from the one before and the
    // order matters. At a section's edge a move changes only the section: g1 goes from "GH2:g1" to
    // "GH1:g1" and keeps its place in the array. Inside a section two neighbours swap, as COL:d2
    // and COL:c1 do in the last step.
    const std::vector<Step> steps{
        {"New in the empty GH1",
         report_section::Group1Header,
         -1,
         edit_command::New,
         {"RH:r1", "GH1:New", "GH2:g1", "GH2:g2", "D:d1", "D:d2", "COL:c1"},
         {"New"}},
        {"Del of it", report_section::Group1Header, 0, edit_command::Del, original, {}},
        {"first GH2 item up",
         report_section::Group2Header,
         0,
         edit_command::Up,
         {"RH:r1", "GH1:g1", "GH2:g2", "D:d1", "D:d2", "COL:c1"},
         {"g1"}},
        {"last Detail item down",
         report_section::Detail,
         1,
         edit_command::Down,
         {"RH:r1", "GH1:g1", "GH2:g2", "D:d1", "COL:d2", "COL:c1"},
         {"d2", "c1"}},
        {"within a section",
         report_section::Columns,
         0,
         edit_command::Down,
         {"RH:r1", "GH1:g1", "GH2:g2", "D:d1", "COL:c1", "COL:d2"},
         {"c1", "d2"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ChooseSection(step.section);
        // With -1 the entry is left alone, as the empty first group header has nothing to choose.
        // New must work there all the same.
        if (step.entry >= 0) ChooseItem(step.entry);
        // Cleared after the choosing and just before the command, so the Dirty check below speaks
        // for this command alone and not for an earlier step.
        editing.ClearDirty();
        editing.EditCommand(step.command);
        EXPECT_EQ(Array(), step.array);
        EXPECT_EQ(Listed(), step.listed);
        EXPECT_TRUE(editing.Dirty());
        // A flag left on would make the handlers ignore the clicks of the next step.
        EXPECT_FALSE(writer.Designer().SettingUp);
    }
    // The moved item is the chosen one in its new section.
    EXPECT_EQ(writer.Designer().CurrentSection, report_section::Columns);
    // After the last step the order is r1, g1, g2, d1, c1, d2, so the current item has to be d2 at
    // number 6. The choice follows the item and does not stay at its old place.
    EXPECT_EQ(writer.Definition().Item(writer.Designer().CurrentItem).Title, "d2");
    // Untouched sections list what they held.
    ChooseSection(report_section::ReportHeader);
    EXPECT_EQ(Listed(), std::vector<std::string>{"r1"});
}

TEST_F(DesignerEditingTest, NewInTheColumnsIsATwoCentimetreColumnElsewhereABox) {
    FourSections();
    // Choosing the section also chooses c1, which is item 6. New goes in front of it and takes
    // number 6, and c1 becomes item 7.
    ChooseSection(report_section::Columns);
    editing.EditCommand(edit_command::New);
    const ReportItem& column = writer.Definition().Item(6);
    EXPECT_EQ(column.Title, "New");
    EXPECT_EQ(column.OpCode, 22);
    EXPECT_EQ(column.Options, kDefaultItemOptions);
    // A column carries its size in Width alone and its four box values stay 0. The detail item
    // further down is the reverse, with a box from 0,0 to 2,2 and a Width of 0.
    EXPECT_EQ(std::vector<float>({column.X1, column.Y1, column.X2, column.Y2, column.Width}),
              std::vector<float>({0, 0, 0, 0, 2}));
    EXPECT_EQ(writer.Designer().CurrentItem, 6);
    // The new item is loaded into the controls at once, so the title box already shows it without
    // a further click.
    EXPECT_EQ(fakes.edit[2].text, "New");

    ChooseSection(report_section::Detail);
    // Entry 1 is d2 at number 5, behind r1, g1, g2 and d1. The new box takes number 5 and pushes
    // d2 and the columns up by one.
    ChooseItem(1);
    editing.EditCommand(edit_command::New);
    // In front of the chosen item, a 2 cm box at the top left.
    const ReportItem& box = writer.Definition().Item(5);
    EXPECT_EQ(box.Title, "New");
    EXPECT_EQ(std::vector<float>({box.X1, box.Y1, box.X2, box.Y2, box.Width}), std::vector<float>({0, 0, 2, 2, 0}));
    EXPECT_EQ(Listed(), (std::vector<std::string>{"d1", "New", "d2"}));
    EXPECT_EQ(fakes.items.ListIndex(), 1);
}

TEST_F(DesignerEditingTest, DeletingChoosesTheNextOrLastItemAndEmptiesTheControlsAtTheEnd) {
    FourSections();
    ChooseSection(report_section::Detail);
    // Takes the last of the two entries, so no next item exists after the deletion and the choice
    // has to fall back to d1. The second Del then empties the section.
    ChooseItem(1);
    editing.EditCommand(edit_command::Del);
    EXPECT_EQ(Listed(), std::vector<std::string>{"d1"});
    EXPECT_EQ(fakes.items.ListIndex(), 0);
    EXPECT_EQ(fakes.edit[2].text, "d1");
    editing.EditCommand(edit_command::Del);
    // With the section empty, -1 stands for no item. The check boxes show 2, the greyed state of a
    // VB check box, so they claim neither yes nor no for an item that is not there.
    EXPECT_EQ(writer.Designer().CurrentItem, -1);
    EXPECT_EQ(fakes.itemId.text, "");
    EXPECT_EQ(fakes.option[3].value, 2);
    EXPECT_EQ(fakes.itemActive.value, 2);
    // Only the two detail items are gone from the six; the other sections keep theirs.
    EXPECT_EQ(writer.Definition().ItemCount, 4);
}

TEST_F(DesignerEditingTest, CommandsWithoutAChosenItemOrWhileSettingUpChangeNothing) {
    FourSections();
    ChooseSection(report_section::Group1Header);
    const std::vector<std::string> before = Array();
    // New is not in this list because it works without a chosen item. The other three need one,
    // and in an empty section they must leave both the order and the dirty flag alone.
    for (int command : {edit_command::Del, edit_command::Up, edit_command::Down}) {
        editing.EditCommand(command);
        EXPECT_EQ(Array(), before);
        EXPECT_FALSE(editing.Dirty());
    }
    ChooseSection(report_section::Detail);
    {
        // While the guard lives, the handlers treat calls as the echo of controls being filled.
        // The detail has a chosen item here, so without the guard New would insert one. The block
        // ends the guard before the checks.
        DesignerEditing::SettingUpGuard filling(editing);
        editing.EditCommand(edit_command::New);
        editing.SectionsClick();
        editing.ControlChanged();
    }
    EXPECT_EQ(Array(), before);
    EXPECT_FALSE(editing.Dirty());
}

// ---------------------------------------------------------------- records

TEST_F(DesignerEditingTest, AnItemWithoutVerticalAlignmentSavesFAndLoadsNoEntry) {
    Add(report_section::Detail, 22, "RZ1", "Root zone");
    ChooseSection(report_section::Detail);
    fakes.vertical.SetListIndex(-1);
    // Saves with no alignment chosen. The character at position 20 must then be F, and
    // GetItemOption has to turn that F back into -1, so that "none" survives a save.
    editing.SaveItemRecord();
    const std::string& options = writer.Definition().Item(1).Options;
    EXPECT_EQ(options[20], 'F');
    EXPECT_EQ(GetItemOption(options, item_option::VerticalAlign), -1);
    // Another entry is chosen first so that the load has something to undo. With the list still at
    // -1, a load that never touched it would pass as well.
    fakes.vertical.SetListIndex(2);
    editing.LoadItemRecord();
    EXPECT_EQ(fakes.vertical.ListIndex(), -1);
}

TEST_F(DesignerEditingTest, SizesAndFontSizesSaveTheirLeadingNumbers) {
    // X1 is set before the section is chosen, because choosing it loads the item into the
    // controls. The box then shows the value with one decimal and its unit.
    Add(report_section::Detail, 22, "RZ1", "Root zone").X1 = 3;
    ChooseSection(report_section::Detail);
    EXPECT_EQ(fakes.sizes[1].text, "3.0 cm");
    struct Case {
        const char* size;
        const char* fontSize;
        float x1;
        float font;
    };
    // Text after the number is ignored, so "12abc" gives 12 and "9,5 pt" gives 9.5, and text
    // without a leading number gives 0. All cases use the same item, so "wide" must really bring
    // X1 down from the 4.5 of the case before.
    for (const Case& c : {Case{"", "12abc", 0, 12}, Case{"4.5", "pt", 4.5F, 0}, Case{"wide", "", 0, 0},
                          Case{"1", " 10.5", 1, 10.5F}, Case{"1", "10,5", 1, 10.5F}, Case{"1", "9,5 pt", 1, 9.5F}}) {
        SCOPED_TRACE(c.fontSize);
        fakes.sizes[1].text = c.size;
        editing.SizeTyped(1);
        fakes.fontSize.text = c.fontSize;
        editing.ControlChanged();
        editing.SaveItemRecord();
        EXPECT_FLOAT_EQ(writer.Definition().Item(1).X1, c.x1);
        EXPECT_FLOAT_EQ(writer.Definition().Item(1).Size, c.font);
    }
}

// Under a decimal comma the item's font size shows with it and keeps its
// half through an edit of the item, where "10,5" was saved back as 10.
TEST_F(DesignerEditingTest, UnderADecimalCommaTheFontSizeKeepsItsDecimals) {
    const LocaleProfile english = Locale();
    // Created before the locale changes and restores the saved one when the test ends, also after
    // a failed assertion. Otherwise later tests would run with a decimal comma.
    const test::LocaleRestored restore(english);
    SetLocale(test::DecimalComma(english));
    Add(report_section::Detail, 22, "RZ1", "Root zone").Size = 10.5F;
    ChooseSection(report_section::Detail);
    EXPECT_EQ(fakes.fontSize.text, "10,5");
    // Marks an edit without touching the font size. The save reads every box again, so the size
    // goes from 10.5 to the text "10,5" and back, and must not lose its half on the way.
    editing.ControlChanged();
    editing.SaveItemRecord();
    EXPECT_FLOAT_EQ(writer.Definition().Item(1).Size, 10.5F) << "an edit of the item cut the size";
    // Both separators are accepted under a decimal comma, so each text has to give 12.5.
    for (const char* typed : {"12,5", "12.5"}) {
        fakes.fontSize.text = typed;
        editing.ControlChanged();
        editing.SaveItemRecord();
        EXPECT_FLOAT_EQ(writer.Definition().Item(1).Size, 12.5F) << typed;
    }
}

TEST_F(DesignerEditingTest, TheSourceComesFromTheGraphReportListForCode45Only) {
    Add(report_section::Detail, 22, "RZ1", "Root zone");
    ChooseSection(report_section::Detail);
    EXPECT_EQ(fakes.edit[3].text, "RZ1");
    // With code 45 the save takes the source from the chosen graph report. The source box still
    // holds "RZ1" but is not read, and this is what makes the way back to a text possible below.
    SetValue(fakes.opcodes, Variant(45));
    fakes.graphReports.SetListIndex(1);
    editing.SaveItemRecord();
    EXPECT_EQ(writer.Definition().Item(1).OpCode, 45);
    EXPECT_EQ(writer.Definition().Item(1).Source, "Rain");
    // Back to a text: the box still holds what it showed last.
    SetValue(fakes.opcodes, Variant(22));
    editing.SaveItemRecord();
    EXPECT_EQ(writer.Definition().Item(1).Source, "RZ1");
}

TEST_F(DesignerEditingTest, AnEmptiedSectionClassIsKeptAndAnEmptiedItemClassCleared) {
    Add(report_section::Detail, 22, "RZ1", "Root zone").CSSClass = "big";
    ChooseSection(report_section::Detail);
    // Entry 0 is the section's class box and entry 1 the item's. Both are emptied in the same way,
    // yet a section falls back on the class it had, while an item may have none.
    fakes.css[0].text.clear();
    fakes.css[1].text.clear();
    editing.SaveSectionRecord();
    editing.SaveItemRecord();
    EXPECT_EQ(writer.Definition().Section(report_section::Detail).CSSClass, "detail");
    EXPECT_EQ(writer.Definition().Item(1).CSSClass, "");
}

TEST_F(DesignerEditingTest, ItemFieldsRoundTripThroughTheirControls) {
    ReportItem& it = Add(report_section::Detail, 45, "Soil water", "Graph");
    it.Font = "Arial";
    it.Size = 9;
    it.Align = 2;
    it.Format = "0.0";
    it.Colour = 0x0000FF;
    it.LinkText = "more";
    it.Comment = "note";
    SetItemOption(it.Options, item_option::Bold, 1);
    SetItemOption(it.Options, item_option::SeparateImage, 1);
    SetItemOption(it.Options, item_option::VerticalAlign, 1);
    // A copy and not a reference, since the save writes into the same record. Compared with a
    // reference, the record would only be checked against itself.
    const ReportItem before = it;
    ChooseSection(report_section::Detail);
    EXPECT_EQ(fakes.graphReports.ListIndex(), 0);
    EXPECT_TRUE(fakes.graphic.buttons[1].value);
    EXPECT_EQ(fakes.option[3].value, 1);
    EXPECT_EQ(fakes.colour.backColor, 0x0000FF);
    // Nothing is edited between load and save, so a field that differs afterwards was lost or
    // changed on its way through its control.
    editing.SaveItemRecord();
    const ReportItem& after = writer.Definition().Item(1);
    EXPECT_EQ(after.Options, before.Options);
    EXPECT_EQ(std::tie(after.Source, after.Font, after.Format, after.LinkText, after.Comment, after.Title),
              std::tie(before.Source, before.Font, before.Format, before.LinkText, before.Comment, before.Title));
    EXPECT_EQ(std::tie(after.Size, after.Align, after.Colour, after.OpCode),
              std::tie(before.Size, before.Align, before.Colour, before.OpCode));
}

TEST_F(DesignerEditingTest, TheColumnHeadersChoiceIsItsItemDataOrNone) {
    // Set before the list is filled, so that filling also has to choose the matching entry. Each
    // entry's item data equals its position, so the stored 3 shows as entry 3, "Group1 header".
    writer.Definition().ColumnHeadersPosition = 3;
    editing.LoadColumnHeadersPositions();
    const FakeListControl& list = fakes.columnHeaders;
    ASSERT_EQ(list.ListCount(), 5);
    const char* texts[] = {"None", "Top of each page", "First page only", "Group1 header", "Group2 header"};
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(list.List(n), texts[n]);
        EXPECT_EQ(list.ItemData(n), n);
    }
    EXPECT_EQ(list.ListIndex(), 3);
    EXPECT_FALSE(editing.Dirty()) << "filling the list is no edit";

    fakes.columnHeaders.SetListIndex(1);
    editing.ColumnHeadersPositionClick();
    EXPECT_EQ(writer.Definition().ColumnHeadersPosition, 1);
    EXPECT_TRUE(editing.Dirty());
    // With no entry chosen a click stores -1, so "nothing chosen" differs from the entry "None",
    // whose number is 0.
    fakes.columnHeaders.SetListIndex(-1);
    editing.ColumnHeadersPositionClick();
    EXPECT_EQ(writer.Definition().ColumnHeadersPosition, -1) << "no entry chosen";

    // A definition read with a number no entry has shows none chosen.
    writer.Definition().ColumnHeadersPosition = 7;
    // The entries run from 0 to 4, so 7 matches none and the list shows no choice. Unlike a click,
    // showing must not write that -1 back, or opening such a definition would alter it. The call
    // also clears the dirty flag left by the clicks above.
    editing.ShowLoadedDefinition();
    EXPECT_EQ(fakes.columnHeaders.ListIndex(), -1);
    EXPECT_EQ(writer.Definition().ColumnHeadersPosition, 7) << "showing it changes nothing";
    EXPECT_FALSE(editing.Dirty());
}

TEST_F(DesignerEditingTest, TheClassListsOfferTheStyleSheetsClassesOrNone) {
    std::vector<std::string> asked;
    // Stands in for the reading of the style sheet. It notes each path it is asked for and fills
    // the list with two fixed classes, so the test sees both how often a sheet is read and from
    // where.
    ReportsHooksOf().loadControlWithClasses = [&asked](IListControl& list, const std::string& sheet) {
        asked.push_back(sheet);
        list.Clear();
        list.AddItem(".amount");
        list.AddItem("h1");
    };
    ChooseSection(report_section::Detail);
    // An entry from an earlier sheet, which must be gone after loading. The sheet is then written
    // to disk, because the hook is only asked for a sheet that exists.
    fakes.css[0].Add("stale", 0);
    program.WriteFile("web/site.css", "h1 {}\r\n");
    writer.Definition().CSSFile = "web/site.css";
    editing.LoadCSSCombos();
    EXPECT_EQ(asked, std::vector<std::string>{program.Home() + "web/site.css"})
        << "resolved against the program folder, read once for both lists";
    for (const FakeListControl& css : fakes.css) {
        ASSERT_EQ(css.ListCount(), 2);
        EXPECT_EQ(css.List(0), ".amount");
    }
    EXPECT_EQ(fakes.css[0].Text(), "detail") << "the section's class stays shown";
    EXPECT_FALSE(editing.Dirty());

    // A sheet not made yet: nothing offered, nothing asked, nothing said.
    writer.Definition().CSSFile = "web/none.css";
    editing.LoadCSSCombos();
    EXPECT_EQ(asked.size(), 1U);
    EXPECT_EQ(fakes.css[0].ListCount(), 0);
    EXPECT_EQ(fakes.css[1].ListCount(), 0);
    EXPECT_EQ(fakes.css[0].Text(), "detail");
    EXPECT_TRUE(program.Messages().shown.empty());
    // The hook refers to the local vector of asked paths, which ends with this test. It is emptied
    // here so that no later call can reach it.
    ReportsHooksOf().loadControlWithClasses = {};
}

TEST_F(DesignerEditingTest, SetDirtyWhileSettingUpLeavesTheDefinitionClean) {
    int shown = 0;
    // Counts the notices. SetDirty and ClearDirty outside the guard give one each, and the
    // SetDirty under the guard gives none, hence the 2 at the end.
    editing.dirtyChanged = [&shown] { ++shown; };
    editing.SetDirty();
    editing.ClearDirty();
    {
        DesignerEditing::SettingUpGuard filling(editing);
        editing.SetDirty();
    }
    EXPECT_FALSE(editing.Dirty());
    EXPECT_FALSE(writer.Designer().SettingUp);
    EXPECT_EQ(shown, 2);
}

// ---------------------------------------------------------------- enabling

TEST(DesignerEnablingTest, RulesFollowSectionItemCodeAndRun) {
    // The starting point for each case: a text item in the detail, first of two, with no run
    // active and nothing unsaved. The section is neither first nor last in the list, so moves in
    // both directions are possible until a case changes that.
    auto base = [] {
        EnableInputs in;
        in.section = 5;
        in.itemChosen = true;
        in.code = 22;
        in.storedText = true;
        in.itemIndex = 0;
        in.itemCount = 2;
        in.sectionIndex = 4;
        in.sectionCount = 10;
        in.stopCaption = "&Stop";
        in.buildWebCaption = "Build &Web";
        in.printCaption = "&Print";
        in.previewCaption = "Pre&view";
        return in;
    };
    // One change to the starting inputs and what it does to one control. An index of -1 means a
    // control that is not part of an array. The change is a plain function pointer, so the lambdas
    // cannot capture anything.
    struct Case {
        const char* what;
        void (*change)(EnableInputs&);
        const char* control;
        int index;
        // An expectation left empty is not compared, so a case states only what it is about.
        std::optional<bool> enabled;
        std::optional<bool> visible;
        std::optional<std::string> caption;
    };
    // During a run only the button of that run stays on, with the stop caption. With run 3
    // Cmd_BuildWeb shows "&Stop", while cmd_Print is off and keeps "&Print". Up is barred only for
    // entry 0 of section entry 0, and Down only for entry 1 of 2 in section entry 9 of 10, since
    // elsewhere an item can pass into the neighbouring section.
    const std::vector<Case> cases{
        {"columns: box disabled for a text",
         [](EnableInputs& in) { in.section = 7; },
         "Txt_ItemSize",
         1,
         false,
         {},
         {}},
        {"columns: bottom too", [](EnableInputs& in) { in.section = 7; }, "Txt_ItemSize", 4, false, {}, {}},
        {"columns: width", [](EnableInputs& in) { in.section = 7; }, "Txt_ItemSize", 5, true, {}, {}},
        {"columns: a graphic keeps its box",
         [](EnableInputs& in) { in.section = 7, in.storedGraphic = true; },
         "Txt_ItemSize",
         2,
         true,
         {},
         {}},
        {"columns: colour patch hidden", [](EnableInputs& in) { in.section = 7; }, "Pic_Colour", 1, {}, false, {}},
        {"columns: colour button", [](EnableInputs& in) { in.section = 7; }, "Cmd_GetColour", 1, true, {}, {}},
        {"detail: width off for a text", [](EnableInputs&) {}, "Txt_ItemSize", 5, false, {}, {}},
        {"hide duplicates in the detail", [](EnableInputs&) {}, "Chk_Option", 2, true, {}, {}},
        {"hide duplicates in the columns", [](EnableInputs& in) { in.section = 7; }, "Chk_Option", 2, true, {}, {}},
        {"no hide duplicates in a header", [](EnableInputs& in) { in.section = 3; }, "Chk_Option", 2, false, {}, {}},
        {"no hide duplicates in a footer", [](EnableInputs& in) { in.section = 9; }, "Chk_Option", 2, false, {}, {}},
        {"page header option in the report footer",
         [](EnableInputs& in) { in.section = 10; },
         "Chk_SectionOption",
         4,
         true,
         {},
         {}},
        {"page header option elsewhere", [](EnableInputs&) {}, "Chk_SectionOption", 4, false, {}, {}},
        {"new page before not in the report header",
         [](EnableInputs& in) { in.section = 2; },
         "Chk_SectionOption",
         1,
         false,
         {},
         {}},
        {"new page after not in the report footer",
         [](EnableInputs& in) { in.section = 10; },
         "Chk_SectionOption",
         3,
         false,
         {},
         {}},
        {"web build runs: its button stops it",
         [](EnableInputs& in) { in.run = 3; },
         "Cmd_BuildWeb",
         -1,
         true,
         {},
         "&Stop"},
        {"web build runs: print off", [](EnableInputs& in) { in.run = 3; }, "cmd_Print", -1, false, {}, "&Print"},
        {"web build runs: preview off", [](EnableInputs& in) { in.run = 3; }, "cmd_Preview", -1, false, {}, {}},
        {"web build runs: file output off",
         [](EnableInputs& in) { in.run = 3; },
         "cmd_DoOutputToFile",
         -1,
         false,
         {},
         "&Output To File"},
        {"web build runs: item not editable",
         [](EnableInputs& in) { in.run = 3; },
         "Cmd_EditCommand",
         0,
         false,
         {},
         {}},
        {"file output runs: its button stops it",
         [](EnableInputs& in) { in.run = 4; },
         "cmd_DoOutputToFile",
         -1,
         true,
         {},
         "&Stop"},
        {"idle: file output caption", [](EnableInputs&) {}, "cmd_DoOutputToFile", -1, true, {}, "&Output To File"},
        {"no item: Del off",
         [](EnableInputs& in) { in.itemChosen = false, in.itemIndex = -1; },
         "Cmd_EditCommand",
         0,
         false,
         {},
         {}},
        {"no item: source label",
         [](EnableInputs& in) { in.itemChosen = false, in.code = -1; },
         "Lbl_Source",
         0,
         {},
         {},
         "Source:"},
        {"no item: source box hidden", [](EnableInputs& in) { in.code = -1; }, "txt_Edit", 3, {}, false, {}},
        {"formula: fields shown", [](EnableInputs&) {}, "Cmb_AvailableFields", -1, {}, true, {}},
        {"formula: caption", [](EnableInputs&) {}, "Lbl_Source", 0, {}, {}, "Formula:"},
        {"picture: file", [](EnableInputs& in) { in.code = 24; }, "Lbl_Source", 0, {}, {}, "File:"},
        {"graph report list", [](EnableInputs& in) { in.code = 45; }, "Cmb_GraphReports", -1, {}, true, {}},
        {"first item of the first section: no up",
         [](EnableInputs& in) { in.sectionIndex = 0; },
         "Cmd_EditCommand",
         2,
         false,
         {},
         {}},
        {"first item of a later section: up", [](EnableInputs&) {}, "Cmd_EditCommand", 2, true, {}, {}},
        {"last item of the last section: no down",
         [](EnableInputs& in) { in.sectionIndex = 9, in.itemIndex = 1; },
         "Cmd_EditCommand",
         3,
         false,
         {},
         {}},
        {"a line: size label",
         [](EnableInputs& in) { in.storedText = false, in.storedLine = true; },
         "Lbl_Font",
         -1,
         {},
         {},
         "Size:"},
        {"link text with Separate", [](EnableInputs& in) { in.graphic = 1; }, "txt_Edit", 0, true, {}, {}},
        {"no link text for a text", [](EnableInputs&) {}, "txt_Edit", 0, false, {}, {}},
        {"check buttons hidden before a build", [](EnableInputs&) {}, "Cmd_CheckOutput", 5, false, false, {}},
        {"check buttons after a build",
         [](EnableInputs& in) { in.webBuilt = true; },
         "Cmd_CheckOutput",
         12,
         true,
         true,
         {}},
        {"save is on with changes when idle", [](EnableInputs& in) { in.dirty = true; }, "mnu_File", 2, true, {}, {}},
        {"save is off with nothing to save", [](EnableInputs&) {}, "mnu_File", 2, false, {}, {}},
        {"save is off during a run",
         [](EnableInputs& in) { in.run = 4, in.dirty = true; },
         "mnu_File",
         2,
         false,
         {},
         {}},
        {"columns: column headers position",
         [](EnableInputs& in) { in.section = 7; },
         "Cmb_ColumnHeadersPosition",
         -1,
         true,
         true,
         {}},
        {"columns: its label", [](EnableInputs& in) { in.section = 7; }, "Lbl_ColumnHeaders", -1, {}, true, {}},
        {"detail: no column headers position", [](EnableInputs&) {}, "Cmb_ColumnHeadersPosition", -1, false, false, {}},
        {"page header: its label hidden too",
         [](EnableInputs& in) { in.section = 1; },
         "Lbl_ColumnHeaders",
         -1,
         {},
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh inputs for each case, so no change carries over to the next.
        EnableInputs in = base();
        c.change(in);
        const auto states = ApplyEnableRules(in);
        const ControlState* state = FindState(states, c.control, c.index);
        // The pointer is used below, so a control the rules do not mention ends the test here.
        ASSERT_NE(state, nullptr);
        if (c.enabled) {
            EXPECT_EQ(state->enabled, c.enabled);
        }
        if (c.visible) {
            EXPECT_EQ(state->visible, c.visible);
        }
        if (c.caption) {
            EXPECT_EQ(state->caption, c.caption);
        }
    }
}

TEST_F(DesignerEditingTest, AReportFooterPageHeaderTicksNewPageBefore) {
    std::vector<ControlState> applied;
    editing.applyStates = [&applied](const std::vector<ControlState>& states) { applied = states; };
    ChooseSection(report_section::ReportFooter);
    // Option 4 is the page header and option 1 the new page before. In the report footer ticking
    // the first brings the second with it, as a page header needs a page of its own to stand on.
    fakes.sectionOption[4].value = 1;
    editing.SectionOptionClick();
    EXPECT_EQ(fakes.sectionOption[1].value, 1);
    EXPECT_TRUE(editing.Dirty());
    ASSERT_NE(FindState(applied, "Chk_SectionOption", 4), nullptr);
    EXPECT_EQ(FindState(applied, "Chk_SectionOption", 4)->enabled, true);

    // In the report header the page footer ticks "New page after".
    ChooseSection(report_section::ReportHeader);
    // Cleared beforehand so that the tick found afterwards can only come from the click. The
    // detail case below clears option 1 for the opposite reason, to show that it stays clear.
    fakes.sectionOption[3].value = 0;
    fakes.sectionOption[5].value = 1;
    editing.SectionOptionClick();
    EXPECT_EQ(fakes.sectionOption[3].value, 1);
    // Elsewhere nothing is ticked.
    ChooseSection(report_section::Detail);
    fakes.sectionOption[1].value = 0;
    fakes.sectionOption[4].value = 1;
    editing.SectionOptionClick();
    EXPECT_EQ(fakes.sectionOption[1].value, 0);
}

TEST_F(DesignerEditingTest, EnablingReadsTheStoredKindAndNothingWhileSettingUp) {
    std::vector<ControlState> applied;
    editing.applyStates = [&applied](const std::vector<ControlState>& states) { applied = states; };
    // A graphic in the columns keeps its box, while a text there would have it disabled. The
    // enabled size box thus shows that the rules were given the stored item's kind.
    Add(report_section::Columns, 36, "", "Gauge");
    ChooseSection(report_section::Columns);
    ASSERT_FALSE(applied.empty());
    EXPECT_EQ(FindState(applied, "Txt_ItemSize", 1)->enabled, true);
    EXPECT_EQ(FindState(applied, "Frame_Graphic")->enabled, true);
    // Emptied first, since the states of the click above would otherwise still be there and hide
    // whether the guarded call applied any.
    applied.clear();
    DesignerEditing::SettingUpGuard filling(editing);
    EXPECT_TRUE(editing.EnableControls().empty());
    EXPECT_TRUE(applied.empty());
}

// ---------------------------------------------------------------- files

class DefinitionFilesTest : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        LoadFormatCodes();
        InitialiseUnits();
        logic.Load();
        logic.Editing().Bind(fakes.Controls());
        logic.Editing().LoadSectionsListBox();
        // Plays the file dialog. It notes the mode and the name offered before the name is
        // overwritten, then hands out the next name in chosen and removes it. An empty list acts
        // as Cancel and leaves the name as it was.
        logic.Editing().chooseReportFile = [this](std::int16_t mode, std::string& file) {
            modes.push_back(mode);
            offered.push_back(file);
            if (chosen.empty()) return false;
            file = chosen.front();
            chosen.erase(chosen.begin());
            return true;
        };
    }

    std::string Reports(const std::string& name) { return program.Home() + "Reports/" + name; }

    // A saved definition with columns.
    void Saved(const std::string& name, std::vector<std::string> columns = {}) {
        // A separate ExportLogic writes the file, so the definition and window state of the one
        // under test stay untouched.
        ExportLogic other;
        other.Load();
        for (const std::string& title : columns) {
            ReportWriter& w = other.Writer();
            w.AddPrintObject();
            // AddPrintObject appends an item and raises the count, so the new one is found at
            // ItemCount. The reference is fetched anew in each round, after the append.
            ReportItem& item = w.Definition().Item(w.Definition().ItemCount);
            item.Active = true;
            item.Section = report_section::Columns;
            item.OpCode = 22;
            item.Title = title;
            item.Options = kDefaultItemOptions;
        }
        other.Definition().FileName = Reports(name);
        // A failed assertion leaves only this helper, and the calling test goes on. The helper has
        // to return void for the macro to compile.
        ASSERT_TRUE(other.Writer().SaveReportDefinition());
    }
    std::vector<std::string> Recent() {
        // The first element is skipped because the recent files count from 1.
        const auto& files = logic.Controls().RecentFiles;
        return {files.begin() + 1, files.end()};
    }

    DesignerFakes fakes;
    ExportLogic logic;
    std::vector<std::string> chosen;
    std::vector<std::string> offered;
    std::vector<std::int16_t> modes;
};

TEST_F(DefinitionFilesTest, RecentFilesKeepSixNewestFirstInAnyCase) {
    for (int n = 6; n >= 1; --n) Saved("U" + std::to_string(n) + ".rpt");
    // Added from 6 down to 1, so U1 is the newest and stands first.
    for (int n = 6; n >= 1; --n) logic.AddRecentFile(Reports("U" + std::to_string(n) + ".rpt"));
    ASSERT_EQ(Recent(), (std::vector<std::string>{"U1.rpt", "U2.rpt", "U3.rpt", "U4.rpt", "U5.rpt", "U6.rpt"}));
    ASSERT_TRUE(logic.LoadRPTFile("U6.rpt"));
    EXPECT_EQ(Recent(), (std::vector<std::string>{"U6.rpt", "U1.rpt", "U2.rpt", "U3.rpt", "U4.rpt", "U5.rpt"}));
    // Matches U2.rpt despite the different case. The old entry goes, the new spelling takes the
    // front, and the list stays at six without a duplicate.
    logic.AddRecentFile(Reports("u2.RPT"));
    EXPECT_EQ(Recent(), (std::vector<std::string>{"u2.RPT", "U6.rpt", "U1.rpt", "U3.rpt", "U4.rpt", "U5.rpt"}));
    // A file outside the reports folder keeps its full path.
    logic.AddRecentFile("/elsewhere/far.rpt");
    EXPECT_EQ(Recent().front(), "/elsewhere/far.rpt");
    EXPECT_EQ(logic.RecentFileCaptions().front(), "&1 /elsewhere/far.rpt");
}

TEST_F(DefinitionFilesTest, NewWritesAnEmptyDefinitionAtOnceAndListsItFirst) {
    // The last one added stands first, so the three give c, b, a. The list always has six places,
    // and those not used yet are empty texts, as the check below shows.
    for (const char* name : {"a.rpt", "b.rpt", "c.rpt"}) logic.AddRecentFile(Reports(name));
    chosen = {"fresh.rpt"};
    ASSERT_TRUE(logic.Editing().NewReportDefinition());
    EXPECT_EQ(offered, std::vector<std::string>{"NewReport.rpt"});
    EXPECT_EQ(modes, std::vector<std::int16_t>{BrowseNew});
    EXPECT_EQ(Recent(), (std::vector<std::string>{"fresh.rpt", "c.rpt", "b.rpt", "a.rpt", "", ""}));
    EXPECT_EQ(logic.Controls().Caption, "Export: " + Reports("fresh.rpt"));
    EXPECT_FALSE(logic.IsDirty());

    // Reads the raw text instead of going through the writer. Each line counts either as a section
    // or as another line, so an item written by mistake would raise the 21.
    std::ifstream in(Reports("fresh.rpt"));
    int sections = 0;
    int others = 0;
    for (std::string line; std::getline(in, line);) {
        (line.find("~SECTION~") != std::string::npos ? sections : others)++;
    }
    EXPECT_EQ(others, 21);
    EXPECT_EQ(sections, 11);
    ReportWriter reader;
    ASSERT_TRUE(reader.LoadReportDefinition(Reports("fresh.rpt")));
    EXPECT_EQ(reader.Definition().ItemCount, 0);
    for (int n = 1; n <= kReportSections; ++n) EXPECT_FLOAT_EQ(reader.Definition().Section(n).Height, 1.0F);
}

TEST_F(DefinitionFilesTest, NewCancelledChangesNothing) {
    Saved("week.rpt", {"Site"});
    ASSERT_TRUE(logic.LoadRPTFile("week"));
    logic.SetDirty();
    // No gives up the changes and lets the command go on to the file dialog. That one is cancelled
    // because chosen is empty, and the loaded definition must still be there with its item.
    program.Messages().answers = {vbNo};
    EXPECT_FALSE(logic.Editing().NewReportDefinition());
    EXPECT_EQ(logic.Definition().FileName, Reports("week.rpt"));
    EXPECT_EQ(logic.Definition().ItemCount, 1);
    // Cancel at the unsaved-changes question does not even ask for a name.
    logic.SetDirty();
    program.Messages().answers = {vbCancel};
    EXPECT_FALSE(logic.Editing().NewReportDefinition());
    // The single offer is the one from the first attempt above, so the second attempt never
    // reached the dialog.
    EXPECT_EQ(offered.size(), 1U);
    EXPECT_TRUE(logic.IsDirty());
}

TEST_F(DefinitionFilesTest, OpenAddsTheExtensionAndShowsTheFirstColumn) {
    Saved("week.rpt", {"Site", "Deficit"});
    chosen = {"week"};
    logic.Editing().OpenReportDefinition();
    EXPECT_EQ(modes, std::vector<std::int16_t>{BrowseLocate});
    EXPECT_EQ(logic.Definition().FileName, Reports("week.rpt"));
    // Opening goes straight to the columns and their first entry, not to the top of the section
    // list. The list counts that entry as 0, the definition counts the item as 1.
    EXPECT_EQ(fakes.sections.ItemData(fakes.sections.ListIndex()), report_section::Columns);
    EXPECT_EQ(fakes.items.ListIndex(), 0);
    EXPECT_EQ(logic.CurrentItem(), 1);
    EXPECT_EQ(fakes.edit[2].text, "Site");
    EXPECT_FALSE(logic.IsDirty());
    EXPECT_FALSE(logic.SettingUp());
}

TEST_F(DefinitionFilesTest, SaveAsOverAnotherDefinitionAsksFirst) {
    Saved("week.rpt", {"Site"});
    Saved("old.rpt", {"A", "B", "C"});
    ASSERT_TRUE(logic.LoadRPTFile("week"));
    const std::string old = ReadFile(Reports("old.rpt"));
    // Two rounds choose the same existing file. The first is answered with Cancel and the second
    // with OK, so the answers have to stay in this order.
    chosen = {"old.rpt", "old.rpt"};
    program.Messages().answers = {vbCancel, vbOK};
    logic.Editing().SaveReportDefinitionAs();
    EXPECT_EQ(ReadFile(Reports("old.rpt")), old);
    EXPECT_EQ(logic.Definition().FileName, Reports("week.rpt"));
    logic.Editing().SaveReportDefinitionAs();
    // The second round offers week.rpt again, because the refused one left the definition under
    // its old name.
    EXPECT_EQ(offered, (std::vector<std::string>{"week.rpt", "week.rpt"}));
    EXPECT_EQ(logic.Definition().FileName, Reports("old.rpt"));
    EXPECT_EQ(Recent().front(), "old.rpt");
    EXPECT_EQ(logic.Controls().Caption, "Export: " + Reports("old.rpt"));
    ReportWriter reader;
    ASSERT_TRUE(reader.LoadReportDefinition(Reports("old.rpt")));
    // The old file held three columns and now holds the one from week.rpt, so it was replaced and
    // not added to.
    EXPECT_EQ(reader.Definition().ItemCount, 1);
    // Saving under its own name asks nothing.
    chosen = {"old.rpt"};
    const std::size_t boxes = program.Messages().shown.size();
    logic.Editing().SaveReportDefinitionAs();
    EXPECT_EQ(program.Messages().shown.size(), boxes);
}

TEST_F(DefinitionFilesTest, NothingIsEditedWhileARunYieldsToTheWindow) {
    Saved("week.rpt", {"Site", "Deficit"});
    ASSERT_TRUE(logic.LoadRPTFile("week"));
    // A preview lets the window handle clicks between records.
    logic.Writer().Run().ActiveRun = 2;
    const std::vector<ControlState> states = logic.Editing().EnableControls();
    EXPECT_EQ(FindState(states, "Cmd_EditCommand", 1)->enabled, false);
    EXPECT_EQ(FindState(states, "Lst_Sections")->enabled, false);
    logic.Editing().EditCommand(edit_command::New);
    // The click moves the choice in the fake list itself, but the handler must not follow it. The
    // current section therefore stays on the columns that loading chose.
    fakes.sections.SetListIndex(0);
    logic.Editing().SectionsClick();
    EXPECT_EQ(logic.Definition().ItemCount, 2);
    EXPECT_EQ(logic.CurrentSection(), report_section::Columns);
    EXPECT_FALSE(logic.IsDirty());
    logic.Writer().Run().ActiveRun = 0;
}

TEST_F(DefinitionFilesTest, AFailedSaveIsReportedKeepsDirtyAndTheOldFile) {
    Saved("real.rpt", {"Site"});
    ASSERT_TRUE(logic.LoadRPTFile("real.rpt"));
    const std::string before = ReadFile(Reports("real.rpt"));
    // The file became a link since it was opened: a definition is never
    // written through one.
    std::filesystem::rename(Reports("real.rpt"), Reports("kept.rpt"));
    // The old name now leads to kept.rpt, so a save that followed the link would show as a change
    // in that file. Comparing kept.rpt with the earlier text proves that nothing went through.
    std::filesystem::create_symlink(Reports("kept.rpt"), Reports("real.rpt"));
    fakes.edit[2].text = "Changed";
    logic.SetDirty();
    EXPECT_FALSE(logic.Writer().SaveReportDefinition());
    EXPECT_TRUE(logic.IsDirty());
    ASSERT_FALSE(program.Messages().shown.empty());
    EXPECT_NE(program.Messages().shown.back().text.find("SaveReportDefinition"), std::string::npos);
    EXPECT_EQ(ReadFile(Reports("kept.rpt")), before);
    // The edit reached the record, ready for a save that works.
    EXPECT_EQ(logic.Definition().Item(1).Title, "Changed");
}

// New or Save as to a file that cannot be written leaves the window on the
// definition it showed, under its name: File > Save then writes that file,
// not the refused one, and New leaves no emptied definition behind.
TEST_F(DefinitionFilesTest, ANewOrSaveAsThatCannotBeWrittenKeepsTheShownDefinition) {
    // Both commands run through the same checks. New reports its failure in its result, which is
    // checked inside the lambda, while Save as shows it only through the state left behind.
    const std::vector<std::pair<const char*, std::function<void()>>> commands = {
        {"New", [this] { EXPECT_FALSE(logic.Editing().NewReportDefinition()); }},
        {"Save as", [this] { logic.Editing().SaveReportDefinitionAs(); }}};
    // A definition is never written through a link.
    Saved("target.rpt");
    std::filesystem::create_symlink(Reports("target.rpt"), Reports("link.rpt"));
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        // Written anew in each round, because the first round ends by saving a changed title into
        // this file.
        Saved("week.rpt", {"Site", "Deficit"});
        ASSERT_TRUE(logic.LoadRPTFile("week"));
        chosen = {"link.rpt"};
        program.Messages().answers = {vbOK};
        command();
        EXPECT_EQ(logic.Definition().FileName, Reports("week.rpt"));
        EXPECT_EQ(logic.Controls().Caption, "Export: " + Reports("week.rpt"));
        EXPECT_EQ(logic.Definition().ItemCount, 2);
        // An edit and a plain save show where the window now writes. Both columns and the new
        // title must arrive in week.rpt, which would fail if the refused name or an emptied
        // definition had stayed.
        fakes.edit[2].text = "Changed";
        logic.SetDirty();
        ASSERT_TRUE(logic.Writer().SaveReportDefinition());
        ReportWriter reader;
        ASSERT_TRUE(reader.LoadReportDefinition(Reports("week.rpt")));
        EXPECT_EQ(reader.Definition().ItemCount, 2);
        EXPECT_EQ(reader.Definition().Item(1).Title, "Changed");
        // Still a link, so neither the command nor the save after it replaced it with a file.
        EXPECT_TRUE(std::filesystem::is_symlink(Reports("link.rpt")));
    }
}

}  // namespace
}  // namespace terva::test
