/*
 * Checks the lookups between numeric codes and their names for alignments, orientations, column
 * types and site selections, and the choosers that fill list controls with them. The alignment and
 * orientation tables are loaded before each test, while column types come from a language function
 * that a test hands to LoadColumnTypes. Lookups that find nothing return a fallback value
 * silently. Inputs that make a lookup or chooser fail must instead leave a message naming the
 * procedure, so the tests look at the shown messages as well as the results.
 */
#include "runtime/units/code_tables.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "base/vb/rgb_colours.h"
#include "runtime/units/units.h"
#include "support/fake_controls.h"
#include "support/test_program.h"

namespace terva {
namespace {

// Column types are not loaded here: a test that needs them passes its own language, since the
// names depend on it.
class CodeTablesTest : public test::ProgramTest {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // empty table.
        ASSERT_TRUE(LoadAlignCodes());
        ASSERT_TRUE(LoadOrientationCodes());
    }
    std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& m : program.Messages().shown) texts.push_back(m.text);
        return texts;
    }
    bool Reported(const std::string& text) { return program.Shown(text); }
    // Pairs the text of each row with its data, so one comparison covers the order, the wording
    // and the stored codes.
    static std::vector<std::pair<std::string, int>> Items(const test::FakeListControl& list) {
        std::vector<std::pair<std::string, int>> items;
        for (const auto& item : list.items) items.emplace_back(item.text, item.data);
        return items;
    }
};

// A language with names for the column types it knows.
std::function<std::string(long)> Language(std::map<long, std::string> texts) {
    // The map is moved into the function, which therefore owns its texts and can outlive the call
    // that made it. An id without a text gives an empty string, which the column types take as "no
    // name".
    return [texts = std::move(texts)](long id) {
        auto it = texts.find(id);
        return it == texts.end() ? std::string() : it->second;
    };
}

TEST_F(CodeTablesTest, AlignmentCodes) {
    // Codes 6, 7 and 20 lie inside the table but have no name, so they give an empty text. Codes
    // 21 and -1 lie outside it and come back as their own number.
    const std::vector<std::pair<int, std::string>> names = {
        {0, "Left"}, {1, "Right"}, {2, "Centre"}, {3, "LeftWrap"}, {4, "CentreWrap"}, {5, "RightWrap"},
        {6, ""},     {7, ""},      {20, ""},      {21, "21"},      {-1, "-1"},
    };
    for (const auto& [code, name] : names) EXPECT_EQ(AlignCodeName(code), name) << code;

    // Unlike the names, keywords have no numeric fallback: 9 and -2 both become "LEFT".
    const std::vector<std::pair<int, std::string>> keywords = {
        {0, "LEFT"}, {3, "LEFTWRAP"}, {4, "CENTREWRAP"}, {5, "RIGHTWRAP"}, {9, "LEFT"}, {-2, "LEFT"},
    };
    for (const auto& [code, keyword] : keywords) EXPECT_EQ(AlignCodeKeyword(code), keyword) << code;

    // Case is ignored and the start of a name is enough, the lowest code winning: "C" fits both
    // Centre and CentreWrap and gives 2. Numbers pass through even without a name, as 12 does.
    // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Unknown words give 0,
    // the same as "Left".
    const std::vector<std::pair<std::string, int>> finds = {
        {"", 0},  {"L", 0},          {"Left", 0},      {"left", 0}, {"R", 1},   {"r", 1},
        {"C", 2}, {"centrewrap", 4}, {"RightWrap", 5}, {"W", 0},    {"X", 0},   {"Middle", 0},
        {"3", 3}, {"12", 12},        {"-4", -4},       {"2.5", 2},  {"3.5", 4},
    };
    for (const auto& [text, code] : finds) EXPECT_EQ(FindAlignCode(text), code) << '"' << text << '"';
    EXPECT_TRUE(Boxes().empty());

    // A number that is too large also gives 0, but with a message, unlike the unknown words above.
    EXPECT_EQ(FindAlignCode("99999"), 0);
    EXPECT_TRUE(Reported("MChecks:FindAlignCode():99999"));
}

