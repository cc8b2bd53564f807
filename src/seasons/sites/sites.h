#pragma once
// The site records of one season database: a query over SITES joined with
// the grower (FARMS) and crop (CROPS) records, its current site, field
// access, saving and deleting, and the call that makes every open window
// follow a change of site.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/vb/variant.h"
#include "db/quillon.h"
#include "formulas/formula_sources.h"
#include "options/site_option_numbers.h"
#include "runtime/units/units.h"
#include "seasons/sites/field_pairs.h"
#include "seasons/sites/site_readings.h"
#include "seasons/sites/site_values.h"

namespace terva {

class CSeasons;
class IListControl;

class CSites : public ISiteRecord, public ISiteIrrigation {
public:
    CSites();
    ~CSites() override;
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
    // While kept (a batch over several seasons), the query of a season left
    // is kept, and a return to it reopens nothing unless the data of its
    // file changed meanwhile; not kept drops them.
    void KeepQueries(bool keep);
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
    // What the current record's fields are read from: the query's rows as
    // held and the record among them. Equal stamps read equal fields.
    struct RecordStamp {
        std::uint64_t rows = 0;
        long position = -1;
        long site = 0;
        friend bool operator==(const RecordStamp&, const RecordStamp&) = default;
    };
    RecordStamp CurrentRecordStamp() const;
    bool FindRID(long rid, bool trace);
    // Finds the site, remembers it in the season register and asks the
    // other windows to follow; the menus are reconfigured either way.
    bool FindRidAndSynchronise(long rid, std::string_view caller);
    bool SynchroniseAllForms(std::string_view caller);
    void SaveCurrentRID();
    void RestoreCurrentRID();
    // Refreshes the irrigation geometry of the current site; the area flag.
    bool DoAreaStuff();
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
    // Whether the last SaveData that failed told the user why already.
    bool SaveFailureTold() const { return saveFailureTold_; }
    bool SaveFieldByNumber(int number, const Variant& value);
    // Runs work with all it writes to the season file in one transaction, so
    // the site's several writes cost one sync. Committed whatever work
    // answers, so a failing step keeps what it wrote as it would without.
    // When the commit fails nothing of it stays: the site's record and
    // readings are read again, the failure reported, and the answer false.
    bool InOneTransaction(std::string_view procedure, const std::function<bool()>& work);
    // The same, kept only when work answers true: a false answer leaves
    // nothing of it either, as a failed commit does.
    bool AllOrNothing(std::string_view procedure, const std::function<bool()>& work);
    void AddNew() { addNew_ = true; }
    bool SaveRecord() { return true; }
    // Whether a SITES record has the value in the field; name receives its NAME.
    bool SiteExists(std::string_view field, const Variant& value, std::string& name);
    // The other sites of the season that read the current site's readings
    // table (copies that kept their original's table), by number.
    std::vector<long> SitesSharingReadings();
    bool Delete();
    // Delete, then the site after the one deleted in the query's order (else
    // the one before) becomes current for every window; with none left no
    // site is current and the windows show none.
    bool DeleteAndFollow(std::string_view caller);
    // What DeleteAndFollow does after the delete, for a caller that chose the
    // next site itself (0: none).
    void FollowAfterDelete(long next, std::string_view caller);
    bool SaveSitesRegion(long farmID, long locationID);
    // A site added or changed by the user: the query is read again, so the
    // site stands in its sorted place with its grower's name, and every
    // window that follows the sites is told at once (caller as for
    // SynchroniseAllForms).
    void RecordsChanged(std::string_view caller);
    // The same after a grower's record was saved: the sites' rows show its
    // name, and the current site stays the one it was.
    void GrowersChanged(std::string_view caller);
    // Counts the sites added, changed by the user or deleted, so a window
    // knows to read its list of sites again.
    long ChangeStamp() const { return changeStamp_; }

    // --- Option string -----------------------------------------------------
    int SiteOption(int n);
    void SetSiteOption(int n, int value);
    std::string ROptions();
    void SetROptions(std::string_view options);
    int CropType(int which);
    int CropTypeSave(int cropType, int target);
    bool DoCountOptions();
    std::string OptionCountText(int i) const;

