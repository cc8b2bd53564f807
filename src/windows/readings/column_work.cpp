// The per-site work of the column dialogs.
#include "windows/readings/column_work.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "base/text/line_parsing.h"
#include "db/quillon.h"
#include "readings/site_readings_store.h"
#include "readings/vcr_data.h"
#include "runtime/files/file_lists.h"
#include "runtime/language/language.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

// Marks a field without a reading. An average leaves out any value at or below it, and a row with
// nothing to average is written as this value.
constexpr double kMissing = -32000;
// The shared text of a table name that cannot go into a statement.
constexpr std::int32_t kTableNameRefusedText = 165;
// A delete by type 2, 3 or 26 also removes a column of this type when it stands directly before a
// deleted one.
constexpr std::int16_t kEstimateType = 14;
// The type given to averaged records, and the type whose columns are searched for the latest
// serial number.
constexpr std::int16_t kProbeType = 1;
// The averaged record follows the group's last tube by five minutes.
constexpr double kAfterGroup = 5.0 / (24.0 * 60.0);

void Trace(std::string_view text, int lineType) { ProcedureTraceL(3, "ReadingColumns", lineType, text); }

// A table name from a site record goes into statements only when it cannot
// leave its brackets; anything else is told and nothing runs.
bool TableUsable(const std::string& table) {
    // An empty name is refused too, since it would leave a statement with a bare pair of brackets.
    bool ok = !table.empty();
    for (const char c : table) {
        // A "]" would end the bracketed name early. The cast keeps bytes from 0x80 up, negative
        // where char is signed, from counting as control characters.
        if (c == '[' || c == ']' || static_cast<unsigned char>(c) < 0x20) ok = false;
    }
    if (!ok) MyMsgBox(GetLanguageText(kTableNameRefusedText) + " " + table, vbOKOnly + vbExclamation);
    return ok;
}

// The statements of one site in one transaction: each that succeeded is
// kept when the transaction ends, also after one failed.
class SiteStatements {
public:
    // When the database does not open or Begin throws, open_ stays false and Commit has no
    // transaction to end.
    explicit SiteStatements(const std::string& file) {
        if (!OpenDatabase(file, db_) || !db_) return;
        try {
            db_->Begin();
            open_ = true;
        } catch (...) {
            ErrorReport("ReadingColumns:Begin");
        }
    }
    // Ends the transaction on every way out of the scope, also when an exception passes. The
    // callers hold the object in an inner block so that this happens before they reload the store.
    ~SiteStatements() { Commit(); }
    SiteStatements(const SiteStatements&) = delete;
    SiteStatements& operator=(const SiteStatements&) = delete;

    bool Commit() {
        if (!open_) return true;
        // Cleared before the attempt, so the destructor does not commit again after an explicit
        // Commit, whether that one succeeded or threw.
        open_ = false;
        try {
            db_->Commit();
            return true;
        } catch (...) {
            ErrorReport("ReadingColumns:Commit");
            try {
                db_->Rollback();
            } catch (...) {
                // The commit's failure is reported; a rollback that fails too adds nothing.
            }
            return false;
        }
    }

private:
    Database db_;
    bool open_ = false;
};

bool Blank(const Variant& v) { return v.IsNull() || v.IsEmpty(); }

// Numbers, dates and booleans are read directly, anything else goes through NumberOrZero. Callers
// sort out blank values first, so that a missing value is not taken for a number.
double Number(const Variant& v) { return v.IsNumber() || v.IsDate() || v.IsBoolean() ? v.Number() : NumberOrZero(v); }

bool SameSerial(const Variant& a, const Variant& b) {
    // A missing serial number never counts as another probe.
    if (Blank(a) || Blank(b)) return true;
    // Compared by their text, so the two values need not be held as the same kind of variant.
    return a.ToText() == b.ToText();
}

// Within half a second: a date read back from the table is the one written.
constexpr double kSameMoment = 0.5 / 86400.0;

// Dates are in days with the time as the fraction, as everywhere here: half a second is 0.5 /
// 86400.
struct Standing {
    std::int16_t type;
    double date;
};

// The type and date of each record in the site's table now: the store holds
// only what it loaded.
std::vector<Standing> StandingColumns(const CVCRData& store) {
    std::vector<Standing> got;
    long count = 0;
    RecordsetPtr rs;
    if (!OpenRecordset(store.DatabaseName(), "SELECT [TYPE], [DATE] FROM [" + store.Table() + "]", 0, count, rs) ||
        !rs) {
        return got;
    }
    // Rows lacking a type or a date are passed over, as they cannot be compared with a planned
    // record.
    for (; !rs->Eof(); rs->MoveNext()) {
        const Variant type = rs->Value(0);
        const Variant date = rs->Value(1);
        if (!Blank(type) && !Blank(date))
            got.push_back({static_cast<std::int16_t>(std::lround(Number(type))), Number(date)});
    }
    return got;
}

