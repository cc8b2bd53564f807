#pragma once
// Where the season register stands for a window's season and site lists.
#include <string>

namespace terva {

// The open file, the current season and site and the counts of changes to
// the seasons and to the sites. A window keeps the mark its lists were
// filled at and fills them again once the register has moved on from it:
// its site tree then has the site current now chosen.
struct SeasonListsMark {
    std::string file;
    long season = 0;
    long site = 0;
    long seasonChanges = 0;
    long siteChanges = 0;
    friend bool operator==(const SeasonListsMark&, const SeasonListsMark&) = default;
};

}  // namespace terva
