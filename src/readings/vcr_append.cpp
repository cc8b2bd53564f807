// Records arriving one at a time (posting, imports, gains): pointing the
// store at a season and site, appending in memory or straight into the
// table, merging a record into the column of its day; sorting the columns;
// the lists that name a store's columns and rows.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "base/dates/date_helpers.h"
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/vb_format.h"
#include "db/quillon.h"
#include "options/system_options.h"
#include "platform/db/connection.h"
#include "readings/vcr_data.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/progress.h"
#include "runtime/files/file_lists.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"
#include "seasons/sites/site_source.h"

namespace terva {

namespace {

// A name that can stand bracketed in a statement.
bool QuotableName(std::string_view name) {
    // An empty name is refused, since a pair of brackets with nothing between them names no table
    // or field.
    if (name.empty()) return false;
    // A bracket inside the name would upset the bracketing, and characters below 0x20 are refused
    // too. The cast matters where char is signed: without it a byte such as 0xE9 would be negative
    // and count as below 0x20.
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return c == '[' || c == ']' || static_cast<unsigned char>(c) < 0x20; });
}

// A stored value as the sort compares it: numbers (and dates) by value and
// before every text, texts byte by byte; an empty cell counts as 1E9.
struct SortKey {
    // Tells which member holds the key: chars when true, number when false. The other keeps its
    // default and is not compared.
    bool text = false;
    double number = 0;
    std::string chars;

    static SortKey Of(const Variant& v) {
        SortKey k;
        if (v.IsNull() || v.IsEmpty()) {
            // Puts a blank after ordinary dates and before texts: 45000 sorts before 1E9, and 1E9
            // before "A". A number above 1E9 would still follow the blanks.
            k.number = 1E9;
        } else if (v.IsText()) {
            k.text = true;
            k.chars = v.TextValue();
        } else {
            k.number = v.Number();
        }
        return k;
    }
    friend bool operator<(const SortKey& a, const SortKey& b) {
        // With one text and one number, the number is the smaller: 5 comes before "1". Two texts
        // go byte by byte, so "10" comes before "9".
        if (a.text != b.text) return !a.text;
        return a.text ? a.chars < b.chars : a.number < b.number;
    }
};

}  // namespace

// ---------------------------------------------------------------- seasons and sites

bool CVCRData::FindYS(long season, long site) {
    try {
        if (season == seasonId_ && site == siteNumber_) return true;
        // A failed save returns while the ids still name the old site, so the store keeps its
        // unsaved changes under the right season and site.
        if (!SaveReadings()) return false;
        // Cleared before the search, so a failed one can't leave the store claiming a site. They
        // are not set again in this method, even on success: it moves the register and loads no
        // readings.
        seasonId_ = 0;
        siteNumber_ = 0;
        ISeasonRegister* seasons = SeasonRegister();
        if (seasons && seasons->FindYS(season, site, false)) return true;
        // If the register's sites already belong to the season asked for, the site is what is
        // missing, else the season. This picks the message.
        const bool seasonFound = seasons && seasons->Sites() && seasons->Sites()->Season() == season;
        ShowAndTrace(seasonFound ? "Could not find Site:" + std::to_string(site)
                                 : "Could not find Season: " + std::to_string(season),
                     true, true);
        return false;
    } catch (...) {
        Report("FindYS");
        return false;
    }
}

// Moves the register to the site, takes its sites object as parent and reloads through
// RefreshReadings. For another site than the store's own, changes are saved first, and a failed
// save stops the move.
bool CVCRData::FindYSAndLoadReadings(long season, long site) {
    try {
        // The store's own site needs no save: the refresh keeps its changes.
        if (season != seasonId_ || site != siteNumber_) {
            if (!SaveReadings()) return false;
            seasonId_ = 0;
            siteNumber_ = 0;
        }
        ISeasonRegister* seasons = SeasonRegister();
        // The register is asked even for the store's own site, since it may have been moved
        // elsewhere meanwhile.
        if (!seasons || !seasons->FindYS(season, site, false)) {
            const bool seasonFound = seasons && seasons->Sites() && seasons->Sites()->Season() == season;
            ShowAndTrace(seasonFound ? "Could not find Site: " + std::to_string(site)
                                     : "Could not find Season:" + std::to_string(season),
                         true, true);
            return false;
        }
        // Replaces whatever source the store had. StoreOf finds a store by this pointer, and
        // FindYSAndAppendRecord asks it for its season to decide whether a site is held.
        parent_ = seasons->Sites();
        return RefreshReadings(0);
    } catch (...) {
        Report("FindYSAndLoadReadings");
        return false;
    }
}