// A record of this type at this date and time stands already, so a command
// run again adds nothing twice.
bool Holds(const std::vector<Standing>& standing, std::int16_t type, double date) {
    // The type must be equal and the date less than half a second away in either direction. A
    // record of the same type one second later is therefore a different one.
    return std::any_of(standing.begin(), standing.end(),
                       [&](const Standing& s) { return s.type == type && std::fabs(s.date - date) < kSameMoment; });
}

}  // namespace

// The result can be null, and the commands below test for that before using it.
CVCRData* CurrentSiteStore(CSeasons& seasons) { return StoreOfSiteReadings(seasons.Sites().Readings()); }

// ------------------------------------------------------------------ deleting

bool DeleteChoice::Estimates() const {
    // Only a delete by type can take estimates along. With all columns or the current one chosen
    // this is false, whatever columnType holds.
    return which == DeleteWhich::OfType && (columnType == 2 || columnType == 3 || columnType == 26);
}

// The current column never matches here because DeleteReadings removes it by its ID. The limits
// are inclusive, and "on or after" reads second, not first. With first = 100 and second = 200,
// OnOrBefore takes dates up to 100, Between takes 100 to 200, and OnOrAfter takes 200 and later.
bool DeleteChoice::Matches(std::int16_t type, double date) const {
    if (which == DeleteWhich::Current) return false;
    if (which == DeleteWhich::OfType && type != columnType) return false;
    switch (dates) {
        case DeleteDates::OnOrBefore: return date <= first;
        case DeleteDates::Between: return date >= first && date <= second;
        case DeleteDates::OnOrAfter: return date >= second;
        case DeleteDates::All: break;
    }
    return true;
}

bool DeleteReadings(CSeasons& seasons, const DeleteChoice& choice) {
    try {
        Trace("DeleteReadings():which=" + std::to_string(static_cast<int>(choice.which)) +
                  " :dates=" + std::to_string(static_cast<int>(choice.dates)),
              TraceStart);
        if (!TableUsable(seasons.Sites().RFrom())) return false;
        if (!seasons.RefreshReadings()) return false;
        CVCRData* store = CurrentSiteStore(seasons);
        if (!store) return false;
        {
            SiteStatements statements(store->DatabaseName());
            if (choice.which == DeleteWhich::Current) {
                // The ID taken when the user confirmed: the column of this
                // store may have moved with the refresh.
                if (choice.currentID > 0) store->DeleteColumnSQL(choice.currentID);
            } else {
                const long count = store->RecordCount();
                for (long column = 1; column <= count; ++column) {
                    if (!choice.Matches(store->ColType(column), store->ColumnDate(column))) continue;
                    // The table changes, the store does not: its column
                    // numbers hold until the reload below.
                    if (!store->DeleteColumnSQL(store->ID(column))) continue;
                    // Reached only once the column itself is deleted. If column 5 is of type 2 and
                    // column 4 of type 14, both go. Column 4 did not match the chosen type by
                    // itself, so it is not deleted twice. The test for column 2 or higher keeps
                    // the look back from reaching column 0.
                    if (choice.Estimates() && column >= 2 && store->ColType(column - 1) == kEstimateType) {
                        store->DeleteColumnSQL(store->ID(column - 1));
                    }
                }
            }
        }
        // Runs after the block above has ended the transaction. Its success is the result of the
        // whole command.
        const bool ok = store->LoadUpdateSave(true);
        Trace("/DeleteReadings():ok=" + std::to_string(ok), TraceExit);
        return ok;
    } catch (...) {
        ErrorReport("FDeleteColumns:DeleteReadings");
        return false;
    }
}

// ----------------------------------------------------------------- inserting

bool TakesSerial(std::int16_t columnType) { return columnType == kProbeType || (columnType >= 20 && columnType <= 23); }

// Searches from the highest column down and passes over probe columns without a serial. If column
// 7 is a probe with a blank serial and column 5 a probe with 1234, the result is 1234. Null means
// that there is no serial row or no serial was found.
Variant LatestProbeSerial(CVCRData& store) {
    const int sn = store.SNRow();
    if (sn <= 0) return Variant::Null();
    for (long column = store.RecordCount(); column >= 1; --column) {
        if (store.ColType(column) != kProbeType) continue;
        const Variant serial = store.Cell(sn, column);
        if (!Blank(serial)) return serial;
    }
    return Variant::Null();
}

