// Text lookup files: key searches, whole-number searches, joins that publish
// the found record's columns as formula variables, and the column list.
#include <gtest/gtest.h>

#include <string>

#include "base/kernel/program_context.h"
#include "formulas/evaluate.h"
#include "lookups/lookup_text.h"
#include "support/fake_controls.h"
#include "support/test_program.h"

namespace terva {
namespace {

const char* const kValves =
    "Valve,Block,Site\n"
    "'a comment line\n"
    "V1,A,101\n"
    "v1,B,102   ' lower case key\n"
    "\n"
    "V2,A,201\n"
    " V1 , B , 103 \n";

class LookupText : public test::ProgramTest {
protected:
    LookupText() {
        program.WriteFile("Shared/valves.txt", kValves);
        VQ().SetScope(scope::Dictionary);
    }
    std::size_t Boxes() { return program.Messages().shown.size(); }
    int Traced(const std::string& text) {
        int n = 0;
        for (const auto& l : program.Trace().lines) n += l.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    std::string Var(const char* name) { return VQ().FindTextVariable(name); }

    CLookupText lookup;
};

TEST_F(LookupText, LoadsRecordsNamesAndVariables) {
    ASSERT_TRUE(lookup.Create("valves.txt", 1, 3, 0, 1));
    EXPECT_EQ(lookup.RecordCount(), 4);
    EXPECT_EQ(lookup.NumFields(), 3);
    EXPECT_EQ(lookup.ColumnNames(), (std::vector<std::string>{"Valve", "Block", "Site"}));
    EXPECT_EQ(lookup.File(), "valves.txt");
    EXPECT_EQ(Var("Valve"), "-99");
    EXPECT_EQ(Var("Site"), "-99");
    EXPECT_EQ(Boxes(), 0u);
}

TEST_F(LookupText, KeySearchesUpperCaseAndTrimTheKeyAndMatchExactly) {
    ASSERT_TRUE(lookup.Create("valves.txt", 1, 3, 0, 1));
    Variant out("untouched");
    EXPECT_TRUE(lookup.LookUp(Variant(" v1 "), out, true));
    EXPECT_EQ(out.ToText(), "101");
    EXPECT_EQ(lookup.CurrentRecord(), 1);
    EXPECT_EQ(lookup.LookupAlso(2).ToText(), "A");
    EXPECT_TRUE(lookup.LookupAlso(9).IsEmpty());
    // The stored fields are trimmed: " V1 " of the last line matches too.
    EXPECT_TRUE(lookup.LookUp(Variant("V2"), out, true));
    EXPECT_EQ(out.ToText(), "201");
    // Mode 0 starts every search at the first record.
    EXPECT_TRUE(lookup.LookUp(Variant("V1"), out, true));
    EXPECT_EQ(out.ToText(), "101");
    out = Variant("kept");
    EXPECT_FALSE(lookup.LookUp(Variant("V9"), out, true));
    EXPECT_EQ(out.ToText(), "kept");
    EXPECT_EQ(lookup.CurrentRecord(), 0);
    EXPECT_EQ(Traced("Cannot find: 'V9' in lookup file: "), 1);
    EXPECT_FALSE(lookup.LookUp(Variant("V9"), out, false));
    EXPECT_EQ(Traced("Cannot find: 'V9'"), 1);
}

TEST_F(LookupText, ModeOneWalksThroughTheMatches) {
    ASSERT_TRUE(lookup.Create("valves.txt", 1, 3, 1, 1));
    Variant out;
    const struct {
        const char* key;
        bool found;
        const char* value;
    } steps[] = {
        {"V1", true, "101"},
        {"V1", true, "103"},
        {"V1", false, "103"},
        {"V1", true, "101"},
        // V2 lies behind the record found last: missed once, then found.
        {"V1", true, "103"},
        {"V2", false, "103"},
        {"V2", true, "201"},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(lookup.LookUp(Variant(s.key), out, false), s.found) << s.key;
        EXPECT_EQ(out.ToText(), s.value) << s.key;
    }
}

TEST_F(LookupText, TwoKeySearches) {
    ASSERT_TRUE(lookup.Create("valves.txt", 1, 3, 0, 1));
    lookup.SetDouble(1, 2);
    Variant out;
    // Upper-cased, so the lower-case "v1" record is not found.
    EXPECT_TRUE(lookup.LookupDouble(Variant("v1"), Variant("b"), out, true));
    EXPECT_EQ(out.ToText(), "103");
    EXPECT_FALSE(lookup.LookupDouble(Variant("V2"), Variant("B"), out, true));
    EXPECT_EQ(Traced("Cannot find: 'V2' and 'B' in lookup file: "), 1);
    // The whole-number searches ignore case and compare the keys as passed.
    std::int32_t id = -1;
    EXPECT_TRUE(lookup.GetValue2L(Variant("v1"), Variant("b"), id, true));
    EXPECT_EQ(id, 102);
    EXPECT_TRUE(lookup.GetValueL(Variant("v1"), id, true));
    EXPECT_EQ(id, 101);
    EXPECT_FALSE(lookup.GetValueL(Variant(" v1"), id, true));
    EXPECT_EQ(Traced("Cannot find:  v1 in lookup file: "), 1);
    EXPECT_FALSE(lookup.GetValue2L(Variant("V2"), Variant("B"), id, true));
    EXPECT_EQ(Traced("Cannot find: V2+B in lookup file: "), 1);
    EXPECT_EQ(Boxes(), 0u);
}

TEST_F(LookupText, WholeNumbersRoundAndATextResultIsReportedOnce) {
    program.WriteFile("Shared/ids.txt", "a,2.5\nb,3.5\nc,wet\nd,7\n");
    ASSERT_TRUE(lookup.Create("ids.txt", 1, 2, 0, 0));
    std::int32_t id = 0;
    EXPECT_TRUE(lookup.GetValueL(Variant("A"), id, false));
    EXPECT_EQ(id, 2);
    EXPECT_TRUE(lookup.GetValueL(Variant("b"), id, false));
    EXPECT_EQ(id, 4);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(lookup.GetValueL(Variant("c"), id, false));
    EXPECT_EQ(Boxes(), 1u);
    EXPECT_TRUE(lookup.GetValueL(Variant("d"), id, false));
    EXPECT_EQ(id, 7);
    // A key column the file does not have fails the searches, told once.
    lookup.SetColumn1IN(5);
    Variant out;
    EXPECT_FALSE(lookup.LookUp(Variant("a"), out, false));
    EXPECT_EQ(Boxes(), 1u);
}

TEST_F(LookupText, HeaderShortagesNamesAndOddLines) {
    // Header lines only: loads, finds nothing, quietly.
    program.WriteFile("Shared/head.txt", "A,B\n");
    ASSERT_TRUE(lookup.Create("head.txt", 1, 2, 0, 1));
    EXPECT_EQ(lookup.RecordCount(), 0);
    Variant out;
    EXPECT_FALSE(lookup.LookUp(Variant("x"), out, false));
    EXPECT_TRUE(lookup.LookupAlso(1).IsEmpty());

    // Fewer lines than header lines: one trace line.
    ASSERT_TRUE(lookup.Create("head.txt", 1, 2, 0, 3));
    EXPECT_EQ(Traced("Not enough header lines: line=2 :expected=3"), 1);

    // No header: the columns are L1, L2 ...; -1 header lines read one.
    program.WriteFile("Shared/plain.txt", "Title\nx,1,2\ny,3,4\n");
    ASSERT_TRUE(lookup.Create("plain.txt", 1, 2, 0, -1));
    EXPECT_EQ(lookup.RecordCount(), 2);
    EXPECT_EQ(lookup.ColumnNames(), (std::vector<std::string>{"L1", "L2", "L3"}));
    EXPECT_EQ(Var("L3"), "-99");

    // A wider line is an empty record with one assert line.
    program.WriteFile("Shared/wide.txt", "A,1\nB,2,3\nC,4\n");
    ASSERT_TRUE(lookup.Create("wide.txt", 1, 2, 0, 0));
    EXPECT_EQ(lookup.RecordCount(), 3);
    EXPECT_EQ(Traced("Extra data item in line: B,2,3 NumFields=2"), 1);
    EXPECT_FALSE(lookup.LookUp(Variant("B"), out, false));
    EXPECT_TRUE(lookup.LookUp(Variant("C"), out, false));

    // A first data line of blanks only: no columns, every later line wider.
    program.WriteFile("Shared/blank.txt", "   ' nothing here\na,1\n");
    ASSERT_TRUE(lookup.Create("blank.txt", 1, 2, 0, 0));
    EXPECT_EQ(lookup.NumFields(), 0);
    EXPECT_EQ(lookup.RecordCount(), 2);
    EXPECT_EQ(Boxes(), 0u);
}

TEST_F(LookupText, MissingFilesAndUnnamedColumns) {
    EXPECT_FALSE(lookup.Create("nowhere.txt", 1, 2, 0, 0));
    EXPECT_EQ(lookup.LoadState(), 1);
    Variant out("x");
    EXPECT_FALSE(lookup.LookUp(Variant("a"), out, true));
    EXPECT_EQ(out.ToText(), "");
    std::int32_t id = 5;
    EXPECT_FALSE(lookup.GetValueL(Variant("a"), id, true));
    EXPECT_EQ(id, 0);
    EXPECT_EQ(Boxes(), 0u);

    // A first line wider than the header's names fails the load, once.
    program.WriteFile("Shared/unnamed.txt", "A,B\n1,2,3\n");
    EXPECT_FALSE(lookup.Create("unnamed.txt", 1, 2, 0, 1));
    EXPECT_EQ(lookup.LoadState(), 1);
    EXPECT_FALSE(lookup.LookUp(Variant("1"), out, false));
    EXPECT_EQ(Boxes(), 1u);
}

TEST_F(LookupText, AnotherFileOrHeaderCountIsReadAfresh) {
    program.WriteFile("Shared/one.txt", "K,first\n");
    program.WriteFile("Shared/two.txt", "K,second\n");
    Variant out;
    ASSERT_TRUE(lookup.Create("one.txt", 1, 2, 0, 0));
    EXPECT_TRUE(lookup.LookUp(Variant("k"), out, false));
    EXPECT_EQ(out.ToText(), "first");
    ASSERT_TRUE(lookup.Create("two.txt", 1, 2, 0, 0));
    EXPECT_EQ(lookup.File(), "two.txt");
    EXPECT_TRUE(lookup.LookUp(Variant("k"), out, false));
    EXPECT_EQ(out.ToText(), "second");
    // The same file and header count is not read again; another count is.
    program.WriteFile("Shared/two.txt", "H\nK,third\n");
    lookup.SetNumHeaders(0);
    EXPECT_TRUE(lookup.LookUp(Variant("k"), out, false));
    EXPECT_EQ(out.ToText(), "second");
    lookup.SetNumHeaders(1);
    EXPECT_TRUE(lookup.LookUp(Variant("k"), out, false));
    EXPECT_EQ(out.ToText(), "third");
}

TEST_F(LookupText, JoinsPublishTheFoundRecord) {
    // Join variables named unlike the columns: loading publishes the
    // columns as variables of their own names.
    VQ().AssignText("WANTED", "V1");
    VQ().AssignText("BLK", "B");
    ASSERT_TRUE(lookup.LoadJoin("valves.txt", "WANTED,Valve", 1));
    EXPECT_EQ(lookup.JoinCount(), 1);
    EXPECT_EQ(Var("FFSS"), "0000");
    lookup.TopOfLookup();
    std::string description;
    EXPECT_TRUE(lookup.FindJoinRecord(description));
    EXPECT_EQ(description, "WANTED=V1");
    EXPECT_EQ(Var("Site"), "101");
    EXPECT_EQ(Var("Block"), "A");
    EXPECT_TRUE(lookup.FindJoinRecord(description));
    EXPECT_EQ(Var("Site"), "103");
    EXPECT_FALSE(lookup.FindJoinRecord(description));
    EXPECT_EQ(Var("Site"), "Null");
    EXPECT_EQ(Var("Valve"), "Null");

    // Two pairs: only records agreeing on both.
    CLookupText two;
    ASSERT_TRUE(two.LoadJoin("valves.txt", "WANTED,Valve,BLK,Block", 1));
    EXPECT_EQ(two.JoinCount(), 2);
    two.TopOfLookup();
    EXPECT_TRUE(two.FindJoinRecord(description));
    EXPECT_EQ(description, "WANTED=V1 BLK=B");
    EXPECT_EQ(Var("Site"), "103");
    EXPECT_FALSE(two.FindJoinRecord(description));
    EXPECT_EQ(Boxes(), 0u);
}

TEST_F(LookupText, JoinsOnUnknownNamesAndWithoutPairs) {
    VQ().AssignText("WANTED", "V2");
    EXPECT_FALSE(lookup.LoadJoin("valves.txt", "NOPE,Valve", 1));
    EXPECT_EQ(Traced("Cannot find join field: NOPE"), 1);
    EXPECT_FALSE(lookup.LoadJoin("valves.txt", "WANTED,Nope", 1));
    EXPECT_EQ(Traced("Cannot find lookup field: Nope"), 1);
    // A join without pairs asks for nothing: every record joins.
    ASSERT_TRUE(lookup.LoadJoin("valves.txt", "WANTED", 1));
    EXPECT_EQ(lookup.JoinCount(), 0);
    lookup.TopOfLookup();
    std::string description;
    int found = 0;
    while (lookup.FindJoinRecord(description)) ++found;
    EXPECT_EQ(found, 4);
    EXPECT_FALSE(lookup.LoadJoin("nowhere.txt", "WANTED,Valve", 1));
}

// A report joins each site in turn: each finds its own records, in the
// file's order, also after the file was read again.
TEST_F(LookupText, EachSitesJoinFindsItsOwnRecordsAfterTheFileChanges) {
    VQ().AssignText("WANTED", "V1");
    ASSERT_TRUE(lookup.LoadJoin("valves.txt", "WANTED,Valve", 1));
    const auto sites = [&](const char* wanted) {
        VQ().AssignText("WANTED", wanted);
        lookup.TopOfLookup();
        std::string description, found;
        while (lookup.FindJoinRecord(description)) found += Var("Site") + " ";
        return found;
    };
    struct Case {
        const char* wanted;
        const char* sites;
    } cases[] = {{"V1", "101 103 "}, {"V2", "201 "}, {"V9", ""}, {"v1", "102 "}, {"V1", "101 103 "}};
    for (const Case& c : cases) EXPECT_EQ(sites(c.wanted), c.sites) << c.wanted;
    program.WriteFile("Shared/other.txt", "Valve,Block,Site\nV2,C,301\nV1,C,302\nV2,D,303\n");
    ASSERT_TRUE(lookup.LoadJoin("other.txt", "WANTED,Valve", 1));
    EXPECT_EQ(sites("V2"), "301 303 ");
    EXPECT_EQ(sites("V1"), "302 ");
}

TEST_F(LookupText, ColumnListForPickingAColumn) {
    ASSERT_TRUE(lookup.Create("valves.txt", 1, 3, 0, 1));
    test::FakeListControl combo(ListKind::ComboBox, 2);
    lookup.LoadFieldNames(combo);
    ASSERT_EQ(combo.ListCount(), 51);
    EXPECT_EQ(combo.List(0), "[None]");
    EXPECT_EQ(combo.List(2), "Block");
    EXPECT_EQ(combo.ItemData(3), 3);
    EXPECT_EQ(combo.List(4), "Col4");
    EXPECT_EQ(combo.ItemData(50), 50);
    EXPECT_EQ(combo.ListIndex(), 0);
    // The selection survives a refill.
    combo.SetListIndex(2);
    lookup.LoadFieldNames(combo);
    EXPECT_EQ(combo.ListIndex(), 2);
    // Any other list gets its text back.
    test::FakeListControl box(ListKind::ComboBox, 0);
    box.text = "Col7";
    lookup.LoadFieldNames(box);
    EXPECT_EQ(box.Text(), "Col7");
    EXPECT_EQ(box.ListCount(), 51);
}

}  // namespace
}  // namespace terva