bool CVCRData::FindYSAndUpdate(long season, long site) {
    // The update runs only when the load succeeded, so a failed search leaves nothing
    // recalculated.
    return FindYSAndLoadReadings(season, site) && UpdateReadingsPrivate(false);
}

// ---------------------------------------------------------------- appending

bool CVCRData::AppendRecord(const ReadingRecord& record) {
    try {
        // A column is a set of cells along the rows, so without rows there is nowhere to put the
        // record. Nothing has been added when this returns false.
        if (fieldCount_ < 1 || gridRows_ < 1) {
            Trace(TraceReadings, TraceLog, "AppendRecord():no readings loaded");
            return false;
        }
        // Adds one to both counts, grows the arrays and marks the new column dirty. With 10
        // records it returns 11, the last column whatever the record's date; putting it in date
        // order is left to SortReadings.
        const long column = AddColumn();
        // Comes before the loop so that it can't overwrite the record's values.
        SetColumnNull(column);
        for (const ReadingItem& item : record) {
            std::int16_t row = 0;
            // The second test is needed because RowNumber can answer with a row that does not
            // exist: HDWU gives 99 whatever the field count. With 40 fields such a value is traced
            // and dropped, and the append still succeeds. If a field comes twice, the later value
            // is written last.
            if (GetRowNumber(item.field, row) && row <= fieldCount_) {
                SetCell(row, column, item.value);
            } else if (!item.field.empty()) {
                // The data row is wanted for the trace alone. A row of 99 may lie past the end of
                // rows_, so it is checked before indexing, and 0 is shown instead.
                const int dataRow = row > 0 && static_cast<std::size_t>(row) < rows_.size()
                                        ? rows_[static_cast<std::size_t>(row)].DataRow
                                        : 0;
                Trace(TraceReadings, TraceLog,
                      "Field: " + item.field + " does not exist row:" + std::to_string(row) +
                          " Datarow:" + std::to_string(dataRow) + "  Value:" + item.value.ToText());
            }
        }
        // The appended record becomes the current one, which a merge in FindYSAndAppendRecord does
        // not do.
        current_ = column;
        Trace(TraceReadings, TraceLog,
              "/AppendRecord():RecordCount=" + std::to_string(recordCount_) +
                  ":DataCountUsed=" + std::to_string(dataCountUsed_));
        return true;
    } catch (...) {
        Report("AppendRecord");
        return false;
    }
}

bool CVCRData::AppendRecordSQL(const ReadingRecord& record) {
    try {
        ISeasonRegister* seasons = SeasonRegister();
        // The register's sites come first; the store's own parent serves when the register has
        // none.
        ISiteSource* sites = seasons && seasons->Sites() ? seasons->Sites() : parent_;
        // A record without fields would give an INSERT with empty lists.
        if (!sites || record.empty()) return false;
        const std::string table = sites->RFrom();
        // A table name can't be bound as a parameter, so it goes into the statement's text and
        // must pass the check first.
        if (!QuotableName(table)) return false;
        std::string names, places;
        for (std::size_t i = 0; i < record.size(); ++i) {
            // Raise leaves through the catch below, before the database is opened, so one bad
            // field name means no row is inserted.
            if (!QuotableName(record[i].field)) Raise(vberr::InvalidCall, "Not a field name: " + record[i].field);
            names += (i ? ", [" : "[") + record[i].field + "]";
            // The two lists stay in step: fields DATE and R1 give "[DATE], [R1]" and "?1, ?2".
            places += (i ? ", ?" : "?") + std::to_string(i + 1);
        }
        // Field names bracketed, values only as bound parameters.
        const std::string sql = "INSERT INTO [" + table + "] (" + names + ") VALUES (" + places + ")";
        Database db;
        if (!OpenDatabase(sites->RDatabaseName(), db)) return false;
        db::Statement st(*db, db->Translate(sql).sql);
        // Parameters count from 1 and the record from 0, so item 0 is bound to ?1.
        for (std::size_t i = 0; i < record.size(); ++i) st.Bind(static_cast<int>(i + 1), record[i].value);
        // The row goes to the table alone. The store's columns and counts are untouched, so
        // readings already in memory do not show it until they are loaded again.
        st.Step();
        return true;
    } catch (...) {
        Report("AppendRecordSQL");
        return false;
    }
}