// InsertFailed covers a refused table name, a failed append or commit, and an exception.
// UpdateFailed covers a failed refresh, a missing store and a failed reload after the columns went
// in.
InsertResult InsertColumns(CSeasons& seasons, const InsertChoice& choice) {
    try {
        if (!TableUsable(seasons.Sites().RFrom())) return InsertResult::InsertFailed;
        if (!seasons.RefreshReadings()) return InsertResult::UpdateFailed;
        CVCRData* store = CurrentSiteStore(seasons);
        if (!store) return InsertResult::UpdateFailed;
        bool inserted = true;
        // Looked up once, before anything is added, and used for each new column. Types that take
        // no serial get Null even when the box was ticked.
        const Variant serial =
            choice.latestSerial && TakesSerial(choice.columnType) ? LatestProbeSerial(*store) : Variant::Null();
        // Read before the loop, so planned dates are compared with what stood before this run, not
        // with columns the run itself adds.
        const std::vector<Standing> standing = StandingColumns(*store);
        {
            SiteStatements statements(store->DatabaseName());
            double date = choice.start;
            // The date also moves on when a column is skipped. Start 45000, interval 7 and count 3
            // plan 45000, 45007 and 45014; if 45007 stands already, only the other two are added.
            for (int i = 0; i < choice.count; ++i, date += choice.interval) {
                if (Holds(standing, choice.columnType, date)) continue;
                const ReadingRecord record{
                    {"DATE", Variant(date)}, {"TYPE", Variant(static_cast<int>(choice.columnType))}, {"SN", serial}};
                if (!store->AppendRecordSQL(record)) {
                    // The columns before it stay; the rest of this site's go.
                    inserted = false;
                    break;
                }
            }
            // Called here rather than left to the destructor, because a failed commit has to
            // change the result.
            if (!statements.Commit()) inserted = false;
        }
        if (!inserted) return InsertResult::InsertFailed;
        return store->LoadUpdateSave(true) ? InsertResult::Done : InsertResult::UpdateFailed;
    } catch (...) {
        ErrorReport("FInsertColumns:Command");
        return InsertResult::InsertFailed;
    }
}

// ----------------------------------------------------------------- averaging

bool IsTubeInGroup(CVCRData& store, long column, double referenceDate, double gap) {
    if (!IsType20To23(store.ColType(column))) return false;
    // The gap is measured from the reference date, not from the neighbouring column, and a
    // distance equal to the gap is outside.
    return std::fabs(store.ColumnDate(column) - referenceDate) < gap;
}

