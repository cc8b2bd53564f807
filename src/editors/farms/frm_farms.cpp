#include "editors/farms/frm_farms.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/bool_text.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "db/packed_fields.h"
#include "db/table_procedures.h"
#include "editors/editor_services.h"
#include "options/system_options.h"
#include "platform/db/jet_sql.h"
#include "platform/ini/safe_file.h"
#include "runtime/controls/choosers.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/progress.h"
#include "runtime/language/language.h"
#include "seasons/site_lists.h"

namespace terva {

namespace {

constexpr std::int32_t kFarmTakenText = 20062;
constexpr std::int32_t kCreateFarmText = 20063;
constexpr std::int32_t kUsersNotWrittenText = 20064;
constexpr std::int32_t kUsersRecordsInText = 20065;

const char* const kCrLf = "\r\n";

std::string Id(long id) { return std::to_string(id); }

// A value of the users file: a line break inside it would start a line of
// its own, which the login reads as another user.
std::string OneLine(const Variant& value) {
    std::string text = value.ToText();
    for (auto& ch : text) {
        if (ch == '\r' || ch == '\n') ch = ' ';
    }
    return text;
}

}  // namespace

bool frm_Farms::Report(std::string_view procedure) {
    return ErrorReport("CFarms:" + std::string(procedure), true, true);
}

void frm_Farms::Trace(int lineType, std::string_view text) {
    ProcedureTraceL(TraceFarmsGroupsCrops, "FFarms", lineType, text);
}

void frm_Farms::Assert(std::string_view text) { ShowAssert("CFarms:" + std::string(text)); }

// ------------------------------------------------------------ file, check

bool frm_Farms::LoadParentData() {
    try {
        Trace(TraceStart, "LoadParentData()");
        farmsOrder_ = SystemOptions().FarmsOrder();
        const std::string file = SystemOptions().FarmFile(0);
        if (file.empty()) {
            // No farms file is named: nothing can be read or checked.
            lastError_ = "LoadParentData";
            Trace(TraceError, "LoadParentData():no farms file");
            return false;
        }
        if (!db::JetNamesEqual(file, databaseName_)) CloseFarmsRecordset();
        databaseName_ = file;
        Trace(TraceExit, "/LoadParentData():databaseName=" + databaseName_ + ":RecordsetOpen=" + (rs_ ? "1" : "0"));
        return true;
    } catch (...) {
        lastError_ = "LoadParentData";
        Report("LoadParent");
        return false;
    }
}

bool frm_Farms::CheckFarmsTable(int level, int msg) {
    bool problem = false;
    try {
        Trace(TraceStart, "CheckFarmsTable():check=" + std::to_string(level) + ":Message=" + std::to_string(msg));
        // A farms file that cannot be found is a problem, not a pass.
        if (!LoadParentData()) {
            Trace(TraceExit, "/CheckFarmsTable():problem=True");
            return false;
        }
        Trace(TraceDetail1,
              "check exists, so call MTableProcedures.CheckMDBandLocalTableOk('FARMS'):DatabaseName=" + databaseName_);
        if (!CheckMDBandLocalTableOk(level, "FARMS", databaseName_, msg)) {
            problem = true;
        } else if (level == 3 || level == 4) {
            CloseFarmsRecordset();
            Trace(TraceDetail1,
                  "giCheck_Structure, so call MTableProcedures.CheckTableAndDatabase('FARMS'):DatabaseName=" +
                      databaseName_);
            if (CheckTableAndDatabase("FARMS", "FARMS.DEF", databaseName_, 16, true)) {
                UpgradeData();
            } else {
                problem = true;
            }
        }
        if (problem) lastError_ = LastTableProblem();
        Trace(TraceExit, std::string("/CheckFarmsTable():problem=") + TrueFalse(problem));
        return !problem;
    } catch (...) {
        Report("CheckFarmsTable");
        return false;
    }
}

void frm_Farms::UpgradeData() {
    try {
        Trace(TraceStart, "UpgradeData():DatabaseName=" + databaseName_);
        RecordsetPtr rs;
        long count = 0;
        if (!OpenRecordset(databaseName_, "SELECT * FROM FARMS", db::dbOpenDynaset, count, rs)) return;
        Database db;
        if (!OpenDatabase(databaseName_, db)) return;
        db::Transaction tx(*db);
        for (; count > 0 && !rs->Eof(); rs->MoveNext()) {
            const Variant id = rs->Value("ID");
            const std::string idText = id.ToText();
            if (NumberOrZero(rs->Value("FARMNUMBER")) == 0) {
                rs->Edit();
                rs->SetValue("FARMNUMBER", id);
                TraceLine("Database=" + databaseName_ + ":FARMS.ID=" + idText + " :set FARMNUMBER=" + idText);
                rs->Update();
            }
            if (rs->Value("FOLDER").IsNull()) {
                rs->Edit();
                rs->SetValue("FOLDER", Variant("g" + idText));
                TraceLine("Database=" + databaseName_ + ":FARMS.ID=" + idText + " :set FARMS.FOLDER=g" + idText);
                rs->Update();
            }
        }
        tx.Commit();
        rs->Close();
        Trace(TraceExit, "/UpgradeData()");
    } catch (...) {
        Report("UpgradeData");
    }
}

// -------------------------------------------------------------- recordset

bool frm_Farms::OpenFarmsRecordset() {
    try {
        Trace(TraceStart, fmt::format("OpenFarmsRecordset():RecordsetOpen={}", rs_ ? 1 : 0));
        if (rs_) return true;
        if (!LoadParentData()) return false;
        const std::string sql = "SELECT * FROM FARMS ORDER BY " + farmsOrder_;
        RecordsetPtr rs;
        long count = 0;
        if (OpenRecordset(databaseName_, sql, db::dbOpenDynaset, count, rs)) {
            rs_ = std::move(rs);
            count_ = count;
            Trace(TraceDetail1, "DatabaseName=" + databaseName_ + ":count=" + std::to_string(count) + ":sql=" + sql);
        }
        Trace(TraceExit, fmt::format("/OpenFarmsRecordset():RecordsetOpen={}", rs_ ? 1 : 0));
        return rs_ != nullptr;
    } catch (...) {
        Report("OpenRecordset");
        return false;
    }
}

void frm_Farms::CloseFarmsRecordset() {
    Trace(TraceStart, fmt::format("CloseFarmsRecordset():RecordsetOpen={}", rs_ ? 1 : 0));
    if (rs_) {
        try {
            rs_->Close();
        } catch (...) {
            // Errors while closing are ignored: the recordset is released all the same.
        }
    }
    rs_.reset();
    Trace(TraceExit, "/CloseFarmsRecordset():RecordsetOpen=0");
}

bool frm_Farms::FindID(long id) {
    try {
        if (!OpenFarmsRecordset()) return false;
        if (rs_->RecordCount() <= 0) return false;
        rs_->FindFirst("ID=" + Id(id));
        return !rs_->NoMatch();
    } catch (...) {
        Report("FindID");
        return false;
    }
}

Variant frm_Farms::GetField(std::string_view name) {
    try {
        if (!rs_) Raise(91, "No farm recordset");
        return rs_->Value(name);
    } catch (...) {
        Report("GetField:" + std::string(name));
        return Variant::Null();
    }
}

std::string frm_Farms::GetFieldS(std::string_view name) { return GetField(name).ToText(); }

bool frm_Farms::SaveFieldS(std::string_view name, std::string_view value) {
    try {
        if (!rs_) Raise(91, "No farm recordset");
        rs_->Edit();
        rs_->SetValue(name, Variant(value));
        rs_->Update();
        return true;
    } catch (...) {
        Report("SaveFieldS: " + std::string(name));
        try {
            if (rs_) rs_->CancelUpdate();
        } catch (...) {
            // The failed save is reported; a cancel that fails too adds nothing to it.
        }
        return false;
    }
}

bool frm_Farms::SaveField(std::string_view name, const Variant& value) {
    try {
        if (!rs_) Raise(91, "No farm recordset");
        rs_->Edit();
        rs_->SetValue(name, NullIfEmpty(value));
        rs_->Update();
        return true;
    } catch (...) {
        Report("SaveField: " + std::string(name));
        try {
            if (rs_) rs_->CancelUpdate();
        } catch (...) {
            // The failed save is reported; a cancel that fails too adds nothing to it.
        }
        return false;
    }
}

bool frm_Farms::SaveValue(long id, std::string_view name, const Variant& value) {
    try {
        if (!OpenFarmsRecordset()) return false;
        long noted = 0;
        if (rs_->RecordCount() > 0 && !rs_->Eof() && !rs_->Bof())
            noted = static_cast<long>(NumberOrZero(rs_->Value("ID")));
        if (!FindID(id)) return false;
        rs_->Edit();
        rs_->SetValue(name, value);
        rs_->Update();
        return FindID(noted);
    } catch (...) {
        Report("SaveValue:ID=" + Id(id) + ":Field=" + std::string(name) + ":value" + value.ToText());
        try {
            if (rs_) rs_->CancelUpdate();
        } catch (...) {
            // The failed save is reported; a cancel that fails too adds nothing to it.
        }
        return false;
    }
}

bool frm_Farms::AddFarm(const Variant& id, const std::vector<std::pair<std::string, Variant>>& fields) {
    try {
        if (!OpenFarmsRecordset()) return false;
        rs_->AddNew();
        rs_->SetValue("ID", id);
        for (const auto& [name, value] : fields) {
            try {
                rs_->SetValue(name, NullIfEmpty(value));
            } catch (...) {
                Report("SaveField: " + name);
                // A farm with a field missing is not stored as if whole.
                rs_->CancelUpdate();
                CloseFarmsRecordset();
                return false;
            }
        }
        rs_->Update();
        CloseFarmsRecordset();
        return true;
    } catch (...) {
        Report("AddFarm");
        CloseFarmsRecordset();
        return false;
    }
}

bool frm_Farms::FarmIDExists(long id) {
    bool found = false;
    try {
        Trace(TraceStart, "FarmIDExists():id=" + Id(id));
        if (!LoadParentData()) return false;
        const std::string sql = "SELECT ID FROM FARMS WHERE ID=" + Id(id);
        RecordsetPtr rs;
        long count = 0;
        if (OpenRecordset(databaseName_, sql, db::dbOpenDynaset, count, rs)) {
            Trace(TraceDetail1, "DatabaseName=" + databaseName_ + ":count=" + std::to_string(count) + ":sql=" + sql);
            if (count > 0) {
                Trace(TraceDetail1, "found:id=" + Id(id));
                found = true;
            }
            rs->Close();
        }
        Trace(TraceExit, "/FarmIDExists():id=" + Id(id));
        return found;
    } catch (...) {
        Report("FarmIDExists");
        return found;
    }
}

int frm_Farms::GetNextFarmID(long requested, long& newID) {
    int answer = vbCancel;
    int pressed = 0;
    try {
        Trace(TraceStart, "GetNextFarmID()");
        if (!LoadParentData()) return vbCancel;
        const std::string sql = "SELECT ID FROM FARMS WHERE ID=" + Id(requested);
        RecordsetPtr rs;
        long count = 0;
        if (!OpenRecordset(databaseName_, sql, db::dbOpenDynaset, count, rs)) return vbCancel;
        Trace(TraceDetail1, "check if FARMS.ID=" + Id(requested) + " exists DatabaseName=" + databaseName_ +
                                ":sql=" + sql + ":count=" + std::to_string(count));
        rs->Close();
        if (count == 0) {
            newID = requested;
            answer = vbYes;
        } else {
            pressed = MyMsgBox(
                GetLanguageText(kFarmTakenText) + " " + Id(requested) + kCrLf + GetLanguageText(kCreateFarmText),
                vbYesNoCancel + vbQuestion);
            if (pressed == vbYes) {
                const long next = NextID("ID", "FARMS", databaseName_, 500);
                // NextID answers 0 when it cannot read the table.
                if (next > 0) {
                    newID = next;
                    answer = vbYes;
                }
            } else if (pressed == vbNo) {
                answer = vbNo;
            }
        }
        Trace(TraceExit, "/GetNextFarmID():nextid=" + Id(newID) + ":response=" + std::to_string(pressed));
        return answer;
    } catch (...) {
        Report("GetNextFarmID");
        return vbCancel;
    }
}

// A farm's values in the fields both tables have, ID aside, as one text.
std::string frm_Farms::FarmKey(db::Recordset& from, db::Recordset& other) {
    std::string key;
    for (int i = 0; i < rs_->FieldCount(); ++i) {
        const std::string name = rs_->FieldName(i);
        if (db::JetNamesEqual(name, "ID") || other.FieldIndex(name) < 0) continue;
        const Variant v = from.Value(name);
        key += v.IsNull() ? std::string("\x01") : v.ToText() + "\x1f";
    }
    return key;
}

std::set<std::string> frm_Farms::FarmsHeld(db::Recordset& other) {
    std::set<std::string> held;
    if (rs_->RecordCount() <= 0) return held;
    const bool hadCurrent = !rs_->Eof() && !rs_->Bof();
    db::Bookmark mark;
    if (hadCurrent) mark = rs_->GetBookmark();
    for (rs_->MoveFirst(); !rs_->Eof(); rs_->MoveNext()) held.insert(FarmKey(*rs_, other));
    if (hadCurrent) rs_->SetBookmark(mark);
    return held;
}

bool frm_Farms::Import() {
    std::string file;
    Database db;
    bool linked = false;
    bool ok = false;
    try {
        Trace(TraceStart, "Import()");
        if (BrowseFile(BrowseLocate, file, "Farms", "MDB") && CheckMDBandLocalTableOk(1, "FARMS", file, 1)) {
            CMousePointer pointer;
            pointer.MousePointer(vbHourglass);
            RecordsetPtr temp;
            long count = 0;
            if (OpenFarmsRecordset() && OpenDatabase(databaseName_, db) && DeleteTableIfExistsDB("TEMP", db, false) &&
                (linked = AttachTable2("FARMS", "TEMP", databaseName_, file)) &&
                OpenRecordsetDB(db, "SELECT * FROM TEMP", db::dbOpenDynaset, count, temp)) {
                // Farms copied before a failure go with it; a Cancel keeps
                // those copied so far.
                const std::set<std::string> held = FarmsHeld(*temp);
                db::Transaction tx(*db);
                try {
                    for (; count > 0 && !temp->Eof(); temp->MoveNext()) {
                        // A grower the table holds already, from this file
                        // imported before, is neither asked about nor added.
                        if (held.count(FarmKey(*temp, *temp)) > 0) continue;
                        long newID = 0;
                        const int answer = GetNextFarmID(static_cast<long>(NumberOrZero(temp->Value("ID"))), newID);
                        if (answer == vbCancel) break;
                        if (answer != vbYes) continue;
                        rs_->AddNew();
                        rs_->SetValue("ID", Variant(newID));
                        for (int i = 0; i < rs_->FieldCount(); ++i) {
                            const std::string name = rs_->FieldName(i);
                            if (db::JetNamesEqual(name, "ID")) continue;
                            try {
                                rs_->SetValue(i, temp->Value(name));
                            } catch (...) {
                                // A field the other file lacks or cannot give.
                            }
                        }
                        rs_->Update();
                    }
                    tx.Commit();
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
                if (!ok) CloseFarmsRecordset();
            }
        }
    } catch (...) {
        Report("Import: " + file);
        ok = false;
    }
    if (linked) {
        try {
            DeleteTableIfExistsDB("TEMP", db, false);
        } catch (...) {
            // A link left behind is dropped by the next import before it links again.
        }
    }
    Trace(TraceExit, "/Import()");
    return ok;
}

// ------------------------------------------------------- lists and names

std::string frm_Farms::ListBoxText(const Variant& name, const Variant& number, const Variant& siteCount,
                                   bool listForm) {
    try {
        if (listForm) return number.ToText() + "\t" + name.ToText();
        if (siteCount.IsNull() || siteCount.IsEmpty()) return name.IsNull() ? "---" : name.ToText();
        return name.ToText() + " [" + siteCount.ToText() + "]";
    } catch (...) {
        ErrorReport("CFarms:ListBoxText", true, true);
        return {};
    }
}

void frm_Farms::LoadFarmNames(IListControl& ctl, int whichSeasons) {
    try {
        if (!LoadParentData()) return;
        CMousePointer pointer;
        pointer.MousePointer(vbHourglass);
        bool listForm = false;
        std::int32_t remembered = -1;
        switch (ctl.Kind()) {
            case ListKind::ListBox:
                SetListBoxTabStop(ctl, 6);
                listForm = true;
                remembered = Get_Value(ctl);
                ctl.SetAppearance(0);
                break;
            case ListKind::ComboBox:
                remembered = Get_Value(ctl);
                SetComboWidth(ctl, 320);
                break;
            default: Assert("LoadFarmNames:Unknown control type"); break;
        }
        std::string file;
        std::string sql;
        if (whichSeasons == 2 && !HasCurrentSeason()) {
            ctl.Clear();
            return;
        }
        if (whichSeasons == 2) {
            file = CurrentSeasonDatabase();
            sql =
                "SELECT FARMS.ID, FARMS.FARMNAME, FARMS.FARMNUMBER, Count(Sites.SITE) AS SiteCount\r\n"
                "FROM FARMS INNER JOIN SITES ON SITES.FARM=FARMS.ID\r\n"
                "GROUP BY FARMS.ID, FARMS.FARMNAME, FARMS.FARMNUMBER";
        } else {
            file = SystemOptions().FarmFile(1);
            sql = "SELECT FARMS.ID, FARMS.FARMNAME, FARMS.FARMNUMBER, Null\r\nFROM FARMS";
        }
        sql += kCrLf + std::string("ORDER BY ") + farmsOrder_;
        ctl.SetBackColor(kListBackColour);
        ctl.Clear();
        RedrawOff redraw(ctl);
        RecordsetPtr rs;
        long count = 0;
        if (OpenRecordset(file, sql, db::dbOpenDynaset, count, rs)) {
            for (; count > 0 && !rs->Eof(); rs->MoveNext()) {
                const int row = ctl.AddItem(ListBoxText(rs->Value(1), rs->Value(2), rs->Value(3), listForm));
                ctl.SetItemData(row, static_cast<std::int32_t>(NumberOrZero(rs->Value(0))));
            }
            rs->Close();
        }
        if (remembered > 0) {
            SetValue(ctl, Variant(static_cast<long>(remembered)));
            if (ctl.ListIndex() >= 0) {
                ctl.SetToolTipText(ctl.List(ctl.ListIndex()) +
                                   " [FARMS.ID=" + std::to_string(ctl.ItemData(ctl.ListIndex())) + "]");
            }
        }
    } catch (...) {
        Report("LoadFarmNames");
    }
}

std::string frm_Farms::FarmName(long id) {
    std::string names;
    try {
        const std::string file = SystemOptions().FarmFile(0);
        Trace(TraceStart, "FarmName():farmid=" + Id(id) + ":FarmFile(0)=" + file);
        RecordsetPtr rs;
        long count = 0;
        if (OpenRecordset(file, "SELECT FARMNAME FROM FARMS WHERE ID=" + Id(id), db::dbOpenDynaset, count, rs)) {
            for (; count > 0 && !rs->Eof(); rs->MoveNext()) names += "," + rs->Value(0).ToText();
            rs->Close();
        }
        if (!names.empty()) names.erase(0, 1);
        Trace(TraceExit, "/FarmName():names=" + names);
        return names;
    } catch (...) {
        Report("FarmName");
        return names;
    }
}

// ------------------------------------------------------------- users file

bool frm_Farms::OutputUsers(const std::string& fullFilename) {
    bool ok = false;
    try {
        Trace(TraceStart, "OutputUsers():FullFilename=" + fullFilename);
        CMousePointer pointer;
        pointer.MousePointer(vbHourglass);
        RecordsetPtr rs;
        long count = 0;
        const bool found = LoadParentData();
        const std::string sql = "SELECT * FROM FARMS ORDER BY " + farmsOrder_;
        if (found && OpenRecordset(databaseName_, sql, db::dbOpenDynaset, count, rs)) {
            Trace(TraceDetail1, "DatabaseName=" + databaseName_ + ":sql=" + sql + ":count=" + std::to_string(count));
            std::string text = "ID, Username, Password, Folder, Fullname, Email\r\n";
            long written = 0;
            std::string leftOut;
            for (; count > 0 && !rs->Eof(); rs->MoveNext()) {
                const std::string id = OneLine(rs->Value("ID"));
                const std::string user = OneLine(rs->Value("UserName"));
                const std::string password = OneLine(rs->Value("Password"));
                const std::string folder = OneLine(rs->Value("Folder"));
                // The login splits a line at "~" and ",": one of them inside
                // the user name, password or folder would shift the fields
                // and could open another grower's folder.
                if ((user + password + folder).find_first_of("~,") != std::string::npos) {
                    leftOut += (leftOut.empty() ? "" : ", ") + id;
                    Trace(TraceLog,
                          "OutputUsers():left out FARMS.ID=" + id + ": '~' or ',' in user name, password or folder");
                    continue;
                }
                text += id + "~" + user + "~" + password + "~" + folder + "," + OneLine(rs->Value("FarmOwner")) + "," +
                        OneLine(rs->Value("Email")) + kCrLf;
                ++written;
                Trace(TraceDetail1, "OutputUsers()" + id + "~" + user);
            }
            rs->Close();
            // Passwords: for its owner's eyes only, whatever the file was before.
            const std::string target = NativePath(AppFullPath(fullFilename));
            const ini::ReplaceResult replaced =
                ini::ReplaceFileContents(target, Utf8ToWindows1252(text), 0600, ini::FileMode::Always);
            if (!replaced) {
                MyMsgBox(fullFilename + " cannot be written: " + ini::WriteErrorText(replaced.error), vbExclamation);
            } else {
                ok = true;
                Trace(TraceDetail1, "OutputUsers():ok:count=" + std::to_string(written) + ":file=" + fullFilename);
                if (!leftOut.empty()) {
                    MyMsgBox(GetLanguageText(kUsersNotWrittenText) + " FARMS.ID=" + leftOut, vbExclamation);
                }
                MyMsgBox(std::to_string(written) + " " + GetLanguageText(kUsersRecordsInText) + " " + fullFilename,
                         vbOKOnly);
            }
        }
    } catch (...) {
        Report("OutputUsers: " + fullFilename);
        ok = false;
    }
    Trace(TraceExit, "/OutputUsers()");
    return ok;
}

frm_Farms& Farms() { return Program().Object<frm_Farms>(); }

}  // namespace terva
