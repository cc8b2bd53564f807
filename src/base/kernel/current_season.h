#pragma once
// What every layer may know of the current season and site. The season
// register implements it and the program's top binds it; until then no season
// is current.
#include <functional>
#include <string>
#include <string_view>

namespace terva {

class ICurrentSeason {
public:
    virtual ~ICurrentSeason() = default;
    // A field of the current season's register record as text; "" when no
    // season is current.
    virtual std::string GetFieldS(std::string_view field) = 0;
    // The current season's register record ID, and the current site's.
    virtual long RID() = 0;
    virtual long CurrentSiteRID() const = 0;
    virtual void SetCurrent(long seasonRid, long siteRid) = 0;
    // The open all-seasons file; "" when none is open.
    virtual std::string DatabaseName() const = 0;
    // "Season=<name>[<id>] :Site=<id>" for error reports; "" when it cannot
    // be read.
    virtual std::string SeasonSiteText() = 0;
};

// The bound season register, or one that has no season.
ICurrentSeason& CurrentSeason();
// Binds the register: the provider answers the current context's register
// (an empty provider unbinds it).
void BindCurrentSeason(std::function<ICurrentSeason*()> provider);

}  // namespace terva
