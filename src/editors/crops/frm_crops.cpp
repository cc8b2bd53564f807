/*
 * Keeps one shared dynaset over the CROPS table and sends lookups, edits, option texts and imports
 * of crops through it. A write runs in three steps: BeginEdit or BeginAdd, SaveField for the
 * values, then StoreRecord; fieldFailed_ carries a failed field from the middle step to the last.
 * The two packed option texts live beside the recordset: LoadOptionTexts takes them from the
 * current crop and SaveOptionTexts puts them back, between the begin and the store. As all callers
 * share one position, GetNextID, CropName and CropsHeldAlready bookmark it and return to it, while
 * FindRID moves it on purpose.
 */
#include "editors/crops/frm_crops.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "base/dates/date_helpers.h"
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/bool_text.h"
#include "base/text/line_parsing.h"
#include "base/text/trim_text.h"
#include "db/packed_fields.h"
#include "db/table_procedures.h"
#include "editors/editor_keys.h"
#include "editors/editor_services.h"
#include "options/option_keys.h"
#include "options/system_options.h"
#include "platform/db/jet_sql.h"
#include "runtime/controls/choosers.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/progress.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/questions.h"
#include "seasons/site_lists.h"

namespace terva {

namespace {

constexpr std::int32_t kNoCropsTableText = 54904;
constexpr std::int32_t kImportCropsText = 54905;
constexpr std::int32_t kCropsFromText = 54906;

const char* const kCrLf = "\r\n";
// Ordered by name, so the walk through the recordset says nothing about the IDs; GetNextID has to
// look at each row for that reason.
const char* const kCropsSql = "SELECT * FROM CROPS ORDER BY CROPNAME";
// A flag or option is stored as its value plus 71, so "G" is 0, "H" is 1 and "F" is -1.
constexpr int kCodeZero = 71;  // "G"

// Copy options as the editor works on them: 39 flags, then the two masks
// and three more flags, 50 positions in all. Flags 44 to 46 that an older,
// shorter text never held start cleared ("G"): padded with NUL they would
// read as set (-71) and copy options the user never chose.
std::string NormaliseCopyOptions(std::string text) {
    // The length is taken before the padding, since afterwards the text has at least 50 positions
    // and no longer shows which flags were stored.
    const std::size_t stored = text.size();
    if (text.size() < 40) text.resize(39, 'G');
    // NUL suits the masks at 40 to 43, which are raw bytes with no bit set. An empty text ends as
    // 39 "G", four NUL, three "G" and four NUL.
    if (text.size() < 50) text.resize(50, '\0');
    for (std::size_t pos = 44; pos <= 46; ++pos) {
        if (stored < pos) text[pos - 1] = 'G';
    }
    return text;
}

// Position n counts from 1 and must lie inside the text; the callers check that. The cast keeps
// bytes above 127 positive, so byte 200 reads as 200 and not as -56.
int Code(const std::string& text, int n) { return static_cast<unsigned char>(text[static_cast<std::size_t>(n - 1)]); }

}  // namespace

bool Frm_Crops::Report(std::string_view procedure) {
    return ErrorReport("FCrops:" + std::string(procedure), true, true);
}

void Frm_Crops::Trace(int lineType, std::string_view text) {
    ProcedureTraceL(TraceFarmsGroupsCrops, "Crops", lineType, text);
}

// ------------------------------------------------------------------- file

std::string Frm_Crops::DatabaseName() const {
    std::string name = GetLocalSetting(keys::CropsFile).ToText();
    // A setting saved as empty text counts as not set, otherwise the path would be built without a
    // file name.
    if (name.empty()) name = keys::CropsFile.defaultValue;
    return DataFullPath(name);
}

void Frm_Crops::SetDatabaseName(std::string_view name) {
    // Both sides are full paths, so the same file written another way keeps the recordset open.
    // databasePath_ itself still names the old file until the next ResolvePath.
    if (!db::JetNamesEqual(AppFullPath(DataFullPath(name)), databasePath_)) CloseRecordset();
    SaveLocalSetting(keys::CropsFile, Variant(DataRelativePath(name)));
}

int Frm_Crops::DatabaseVersion() const { return static_cast<int>(GetLocalSettingNumber(keys::CropsDatabaseVersion)); }

void Frm_Crops::SetDatabaseVersion(int version) { SaveLocalSetting(keys::CropsDatabaseVersion, version); }

void Frm_Crops::ResolvePath() { databasePath_ = AppFullPath(DatabaseName()); }

bool Frm_Crops::CheckCropsTable(int level, int msg) {
    try {
        Trace(TraceStart, "CheckCropsTable():check=" + std::to_string(level) + ":Message=" + std::to_string(msg));
        ResolvePath();
        bool ok = true;
        if (!CheckMDBandLocalTableOk(level, "CROPS", databasePath_, msg)) {
            ok = false;
        } else if (level == 3 || level == 4) {
            // The file is about to be created or completed, so the shared recordset lets go of it
            // first. It is opened again here on success; after a failure rs_ stays null until the
            // next call that opens it.
            CloseRecordset();
            ok = CheckTableAndDatabase("CROPS", "CROPS.DEF", databasePath_, DatabaseVersion() != 0 ? 32 : 16, true);
            if (ok) OpenRecordset();
        }
        // Written on a failed check and not cleared by a good one, so LastError cannot be used to
        // tell whether the latest check passed; the result does that.
        if (!ok) lastError_ = LastTableProblem();
        Trace(TraceExit, std::string("/CheckCropsTable():ok=") + TrueFalse(ok));
        return ok;
    } catch (...) {
        Report("CheckCropsTable");
        return false;
    }
}

// -------------------------------------------------------------- recordset

bool Frm_Crops::OpenRecordset() {
    // An open recordset is kept without comparing its file with the setting. SetDatabaseName
    // closes it when the file changes, and that is what makes the next call open the new one.
    if (rs_) return true;
    try {
        ResolvePath();
        // Opened into a local pointer first, so a failed open leaves rs_ null and the count as it
        // was.
        RecordsetPtr rs;
        long count = 0;
        if (!terva::OpenRecordset(databasePath_, kCropsSql, db::dbOpenDynaset, count, rs)) return false;
        rs_ = std::move(rs);
        cropCount_ = count;
        // Goes back to the crop CloseRecordset remembered. New IDs start at 1, so 0 stands for
        // none remembered.
        if (lastCropID_ > 0 && count > 0) rs_->FindFirst("CropID=" + std::to_string(lastCropID_));
        return true;
    } catch (...) {
        Report("OpenRecordset");
        return false;
    }
}

void Frm_Crops::CloseRecordset() {
    if (rs_) {
        try {
            // The ID is read before Close, while there is still a current row. At either end of
            // the recordset there is none, and the ID remembered earlier is kept.
            if (rs_->IsOpen() && !rs_->Eof() && !rs_->Bof()) {
                lastCropID_ = static_cast<long>(NumberOrZero(rs_->Value("CropID")));
            }
        } catch (...) {
            // No current crop: the one remembered before stays.
        }
        try {
            rs_->Close();
        } catch (...) {
            // An error while closing is ignored: the recordset is released all the same.
        }
    }
    // Done whatever happened above, since a null rs_ is what makes the next OpenRecordset open
    // afresh.
    rs_.reset();
}

// Opens nothing itself. It tests for rows, not for a current one, and an error while asking counts
// as no usable recordset without being reported.
bool Frm_Crops::RecordsetOK() const {
    try {
        return rs_ && rs_->IsOpen() && rs_->RecordCount() != 0;
    } catch (...) {
        return false;
    }
}

// Leaves the shared recordset on the crop it finds, which GetField and BeginEdit then work on. The
// result has to be tested before fields are read, as after a miss they do not belong to the crop
// asked for.
bool Frm_Crops::FindRID(long cropID) {
    try {
        if (!OpenRecordset()) return false;
        if (rs_->RecordCount() <= 0) return false;
        rs_->FindFirst("CROPID=" + std::to_string(cropID));
        return !rs_->NoMatch();
    } catch (...) {
        Report("FindRID");
        return false;
    }
}

Variant Frm_Crops::GetField(std::string_view name) {
    try {
        // Without a crop there is no value: the field's name must not pass
        // for one (it would be copied into sites or read as a date).
        if (!RecordsetOK()) return Variant::Null();
        return rs_->Value(name);
    } catch (...) {
        Report("GetField: " + std::string(name));
        return Variant();
    }
}

std::string Frm_Crops::GetFieldS(std::string_view name) { return Trim(GetField(name).ToText()); }

double Frm_Crops::GetFieldN(std::string_view name) { return NumberOrZero(GetField(name)); }

// Works on the crop at the shared position, so the caller goes there first, with FindRID for
// example. Clearing fieldFailed_ keeps a failure in an abandoned record from dropping this one.
bool Frm_Crops::BeginEdit() {
    try {
        fieldFailed_ = false;
        if (!RecordsetOK()) return false;
        rs_->Edit();
        return true;
    } catch (...) {
        Report("SaveRecord");
        return false;
    }
}

// Opens the recordset when needed and does not ask RecordsetOK, which is false for a table without
// rows and would keep the first crop from being added.
bool Frm_Crops::BeginAdd() {
    try {
        fieldFailed_ = false;
        if (!OpenRecordset()) return false;
        rs_->AddNew();
        return true;
    } catch (...) {
        Report("SaveRecord");
        return false;
    }
}

bool Frm_Crops::SaveField(std::string_view name, const Variant& value) {
    // A value that has no field to go to counts as saved, so it does not make StoreRecord drop the
    // whole crop.
    if (name.empty()) return true;
    try {
        // Lands in the catch below, so a missing recordset is reported and flagged like a field
        // that cannot be set.
        if (!rs_) Raise(91, "No crops recordset");
        rs_->SetValue(name, value);
        return true;
    } catch (...) {
        // The flag outlives this call, so a caller may set many fields without testing each result
        // and still rely on StoreRecord to refuse the record.
        fieldFailed_ = true;
        Report("SaveField: " + std::string(name));
        return false;
    }
}

bool Frm_Crops::StoreRecord() {
    try {
        if (!rs_) return false;
        if (fieldFailed_) {
            // The failure was reported; a half-written crop is not stored.
            rs_->CancelUpdate();
            fieldFailed_ = false;
            Trace(TraceLog, "record not stored: a field failed");
            return false;
        }
        // Asked before Update, which ends the add and with it the mode that tells a new crop from
        // a changed one.
        const bool adding = rs_->EditMode() == db::dbEditAdd;
        rs_->Update();
        if (adding) ++cropCount_;
        return true;
    } catch (...) {
        Report("SaveRecord");
        // Gives up the record that could not be stored, so that no half-done edit stays on the
        // shared recordset.
        try {
            rs_->CancelUpdate();
        } catch (...) {
            // The failed save is reported; a cancel that fails too adds nothing to it.
        }
        return false;
    }
}

long Frm_Crops::GetNextID() {
    try {
        // A return of 1 also covers a recordset that cannot be opened, so the number alone does
        // not prove that crops can be added.
        if (!OpenRecordset() || rs_->RecordCount() <= 0) return 1;
        const bool hadCurrent = !rs_->Eof() && !rs_->Bof();
        db::Bookmark mark;
        // The scan moves the shared recordset, so the caller's place is kept here and restored
        // below. Without a current row there is nothing to restore.
        if (hadCurrent) mark = rs_->GetBookmark();
        double largest = 0;
        for (rs_->MoveFirst(); !rs_->Eof(); rs_->MoveNext()) {
            const Variant id = rs_->Value("CROPID");
            // Null IDs are skipped. IDs 3, 8 and 5 give 9: gaps are not filled again.
            if (!id.IsNull() && NumberOrZero(id) > largest) largest = NumberOrZero(id);
        }
        if (hadCurrent) rs_->SetBookmark(mark);
        return static_cast<long>(largest) + 1;
    } catch (...) {
        Report("GetNextID");
        // No crop gets ID 0 from here, so Import can take it as a failure and stop.
        return 0;
    }
}

// ---------------------------------------------------------- option texts

void Frm_Crops::LoadOptionTexts() {
    options_ = PackedTextFromField(GetField("Options"));
    // Only shorter texts are filled, and the filler reads as option value 0; a longer text keeps
    // its full length. Both texts then stay unchanged while the recordset moves, until the next
    // load.
    if (options_.size() < 70) options_.resize(70, 'G');
    copyOptions_ = NormaliseCopyOptions(PackedTextFromField(GetField("CopyOptions")));
}

bool Frm_Crops::SaveOptionTexts() {
    // Both fields are set before the results are joined, so a failure in the first does not keep
    // the second from being tried and reported.
    const bool options = SaveField("Options", PackedTextToField(options_));
    const bool copy = SaveField("CopyOptions", PackedTextToField(copyOptions_));
    return options && copy;
}

void Frm_Crops::SetCopyOptionsText(std::string text) { copyOptions_ = NormaliseCopyOptions(std::move(text)); }

int Frm_Crops::CopyOption(int n) const {
    if (n < 1 || static_cast<std::size_t>(n) > copyOptions_.size()) return 0;
    // "H" gives 1, "G" gives 0 and a NUL gives -71, which a caller testing for non-zero would take
    // as set.
    return Code(copyOptions_, n) - kCodeZero;
}

void Frm_Crops::SetCopyOption(int n, int value) {
    if (n < 1 || static_cast<std::size_t>(n) > copyOptions_.size()) return;
    // One byte is kept, so values from -71 to 184 come back unchanged; -1 is stored as 70 and 1 as
    // 72.
    copyOptions_[static_cast<std::size_t>(n - 1)] = static_cast<char>((value + kCodeZero) & 0xFF);
}

int Frm_Crops::CopyBits(int n) const {
    if (n < 1 || static_cast<std::size_t>(n) + 1 > copyOptions_.size()) return 0;
    // The two bytes hold the mask without the offset of 71. A mask of 261 is stored as 5 at n and
    // 1 at n + 1, and reads back as 1 * 256 + 5. CopyOption would give wrong values for these
    // positions.
    return Code(copyOptions_, n + 1) * 256 + Code(copyOptions_, n);
}

void Frm_Crops::SetCopyBits(int n, int value) {
    if (n < 1 || static_cast<std::size_t>(n) + 1 > copyOptions_.size()) return;
    // Bits above the lowest 16 are dropped.
    copyOptions_[static_cast<std::size_t>(n - 1)] = static_cast<char>(value & 0xFF);
    copyOptions_[static_cast<std::size_t>(n)] = static_cast<char>((value >> 8) & 0xFF);
}

int Frm_Crops::SiteOption(int n) {
    if (n < 1) Raise(vberr::InvalidCall);
    // Even a read can lengthen the text, which SaveOptionTexts would then write. The filler is
    // added to what is there: option 75 of a 70-byte text appends 85 and gives 155 bytes.
    if (options_.size() < static_cast<std::size_t>(n)) options_.append(static_cast<std::size_t>(n) + 10, 'G');
    return Code(options_, n) - kCodeZero;
}

void Frm_Crops::SetSiteOption(int n, int value) {
    if (n < 1) Raise(vberr::InvalidCall);
    if (options_.size() < static_cast<std::size_t>(n)) options_.append(static_cast<std::size_t>(n) + 10, 'G');
    // Uses the same one-byte code as the copy flags, so the same range of -71 to 184 holds.
    options_[static_cast<std::size_t>(n - 1)] = static_cast<char>((value + kCodeZero) & 0xFF);
}

// ----------------------------------------------------------------- import

bool Frm_Crops::Import() {
    std::string file;
    // These stand outside the try because the clean-up at the end needs db and linked after a
    // failure too. ok turns true after the commit and nowhere else, so a cancelled or declined
    // import also returns false.
    Database db;
    bool linked = false;
    bool ok = false;
    try {
        Trace(TraceStart, "Import()");
        if (!BrowseFile(BrowseLocate, file, "Crops", "MDB")) {
            Trace(TraceExit, "/Import()");
            return false;
        }
        Trace(TraceLog, "import from=" + file);
        // The order matters: the check resolves databasePath_, then the shared recordset and a
        // database on that same path are opened, and last a TEMP left by an earlier import is
        // removed to free the name.
        if (CheckCropsTable(1, 1) && OpenRecordset() && OpenDatabase(databasePath_, db) &&
            DeleteTableIfExistsDB("TEMP", db, false)) {
            Database source;
            // A file that is no database (an old Jet file) is reported by the
            // layer when it is opened.
            if (OpenDatabase(file, source)) {
                if (!source->IsLocalTable("CROPS")) {
                    MyMsgBox(GetLanguageText(kNoCropsTableText) + " " + file, vbExclamation);
                } else if (AttachTableDB("CROPS", "TEMP", db, file)) {
                    // From here on TEMP exists in the crops file and has to be dropped, whatever
                    // the import comes to.
                    linked = true;
                    const long firstID = GetNextID();
                    RecordsetPtr temp;
                    long count = 0;
                    std::vector<bool> held;
                    const bool opened = firstID > 0 && OpenRecordsetDB(db, "SELECT * FROM TEMP ORDER BY CROPNAME",
                                                                       db::dbOpenDynaset, count, temp);
                    if (opened) held = CropsHeldAlready(*temp);
                    // Counts what will really be added: a file with 10 crops of which 4 are held
                    // already asks about 6.
                    const long fresh = static_cast<long>(std::count(held.begin(), held.end(), false));
                    if (opened && AskYesNo(GetLanguageText(kImportCropsText) + " " + std::to_string(fresh) + " " +
                                           GetLanguageText(kCropsFromText) + " " + file)) {
                        // All the crops or none: a failure part way leaves the
                        // table as it was.
                        db::Transaction tx(*db);
                        // id is the next number to give, so id - firstID is the count added: with
                        // a first ID of 9, three crops take 9, 10 and 11 and leave id at 12.
                        long id = firstID;
                        try {
                            // Each field's place in the other table, found once; a
                            // field it lacks is asked for by name, which raises the
                            // error at the first record.
                            std::vector<std::pair<int, int>> copies;
                            for (int i = 0; i < rs_->FieldCount(); ++i) {
                                // The other file's IDs are left out, since they may already belong
                                // to different crops here.
                                if (db::JetNamesEqual(rs_->FieldName(i), "CROPID")) continue;
                                copies.emplace_back(i, temp->FieldIndex(rs_->FieldName(i)));
                            }
                            // held was filled in the order of temp, so row has to keep step with
                            // it. The step stands in the loop header so that skipping a held crop
                            // moves both on.
                            std::size_t row = 0;
                            for (temp->MoveFirst(); !temp->Eof() && count > 0; temp->MoveNext(), ++row) {
                                if (row < held.size() && held[row]) continue;
                                rs_->AddNew();
                                rs_->SetValue("CROPID", Variant(id));
                                for (const auto& [mine, theirs] : copies) {
                                    rs_->SetValue(
                                        mine, theirs >= 0 ? temp->Value(theirs) : temp->Value(rs_->FieldName(mine)));
                                }
                                rs_->Update();
                                ++id;
                            }
                            tx.Commit();
                            // Counted after the commit, so a failed commit leaves both the count
                            // and ok as they were.
                            cropCount_ += id - firstID;
                            ok = true;
                        } catch (...) {
                            try {
                                rs_->CancelUpdate();
                            } catch (...) {
                                // The import's failure is reported next; a cancel that fails adds nothing.
                            }
                            Report("Import: " + file);
                        }
                        temp->Close();
                        if (!ok) {
                            // The rows read before the rollback are gone.
                            CloseRecordset();
                        }
                        Trace(TraceLog,
                              std::to_string(ok ? id - firstID : 0) + " record(s) imported from file=" + file);
                    }
                }
            }
        }
    } catch (...) {
        Report("Import: " + file);
        ok = false;
    }
    if (linked) {
        // temp has gone out of scope by now, so this method no longer holds the linked table open.
        // Dropping a link leaves the table in the other file as it is.
        try {
            DeleteTableIfExistsDB("TEMP", db, false);
        } catch (...) {
            // A link left behind is dropped by the next import before it links again.
        }
    }
    // Opens the recordset again where a failed import closed it, back at the crop that was current
    // if it can be found.
    if (!ok && !rs_) OpenRecordset();
    Trace(TraceExit, "/Import()");
    return ok;
}

// Which of the other file's crops, in its order, the table holds already
// field for field (the file imported before): those are not added again.
std::vector<bool> Frm_Crops::CropsHeldAlready(db::Recordset& other) {
    std::vector<int> fields;
    // The ID is not compared, because the same crop can carry different IDs in the two files.
    for (int i = 0; i < rs_->FieldCount(); ++i) {
        if (!db::JetNamesEqual(rs_->FieldName(i), "CROPID")) fields.push_back(i);
    }
    // A Null becomes byte 1 and a value ends with byte 31. That keeps a Null apart from an empty
    // text, and the fields "ab", "c" apart from "a", "bc" once they are joined.
    const auto text = [](const Variant& v) { return v.IsNull() ? std::string("\x01") : v.ToText() + "\x1f"; };
    std::set<std::string> held;
    // With an empty table the set stays empty and the other file's crops all count as new.
    if (rs_->RecordCount() > 0) {
        const bool hadCurrent = !rs_->Eof() && !rs_->Bof();
        db::Bookmark mark;
        if (hadCurrent) mark = rs_->GetBookmark();
        for (rs_->MoveFirst(); !rs_->Eof(); rs_->MoveNext()) {
            std::string key;
            for (const int i : fields) key += text(rs_->Value(i));
            held.insert(std::move(key));
        }
        if (hadCurrent) rs_->SetBookmark(mark);
    }
    std::vector<int> theirs;
    // Found by name in the order of fields, so both keys join the same fields in the same order
    // even where the tables arrange their columns differently.
    for (const int i : fields) theirs.push_back(other.FieldIndex(rs_->FieldName(i)));
    std::vector<bool> found;
    for (other.MoveFirst(); !other.Eof(); other.MoveNext()) {
        std::string key;
        bool whole = true;
        for (const int t : theirs) {
            // A field the other table lacks makes its crops new ones.
            if (t < 0) {
                whole = false;
                break;
            }
            key += text(other.Value(t));
        }
        // One entry per row, as Import indexes the result by row. Rows are compared with this
        // table and not with each other, so two equal new crops in the other file both count as
        // new.
        found.push_back(whole && held.count(key) > 0);
    }
    return found;
}

// ------------------------------------------------------- lists and names

void Frm_Crops::LoadCropNames(IListControl& ctl, int whichSeasons) {
    RecordsetPtr rs;
    try {
        CMousePointer pointer;
        pointer.MousePointer(vbHourglass);
        ResolvePath();
        if (ctl.Kind() == ListKind::ListBox) ctl.SetAppearance(0);
        // Any value other than 2 lists the whole crops table.
        const bool current = whichSeasons == 2;
        if (current && !HasCurrentSeason()) {
            ctl.Clear();
            return;
        }
        std::string file;
        std::string sql;
        if (current) {
            file = CurrentSeasonDatabase();
            // The inner join leaves out crops that no site uses, and the grouping gives one row
            // per crop with the number of its sites. CROPS is read here through the season's
            // database, not through databasePath_.
            sql =
                "SELECT CROPID, CropName, Count(Sites.SITE) AS SiteCount\r\n"
                "FROM CROPS INNER JOIN SITES on SITES.CROPNUM=CROPS.CROPID\r\n"
                "GROUP BY CROPID, CropName";
        } else {
            file = databasePath_;
            // The Null fills the third column, so both queries have the ID, the name and the count
            // in the same places.
            sql = "SELECT CROPID, CropName, Null\r\nFROM CROPS";
        }
        // The order goes into the statement as it stands, so it must be a column list that is
        // valid in both queries.
        sql += kCrLf + std::string("ORDER BY ") + SystemOptions().CropsOrder();
        long count = 0;
        // A failed open returns before the list is cleared, so the old lines stay.
        if (!terva::OpenRecordset(file, sql, db::dbOpenDynaset, count, rs)) return;
        const int selected = ctl.ListIndex();
        // The selection is remembered by crop ID, because row numbers shift when crops are added,
        // renamed or ordered differently.
        const std::int32_t remembered = selected >= 0 ? ctl.ItemData(selected) : -1;
        ctl.Clear();
        ctl.SetBackColor(kListBackColour);
        if (ctl.Kind() == ListKind::ComboBox) SetComboWidth(ctl, 320);
        RedrawOff redraw(ctl);
        for (; count > 0 && !rs->Eof(); rs->MoveNext()) {
            const auto id = static_cast<std::int32_t>(NumberOrZero(rs->Value(0)));
            std::string text = rs->Value(1).ToText();
            if (current) text += " [" + rs->Value(2).ToText() + "]";
            const int row = ctl.AddItem(text);
            ctl.SetItemData(row, id);
        }
        SetValue(ctl, Variant(static_cast<long>(remembered)));
        // The remembered crop may no longer be listed, so the selection is tested before its line
        // is read.
        if (ctl.ListIndex() >= 0) {
            ctl.SetToolTipText(ctl.List(ctl.ListIndex()) +
                               " [CROPS.ID=" + std::to_string(ctl.ItemData(ctl.ListIndex())) + "]");
        }
        rs->Close();
    } catch (...) {
        Report("LoadCropNames");
    }
}

std::string Frm_Crops::CropName(long cropID) {
    std::string name;
    try {
        if (!OpenRecordset() || rs_->RecordCount() == 0) return {};
        const bool hadCurrent = !rs_->Eof() && !rs_->Bof();
        db::Bookmark mark;
        // The search moves the shared recordset, so the place is kept and restored; asking for a
        // name does not change the crop another caller stands on.
        if (hadCurrent) mark = rs_->GetBookmark();
        rs_->FindFirst("CropID=" + std::to_string(cropID));
        name = rs_->NoMatch() ? "No CropID: " + std::to_string(cropID) : rs_->Value("CROPNAME").ToText();
        if (hadCurrent) rs_->SetBookmark(mark);
        return name;
    } catch (...) {
        Report("CropName");
        return name;
    }
}

Variant Frm_Crops::GetCriticalDate(int number, double start) {
    const std::string field = CriticalDateFieldname(number);
    // A number without a field name gives Null, the same answer as a date left empty.
    if (field.empty()) return Variant::Null();
    const Variant value = GetField(field);
    if (value.IsNull() || value.IsEmpty()) return Variant::Null();
    // The date may be held as text. Blanks alone count as no date, and other text is trimmed
    // before it is adjusted.
    if (value.IsText() && Trim(value.TextValue()).empty()) return Variant::Null();
    return AdjustDate(value.IsText() ? Variant(Trim(value.TextValue())) : value, start);
}

Frm_Crops& Crops() { return Program().Object<Frm_Crops>(); }

}  // namespace terva