bool CVCRData::FindYSAndAppendRecord(long season, long site, const ReadingRecord& record, bool saveSameDay) {
    try {
        // Records for the site already held stay in memory until one save
        // writes them all in one transaction: a save and a reload per record
        // would make a run of many records as slow as its square, and a
        // killed run would leave part of it.
        const bool held =
            season == seasonId_ && site == siteNumber_ && parent_ && parent_->Season() == season && HoldsParentSite();
        // A change of site is where the earlier site's records get saved. Records that alternate
        // between two sites cost a save and a load each time, so a long run should come grouped by
        // site.
        if (!held && !FindYSAndLoadReadings(season, site)) return false;
        if (!saveSameDay) return AppendRecord(record);
        const ReadingItem* date = nullptr;
        for (const ReadingItem& item : record) {
            // Looks for the field name DATE itself, in any case, and takes the first; an alias of
            // the date row is not recognised here.
            if (UpperAscii(item.field) == "DATE") {
                date = &item;
                break;
            }
        }
        long column = 0;
        // A record without a date holds no day of the store's.
        if (!date) return AppendRecord(record);
        // Text is converted to a date number first. A date field that is null or empty becomes day
        // 0 and still goes through the search, unlike a record with no date field at all.
        const double day = date->value.IsText()
                               ? DateTimeValue(date->value)
                               : (date->value.IsNull() || date->value.IsEmpty() ? 0.0 : date->value.Number());
        // On a match, column receives the day's column, which the loop below writes into.
        // Otherwise the whole record is appended, with its date, type and EDWU.
        if (!HaveThisDay(day, column)) return AppendRecord(record);
        // The day's column keeps its own date, type and estimated water use.
        for (const ReadingItem& item : record) {
            const std::string name = UpperAscii(item.field);
            if (name == "DATE" || name == "TYPE" || name == "EDWU") continue;
            // The same row test as in AppendRecord, so a row number such as 99 is traced and not
            // written. Cells whose fields the record does not name are left as they are.
            std::int16_t row = 0;
            if (GetRowNumber(item.field, row) && row <= fieldCount_) {
                SetCell(row, column, item.value);
            } else {
                Trace(TraceReadings, TraceLog,
                      "Field: " + item.field + " does not exist - Value: " + item.value.ToText());
            }
        }
        return true;
    } catch (...) {
        Report("FindYSAndAppendRecord");
        return false;
    }
}

// ---------------------------------------------------------------- sorting

