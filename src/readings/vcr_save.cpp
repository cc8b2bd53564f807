// The fixed and style records, saving the changed columns, the update of the
// store's site, and single fields read and written by record ID.
#include <array>
#include <cctype>
#include <charconv>
#include <unordered_map>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/trim_text.h"
#include "base/vb/vb_number.h"
#include "platform/db/db_errors.h"
#include "platform/db/db_value.h"
#include "readings/readings_services.h"
#include "readings/vcr_data.h"
#include "runtime/controls/progress.h"
#include "runtime/files/file_lists.h"
#include "runtime/system/questions.h"
#include "seasons/sites/site_source.h"

namespace terva {

namespace {

const char* const kCrLf = "\r\n";

// The order the fixed and style records are written in.
constexpr std::array<std::int16_t, 8> kFixedTypes{-13, -6, -5, -7, -10, -15, -19, -8};

// The number a field holds as stored: Booleans and dates count too.
double FieldNumber(const Variant& v) {
    if (v.IsBoolean() || v.IsDate() || v.IsNumber()) return v.Number();
    return NumberOrZero(v);
}

std::string NumberLiteral(double value) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

// A value as a literal of a statement that stores exactly that value.
std::string Literal(const Variant& value) {
    if (value.IsNull() || value.IsEmpty()) return "Null";
    if (value.IsBoolean()) return TrueFalse(value.Number() != 0);
    if (value.IsNumber() || value.IsDate()) return NumberLiteral(value.Number());
    return SQLText(value);
}

// A field holding what a write of the value would leave in it: numbers,
// dates and Booleans go into a number field as their number.
bool HoldsAlready(const Variant& stored, const Variant& value) {
    auto numeric = [](const Variant& v) { return v.IsNumber() || v.IsDate() || v.IsBoolean(); };
    if (numeric(stored) && numeric(value)) return stored.Number() == value.Number();
    return stored == value;
}

// A field holding what a write of the value would store in it. Most fields
// hold the number given; the others are asked how the field would store
// it, so that a Boolean in a text field or a fraction in a whole-number one
// is not written again at every save.
bool FieldHolds(const RecordsetPtr& rs, const Variant& stored, int d, const Variant& value) {
    return HoldsAlready(stored, value) || rs->ReadsBackSame(d, value);
}

// A record the save edits is no longer in the table: the save starts again
// from the table as it is.
struct RecordGone {};

// A field of the store: its row and its data row.
struct StoreField {
    int row = 0;
    int data = 0;
};

// Writes the value of each field into the current record, or into a new
// one when there is none; a record that is there and holds every value
// already is left as it is. allFields writes every field of a record that
// differs, so that records saved together share one statement; otherwise
// only the fields that differ are written. Answers whether it wrote.
template <class ValueOf>
bool WriteFields(const RecordsetPtr& rs, bool exists, bool allFields, const std::vector<StoreField>& fields,
                 ValueOf valueOf) {
    if (!exists) {
        // A new record takes every field, in order: no list of writes.
        for (const StoreField& f : fields) rs->SetValue(f.data, valueOf(f));
        rs->Update();
        return true;
    }
    std::vector<std::pair<int, Variant>> writes;
    // The record's fields looked up once; a field it lacks raises as a
    // look-up by number does.
    const Variant* row = nullptr;
    int width = 0;
    const auto stored = [&](int d) -> const Variant& {
        if (!row) {
            row = rs->CurrentValues();
            width = row ? rs->FieldCount() : 0;
        }
        return d >= 0 && d < width ? row[d] : rs->ValueRef(d);
    };
    const auto holds = [&](int d, const Variant& value) { return FieldHolds(rs, stored(d), d, value); };
    for (const StoreField& f : fields) {
        Variant value = valueOf(f);
        if (allFields || !holds(f.data, value)) writes.emplace_back(f.data, std::move(value));
    }
    if (allFields) {
        bool same = true;
        for (const auto& [d, value] : writes) same = same && holds(d, value);
        if (same) writes.clear();
    }
    if (writes.empty()) return false;
    rs->Edit();
    for (const auto& [d, value] : writes) rs->SetValue(d, value);
    rs->Update();
    if (rs->RowsWritten() == 0) throw RecordGone{};
    return true;
}

// Field names reach statements as they stand, so only plain names pass.
bool PlainName(std::string_view name) {
    if (name.empty()) return false;
    for (const char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    return true;
}

}  // namespace

// ------------------------------------------------------------ fixed records

bool CVCRData::LoadFixedData(const RecordsetPtr& rs, const std::vector<db::Bookmark>& records) {
    try {
        for (const db::Bookmark& record : records) {
            rs->SetBookmark(record);
            const auto type = static_cast<std::int16_t>(FieldNumber(rs->Value(typeDataRow_)));
            for (int r = 1; r <= fieldCount_; ++r) {
                CGraphLine& line = rows_[static_cast<std::size_t>(r)];
                const int d = line.DataRow;
                switch (type) {
                    case -6: Put(d, Physical(-2), rs->ValueRef(d)); break;
                    case -5: Put(d, Physical(-1), rs->ValueRef(d)); break;
                    case -7: Put(d, Physical(0), rs->ValueRef(d)); break;
                    case -10: line.ScaleMax = rs->Value(d); break;
                    case -15: line.ScaleMin = rs->Value(d); break;
                    case -19: {
                        // A blank type stays blank: read as 0, the next save of the
                        // fixed records would write 0 over it.
                        const Variant& value = rs->ValueRef(d);
                        line.gType = value.IsNull() ? Variant::Null() : Variant(FieldNumber(value));
                        break;
                    }
                    case -13: line.SetSelected(FieldNumber(rs->Value(d)) != 0); break;
                    case -8: line.SetStyleNumber(Variant(FieldNumber(rs->Value(d)))); break;
                    default: break;
                }
            }
        }
        NewLayout();
        if (typeRow_ > 0) {
            Put(typeDataRow_, Physical(-2), Variant(-6));
            Put(typeDataRow_, Physical(-1), Variant(-5));
            Put(typeDataRow_, Physical(0), Variant(-7));
        }
        return true;
    } catch (...) {
        Report("GetFixedData");
        return false;
    }
}

Variant CVCRData::FixedValue(int row, std::int16_t type) const {
    const CGraphLine& line = rows_[static_cast<std::size_t>(row)];
    const int d = line.DataRow;
    switch (type) {
        case -6: return Get(d, Physical(-2));
        case -5: return Get(d, Physical(-1));
        case -7: return Get(d, Physical(0));
        case -10: return line.ScaleMax;
        case -15: return line.ScaleMin;
        case -19: return line.gType;
        case -8: return Variant(static_cast<int>(line.StyleNumber()));
        case -13: return Variant(line.Selected());
        default: return Variant();
    }
}

void CVCRData::SaveFixedRecord(const RecordsetPtr& rs, std::int16_t type, const db::Bookmark* at) {
    std::vector<StoreField> fields;
    for (int r = 1; r <= fieldCount_; ++r) {
        if (r != idRow_ && r != typeRow_) fields.push_back({r, rows_[static_cast<std::size_t>(r)].DataRow});
    }
    if (at) {
        rs->SetBookmark(*at);
    } else {
        rs->AddNew();
        rs->SetValue(typeDataRow_, Variant(static_cast<int>(type)));
    }
    // A save after a posting changes only the summary records.
    WriteFields(rs, at != nullptr, true, fields, [&](const StoreField& f) { return FixedValue(f.row, type); });
}

bool CVCRData::SaveFixedData(const RecordsetPtr& rs, const std::unordered_map<long, db::Bookmark>& byType) {
    std::int16_t type = 0;
    try {
        for (const std::int16_t t : kFixedTypes) {
            type = t;
            const auto it = byType.find(t);
            SaveFixedRecord(rs, t, it == byType.end() ? nullptr : &it->second);
        }
        fixedDirty_ = false;
        return true;
    } catch (const RecordGone&) {
        throw;
    } catch (...) {
        Report(type == 0 ? "SaveFixedData" : "SaveFixedRecord");
        return false;
    }
}

// ------------------------------------------------------------------- saving

bool CVCRData::HoldsItsRecord(long column, const std::optional<std::uint64_t>& agreedUpTo) const {
    return agreedUpTo && ColumnStamp(column) <= *agreedUpTo;
}

std::optional<std::uint64_t> CVCRData::Agreement(const db::Recordset& rs) const {
    return rs.RowsStamp() == agreedRows_ ? agreedUpTo_ : std::nullopt;
}

std::optional<std::uint64_t> CVCRData::FixedAgreement(const db::Recordset& rs) const {
    return rs.RowsStamp() == agreedRows_ ? fixedAgreedUpTo_ : std::nullopt;
}

bool CVCRData::FixedHoldRecords(const std::optional<std::uint64_t>& fixedAgreedUpTo) const {
    if (!fixedAgreedUpTo) return false;
    const std::uint64_t at = *fixedAgreedUpTo;
    return fixedRowsStamp_ <= at && ColumnStamp(-2) <= at && ColumnStamp(-1) <= at && ColumnStamp(0) <= at;
}

std::optional<std::uint64_t> CVCRData::AgreementAfter(const RecordsetPtr& rs,
                                                      const std::optional<std::uint64_t>& agreedUpTo) const {
    // Records that agreed before agree still; read afresh, they may differ
    // in a column nothing marked, which is then compared too. Not knowing
    // is no failure: the next save compares every marked column.
    try {
        if (agreedUpTo || !WritesSomething(rs, std::nullopt, std::nullopt, true)) return stampCounter_;
    } catch (...) {
    }
    return std::nullopt;
}

bool CVCRData::SaveData(const RecordsetPtr& rs, std::unordered_map<long, db::Bookmark>& byId,
                        const std::optional<std::uint64_t>& agreedUpTo) {
    CMousePointer pointer;
    pointer.MousePointer(vbHourglass);
    try {
        std::vector<StoreField> fields;
        for (int r = 1; r <= fieldCount_; ++r) {
            if (r != idRow_) fields.push_back({r, rows_[static_cast<std::size_t>(r)].DataRow});
        }
        for (long c = 1; c <= recordCount_; ++c) {
            if (!ColumnDirty(c)) continue;
            if (HoldsItsRecord(c, agreedUpTo)) {
                SetColumnDirty(c, false);
                continue;
            }
            const long p = Physical(c);
            const long id = ColumnID(c);
            const auto it = id > 0 ? byId.find(id) : byId.end();
            const bool added = it == byId.end();
            if (added) {
                rs->AddNew();
            } else {
                rs->SetBookmark(it->second);
            }
            // An update that changes one field of every column writes that
            // field; a column that holds its values already is not written.
            WriteFields(rs, !added, false, fields, [&](const StoreField& f) { return Get(f.data, p); });
            if (added) {
                rs->SetBookmark(rs->LastModified());
                const Variant newId = rs->Value(idDataRow_);
                if (idRow_ > 0) SetCell(idRow_, c, newId);
                byId.emplace(static_cast<long>(FieldNumber(newId)), rs->LastModified());
            }
            SetColumnDirty(c, false);
        }
        readingsDirty_ = false;
        ++cleanStamp_;
        return true;
    } catch (const RecordGone&) {
        throw;
    } catch (...) {
        Report("SaveData()");
        return false;
    }
}

void CVCRData::IndexRecord(const RecordsetPtr& rs, RecordIndex& index) const {
    const Variant& typeValue = rs->ValueRef(typeDataRow_);
    if (typeValue.IsNull()) return;
    const auto type = static_cast<long>(FieldNumber(typeValue));
    if (type >= 0 && !index.withIds) return;
    const auto id = static_cast<long>(FieldNumber(rs->ValueRef(idDataRow_)));
    if (type >= 0) {
        index.byId.emplace(id, rs->GetBookmark());
    } else if (const auto [it, added] = index.fixedIds.emplace(type, id); added || id < it->second) {
        // Of two fixed records of a type the first made is the one kept up to date.
        it->second = id;
        index.byType.insert_or_assign(type, rs->GetBookmark());
    }
}

const CVCRData::RecordIndex& CVCRData::IndexRecords(const RecordsetPtr& rs, bool withIds) const {
    // Moves leave the rows' stamp: the records are where they were found.
    if (index_.rows != 0 && index_.rows == rs->RowsStamp() && (index_.withIds || !withIds)) return index_;
    RecordIndex index;
    index.rows = rs->RowsStamp();
    index.withIds = withIds;
    if (withIds) index.byId.reserve(static_cast<std::size_t>(rs->RecordCount()));
    if (rs->RecordCount() > 0) rs->MoveFirst();
    for (; rs->RecordCount() > 0 && !rs->Eof(); rs->MoveNext()) IndexRecord(rs, index);
    index_ = std::move(index);
    return index_;
}

bool CVCRData::WriteRecords(const RecordsetPtr& rs, const std::optional<std::uint64_t>& agreedUpTo,
                            const std::optional<std::uint64_t>& fixedAgreedUpTo) {
    // The save's own copy: the records it adds go into it.
    RecordIndex index = IndexRecords(rs, true);
    if (fixedDirty_ && FixedHoldRecords(fixedAgreedUpTo)) fixedDirty_ = false;
    return (!fixedDirty_ || SaveFixedData(rs, index.byType)) && SaveData(rs, index.byId, agreedUpTo);
}

bool CVCRData::WritesSomething(const RecordsetPtr& rs, const std::optional<std::uint64_t>& agreedUpTo,
                               const std::optional<std::uint64_t>& fixedAgreedUpTo, bool unmarked) const {
    const auto compared = [&](long c) {
        return unmarked ? !ColumnDirty(c) : ColumnDirty(c) && !HoldsItsRecord(c, agreedUpTo);
    };
    const bool fixed = fixedDirty_ && !unmarked && !FixedHoldRecords(fixedAgreedUpTo);
    bool columns = false;
    for (long c = 1; c <= recordCount_ && !columns; ++c) columns = compared(c);
    if (!columns && !fixed) return false;
    const RecordIndex& index = IndexRecords(rs, columns);
    const auto& byId = index.byId;
    const auto& byType = index.byType;
    // A blank written over a Null leaves it Null in any field but a Yes/No
    // one, as ReadsBackSame finds: most fields of the fixed records are so.
    std::vector<signed char>& yesNo = index_.yesNo;
    const auto holds = [&](const Variant& stored, int d, const Variant& value) {
        if (HoldsAlready(stored, value)) return true;
        if (stored.IsNull() && (value.IsEmpty() || value.IsNull()) && d >= 0 && d < rs->FieldCount()) {
            if (yesNo.size() != static_cast<std::size_t>(rs->FieldCount()))
                yesNo.assign(static_cast<std::size_t>(rs->FieldCount()), -1);
            signed char& isYesNo = yesNo[static_cast<std::size_t>(d)];
            if (isYesNo < 0) isYesNo = rs->FieldType(d) == db::JetTypeCode(db::DefType::YesNo) ? 1 : 0;
            if (isYesNo == 0) return true;
        }
        return rs->ReadsBackSame(d, value);
    };
    // Every field of a record, as SaveFixedRecord and SaveData write it.
    const auto differs = [&](const db::Bookmark& at, bool fixed, const auto& valueOf) {
        rs->SetBookmark(at);
        const Variant* row = rs->CurrentValues();
        const int width = row ? rs->FieldCount() : 0;
        for (int r = 1; r <= fieldCount_; ++r) {
            if (r == idRow_ || (fixed && r == typeRow_)) continue;
            const int d = rows_[static_cast<std::size_t>(r)].DataRow;
            const Variant& stored = d >= 0 && d < width ? row[d] : rs->ValueRef(d);
            if (!holds(stored, d, valueOf(r))) return true;
        }
        return false;
    };
    if (fixed) {
        for (const std::int16_t t : kFixedTypes) {
            const auto it = byType.find(t);
            if (it == byType.end() || differs(it->second, true, [&](int r) { return FixedValue(r, t); })) return true;
        }
    }
    for (long c = 1; c <= recordCount_ && columns; ++c) {
        if (!compared(c)) continue;
        const long id = ColumnID(c);
        const auto it = id > 0 ? byId.find(id) : byId.end();
        const long p = Physical(c);
        if (it == byId.end() ||
            differs(it->second, false, [&](int r) { return Get(rows_[static_cast<std::size_t>(r)].DataRow, p); }))
            return true;
    }
    return false;
}

bool CVCRData::ChangesAlreadyStored() {
    try {
        Database db;
        if (!OpenDatabase(databaseName_, db)) return false;
        std::string table;
        if (!TableRef(table)) return false;
        RecordsetPtr rs = std::move(kept_);
        kept_.reset();
        std::optional<std::uint64_t> agreed, fixedAgreed;
        if (!rs || !rs->IsOpen() || keptFile_ != databaseName_ || keptTable_ != table_ || !rs->StillCurrent()) {
            if (rs) rs->Close();
            rs.reset();
            long count = 0;
            if (!OpenRecordsetDB(db, "SELECT " + fieldList_ + " FROM " + table, db::dbOpenDynaset, count, rs))
                return false;
        } else {
            agreed = Agreement(*rs);
            fixedAgreed = FixedAgreement(*rs);
        }
        const bool stored = !WritesSomething(rs, agreed, fixedAgreed, false);
        // The save that may follow starts from the records just read; the
        // fixed records found the same agree from now on.
        const std::optional<std::uint64_t> after = stored ? AgreementAfter(rs, agreed) : agreed;
        const std::optional<std::uint64_t> fixedAfter =
            stored && fixedDirty_ ? std::optional<std::uint64_t>(stampCounter_) : fixedAgreed;
        Keep(std::move(rs), after, fixedAfter);
        if (!stored) return false;
        for (long c = 1; c <= recordCount_; ++c) SetColumnDirty(c, false);
        readingsDirty_ = false;
        fixedDirty_ = false;
        ++cleanStamp_;
        Trace(TraceReadings, TraceLog, "SaveReadings():every change is stored already, nothing written");
        return true;
    } catch (...) {
        // The save then tries, and reports what fails.
        Trace(TraceReadings, TraceLog, "SaveReadings():changes not compared with the table");
        return false;
    }
}

CVCRData::SaveOutcome CVCRData::WriteChangesOnce(const Database& db, bool mayUseKept) {
    RecordsetPtr kept = std::move(kept_);
    kept_.reset();
    try {
        db::Transaction transaction(*db);
        std::string table;
        if (!TableRef(table)) return SaveOutcome::Failed;
        // The records as the load read them and the saves since left them,
        // while nothing else wrote to the table; otherwise read again.
        RecordsetPtr rs;
        std::optional<std::uint64_t> agreed, fixedAgreed;
        if (mayUseKept && kept && kept->IsOpen() && keptFile_ == databaseName_ && keptTable_ == table_ &&
            kept->StillCurrent()) {
            agreed = Agreement(*kept);
            fixedAgreed = FixedAgreement(*kept);
            rs = std::move(kept);
        } else {
            if (kept) kept->Close();
            long count = 0;
            if (!OpenRecordsetDB(db, "SELECT " + fieldList_ + " FROM " + table, db::dbOpenDynaset, count, rs)) {
                return SaveOutcome::Failed;
            }
        }
        const bool fixedWritten = fixedDirty_;
        if (!WriteRecords(rs, agreed, fixedAgreed)) {
            rs->Close();
            return SaveOutcome::Failed;
        }
        transaction.Commit();
        // Every marked column is as its record now holds it, and so are the
        // fixed records when they were saved.
        const std::optional<std::uint64_t> after = AgreementAfter(rs, agreed);
        const std::optional<std::uint64_t> fixedAfter =
            fixedWritten ? std::optional<std::uint64_t>(stampCounter_) : fixedAgreed;
        Keep(std::move(rs), after, fixedAfter);
        return SaveOutcome::Written;
    } catch (const RecordGone&) {
        if (mayUseKept) return SaveOutcome::ReadAgain;
        try {
            dberr::Raise(dberr::RecordDeleted);
        } catch (...) {
            Report("SaveReadings");
        }
        return SaveOutcome::Failed;
    } catch (...) {
        Report("SaveReadings");
        return SaveOutcome::Failed;
    }
}

void CVCRData::Keep(RecordsetPtr rs, std::optional<std::uint64_t> agreedUpTo,
                    std::optional<std::uint64_t> fixedAgreedUpTo) {
    kept_ = std::move(rs);
    keptFile_ = databaseName_;
    keptTable_ = table_;
    agreedUpTo_ = kept_ ? agreedUpTo : std::nullopt;
    fixedAgreedUpTo_ = kept_ ? fixedAgreedUpTo : std::nullopt;
    agreedRows_ = kept_ ? kept_->RowsStamp() : 0;
}

bool CVCRData::WriteChanges() {
    Database db;
    if (!OpenDatabase(databaseName_, db)) return false;
    // What a failed save must give back: the column flags, the IDs of the
    // records it added (rolled back with it) and the store flags.
    struct Column {
        long column;
        Variant id;
    };
    std::vector<Column> pending;
    for (long c = 1; c <= recordCount_; ++c) {
        if (ColumnDirty(c)) pending.push_back({c, Cell(idRow_, c)});
    }
    const bool wasFixedDirty = fixedDirty_;
    const bool wasReadingsDirty = readingsDirty_;
    const long firstDirty = firstDirty_;
    auto giveBack = [&] {
        for (const Column& column : pending) {
            const long p = Physical(column.column);
            if (idRow_ > 0 && p != kNoColumn) {
                Put(idDataRow_, p, Variant(column.id));
                Restamp(p, column.column);
            }
            SetColumnDirty(column.column, true);
        }
        fixedDirty_ = wasFixedDirty;
        firstDirty_ = firstDirty;
        readingsDirty_ = wasReadingsDirty;
    };
    SaveOutcome outcome = WriteChangesOnce(db, true);
    if (outcome == SaveOutcome::ReadAgain) {
        giveBack();
        outcome = WriteChangesOnce(db, false);
    }
    if (outcome == SaveOutcome::Written) {
        ++tableWrites_;
        return true;
    }
    giveBack();
    readingsDirty_ = true;
    return false;
}

bool CVCRData::SaveReadings() { return SaveAsAnswered(false); }

bool CVCRData::SaveReadingsUnlessCancelled() { return SaveAsAnswered(true); }

bool CVCRData::SaveAsAnswered(bool cancelStops) {
    saveCancelled_ = false;
    try {
        // A cell still being typed is part of the readings saved: another
        // window's site change, run or the program's end saves the store.
        if (const auto& typed = ReadingsHooks().storeTypedCell; typed && !typed(*this)) {
            saveCancelled_ = true;
            return false;
        }
        if (!readingsDirty_ && !fixedDirty_) return true;
        const int answer = cancelStops ? AskSaveReadingsOrCancel(name_) : (AskSaveReadings(name_) ? vbYes : vbNo);
        if (answer == vbCancel) {
            Trace(TraceReadings, TraceLog, "SaveReadings():cancelled, changes kept");
            saveCancelled_ = true;
            return false;
        }
        return SaveAsGiven(answer);
    } catch (...) {
        Report("SaveReadings");
        return false;
    }
}

int CVCRData::RunSaveAnswer(int held) {
    if (!readingsDirty_ && !fixedDirty_) return held;
    // A pass that wrote back what the site holds leaves nothing to ask
    // about or to save.
    if (held != vbNoToAll && ChangesAlreadyStored()) return held;
    if (held != 0) return held;
    return AskSaveReadingsInRun(name_);
}

bool CVCRData::SaveReadingsAs(int answer) {
    saveCancelled_ = false;
    try {
        if (!readingsDirty_ && !fixedDirty_) return true;
        return SaveAsGiven(answer);
    } catch (...) {
        Report("SaveReadings");
        return false;
    }
}

bool CVCRData::SaveAsGiven(int answer) {
    if (answer != vbYes) {
        readingsDirty_ = false;
        ++cleanStamp_;
        fixedDirty_ = false;
        return true;
    }
    long previous = 0;
    bool moved = false;
    if (parent_ && parent_->CurrentRID() != siteNumber_) {
        previous = parent_->CurrentRID();
        if (parent_->FindRID(siteNumber_)) {
            moved = true;
            UpdateReadingsPrivate(false);
        } else {
            Trace(TraceReadings, TraceLog,
                  "SaveReadings():site to update not found:SiteNumber=" + std::to_string(siteNumber_));
        }
    }
    // A failed write keeps the changes pending, so nothing reloads over them.
    const bool ok = WriteChanges();
    if (moved && !parent_->FindRID(previous)) {
        Trace(TraceReadings, TraceLog,
              "SaveReadings():previous site not found again:SiteID=" + std::to_string(previous));
    }
    return ok;
}

bool CVCRData::UpdateReadingsPrivate(bool wholeSeason) {
    const auto& update = ReadingsHooks().updateReadings;
    if (!update) {
        Trace(TraceReadings, TraceLog, "Update():no update engine");
        return false;
    }
    return update(*this, wholeSeason);
}

bool CVCRData::Update(bool wholeSeason) {
    const std::string flag = TrueFalse(wholeSeason);
    try {
        if (everyColumnNext_) wholeSeason = true;
        Trace(TraceReadings, TraceLog, "Update():ab_WholeSeason=" + flag);
        CMousePointer pointer;
        pointer.MousePointer(vbHourglass);
        const long season = parent_ ? parent_->Season() : seasonId_;
        const long site = parent_ ? parent_->CurrentRID() : siteNumber_;
        // A store that never held a site (its table was missing) has no site to
        // go back to: it loads the current one, or says why it cannot.
        if (seasonId_ == 0 && !loaded_ && parent_ && !RefreshReadings(0)) return false;
        if (season == seasonId_ && site == siteNumber_) {
            const bool result = UpdateReadingsPrivate(wholeSeason);
            if (result) everyColumnNext_ = false;
            return result;
        }
        ISeasonRegister* seasons = SeasonRegister();
        if (!seasons) {
            Trace(TraceReadings, TraceLog, "Update():no season register to find the site");
            return false;
        }
        bool result = false;
        if (seasons->FindYS(seasonId_, siteNumber_, true)) result = UpdateReadingsPrivate(wholeSeason);
        seasons->FindYS(season, site, true);
        if (result) everyColumnNext_ = false;
        return result;
    } catch (...) {
        Report("Update()ab_WholeSeason=" + flag);
        return false;
    }
}

// ------------------------------------------------------------ single fields

bool CVCRData::SaveField(long& id, std::string_view field, const Variant& value) {
    try {
        if (id <= 0) {
            id = ColumnID(dataCountUsed_);
        }
        std::string table;
        if (!PlainName(field) || !TableRef(table)) Raise(vberr::InvalidCall, "Not a field of the readings table");
        if (!DoActionQuery("UPDATE " + table + " SET [" + std::string(field) + "] = " + Literal(value) +
                               " WHERE ID=" + std::to_string(id),
                           databaseName_))
            return false;
        HoldWrittenField(id, field, value);
        return true;
    } catch (...) {
        Report("SaveField: " + std::string(field) + " Value:" + value.ToText());
        return false;
    }
}

void CVCRData::HoldWrittenField(long id, std::string_view field, const Variant& value) {
    for (long c = 1; c <= recordCount_; ++c) {
        if (ColumnID(c) != id) continue;
        const long p = Physical(c);
        for (int r = 1; r <= fieldCount_; ++r) {
            const CGraphLine& line = rows_[static_cast<std::size_t>(r)];
            if (!EqualNoCase(line.Name, field) || p == kNoColumn || line.DataRow < 0 || line.DataRow >= gridRows_)
                continue;
            Put(line.DataRow, p, value);
            return;
        }
        return;
    }
}

Variant CVCRData::GetField(long id, std::string_view field) {
    try {
        if (id <= 0) id = ColumnID(dataCountUsed_);
        std::string table;
        if (!PlainName(field) || !TableRef(table)) return Variant();
        long count = 0;
        RecordsetPtr rs;
        if (!OpenRecordset(databaseName_,
                           "SELECT " + std::string(field) + " FROM " + table + " WHERE ID=" + std::to_string(id),
                           db::dbOpenDynaset, count, rs)) {
            return Variant();
        }
        Variant result;
        if (count > 0) result = rs->Value(0);
        rs->Close();
        return result;
    } catch (...) {
        Report("GetField():" + std::string(field));
        return Variant();
    }
}

bool CVCRData::CheckComments(int show) {
    try {
        const std::string site = parent_ ? Trim(parent_->GetFieldS("SITES.COMMENT"), blanks::kSpaceTab) : std::string();
        long id = 0;
        std::string readings;
        if (recordCount_ > 0) {
            id = ColumnID(recordCount_);
            readings = Trim(GetField(id, "COMMENT3").ToText(), blanks::kSpaceTab);
        }
        const std::string report = "CheckComments:ID=" + std::to_string(id) + kCrLf + "Sites.Comment [" +
                                   std::to_string(site.size()) + " chars]..." + kCrLf + ">|" + site + "|<" + kCrLf +
                                   kCrLf + "Readings.Comment3 [" + std::to_string(readings.size()) + " chars]" + kCrLf +
                                   ">|" + readings + "|<";
        Trace(TraceReadings, TraceLog, report);
        if (recordCount_ == 0) {
            if (show == 1) MyMsgBox(report + kCrLf + "No readings record, so cannot compare comments");
            return true;
        }
        if (site == readings) {
            if (show == 1) MyMsgBox(report + kCrLf + "comments are the same");
            return true;
        }
        if (show != 0) MyMsgBox(report + kCrLf + "Comments are different !");
        return false;
    } catch (...) {
        Report("CheckComments");
        return false;
    }
}

bool CVCRData::GetLastProfiles(std::int16_t& count, std::vector<float>& depths, std::vector<float>& previous,
                               std::vector<float>& current) {
    try {
        if (!RefreshReadings(0)) return false;
        // With no latest profiles asked for (the mark past every column) or
        // no probe reading last, there are no two profiles to compare: the
        // picture showed a change from nothing, or from the PWP record.
        if (latestProbeCol_ <= 0 || latestProbeCol_ > recordCount_ || lastProbeCol_ < 1 || numDepths_ == 0)
            return false;
        count = numDepths_;
        const auto size = static_cast<std::size_t>(numDepths_) + 1;
        if (depths.size() < size) depths.resize(size);
        if (previous.size() < size) previous.resize(size);
        if (current.size() < size) current.resize(size);
        for (int i = 1; i <= numDepths_; ++i) {
            const auto at = static_cast<std::size_t>(i);
            depths[at] = static_cast<float>(Depth(i));
            const int row = firstProbeRow_ + i - 1;
            double value = 0;
            if (GetValueRC(row, latestProbeCol_, value)) previous[at] = static_cast<float>(value);
            if (GetValueRC(row, lastProbeCol_, value)) current[at] = static_cast<float>(value);
        }
        return true;
    } catch (...) {
        Report("GetLastProfiles()");
        return false;
    }
}

bool CVCRData::GetLastProbeDate(double& date) {
    try {
        justProbes_ = true;
        MoveLast();
        // With no probe reading MoveLast stops on a column of another type.
        date = lastProbeCol_ > 0 && IsProbeColumnType(TypeOf(lastProbeCol_)) ? ColumnDate(lastProbeCol_) : 0.0;
        return true;
    } catch (...) {
        Report("GetLastProbeDate()");
        return false;
    }
}

void CVCRData::FixCurrentUserRecord(std::string_view calledBy) {
    if (recordCount_ > 0 && userCurrent_ == 0) {
        Trace(TraceReadings, TraceLog,
              "FixCurrentUserRecord():" + std::string(calledBy) + ":RecordCount=" + std::to_string(recordCount_) +
                  " but no user column");
    }
}

}  // namespace terva
