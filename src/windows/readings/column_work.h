#pragma once
// The work the column dialogs do at one season and site of a batch: delete
// reading records, insert empty ones, or merge tube records into probe
// readings. Each works on the register's current site, writes the site's
// readings table with one statement per record inside one transaction that
// keeps what succeeded, and then reloads, updates and saves that site's
// readings. None of them asks the user anything.
#include <cstdint>
#include <string>

#include "base/vb/variant.h"

namespace terva {

class CSeasons;
class CVCRData;

// The readings store of the register's current site; null when the site set
// holds another kind of store.
CVCRData* CurrentSiteStore(CSeasons& seasons);

// --- Deleting ------------------------------------------------------------------
enum class DeleteWhich : std::int16_t { Current = 0, All = 1, OfType = 2 };
enum class DeleteDates : std::int16_t { All = 0, OnOrBefore = 1, Between = 2, OnOrAfter = 3 };

struct DeleteChoice {
    DeleteWhich which = DeleteWhich::Current;
    DeleteDates dates = DeleteDates::All;
    std::int16_t columnType = 1;
    double first = 0;
    double second = 0;
    // "Current": the reading ID of the column chosen when the user
    // confirmed; the store may reload before the deletion.
    long currentID = 0;
    // "Type=" a gain type: the estimate just before each match goes too.
    bool Estimates() const;
    // Whether a column of this type and date is to be deleted.
    bool Matches(std::int16_t type, double date) const;
};

// False when the site's readings could not be refreshed or reloaded and
// saved: the run stops there.
bool DeleteReadings(CSeasons& seasons, const DeleteChoice& choice);

// --- Inserting -----------------------------------------------------------------
struct InsertChoice {
    double start = 0;
    // Days between columns; negative places them backwards.
    double interval = 0;
    int count = 1;
    std::int16_t columnType = 1;
    // The new columns carry the serial number of each site's latest probe
    // reading, so that counts typed into them are calibrated.
    bool latestSerial = false;
};

// Whether columns of the type hold a probe's counts, read with its serial.
bool TakesSerial(std::int16_t columnType);
// The serial number (SN) of the store's latest probe reading that has one;
// Null when none has.
Variant LatestProbeSerial(CVCRData& store);

enum class InsertResult { Done, InsertFailed, UpdateFailed };
InsertResult InsertColumns(CSeasons& seasons, const InsertChoice& choice);

// --- Averaging tube columns --------------------------------------------------------
struct AverageChoice {
    // 0 the group of the current column, anything else every group.
    std::int16_t whichColumn = 1;
    bool deleteOriginal = true;
    bool totalKeydata = true;
    // Days: a column joins a group when it lies less than this from the
    // group's first column.
    double gap = 1.0 / 24.0;
    // "Current": the reading ID of the column chosen when the user confirmed.
    long currentID = 0;
};

bool IsTubeInGroup(CVCRData& store, long column, double referenceDate, double gap);
// Writes the group from startColumn as one probe reading; on success
// startColumn becomes the group's last column.
bool AverageAndDeleteGroup(CVCRData& store, const AverageChoice& choice, long& startColumn);
// True when it ran to its end, also when the site was left alone.
bool AverageReadings(CSeasons& seasons, const AverageChoice& choice);

}  // namespace terva