bool CVCRData::InOrderWithoutTexts(int row) const {
    // The keys SortKey::Of gives, read from the cells without a copy: every
    // pass sorts a season that is mostly in order already.
    // CellAt(row, c), the row's place found once.
    const int dataRow = row >= 1 && row <= fieldCount_ ? rows_[static_cast<std::size_t>(row)].DataRow : -1;
    // Outside the grid every key is the blank one.
    if (dataRow < 0 || dataRow >= gridRows_) return true;
    // The last answer still holds while row and layout are the same. Put sets the kept row to -1
    // when it writes to that row, and -1 can't match here because negative rows returned above.
    if (dataRow == inOrderKept_.dataRow && layoutStamp_ == inOrderKept_.layout) return true;
    // Physical columns start at -3, so cell p of the row lies p + 3 places after this start.
    const std::size_t rowStart = At(dataRow, -3);
    const Variant::Kind* kinds = kinds_.data() + rowStart;
    const double* numbers = numbers_.data() + rowStart;
    // Physical(c), its table held for the walk.
    const std::int32_t* const places = columnIndex_.data();
    const std::size_t bound = columnBound_;
    const long count = recordCount_;
    // Lets the first key pass whatever its number, except a NaN.
    double previous = -std::numeric_limits<double>::infinity();
    for (long c = 1; c <= count; ++c) {
        // Logical column 1 has its entry at index 4, after the entries for columns -3 to 0.
        const std::size_t at = static_cast<std::size_t>(c) + 3;
        const long p = at < bound ? places[at] : kNoColumn;
        // Stands for a blank or missing cell, as in SortKey. Keys 45000, blank, 45001 fail at the
        // third, while blanks at the end pass.
        double key = 1E9;
        if (p != kNoColumn) {
            const auto cell = static_cast<std::size_t>(p + 3);
            const Variant::Kind kind = kinds[cell];
            // Dates and numbers first: the sorted row is the date row.
            if (kind == Variant::Kind::Number || kind == Variant::Kind::Date)
                key = numbers[cell];
            else if (kind == Variant::Kind::Boolean)
                key = numbers[cell] != 0 ? -1.0 : 0.0;
            else if (kind == Variant::Kind::Text)
                return false;
        }
        // A NaN key fails the comparison too.
        if (!(key >= previous)) return false;
        previous = key;
    }
    return true;
}

// Sorts by rewriting columnIndex_, which leads from a column's number to its physical place. The
// cells themselves do not move, so column numbers kept from before may afterwards name other
// records.
void CVCRData::SortReadings(std::string_view field) {
    try {
        const std::int16_t row = RowNumber(field);
        if (row <= 0 || row > fieldCount_) {
            ShowAndTrace("Cannot find: " + std::string(field), true, true);
            return;
        }
        CMousePointer pointer;
        pointer.MousePointer(vbHourglass);
        const long n = recordCount_;
        if (n < 2) return;
        // False here does not prove disorder: it is also the answer when a text is met. Those rows
        // go on to the full comparison below.
        if (InOrderWithoutTexts(row)) {
            // Called before layoutStamp_ is copied below, so the kept stamp is the one this call
            // leaves behind.
            NewLayout(false);
            // Only the date row is never written in place by a pass.
            if (row == dateRow_) inOrderKept_ = {rows_[static_cast<std::size_t>(row)].DataRow, layoutStamp_};
            return;
        }
        // One place more than there are columns, so that keys[c] belongs to column c and place 0
        // stays unused.
        std::vector<SortKey> keys(static_cast<std::size_t>(n) + 1);
        for (long c = 1; c <= n; ++c) keys[static_cast<std::size_t>(c)] = SortKey::Of(Cell(row, c));
        // In order already, as at every update pass but the first after a
        // change: no column moves.
        bool ordered = true;
        for (long c = 1; c <= n && ordered; ++c) {
            const SortKey& k = keys[static_cast<std::size_t>(c)];
            // A NaN compares false with everything and would pass as in order, so it is tested for
            // separately. Equal neighbours count as ordered.
            ordered = !(!k.text && std::isnan(k.number)) && (c == 1 || !(k < keys[static_cast<std::size_t>(c - 1)]));
        }
        if (ordered) {
            NewLayout(false);
            return;
        }

        // Adjacent exchanges keep equal values in order, so the result is the
        // stable order; a column is exchanged (and changed) exactly when some
        // column before it is greater or some column after it is smaller.
        std::vector<long> order(static_cast<std::size_t>(n));
        for (long c = 1; c <= n; ++c) order[static_cast<std::size_t>(c - 1)] = c;
        std::stable_sort(order.begin(), order.end(), [&](long a, long b) {
            return keys[static_cast<std::size_t>(a)] < keys[static_cast<std::size_t>(b)];
        });
        // Marks the columns that change place. For keys 3, 1, 2, 5 the walk from the left marks
        // columns 2 and 3, both below the 3 before them; the walk from the right marks column 1,
        // which has a 1 after it. Column 4 stays unmarked.
        std::vector<char> moved(static_cast<std::size_t>(n) + 1, 0);
        const SortKey* greatest = nullptr;
        for (long c = 1; c <= n; ++c) {
            const SortKey& k = keys[static_cast<std::size_t>(c)];
            // The comparison is strict, so a column equal to the greatest so far is not marked on
            // that account; equal keys keep their order.
            if (greatest && k < *greatest) moved[static_cast<std::size_t>(c)] = 1;
            if (!greatest || *greatest < k) greatest = &k;
        }
        const SortKey* smallest = nullptr;
        for (long c = n; c >= 1; --c) {
            const SortKey& k = keys[static_cast<std::size_t>(c)];
            if (smallest && *smallest < k) moved[static_cast<std::size_t>(c)] = 1;
            if (!smallest || k < *smallest) smallest = &k;
        }
        // A copy is needed because the loop below overwrites these entries while still reading the
        // old places. Index 4 is column 1.
        const std::vector<long> physical(columnIndex_.begin() + 4, columnIndex_.begin() + 4 + n);
        // Done while c still leads to the column's old place, before the index is rewritten.
        // Columns that stay put are not marked and so cause no needless saving.
        for (long c = 1; c <= n; ++c) {
            if (moved[static_cast<std::size_t>(c)]) MarkDirty(c);
        }
        for (long c = 1; c <= n; ++c) {
            // With keys 3, 1, 2, 5 at places 7, 5, 6, 8 the order is 2, 3, 1, 4, and the index
            // becomes 5, 6, 7, 8.
            columnIndex_[static_cast<std::size_t>(c + 3)] = static_cast<std::int32_t>(
                physical[static_cast<std::size_t>(order[static_cast<std::size_t>(c - 1)] - 1)]);
        }
        NewLayout();
    } catch (...) {
        Report("SortReadings:" + std::string(field));
    }
}

