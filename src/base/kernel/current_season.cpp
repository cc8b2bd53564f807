/*
 * Answers who the current season is through a bound provider, or with an object that has no
 * season.
 */
#include "base/kernel/current_season.h"

namespace terva {

namespace {

class NoSeason : public ICurrentSeason {
public:
    std::string GetFieldS(std::string_view) override { return {}; }
    long RID() override { return 0; }
    long CurrentSiteRID() const override { return 0; }
    void SetCurrent(long, long) override {}
    std::string DatabaseName() const override { return {}; }
    std::string SeasonSiteText() override { return {}; }
};

// Made on first use, so binding does not depend on the order of static initialisation.
std::function<ICurrentSeason*()>& Bound() {
    static std::function<ICurrentSeason*()> bound;
    return bound;
}

}  // namespace

ICurrentSeason& CurrentSeason() {
    static NoSeason none;
    // Asked anew at each call, so callers should not keep the reference.
    ICurrentSeason* season = Bound() ? Bound()() : nullptr;
    return season ? *season : none;
}

void BindCurrentSeason(std::function<ICurrentSeason*()> provider) { Bound() = std::move(provider); }

}  // namespace terva