// startColumn is both input and output: it names the first column of the group and on success
// comes back as the last. On failure it is unchanged.
bool AverageAndDeleteGroup(CVCRData& store, const AverageChoice& choice, long& startColumn) {
    try {
        Trace("AverageAndDeleteGroup():column=" + std::to_string(startColumn), TraceStart);
        const long count = store.RecordCount();
        if (startColumn < 1 || startColumn > count) return false;
        const double reference = store.ColumnDate(startColumn);
        const Variant serial = store.ValueV(store.SNRow(), startColumn);
        // The group is an unbroken run of tubes, so a column of another type ends it. With a gap
        // of 0.5 and tubes at 100.0, 100.3 and 100.6, the first two form the group; the third is
        // 0.6 from the first, although only 0.3 from the second.
        long end = startColumn;
        while (end + 1 <= count && IsTubeInGroup(store, end + 1, reference, choice.gap)) ++end;

        // Each serial is compared with the group's first. 1234, blank, 1234 keeps 1234 for the
        // averaged record, while 1234, 5678 stores Null.
        bool differentSN = false;
        for (long c = startColumn; c <= end; ++c) {
            if (!SameSerial(serial, store.ValueV(store.SNRow(), c))) differentSN = true;
        }
        Trace("Do each column:StartColumn=" + std::to_string(startColumn) + " :EndColumn=" + std::to_string(end) +
                  " :DifferentSN=" + TrueFalse(differentSN),
              TraceDetail1);

        // Counts are averaged as stored whatever the probe: display values
        // (percent, soil water) in count fields would be read as counts.
        const auto average = [&](int row, bool total) -> Variant {
            // Blank and missing values count neither in the sum nor in the divisor. 500, blank,
            // -32000 and 700 give 1200 from two values: 1200 as a total, 600 as an average.
            double sum = 0;
            int used = 0;
            for (long c = startColumn; c <= end; ++c) {
                const Variant v = store.ValueV(row, c);
                if (Blank(v)) continue;
                const double x = Number(v);
                if (x > kMissing) {
                    sum += x;
                    ++used;
                }
            }
            if (used == 0) return Variant(kMissing);
            return Variant(total ? sum : sum / used);
        };

        // A group averaged before keeps its one averaged reading.
        const double averagedAt = store.ColumnDate(end) + kAfterGroup;
        // The averaged date is derived from the last tube, so a second run arrives at the same
        // moment and finds the record: a last tube at 10:00 gives 10:05. Only the append is
        // skipped; deleting the originals and moving startColumn still follow.
        if (Holds(StandingColumns(store), kProbeType, averagedAt)) {
            Trace("Averaged before", TraceDetail1);
        } else {
            ReadingRecord record;
            record.push_back({"DATE", Variant(averagedAt)});
            record.push_back({"TYPE", Variant(static_cast<int>(kProbeType))});
            record.push_back({"SN", differentSN ? Variant::Null() : serial});
            if (store.FirstProbeRow() > 0) {
                // Fields are numbered from 1 whatever the row: with the first probe row at 5, row
                // 7 goes into R3. Probe rows are always averaged, and only key rows can be
                // totalled.
                for (int row = store.FirstProbeRow(); row <= store.LastProbeRow(); ++row) {
                    record.push_back({"R" + std::to_string(row - store.FirstProbeRow() + 1), average(row, false)});
                }
            }
            if (store.KeyRow() > 0) {
                for (int k = 0; k < store.NumKeys(); ++k) {
                    record.push_back({"K" + std::to_string(k + 1), average(store.KeyRow() + k, choice.totalKeydata)});
                }
            }
            Trace("Append new record:li_DataCount=" + std::to_string(record.size()), TraceDetail1);
            // Leaves before the deletion below, so the original tubes stay when their average
            // could not be stored.
            if (!store.AppendRecordSQL(record)) return false;
            Trace("Record appended", TraceLog);
        }
        if (choice.deleteOriginal) {
            for (long c = startColumn; c <= end; ++c) store.DeleteColumnSQL(store.ID(c));
        }
        // Lets the caller's loop continue behind the group instead of averaging its later tubes
        // again.
        startColumn = end;
        Trace("/AverageAndDeleteGroup()", TraceExit);
        return true;
    } catch (...) {
        ErrorReport("FAverage:AverageAndDeleteGroup");
        return false;
    }
}

// False is returned only after an exception. A refused table name, a failed refresh, or a site
// without a store or columns ends with true and nothing averaged.
bool AverageReadings(CSeasons& seasons, const AverageChoice& choice) {
    try {
        Trace("AverageReadings()", TraceStart);
        if (!TableUsable(seasons.Sites().RFrom())) return true;
        if (!seasons.RefreshReadings()) return true;
        CVCRData* store = CurrentSiteStore(seasons);
        if (!store || store->RecordCount() == 0) return true;
        {
            SiteStatements statements(store->DatabaseName());
            const long count = store->RecordCount();
            if (choice.whichColumn == 0) {
                long current = 0;
                // The chosen column is found by its ID, since its number may have changed with the
                // refresh. Without a match nothing is averaged.
                for (long c = 1; c <= count && current == 0; ++c) {
                    if (store->ID(c) == choice.currentID) current = c;
                }
                if (current >= 1) {
                    const double reference = store->ColumnDate(current);
                    // Steps back to the earliest adjoining tube within the gap of the chosen one;
                    // the group is then measured anew from there. With a gap of 0.5, tubes at
                    // 100.0, 100.4 and 100.7 and the second chosen, the start is 100.0 and the
                    // group ends at 100.4.
                    long start = current;
                    while (start > 1 && IsTubeInGroup(*store, start - 1, reference, choice.gap)) --start;
                    AverageAndDeleteGroup(*store, choice, start);
                }
            } else {
                // position is passed by reference and moved by the call. If tubes 3 to 5 form a
                // group it comes back as 5, and the loop goes on with 6. The count holds
                // throughout, as the store is not reloaded until the loop is done.
                for (long position = 1; position <= count; ++position) {
                    if (!IsType20To23(store->ColType(position))) continue;
                    Trace("Found tube at StartCol=" + std::to_string(position), TraceDetail1);
                    AverageAndDeleteGroup(*store, choice, position);
                }
            }
        }
        // Placed after the block so that the transaction has ended before the store is reloaded.
        store->LoadUpdateSave(true);
        Trace("/AverageReadings()", TraceExit);
        return true;
    } catch (...) {
        ErrorReport("FAverage:AverageReadings");
        return false;
    }
}

}  // namespace terva