TEST_F(CodeTablesTest, OrientationCodesBothWays) {
    // Runs over the 17 named codes. The names must be present and distinct, or the way back would
    // end at another code.
    for (int code = -8; code <= 8; ++code) {
        const std::string name = OrientationCodeName(code);
        ASSERT_FALSE(name.empty()) << code;
        EXPECT_EQ(FindOrientationCode(name), code) << name;
    }
    EXPECT_EQ(OrientationCodeName(-5), "BelowLeftPlus");
    EXPECT_EQ(OrientationCodeName(0), "Centre");
    EXPECT_EQ(OrientationCodeName(8), "Above");
    EXPECT_EQ(OrientationCodeName(9), "9");
    EXPECT_EQ(FindOrientationCode("belowleftplus"), -5);
    EXPECT_EQ(FindOrientationCode("-3"), -3);
    EXPECT_EQ(FindOrientationCode("12"), 12);
    // An unknown or empty name gives 0, which is also the code of "Centre", so a caller cannot
    // tell the two apart by the result.
    EXPECT_EQ(FindOrientationCode("Nowhere"), 0);
    EXPECT_EQ(FindOrientationCode(""), 0);
    EXPECT_TRUE(Boxes().empty());

    EXPECT_EQ(FindOrientationCode("1e9"), 0);
    // The failure is reported under GetCode, although the test calls FindOrientationCode.
    EXPECT_TRUE(Reported("MChecks:GetCode():1e9"));
}

TEST_F(CodeTablesTest, GetCodeFindsTheLowestMatchingIndex) {
    // The first member is the code of the first name, so the three names have the codes -2, -1 and
    // 0. "Dup" fits the first and the third when case is ignored, and the lower code wins. "b"
    // fits none and gives 0, which here is also the code of the third name.
    const CodeNameTable table{-2, {"dup", "a", "DUP"}};
    EXPECT_EQ(GetCode("Dup", table), -2);
    EXPECT_EQ(GetCode("A", table), -1);
    EXPECT_EQ(GetCode("b", table), 0);
}

