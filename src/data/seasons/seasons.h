#pragma once
// The season register: the open all-seasons file and the current season.
#include <map>
#include <string>
#include <string_view>

namespace terva {

class CSeasons {
public:
    // A field of the current season's register record as text; "" when no
    // season is current.
    std::string GetFieldS(std::string_view field) const;

    // The current season's register record ID, and the current site's.
    long RID() const { return rid_; }
    long CurrentSiteRID() const { return siteRid_; }
    void SetCurrent(long seasonRid, long siteRid) {
        rid_ = seasonRid;
        siteRid_ = siteRid;
    }

    // The open all-seasons file; "" when none is open.
    const std::string& DatabaseName() const { return databaseName_; }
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

}  // namespace terva