// ---------------------------------------------------------------- lists

void CVCRData::LoadFieldList(IListControl& list) { LoadFieldNames(Seasons().Sites(), list, true, true); }

void CVCRData::LoadNames(IListControl& combo, std::string_view calledBy) {
    // Kept outside the try so that the catch can restore it too: the walk below moves current_
    // itself.
    const long remembered = current_;
    try {
        Trace(TraceSynchronise, TraceStart,
              "LoadNames():calledby=" + std::string(calledBy) + ":CurrentRecord=" + std::to_string(current_));
        // Not put back afterwards, unlike current_: filling the list leaves this switch off for
        // later moves.
        justProbes_ = false;
        combo.Clear();
        combo.SetBackColor(StandardBackColour);
        int index = combo.AddItem("{Seas/Site=" + std::to_string(seasonId_) + "/" + std::to_string(siteNumber_) + "}");
        // This first entry names the season and site and not a reading, so it carries -99 in place
        // of a column's ID. It is there even when the store has no records.
        combo.SetItemData(index, -99);
        if (recordCount_ > 0) {
            const std::string format = SystemOptions().ReadingsDateFormat();
            for (MoveFirst(); !atEnd_; MoveNext()) {
                const long id = ColumnID(current_);
                std::string entry = Format(Cell(dateRow_, current_), format) + " {" + std::to_string(id) + "}";
                if (Selected()) entry = ">" + entry;
                index = combo.AddItem(entry);
                // The entry carries the record's ID and not its column number, so it still points
                // to the same record after a sort.
                combo.SetItemData(index, static_cast<std::int32_t>(id));
            }
        }
        current_ = remembered;
        Trace(TraceSynchronise, TraceExit, "/LoadNames():CurrentRecord=" + std::to_string(current_));
    } catch (...) {
        current_ = remembered;
        Report("LoadNames");
    }
}

