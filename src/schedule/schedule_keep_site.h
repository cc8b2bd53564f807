#pragma once
// Puts the register's current site back however a drawing ends: drawing
// makes each row's site current in turn, and another window's current site
// must not move under it.
#include "seasons/seasons.h"

namespace terva {

class KeepCurrentSite {
public:
    KeepCurrentSite() : rid_(Seasons().RID() > 0 ? Seasons().Sites().CurrentRID() : 0) {}
    ~KeepCurrentSite() {
        try {
            if (rid_ > 0 && Seasons().RID() > 0 && Seasons().Sites().CurrentRID() != rid_) {
                Seasons().Sites().FindRID(rid_, false);
            }
        } catch (...) {
            // Nothing may leave a destructor; the next drawing finds the site again.
        }
    }
    KeepCurrentSite(const KeepCurrentSite&) = delete;
    KeepCurrentSite& operator=(const KeepCurrentSite&) = delete;

private:
    long rid_;
};

}  // namespace terva
