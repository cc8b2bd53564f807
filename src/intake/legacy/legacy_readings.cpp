/*
 * Loads one binary readings file into an existing readings table. LoadReading reads the whole file
 * into memory and passes the bytes to LoadReadingBytes, which checks the record count, opens the
 * table, looks up its columns and then appends record by record inside one transaction.
 * AppendRecord does the conversion for each record, using the column indexes found beforehand.
 * Exceptions raised while loading are reported through FImportNP and turned into a false result.
 */
#include "intake/legacy/legacy_readings.h"

#include <cmath>
#include <iterator>
#include <span>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/paths/path_resolver.h"
#include "base/vb/vb_number.h"
#include "intake/legacy/legacy_files.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "runtime/files/whole_files.h"
#include "runtime/system/questions.h"

namespace terva::legacy {

namespace {

// The fields of a readings table that a record fills, by name: elements 4 to
// 26 and 28 to 43. Element 27 has no field of its own (the older layout put it
// where K1 then took element 28).
constexpr const char* kValueFields[] = {"R1", "R2",  "R3",  "R4",  "R5",      "R6",   "R7",  "R8",
                                        "R9", "R10", "R11", "R12", "R13",     "R14",  "R15", "R16",
                                        "SN", "RZ1", "RZ2", "RZ3", "DEFICIT", "PDWU", "EDWU"};
constexpr int kFirstValueElement = 4;
constexpr int kFirstKeyElement = 28;
constexpr int kKeyFields = 16;
// Day serials outside the platform's date range are no date.
constexpr double kFirstDate = -657434.0;
constexpr double kLastDate = 2958465.0;

// Field positions looked up once per file, so that the loop over records need not search by name.
// The arrays follow the order of the record's elements.
struct Columns {
    int type = -1, selected = -1, date = -1;
    int values[std::size(kValueFields)] = {};
    int keys[kKeyFields] = {};
};

int Column(const db::Recordset& rs, std::string_view name) {
    const int index = rs.FieldIndex(name);
    // Raising here stops the load before its transaction begins, so a table lacking a field
    // receives no records at all.
    if (index < 0) Raise(3265, "Item not found in this collection: " + std::string(name));
    return index;
}

Columns FindColumns(const db::Recordset& rs) {
    Columns c;
    c.type = Column(rs, "TYPE");
    c.selected = Column(rs, "SELECTED");
    c.date = Column(rs, "DATE");
    for (std::size_t i = 0; i < std::size(kValueFields); ++i) c.values[i] = Column(rs, kValueFields[i]);
    for (int k = 0; k < kKeyFields; ++k) c.keys[k] = Column(rs, "K" + std::to_string(k + 1));
    return c;
}

// Expects the code already mapped by MapRecordType: older types 5 and 6 arrive here as -5 and -6.
bool TenthsType(long type) { return type == 1 || type == -6 || type == -5 || type == 14; }

// One record into the recordset; false when its type is left out.
bool AppendRecord(db::Recordset& rs, const Columns& c, Record e) {
    // Element 3 holds two things: its size is the type and its sign the selected mark, so -14
    // means type 14, selected. The sign is read again below for SELECTED.
    const double olderType = std::fabs(static_cast<double>(e[3]));
    // Past 16 bits (or NaN) the type cannot be a whole number: raised as such.
    long type = 0;
    // Leaving before AddNew means a skipped record has no pending row to cancel.
    if (!MapRecordType(CInt(olderType), type)) return false;
    // Element 20, the one stored in SN, signals by a negative value that R1 to R16 are in tenths:
    // 125 becomes 12.5. Only positive values are divided, so a -30000 mark is still recognised as
    // missing afterwards. The record was passed by value, so the caller's copy does not change.
    if (e[20] < 0.0f && TenthsType(type)) {
        for (int k = kFirstValueElement; k <= 19; ++k) {
            if (e[static_cast<std::size_t>(k)] > 0.0f) e[static_cast<std::size_t>(k)] /= 10.0f;
        }
    }
    rs.AddNew();
    for (std::size_t i = 0; i < std::size(kValueFields); ++i) {
        rs.SetValue(c.values[i], MissingToNull(e[kFirstValueElement + i]));
    }
    for (int k = 0; k < kKeyFields; ++k) {
        rs.SetValue(c.keys[k], MissingToNull(e[static_cast<std::size_t>(kFirstKeyElement + k)]));
    }
    if (e[1] > 0.0f) {
        // Element 1 counts days and element 2 minutes of the day: 31 and 720 give 29312.5, noon on
        // 1 April 1980. With no positive day, or a result out of range, DATE is not set and the
        // record is still added.
        const double date = static_cast<double>(e[1]) + static_cast<double>(e[2]) / 1440.0 + kDayZero;
        if (std::isfinite(date) && date >= kFirstDate && date <= kLastDate) rs.SetValue(c.date, Variant::Date(date));
    }
    rs.SetValue(c.selected, Variant(e[3] < 0.0f));
    // A gain of type 2 stored as negative was a gain of type 26.
    const Variant first = rs.Value(c.values[0]);
    // The test uses the converted field, so a missing R1 is Null and does not count as negative.
    // An R1 of -25 is stored as 25 under type 26. TYPE is written after this because the code may
    // change here.
    if (type == 2 && first.IsNumber() && first.Number() < 0.0) {
        type = 26;
        rs.SetValue(c.values[0], Variant(std::fabs(first.Number())));
    }
    rs.SetValue(c.type, Variant(type));
    rs.Update();
    return true;
}

}  // namespace

bool FImportNP(std::string_view procedure) { return ErrorReport("FImportNP:" + std::string(procedure)); }

bool LoadReadingBytes(const Database& db, std::string_view table, std::string_view bytes, std::string_view file) {
    const std::string procedure = "Load Reading file:" + std::string(file);
    const long n = RecordCount(bytes.size());
    // 946 bytes are 5.5 records, which round to 6 and pass; 945 bytes round to 5 and are turned
    // away.
    if (n < kFewestRecords) {
        TraceLine("Only " + std::to_string(n) + " records in file: " + std::string(file));
        return false;
    }
    std::shared_ptr<db::Recordset> rs;
    bool ok = true;
    try {
        // Raised inside the try so that a closed database is reported in the same way as a failed
        // append.
        if (!db || !db->IsOpen()) Raise(3420, "Object invalid or no longer set.");
        rs = db::Recordset::Open(db, table, db::dbOpenTable);
        const Columns columns = FindColumns(*rs);
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        const std::span<const unsigned char> all(data, bytes.size());
        db::Transaction transaction(*db);
        // The inner try keeps a bad record from leaving the transaction's scope, so control still
        // reaches Commit. The loop ends at the first failure and later records are not tried.
        try {
            for (long r = 0; r < n; ++r) AppendRecord(*rs, columns, DecodeRecord(all, r));
        } catch (...) {
            ok = false;
            // The half-filled row must be dropped before the commit; only rows that reached Update
            // are kept.
            if (rs->EditMode() != db::dbEditNone) rs->CancelUpdate();
            FImportNP(procedure);
        }
        // The records saved before a failure stay.
        transaction.Commit();
    } catch (...) {
        ok = false;
        FImportNP(procedure);
    }
    // rs is declared outside the try so that it can be closed after success and failure alike; it
    // is null when opening failed.
    if (rs) rs->Close();
    return ok;
}

bool LoadReading(const Database& db, std::string_view table, std::string_view file) {
    // A file that is not there counts as success with nothing loaded, so true does not prove that
    // records were added.
    if (!FileExistsOrWarn(file)) return true;
    std::string bytes, why;
    const auto status = whole_file::ReadRegularFile(NativePath(file), kMaxReadingsFileBytes, bytes, why);
    if (status != whole_file::ReadStatus::Ok) {
        if (status == whole_file::ReadStatus::TooLarge) {
            why = "a readings file of the older product is far smaller than " +
                  std::to_string(kMaxReadingsFileBytes / (1024 * 1024)) + " MB";
        }
        ShowAndTrace("Load Reading file:" + std::string(file) + ": " + why, true, true);
        return false;
    }
    return LoadReadingBytes(db, table, bytes, file);
}

}  // namespace terva::legacy