void CVCRData::LoadSortMenu(IReadingsSortMenu& menu) {
    try {
        // Menu items are numbered without gaps while r counts all rows. If rows 2 and 4 alone have
        // an alias, they become items 1 and 2, so an item's number is not a row number; its
        // caption is a name RowNumber accepts.
        int n = 1;
        for (int r = 1; r <= fieldCount_; ++r) {
            const std::string& alias = rows_[static_cast<std::size_t>(r)].Alias;
            if (alias.empty()) continue;
            // Items up to UBound exist already and are reused; one is loaded just when the list
            // runs past them.
            if (n > menu.UBound()) menu.Load(n);
            menu.SetCaption(n, alias);
            menu.SetVisible(n, true);
            ++n;
        }
    } catch (...) {
        Report("LoadSortMenu");
    }
}

// Searches from column itself in the direction of step, and changes column only on success. With
// probes at 3 and 7, a start at 4 gives 7 for step 1 and 3 for step -1; a start at 3 gives 3, so
// to find the next one the caller must first step past it.
bool CVCRData::FindProbeColumn(long& column, int step) {
    // A step of 0 would test the same column for ever.
    if (step == 0) return false;
    // The range reaches below 1, to the store's special columns, so a backward search can end on a
    // column that is not a record.
    for (long c = column; c >= -5 && c <= dataCountUsed_; c += step) {
        if (IsProbeOrType25(TypeOf(c))) {
            column = c;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- trace dumps

void CVCRData::DebugNavigation(std::string_view calledBy) {
    // Tested first, so that the line for every record is not built when the trace is off.
    if (!TraceLevelAtLeast(TraceSynchronise, 4)) return;
    TraceLine("CVCRDATA:DebugNavigation():calledby=" + std::string(calledBy));
    ISeasonRegister* seasons = SeasonRegister();
    ISiteSource* sites = seasons ? seasons->Sites() : nullptr;
    TraceLine("Seasons:Season=" + std::to_string(sites ? sites->Season() : 0) +
              ":Site=" + std::to_string(sites ? sites->CurrentRID() : 0) +
              " ParentSites:Season=" + std::to_string(parent_ ? parent_->Season() : 0) +
              ":Site=" + std::to_string(parent_ ? parent_->CurrentRID() : 0));
    TraceLine("fl_CurrentRecord=" + std::to_string(current_) + " fl_UserCurrentRecord=" + std::to_string(userCurrent_));
    TraceLine("Table=" + table_ + " fl_RecordCount=" + std::to_string(recordCount_) +
              " fl_DataCountUsed=" + std::to_string(dataCountUsed_));
    TraceLine("DataRow ID=" + std::to_string(idDataRow_) + " DATE=" + std::to_string(dateDataRow_));
    // Shows number, physical place, ID and date of each column. After a sort the places may be out
    // of sequence, while the dates should rise if the date row was sorted.
    for (long c = 1; c <= recordCount_; ++c) {
        TraceLine(std::to_string(c) + "\t" + std::to_string(Physical(c)) + "\t" + std::to_string(ColumnID(c)) + "\t" +
                  Format(Variant::Date(ColumnDate(c)), "d mmm yyyy HH:MM"));
    }
    TraceLine("CVCRDATA:/DebugNavigation():calledby=" + std::string(calledBy));
}

void CVCRData::DebugCurrentRecord(std::string_view calledBy, int option) {
    // Option 1 gets past the level test, for a caller that wants the dump whatever the trace
    // setting.
    if (!TraceLevelAtLeast(TraceSynchronise, 5) && option != 1) return;
    TraceLine("CVCRDATA:DebugCurrentRecord():calledby=" + std::string(calledBy));
    TraceLine("fl_UserPreviousRecord=" + std::to_string(userPrevious_) + " fl_UserCurrentRecord=" +
              std::to_string(userCurrent_) + " fb_UserCurrentRecord=" + TrueFalse(userCurrentSet_));
    TraceLine("fl_CurrentRecord=" + std::to_string(current_) + " fl_RecordCount=" + std::to_string(recordCount_));
    // The type is looked up only when the user's column passes its check; otherwise 0 is shown.
    TraceLine("UserColumnType=" + std::to_string(UserCurrentRecordOK() ? TypeOf(userCurrent_) : 0));
    TraceLine("Season=" + std::to_string(seasonId_) + " Site=" + std::to_string(siteNumber_));
    TraceLine("Database=" + databaseName_ + " Table=" + table_);
}

}  // namespace terva
