/*
 * Builds two season datafiles and one shared groups file, then puts a GroupEditor over list
 * controls that the fixture owns. Some helpers write or read the groups file by SQL, past the
 * editor; others set a row in a list and then call the matching click handler themselves. SetUp
 * must have finished before a helper is used, since it fills in the file names and creates the
 * editor. Tests add their groups first and then call Activate, so that the lists show them.
 */
#pragma once
// The group editor over fake lists on two seasons: season 1 "North season"
// (S1.MDB) with sites 1 North and 2 South of Hill (8), 5 Creek of Vale (9)
// and 7 Stray of a farm 3 that has no record; season 2 "South season"
// (S2.MDB) with sites 1 Ridge of Vale and 4 Far of Hill. Both datafiles see
// the groups, farms and seasons tables through links.
#include <memory>

#include "db/table_procedures.h"
#include "editors/editor_fixture.h"
#include "editors/groups/frm_groups.h"
#include "editors/groups/group_editor.h"
#include "runtime/controls/list_routines.h"
#include "seasons/seasons_fixture.h"

namespace terva::test {

class GroupEditorTest : public SeasonsTest {
protected:
    void SetUp() override {
        SeasonsTest::SetUp();
        groups = program.Home() + "VQLOCAL.MDB";
        AddSeason(1, "North season", "S1.MDB");
        AddSeason(2, "South season", "S2.MDB");
        s1 = SeasonFile("S1.MDB", {{1, "North", 8}, {2, "South", 8}, {5, "Creek", 9}, {7, "Stray", 3}});
        s2 = SeasonFile("S2.MDB", {{1, "Ridge", 9}, {4, "Far", 8}});
        // YEAR repeats the ID the season was registered under, so a site row can be matched to its
        // season.
        Run(s1, "UPDATE SITES SET YEAR = 1");
        Run(s2, "UPDATE SITES SET YEAR = 2");
        for (const std::string& file : {s1, s2}) {
            for (const char* table : {"GROUPNAMES", "GROUPITEMS"}) ASSERT_TRUE(AttachTable(table, table, file, groups));
            for (const char* table : {"YEARS", "FARMS"}) ASSERT_TRUE(AttachTable(table, table, file, all));
        }
        MoreRows();
        ASSERT_TRUE(Open(1));
        MakeEditor();
    }
    // Rows a derived fixture adds before the register is opened.
    virtual void MoreRows() {}

    // May be called again within a test: a new editor then takes over the same lists, and settings
    // the old one saved can be checked in the new one.
    void MakeEditor() {
        GroupEditorControls c;
        c.season = &season;
        c.toSeason = &toSeason;
        for (int k = 0; k < 3; ++k) {
            c.groupNames[k] = &names[k];
            c.items[k] = &items[k];
        }
        c.sites = &sites;
        c.sort = {&sort[0], &sort[1]};
        GroupEditorView view;
        view.showState = [this] { ++shown; };
        editor = std::make_unique<GroupEditor>(c, view);
        editor->Load();
    }

    // The row of a list with that text; -1 when none has it.
    static int Row(const FakeListControl& list, const std::string& text) {
        for (int r = 0; r < list.ListCount(); ++r) {
            if (list.List(r) == text) return r;
        }
        return -1;
    }
    // The text must match the whole row, count and leading blank included: " Morning [2]" under
    // season headings, "Morning [2]" once only the current season is listed. If no row matches,
    // index -1 is set.
    void Choose(int k, const std::string& text) {
        names[k].SetListIndex(Row(names[k], text));
        editor->GroupNamesClick(k);
    }
    // Finds the group by its ID, so the test need not know the count shown in the row.
    void ChooseID(int k, long id) {
        SetValue(names[k], Variant(id));
        editor->GroupNamesClick(k);
    }
    // Adds to the selection and clears nothing. The click is sent once, after all the rows are
    // set. Headings are passed over because their item data is negative.
    void SelectSites(std::initializer_list<int> siteNumbers) {
        for (int r = 0; r < sites.ListCount(); ++r) {
            for (int s : siteNumbers) {
                if (sites.ItemData(r) == s) sites.SetSelected(r, true);
            }
        }
        editor->SitesClick();
    }
    std::vector<int> SelectedRows(const FakeListControl& list) {
        std::vector<int> rows;
        for (int r = 0; r < list.ListCount(); ++r) {
            if (list.Selected(r)) rows.push_back(r);
        }
        return rows;
    }
    // The name goes into the SQL between single quotes as it stands, so it must not hold one
    // itself.
    void AddGroup(long id, const std::string& name) {
        Run(groups, "INSERT INTO GROUPNAMES (ID, GNAME) VALUES (" + std::to_string(id) + ", '" + name + "')");
    }
    void AddItem(long group, long seasonID, long site, long order = 0) {
        Run(groups, "INSERT INTO GROUPITEMS (GID, GSEASONID, GSITEID, OutputOrder) VALUES (" + std::to_string(group) +
                        ", " + std::to_string(seasonID) + ", " + std::to_string(site) + ", " + std::to_string(order) +
                        ")");
    }
    // Each row reads group:season:site:order, so "4:2:4:1" is site 4 of season 2 in group 4 with
    // order 1. An item without an order ends in the colon, as in "4:1:2:". The sort leaves the
    // order column out, so a changed order shows in the text and not in the position. The
    // condition has to bring its own WHERE.
    std::vector<std::string> Items(const std::string& where = "") {
        std::vector<std::string> rows;
        RecordsetPtr rs;
        long count = 0;
        EXPECT_TRUE(OpenRecordset(groups,
                                  "SELECT GID, GSEASONID, GSITEID, OutputOrder FROM GROUPITEMS " + where +
                                      " ORDER BY GID, GSEASONID, GSITEID",
                                  2, count, rs));
        for (; rs && count > 0 && !rs->Eof(); rs->MoveNext()) {
            rows.push_back(rs->Value(0).ToText() + ":" + rs->Value(1).ToText() + ":" + rs->Value(2).ToText() + ":" +
                           rs->Value(3).ToText());
        }
        return rows;
    }

    std::string groups, s1, s2;
    FakeListControl season{ListKind::ComboBox, 2}, toSeason{ListKind::ComboBox, 2};
    FakeListControl names[3]{FakeListControl(ListKind::ComboBox, 0), FakeListControl(ListKind::ComboBox, 2),
                             FakeListControl(ListKind::ComboBox, 2)};
    RecordingList sites{ListKind::OwnerDrawnCombo, 6, true};
    RecordingList items[3]{RecordingList(ListKind::OwnerDrawnCombo, 6, true),
                           RecordingList(ListKind::OwnerDrawnCombo, 4, false),
                           RecordingList(ListKind::OwnerDrawnCombo, 4, false)};
    FakeListControl sort[2]{FakeListControl(ListKind::ComboBox, 2), FakeListControl(ListKind::ComboBox, 2)};
    int shown = 0;
    // Declared after the lists, so it is destroyed before the controls it holds pointers to.
    std::unique_ptr<GroupEditor> editor;
};

}  // namespace terva::test