    // --- Irrigation geometry and display units -----------------------------
    // Display units: 0 depth (mm), 1 volume, 2 run time, 3 volume per emitter.
    // Sets the schedule amount from a run time in days.
    void SetIrrigationWaterTime(double time);
    // Run time in days of an amount in mm; 0.25 without area.
    double IrrigationTime(double amount);
    Variant CanDoIrrigationDisplayUnits(int which);
    int IrrigationDisplayUnits();
    void SetIrrigationDisplayUnits(int value);
    bool Drip();
    int IrrigationMode();
    void SetIrrigationMode(int mode);
    double Factor2D();
    std::string Factor2T();
    void SetFactor2(std::string_view text);
    bool GetIrrigationStartEnd(double delivered, double date, double& startDate, double& endDate);
    double MaxDeliveryVolume();
    std::string DeliveryValue(int which);
    double MaxApplicationRate() const { return area_.maxApplicationRate; }
    std::string DeliveryRate(int which, std::string_view unitsKey, std::string_view interval);
    std::string EquivalentDepth(int which);
    std::string GainEffectiveness(bool zero);
    double IrrigationQuantity(double amount, std::int16_t units) override;
    std::string FormatIrrigationRequired(double volume, bool showUnits);
    std::int16_t IrrrigationFormatCode(int units);
    std::int16_t IrrigationFormatCode(std::int16_t units) override { return IrrrigationFormatCode(units); }
    double IrrrigationDisplayFactor(int units, bool wholeArea);
    double WetArea() const { return area_.wetArea; }
    std::string FormatIrrigation(const Variant& value, int units, int unitsFlag, int perDay);
    double IrrigationAmountFromDays(double days);
    double IrrigationAmount(const Variant& value, int units, std::string& formatName);
    double IrrigationDepth(double quantity, std::int16_t units) override;
    // The cached geometry as DoAreaStuff last left it.
    const SiteArea& AreaValues() const { return area_; }

    // --- Schedule values, targets and gauges -------------------------------
    // SaveField, except the schedule fields: "ESTDWU" (into the readings),
    // "ScheduleAmt" and "ScheduleDate" (an empty one clears the date and its
    // hand-set flag), compared without regard to case.
    bool SaveField2(std::string_view name, const Variant& value);
    static bool IsScheduleField(std::string_view name);
    bool SetScheduleDate(double date);
    std::string ScheduleDateFormattedZ();
    double ScheduleDateZ();
    std::string ScheduleQuantityFormatted(int showUnits);
    void SetScheduleDripDays(double days);
    bool SaveScheduleAmount(double amount);
    bool SaveScheduleAmountInKeydata();
    void SaveScheduleQuantity(std::string_view text);
    double ScheduleQuantity();
    double StartCorrection(double amount);
    double EndCorrection(double amount);
    void SetScheduleEffectiveAmount(double amount) { schedule_.effectiveAmount = amount; }
    double ScheduleEffectiveAmount() const { return schedule_.effectiveAmount; }
    double ScheduleVolume() const;
    double ScheduleTime() const;
    double StressAMT(double date) override;
    double TargetAMT(double date) override;
    double PredictedRZ1(double date) override;
    bool PredictionZ(double& predictedDate, double& startDate, double& endDate, double& volume, std::string& amountText,
                     int showUnits);
    bool GetGaugeValues(int scale, int mode, int whichReading, double& base, double& max, double& current,
                        double& refill, int& state);
    std::string TGRAPH();
    void SetTGRAPH(std::string_view text);
    Variant DGRAPH();
    void SetDGRAPH(const Variant& value);
    int ScheduleWith() { return SiteOption(SiteOptScheduleWith); }
    void SetScheduleWith(int source) { SetSiteOption(SiteOptScheduleWith, source); }
    std::string LocationName();
    long LocationID() { return GetFieldL("LocationID"); }
    void SetLocationID(long id) { SaveField("LocationID", Variant(id)); }
    double DripDays();
    void SetDripDays(double days);

    // --- Water-use source and DWU formulas ---------------------------------
    double SeasonStartAmount();
    void SetSeasonStart(double date) { SaveField("SEASONSTART", Variant(date)); }
    double SeasonStart();
    void SetSeasonEnd(double date) { SaveField("SeasonEnd", Variant(date)); }
    double SeasonEnd();
    // The site's formula at a date (0 its CrntDate, below 0 the parser's).
    Variant RDWU(double date);
    double KeyRowDWU();
    Variant DWU(int which, int style);
    double CropDWU();
    std::string SiteDWUFormula();
    void SaveDWUFormula(std::string_view formula);
    std::string SchedulingDWUFormula(std::string& source);
    bool SaveSchedulingDWUFormula(std::string_view formula);
    // By water-use source; above 9 the site's ScheduleWith.
    std::string ScheduleName(int which);
    double ScheduleDate(int which);
    double ScheduleAmount(int which);
    std::string ScheduleDWU(int which);

    // --- Gains, import, soil correction, associated sites ------------------
    // Kind 0 rain, 1 irrigation, 2 flood; units as the display units.
    // updateAndSave writes the gain at once; without it the gain joins the
    // changes the store holds for the site, for the caller's one save.
    bool PostGain(const Variant& date, const Variant& amount, const Variant& dwu, int kind, int units,
                  int negativeDelivered, bool estimate, bool showMessages, bool updateAndSave);
    bool AddColumn(int type, double date);
    bool OkToImport();
    std::string ImportDefinition() { return GetFieldS("ImportFileName"); }
    void SetImportDefinition(std::string_view file) { SaveField("ImportFileName", Variant(file)); }
    std::string ImportDataFile();
    void SetImportDataFile(std::string_view file) { SaveField("ImportDataFile", Variant(file)); }
    bool UseKSoilFile(std::string& file);
    Variant KSoilFile() { return Variant(GetFieldS("KSoilFile")); }
    void SetKSoilFile(const Variant& value) { SaveField("KSoilFile", value); }
    std::string AssociatedField(int which) const;
    Variant Associated(int which);
    void SetAssociated(int which, const Variant& value);
    bool GetAssociated(int which, long& seasonID, long& siteID);
    void SaveAssociated(std::string_view field, long seasonID, long siteID);

