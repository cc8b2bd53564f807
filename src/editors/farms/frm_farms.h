#pragma once
// The farms object: the FARMS table of the farms file (growers) and its one
// shared recordset, the farm lists and names, and the web login users file.
// Other subsystems call it whether or not the farm editor is shown.
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/vb/variant.h"
#include "db/quillon.h"

namespace terva {

class IListControl;

class frm_Farms {
public:
    // Levels as CheckMDBandLocalTableOk; 3 and 4 then create or complete the
    // table and fill missing farm numbers and folders. False with LastError
    // on a problem, also when the farms file cannot be found.
    bool CheckFarmsTable(int level, int msg);
    const std::string& LastError() const { return lastError_; }

    bool FarmIDExists(long id);
    // Makes the farm current in the shared recordset.
    bool FindID(long id);
    // A field of the current farm (Null as it is); the text form gives "".
    Variant GetField(std::string_view name);
    std::string GetFieldS(std::string_view name);
    // Writes the text as it is into the current farm and stores it.
    bool SaveFieldS(std::string_view name, std::string_view value);
    // Writes one field of a farm and returns to the farm that was current.
    bool SaveValue(long id, std::string_view name, const Variant& value);
    // Adds a farm with the ID and fields (empty values as Null); a field
    // that cannot be set is reported and nothing is stored.
    bool AddFarm(const Variant& id, const std::vector<std::pair<std::string, Variant>>& fields);
    // Asks for another file and copies its farms; all or none of those
    // copied before a failure.
    bool Import();

    // Requests kept for the editor.
    void FindFarm(long id) { findFarmID_ = id; }
    void SetCurrent(long id) { setCurrentID_ = id; }
    void SetAddMode(bool on) { addMode_ = on; }
    long FindFarmID() const { return findFarmID_; }
    long SetCurrentID() const { return setCurrentID_; }
    bool AddMode() const { return addMode_; }

    bool OpenFarmsRecordset();
    void CloseFarmsRecordset();
    bool RecordsetOpen() const { return rs_ != nullptr; }
    long RecordCount() const { return count_; }
    const RecordsetPtr& Recordset() const { return rs_; }
    // Writes one field of the current farm, an empty value as Null.
    bool SaveField(std::string_view name, const Variant& value);
    // Farm numbers that read as 0 become the ID; a Null folder "g" + ID.
    void UpgradeData();
    // The ID for a farm to be added as requested: 6 with the ID itself when
    // free; when taken, asks, and Yes gives the first free ID from 500, No 7,
    // Cancel 2 (also on failure), newID then unchanged.
    int GetNextFarmID(long requested, long& newID);
    // Finds the farms file (option 0) and the order of the farm lists.
    bool LoadParentData();
    const std::string& DatabaseName() const { return databaseName_; }

    // Fills a list box (number, tab, name) or combo (name, with the site
    // count for the current season, 2) with the farms.
    void LoadFarmNames(IListControl& ctl, int whichSeasons);
    // "" when no farm has the ID.
    std::string FarmName(long id);
    static std::string ListBoxText(const Variant& name, const Variant& number, const Variant& siteCount, bool listForm);

    // Writes the web login users file: a header and one line per farm,
    // "ID~UserName~Password~Folder,FarmOwner,Email", CR LF, Windows-1252.
    bool OutputUsers(const std::string& fullFilename);

private:
    std::string FarmKey(db::Recordset& from, db::Recordset& other);
    std::set<std::string> FarmsHeld(db::Recordset& other);
    bool Report(std::string_view procedure);
    void Trace(int lineType, std::string_view text);
    void Assert(std::string_view text);

    RecordsetPtr rs_;
    long count_ = 0;
    std::string databaseName_;
    std::string farmsOrder_;
    std::string lastError_;
    long findFarmID_ = 0;
    long setCurrentID_ = 0;
    bool addMode_ = false;
};

// The program-wide farms object.
frm_Farms& Farms();

}  // namespace terva
