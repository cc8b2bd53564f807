#pragma once
// The site records of one season database: a query over SITES joined with
// the grower (FARMS) and crop (CROPS) records, its current site, field
// access, saving and deleting, and the call that makes every open window
// follow a change of site.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "data/db/quillon.h"
#include "data/sites/field_pairs.h"
#include "data/sites/site_readings.h"
#include "runtime/vb/variant.h"

namespace terva {

class CSeasons;

class CSites {
public:
    CSites();
    ~CSites();
    CSites(const CSites&) = delete;
    CSites& operator=(const CSites&) = delete;

    // --- Wiring and query parts -------------------------------------------
    ISiteReadings& Readings() { return *readings_; }
    void SetReadings(std::unique_ptr<ISiteReadings> readings);
    void SetParentSeasons(CSeasons* parent) { parent_ = parent; }
    // The WHERE text of the query; any write makes this a single-site set.
    void SetWhere(std::string_view where);
    // A stand-alone set keeps the database it is given and has no season.
    void SetNoParent(bool value) { noParent_ = value; }
    Variant DatabaseName() const { return Variant(databaseName_); }
    void SetDatabaseName(const Variant& name);
    Variant From() const { return Variant(from_); }
    void SetFrom(const Variant& from) { from_ = from.ToText(); }
    void SetNameListStyle(int style) { nameListStyle_ = style; }
    int NameListStyle() const { return nameListStyle_; }
    // The open query, or nullptr.
    RecordsetPtr Recordset();
    void SetRecordset(RecordsetPtr rs);
    long Count() const { return count_; }
    // The ID of the parent register's current season; 0 for a stand-alone set.
    long Season();

    // --- Opening -----------------------------------------------------------
    bool LoadParentData();
    // Reopens the query when the season's database changed, then lets the
    // season register keep the current site inside the sites filter.
    bool RefreshSites();
    // Option 1: also positioned on a record (moving to the first one when
    // before it).
    bool RecordsetOK(std::string_view calledBy, int option);
    // Brings SITES to its definition; the query stays closed.
    bool zCheckTable();

    // --- Position ----------------------------------------------------------
    bool MoveFirst();
    bool MovePrevious();
    bool MoveNext();
    bool MoveLast();
    bool LastRecord() { return MoveLast(); }
    bool Eof();
    bool Bof();
    bool IsCurrentRecord() const { return currentRecord_; }
    void DebugSeasons();

    // --- The current site --------------------------------------------------
    long CurrentRID() const { return currentSiteID_; }
    bool FindRID(long rid, bool trace);
    // Finds the site, remembers it in the season register and asks the
    // other windows to follow; the menus are reconfigured either way.
    bool FindRidAndSynchronise(long rid, std::string_view caller);
    bool SynchroniseAllForms(std::string_view caller);
    void SaveCurrentRID();
    void RestoreCurrentRID();
    // Refreshes the irrigation geometry of the current site.
    void DoAreaStuff() {}
    void LoadRecord();

    // --- Fields of the current record --------------------------------------
    Variant GetField(std::string_view name);
    std::string GetFieldS(std::string_view name);
    std::int16_t GetFieldI(std::string_view name);
    float GetFieldN(std::string_view name);
    double GetFieldD(std::string_view name);
    long GetFieldL(std::string_view name);

    std::string RName() { return GetFieldS("NAME"); }
    Variant RFarmName();
    Variant RFarmNumber();
    Variant Farm();
    std::string RFrom() { return GetFieldS("FROM"); }
    // Grower "-" name; Empty for a stand-alone set.
    Variant RFullName();
    Variant RFullNameAndCrop();
    std::string RNameAndFarm();
    // The grower's folder, else "g" and the grower number.
    std::string Folder();
    Variant RIDz();
    // Readings always come from the season database.
    Variant RDatabaseName() const { return Variant(databaseName_); }
    std::string RSelect() const { return "*"; }
    Variant Group() const { return Variant(); }
    void SetGroup(const Variant&) {}

    // --- Writing -----------------------------------------------------------
    bool SaveField(std::string_view name, const Variant& value);
    bool SaveData(const FieldPairs& pairs, int count);
    bool SaveFieldByNumber(int number, const Variant& value);
    void AddNew() { addNew_ = true; }
    bool SaveRecord() { return true; }
    // Whether a SITES record has the value in the field; name receives its NAME.
    bool SiteExists(std::string_view field, const Variant& value, std::string& name);
    bool Delete();
    bool SaveSitesRegion(long farmID, long locationID);

    // --- Option string -----------------------------------------------------
    int SiteOption(int n);
    void SetSiteOption(int n, int value);
    std::string ROptions() { return GetFieldS("Options"); }
    void SetROptions(std::string_view options);
    int CropType(int which);
    int CropTypeSave(int cropType, int target);
    bool DoCountOptions();
    std::string OptionCountText(int i) const;

private:
    bool LoadData();
    void CloseRecordset();
    bool ErrorReport(std::string_view text, bool show = true);
    void Trace(std::string_view text, int lineType, int section = 2);
    // Site number -> its record, built at first use after each change.
    bool FindSite(long rid);
    long SiteOfCurrentRecord();

    std::string databaseName_;
    RecordsetPtr rs_;
    int refreshRequired_ = 0;
    bool noParent_ = false;
    int singleSite_ = 0;
    long currentSiteID_ = 0;
    bool currentRecord_ = false;
    long count_ = 0;
    bool addNew_ = false;
    bool hasSaved_ = false;
    db::Bookmark saved_;
    int nameListStyle_ = 0;
    std::string select_, from_, where_, order_;
    std::unique_ptr<ISiteReadings> readings_;
    CSeasons* parent_ = nullptr;
    std::array<long, 5> optionCounts_{};
    bool indexValid_ = false;
    std::unordered_map<long, db::Bookmark> index_;
};

}  // namespace terva
