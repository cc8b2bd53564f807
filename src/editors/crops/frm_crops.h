#pragma once
// The crops object: the CROPS table of the crops file and its one shared
// recordset, which the crop editor and every other caller move together.
// Other subsystems call it whether or not the editor is shown.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/vb/variant.h"
#include "db/quillon.h"
#include "options/site_option_numbers.h"

namespace terva {

class IListControl;

class Frm_Crops {
public:
    // The crops file: "Crops"/"DatabaseName" (default "CROPS.MDB") in the
    // data folder, read afresh each time. Setting another file closes the
    // recordset; the setting is stored relative to the data folder.
    std::string DatabaseName() const;
    void SetDatabaseName(std::string_view name);
    // "Crops"/"DatabaseVersion" (default 1): 0 makes new files in the older
    // format.
    int DatabaseVersion() const;
    void SetDatabaseVersion(int version);
    // The file last opened or checked.
    const std::string& DatabasePath() const { return databasePath_; }

    // Levels as CheckMDBandLocalTableOk; 3 and 4 then create or complete the
    // file and table. False with LastError on a problem; msg > 0 shows it.
    bool CheckCropsTable(int level, int msg);
    const std::string& LastError() const { return lastError_; }

    // The recordset over all crops by name, opened on first use; a reopen
    // returns to the crop current at the close.
    bool OpenRecordset();
    void CloseRecordset();
    bool RecordsetOK() const;
    bool RecordsetOpen() const { return rs_ != nullptr; }
    long CropCount() const { return cropCount_; }
    long LastCropID() const { return lastCropID_; }
    const RecordsetPtr& Recordset() const { return rs_; }

    bool FindRID(long cropID);
    // Fields of the current crop. Without a crop (no recordset, no rows) the
    // value is Null; an unknown field is reported and Empty.
    Variant GetField(std::string_view name);
    // Trimmed text; "" for Null.
    std::string GetFieldS(std::string_view name);
    double GetFieldN(std::string_view name);

    // Writing a record: begin an edit of the current crop or a new one, set
    // fields, store. A field that cannot be set is reported and makes
    // StoreRecord drop the record instead of storing it half done.
    bool BeginEdit();
    bool BeginAdd();
    bool SaveField(std::string_view name, const Variant& value);
    bool StoreRecord();

    // The largest CropID + 1 (1 without crops); the position stays.
    long GetNextID();

    // The options and copy-options texts of the crop loaded for editing, one
    // byte per position. LoadOptionTexts takes them from the current crop
    // (options padded with "G" to 70, copy options normalised to 50);
    // SaveOptionTexts writes them into the record being edited or added.
    void LoadOptionTexts();
    bool SaveOptionTexts();
    const std::string& OptionsText() const { return options_; }
    const std::string& CopyOptionsText() const { return copyOptions_; }
    void SetCopyOptionsText(std::string text);
    // Copy flag n (code - 71) and the 16-bit mask at n, n + 1 (low byte
    // first). Both work in place and never lengthen the text; outside it
    // they read 0 and write nothing.
    int CopyOption(int n) const;
    void SetCopyOption(int n, int value);
    int CopyBits(int n) const;
    void SetCopyBits(int n, int value);
    // Option n (from 1) of the options text, which is first lengthened by
    // n + 10 "G" when shorter than n. n < 1 raises 5.
    int SiteOption(int n);
    void SetSiteOption(int n, int value);

    // Asks for another crops file and adds all its crops under new IDs, in
    // its name order, all or none.
    bool Import();

    // Fills a list or combo with the crops: for the current season (2) the
    // crops its sites use with their count, else every crop.
    void LoadCropNames(IListControl& ctl, int whichSeasons);
    // "No CropID: " + id when none has it; "" without crops. The position
    // stays.
    std::string CropName(long cropID);
    // Critical date n (0 to 8) of the current crop moved by whole years to
    // the first day on or after the start; Null for an empty date.
    Variant GetCriticalDate(int number, double start);

private:
    void ResolvePath();
    bool Report(std::string_view procedure);
    void Trace(int lineType, std::string_view text);
    std::vector<bool> CropsHeldAlready(db::Recordset& other);

    RecordsetPtr rs_;
    long cropCount_ = 0;
    long lastCropID_ = 0;
    std::string databasePath_;
    std::string lastError_;
    std::string options_;
    std::string copyOptions_;
    bool fieldFailed_ = false;
};

// The program-wide crops object.
Frm_Crops& Crops();

}  // namespace terva
