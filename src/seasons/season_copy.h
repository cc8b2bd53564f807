#pragma once
// A new season from an earlier one: the sites of a season datafile copied
// into another with the chosen readings, their dates moved by whole years
// into the new season, and their references pointed at the earlier season.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/vb/variant.h"

namespace terva {

// Which readings records go with each site: 0 none (the PWP and other fixed
// records stay), 1 also Full and Refill, 2 every record.
enum SiteCopyReadings : int { kCopyEmpty = 0, kCopyFullRefill = 1, kCopyAll = 2 };

// The readings filter of a choice ("" for every record).
std::string ReadingsCopyFilter(int choice);
// "Readings: none", "Readings: Full, Refill, PWP" or "Readings: all".
std::string ReadingsCopyLine(int choice);

// A season start typed by the user ("1 Sep 2026", or "1 Sep" in this year);
// nullopt when it does not read as a date.
std::optional<double> SeasonStartDate(std::string_view text);

// The value of a site field with its dates moved on or after the start:
// the season and critical dates, and the fourth and fifth fields of the
// time-graph scale as day numbers. Other fields come back unchanged.
Variant AdjustedSiteDate(const Variant& value, std::string_view field, double start);

// A site's reference to another season (LASTYEAR, ASSOC3, ASSOCDEP) made to
// name the season: a reference keeps its site, data, offsets and options; a
// missing one becomes the field's template for the site number.
Variant LastSeasonReference(const Variant& value, std::string_view field, long seasonID, const Variant& site);
// True for the three reference fields (any case).
bool IsSeasonReferenceField(std::string_view field);

// A readings table name a site may give: letters, digits, "_" and blanks,
// not starting with a blank, at most 64 characters.
bool ReadingsTableNameAllowed(std::string_view name);

struct SiteCopyOptions {
    std::string source;       // full path of the source datafile
    std::string destination;  // full path of the new datafile
    int readings = kCopyFullRefill;
    std::optional<double> start{};  // moves the dates when set
    long lastSeasonID = 0;          // 1 or more: references name this season
};

// What the copy tells and asks along the way; unset members stay silent
// and go on.
struct SiteCopyHost {
    std::function<void(const std::string& name, long n, long count)> progress;
    // After a site's readings failed to copy: true goes on with the next.
    std::function<bool(const std::string& site)> readingsFailed;
    std::function<bool()> cancelled;
};

struct SiteCopyResult {
    bool opened = false;    // both files and their sites could be read
    long handled = 0;       // source sites gone through
    long copied = 0;        // site records written
    long alreadyThere = 0;  // sites the destination held already, left alone
    long readingsFailed = 0;
};

// Copies every site of the source (in SITE order) with its readings table.
// Each site is one transaction, kept also when its readings fail, so a
// stopped copy leaves whole sites. A site number the destination already
// holds is left as it is, with its readings.
SiteCopyResult CopySeasonSites(const SiteCopyOptions& options, const SiteCopyHost& host);

// The number of sites of a datafile; -1 when its sites cannot be read.
long SeasonSiteCount(const std::string& file);

// Moves the dates of every site of the datafile; the sites done before a
// failure keep their new dates. -1 when the sites cannot be read.
long AdjustSeasonSiteDates(const std::string& file, double start, const SiteCopyHost& host);

}  // namespace terva
