#pragma once
// The season register: the open all-seasons file and the current season.
#include <map>
#include <string>
#include <string_view>

#include "runtime/kernel/current_season.h"

namespace terva {

class CSeasons : public ICurrentSeason {
public:
    // A field of the current season's register record as text; "" when no
    // season is current.
    std::string GetFieldS(std::string_view field) const override;

    // The current season's register record ID, and the current site's.
    long RID() const override { return rid_; }
    long CurrentSiteRID() const override { return siteRid_; }
    void SetCurrent(long seasonRid, long siteRid) override {
        rid_ = seasonRid;
        siteRid_ = siteRid;
    }

    // The open all-seasons file; "" when none is open.
    std::string DatabaseName() const override { return databaseName_; }
    // Until the register reads its database it has no text for reports.
    std::string SeasonSiteText() const override { return {}; }
    void SetDatabaseName(std::string name) { databaseName_ = std::move(name); }

    // Until the register reads its database, the current season's fields can
    // be set directly.
    void SetCurrentField(std::string_view field, std::string value);

private:
    std::map<std::string, std::string, std::less<>> fields_;
    std::string databaseName_;
    long rid_ = 0;
    long siteRid_ = 0;
};

// The program-wide season register.
CSeasons& Seasons();

}  // namespace terva
