#pragma once
// The site an import writes into: its record fields and options, and its
// readings store (append, update, save, automatic gains). The engine reaches
// the season only through this, so a run can be aimed at the store being
// loaded and tests can give it a store of their own.
#include <memory>
#include <string>
#include <string_view>

#include "options/site_option_numbers.h"
#include "readings/vcr_data.h"

namespace terva {

class IImportSite {
public:
    virtual ~IImportSite() = default;
    virtual long SeasonRID() = 0;
    virtual long SiteRID() = 0;
    // A field of the site record as text ("" for Null) and as a number
    // (0 when empty or not numeric).
    virtual std::string FieldText(std::string_view field) = 0;
    virtual double FieldNumber(std::string_view field) = 0;
    virtual int SiteOption(int option) = 0;
    // The site's scheduling water use at the date.
    virtual double SchedulingDwu(double date) = 0;
    // The readings row of a name ("K3"); 0 when the site has none.
    virtual int ReadingsRow(std::string_view name) = 0;
    // Appends the record as a new reading column, or with sameDay merges it
    // into the column of its day, or merges it into a column of the same
    // time and type; false when the store refused it.
    virtual bool AppendRecord(const ReadingRecord& record, bool sameDay) = 0;
    // False when the last record appended was a reading the site already
    // held (the same time and type), which was merged into its column.
    virtual bool LastRecordWasNew() const { return true; }
    virtual bool UpdateReadings() = 0;
    virtual bool SaveReadings() = 0;
    virtual bool InitialiseGainPosting(int whichDwu, int gainType, int postEstimate, std::string_view threshold) = 0;
    // Posts a gain for the column just appended when its water use is below
    // the threshold; true when one was posted.
    virtual bool PostGain(double threshold) = 0;
};

// The site whose readings the store holds (its parent site records).
std::unique_ptr<IImportSite> MakeStoreImportSite(CVCRData& store);
// The current site of the season register; null when it has no store.
std::unique_ptr<IImportSite> MakeCurrentImportSite();

}  // namespace terva