TEST_F(CodeTablesTest, ColumnTypes) {
    // A language that names -7 to 3 but lacks text 301 (code 1).
    ASSERT_TRUE(LoadColumnTypes(Language({{293, "PWP"},
                                          {294, "Full"},
                                          {295, "Refill"},
                                          {300, "Date"},
                                          {302, "Rain"},
                                          {303, "Irrigation"},
                                          {326, "Last"}})));
    // The text id is the code plus 300: 294 names -6 and 326 names 26. Values are rounded to a
    // code first, so "2.6" gives 3 and 2.5 gives 2, the even neighbour. A text that is no number
    // counts as 0, here "Date". Codes from -20 up that lack a text give an empty name, while -21
    // and 40 are outside the table and give their number.
    struct {
        Variant value;
        const char* name;
    } names[] = {
        {Variant::Null(), "?null?"},
        {Variant("2.6"), "Irrigation"},
        {Variant(2.5), "Rain"},
        {Variant(-6), "Full"},
        {Variant(1), ""},
        {Variant(26), "Last"},
        {Variant(40), "40"},
        {Variant("-21"), "-21"},
        {Variant("x"), "Date"},
        {Variant(-20), ""},
    };
    for (const auto& n : names) EXPECT_EQ(ColumnTypeName(n.value), n.name) << n.value.ToText();

    EXPECT_EQ(ColumnTypeFromName("refill"), -5);
    EXPECT_EQ(ColumnTypeFromName("IRRIGATION"), 3);
    // An unknown name gives -1 here, not 0 as for the other tables.
    EXPECT_EQ(ColumnTypeFromName("Snow"), -1);
    // The empty text matches the first type without a name, which is -20, the lowest code.
    EXPECT_EQ(ColumnTypeFromName(""), -20);

    // Only the named types above 0 are offered.
    test::FakeListControl combo(ListKind::ComboBox);
    // The old row must be gone afterwards, which shows that the chooser empties the control before
    // filling it.
    combo.Add("stale", 99);
    ColumnTypesLoadCombo(combo);
    EXPECT_EQ(Items(combo), (std::vector<std::pair<std::string, int>>{{"Rain", 2}, {"Irrigation", 3}, {"Last", 26}}));

    // A language without a text keeps the name the type had.
    ASSERT_TRUE(LoadColumnTypes(Language({{302, "Regen"}})));
    EXPECT_EQ(ColumnTypeName(Variant(2)), "Regen");
    EXPECT_EQ(ColumnTypeName(Variant(3)), "Irrigation");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(CodeTablesTest, ColumnTypesLanguageFailureIsReported) {
    // The failure at id 305 makes the load return false and leaves a message. The name already
    // given for id 290, code -10, stays in the table, so a failed load is not undone.
    EXPECT_FALSE(LoadColumnTypes([](long id) -> std::string {
        if (id == 305) Raise(vberr::Internal);
        return id == 290 ? "First" : "";
    }));
    EXPECT_TRUE(Reported("MChecks:LoadColumnTypes()"));
    EXPECT_EQ(ColumnTypeName(Variant(-10)), "First");
}

TEST_F(CodeTablesTest, SiteSelectionCodes) {
    // Words match in any case, and other texts are read as a leading number: "-3 sites" gives -3
    // and "2.5" gives 2. Numbers without a word, such as 7, pass through. A text with neither
    // gives 0, the same as "ALL".
    const std::vector<std::pair<std::string, int>> cases = {
        {"ALL", 0}, {"selected", 1}, {"Current", 2}, {"group", 3}, {"FARM", 4},
        {"7", 7},   {"2.5", 2},      {"x", 0},       {"", 0},      {"-3 sites", -3},
    };
    for (const auto& [text, code] : cases) EXPECT_EQ(SiteSelectionCode(text), code) << '"' << text << '"';
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(SiteSelectionCode("1e6"), 0);
    EXPECT_TRUE(Reported("MChecks:SiteSelectionCode():1e6"));
}

TEST_F(CodeTablesTest, Choosers) {
    test::FakeListControl list(ListKind::ListBox);
    list.Add("stale", 9);
    AlignmentsLoadList(list);
    EXPECT_EQ(Items(list),
              (std::vector<std::pair<std::string, int>>{
                  {"Left", 0}, {"Right", 1}, {"Centre", 2}, {"LeftWrap", 3}, {"CentreWrap", 4}, {"RightWrap", 5}}));

    // The same control is filled again, so the six alignments must be replaced by these three.
    VerticalAlignLoadCombo(list);
    EXPECT_EQ(Items(list), (std::vector<std::pair<std::string, int>>{{"Top", 0}, {"Middle", 1}, {"Bottom", 2}}));

    test::FakeListControl combo(ListKind::ComboBox);
    AlignCodesLoadCombo(combo);
    // Must stop the test when the count is wrong, because the loop below indexes the rows
    // directly.
    ASSERT_EQ(combo.items.size(), 17u);
    for (int i = 0; i < 17; ++i) {
        // Row 0 holds code -8 and row 16 holds code 8, so the row number is never the code; it has
        // to be read from the row's data.
        EXPECT_EQ(combo.items[i].data, i - 8);
        EXPECT_EQ(combo.items[i].text, OrientationCodeName(i - 8));
    }

    test::FakeListControl gone(ListKind::ComboBox);
    // From here on the control fails when used. The choosers must catch that themselves and leave
    // a message, since an escaping error would end the test.
    gone.failing = true;
    AlignCodesLoadCombo(gone);
    ColumnTypesLoadCombo(gone);
    EXPECT_TRUE(Reported("MChecks:AlignCodesLoadCombo()"));
    EXPECT_TRUE(Reported("MChecks:ColumnTypesLoadCombo()"));
}

// Each chooser gives its control the lists' usual back colour as it fills it.
TEST_F(CodeTablesTest, ChoosersTakeTheStandardBackColour) {
    const std::pair<const char*, void (*)(IListControl&)> choosers[] = {
        {"AlignmentsLoadList", AlignmentsLoadList},
        {"VerticalAlignLoadCombo", VerticalAlignLoadCombo},
        {"ColumnTypesLoadCombo", ColumnTypesLoadCombo},
        {"AlignCodesLoadCombo", AlignCodesLoadCombo}};
    for (const auto& [name, load] : choosers) {
        test::FakeListControl combo(ListKind::ComboBox);
        // Sets a colour first, so that the check does not rest on the one a new control starts
        // with. A new control for each chooser keeps one chooser's colour from passing for the
        // next one's.
        combo.SetBackColor(0x00FF00);
        load(combo);
        EXPECT_EQ(combo.backColor, StandardBackColour) << name;
    }
}

}  // namespace
}  // namespace terva