    // --- Alerts to the grower ----------------------------------------------
    bool SendSMS(std::string_view message);
    bool SendEmail(std::string_view message);

    // --- Depths, keydata rows and keydata formulas -------------------------
    void DoDepthsAndKeys();
    void LoadKeydataCombo(IListControl& combo);
    // The readings row names and display names of the current site.
    void GenerateFieldNames();
    const SiteRows& Rows() const { return rows_; }
    void ParseKeydataFormula(std::string_view text, std::string& name, std::string& format, std::string& formula);
    std::string AssembleKeydataFormula(std::string_view name, std::string_view format, std::string_view formula);

    // --- Crop copy, critical dates, available water, comments --------------
    // Copies the chosen settings of the crops object's current crop.
    bool CopyCropData(double seasonStart);
    int CriticalDateCount() const { return 8; }
    std::string CriticalDateFieldname(int number) const;
    Variant CriticalDateText(int number);
    double CriticalDate(int number);
    void SaveCriticalDate(int number, std::string_view date);
    Variant GetCriticalDate(int number, double seasonStart);
    double AvailableMinimum();
    double AvailableMaximum();
    std::string Available(double amount);
    void CopyCommentToReadings();

    // --- Site fields by number (986 to 999 computed values) ----------------
    bool GetFieldNumber(std::string_view name, int& number) override;
    Variant GetFieldByNumber(int number) override;

private:
    bool InTransaction(std::string_view procedure, const std::function<bool()>& work, bool keepOnFalse);
    // GetField's value read in place, an empty one on failure: good until
    // the query next changes. The number and text readers take it without
    // a copy.
    const Variant& FieldRef(std::string_view name);
    // The current record's options field in place, or nullptr where ROptions
    // reads it by name.
    const Variant* OptionsHeld();
    bool LoadData();
    void CloseRecordset();
    bool RereadIfWrittenElsewhere();
    bool ErrorReport(std::string_view text, bool show = true);
    void Trace(std::string_view text, int lineType, int section = 2);
    // Site number -> its record, built at first use after each change.
    bool FindSite(long rid);
    long SiteOfCurrentRecord();
    // The site of the record after the one in hand in the query, else of the one before; 0 for none.
    long NeighbourOfRecordInHand();
    // No site is current: its number is 0 and the store holds none of its readings.
    void ForgetCurrentSite();
    // followRecord: the record in hand names the site to stay on.
    void ReadRecordsAgain(std::string_view caller, bool followRecord);

    std::string databaseName_;
    RecordsetPtr rs_;
    // Where the query holds the options field: read at every prediction step.
    int optionsField_ = -1;
    int refreshRequired_ = 0;
    bool noParent_ = false;
    int singleSite_ = 0;
    long currentSiteID_ = 0;
    bool currentRecord_ = false;
    long count_ = 0;
    long changeStamp_ = 0;
    bool addNew_ = false;
    bool saveFailureTold_ = false;
    bool hasSaved_ = false;
    db::Bookmark saved_;
    int nameListStyle_ = 0;
    std::string select_, from_, where_, order_;
    std::unique_ptr<ISiteReadings> readings_;
    CSeasons* parent_ = nullptr;
    std::array<long, 5> optionCounts_{};
    bool indexValid_ = false;
    std::unordered_map<long, db::Bookmark> index_;

    // A query kept for a return to its season, with what it was opened from.
    struct KeptQuery {
        RecordsetPtr rs;
        long count = 0;
        bool indexValid = false;
        std::unordered_map<long, db::Bookmark> index;
        std::string sql;
        db::Connection::Stamp stamp;
    };
    void KeepCurrentQuery();
    // The kept query of the file when it still holds, else nothing.
    std::optional<KeptQuery> TakeKeptQuery(const std::string& database);
    bool keepQueries_ = false;
    std::string loadedSQL_;       // of the open query
    std::string loadedDatabase_;  // its file
    std::unordered_map<std::string, KeptQuery> kept_;

    bool IrrigationUnitsAvailable();
    int ResolveDisplayUnits(int units);
    void CalculateScheduleQuantity();
    double ConvertScheduleQuantity(std::string_view text);
    int CopyOptionCode(int position) const;
    std::string CopySubFields(std::string_view field, int low, int high, int count);
    SiteArea area_;
    SiteSchedule schedule_;
    SiteRows rows_;
    std::string copyOptions_;
};

}  // namespace terva
