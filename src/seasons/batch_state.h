#pragma once
// The state of the register's batch iterator and its aggregate tables: the
// ordered season/site items of a batch, the position, the progress outputs
// and the hooks a batch needs from the windows.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "db/quillon.h"
#include "db/table_procedures.h"

namespace terva {

class CProgress;
class IListControl;
class ITextControl;

// A progress bar of a batch window.
class IProgressBar {
public:
    virtual ~IProgressBar() = default;
    virtual std::int32_t Min() const = 0;
    virtual std::int32_t Max() const = 0;
    virtual void SetMin(std::int32_t value) = 0;
    virtual void SetMax(std::int32_t value) = 0;
    virtual void SetValue(std::int32_t value) = 0;
};

struct BatchItem {
    std::string name;
    long seasonID = 0;
    long siteID = 0;
    long farmID = 0;
    bool selected = false;
    long farmSiteCount = 0;
};

// A site of a group: the season and the site number, as GROUPITEMS names it.
struct GroupMember {
    long season = 0;
    long site = 0;
};

struct BatchState {
    std::int16_t whichSeasons = 0;
    std::int16_t whichSites = 0;
    long id = 0;
    bool cancel = false;
    bool processing = false;
    // Set while a batch is built only to count its sites: nothing is asked.
    bool counting = false;
    // The last build stopped at a Cancel to the readings' save question.
    bool readingsKept = false;
    long startSeason = 0;
    long startSite = 0;
    // The start site's readings were in the store: the end loads them again
    // when the run left another site's there.
    bool startReadings = false;
    bool startJustProbes = false;
    std::vector<BatchItem> items;
    long position = 0;
    long savedPosition = 0;
    // Walked with BigLoopMoveNext, and whether a step went past the last
    // item: a walk that did not, or one whose stop was asked, is told as
    // stopped, not finished.
    bool walked = false;
    bool reachedEnd = false;
    std::string extraWhere;
    std::string extraOrder;
    // A condition that was refused: the next batch builds nothing.
    bool whereRefused = false;
    // A condition (or order) refused or stopped is told once a batch.
    bool conditionShown = false;
    // The engine steps a site query of a batch may take.
    std::int64_t querySteps = db::QueryLimits{}.steps;
    // Data files outside the data folder the user was asked about, with the
    // answer, for the rest of the run.
    std::map<std::string, bool> outsideFiles;
    int progressKind = 0;
    IProgressBar* progressBar = nullptr;
    ITextControl* statusLabel = nullptr;
    CProgress* progress = nullptr;
    // Expired once the progress is gone with its window.
    std::weak_ptr<const void> progressAlive;
    IListControl* names = nullptr;

    // Aggregate tables of an export.
    Database aggregate;
    // The season file the items' tables are copied from, attached to the
    // aggregate file for the export.
    std::shared_ptr<LinkedSource> source;
    bool aggregateReadings = false;
    bool firstSitesCopy = false;
    std::set<long> seasonsCopied;
    std::set<std::string> copyProblemsShown;
};

}  // namespace terva
