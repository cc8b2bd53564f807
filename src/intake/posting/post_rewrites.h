#pragma once
// Rewrites of a post file into a new post file beside it: the site numbers
// changed through a lookup file, the data lines sorted by site, and the IBIS
// layout turned into the ordinary one. The post file itself is never
// changed. These count physical lines: the first line is the header, the
// next N the calibration lines, and no line is skipped for its content.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace terva {

class CLookupText;

struct RewriteFiles {
    std::string input;
    std::string output;
    int numCalibrations = 16;
};

// The number at the start of a line as the post-file rules read it; 0 for a
// line that does not start with one.
long LineNumberOf(std::string_view line);

// Each data line's ID (its first five characters) becomes every ID the
// lookup file maps it to; an unknown ID is copied (keepUnknown) or left out
// and named through trace. Lines numbered 0 pass unchanged. The lookup must
// be loaded and searching on from its current record. True when the whole
// file was written. origins, when given, gets for each line written the
// number (from 1) of the input line it came from.
bool AlterPostFile(const RewriteFiles& files, CLookupText& lookup, bool keepUnknown,
                   const std::function<void(std::string_view)>& trace, std::vector<std::size_t>* origins = nullptr);

// Sorts each block of data lines between lines numbered 0 by number,
// ascending (equal numbers keep their order) or descending. False when a
// file cannot be opened or the input is empty, so that a partial output is
// never posted. origins, when given, gets for each line written the number
// (from 1) of the input line it came from.
bool SortPostFile(const RewriteFiles& files, bool ascending, std::vector<std::size_t>* origins = nullptr);
// The bubble sort of the held lines by their numbers.
void SortHeldLines(std::vector<std::string>& lines, bool ascending);
// The same as the order of the lines' indexes: where each sorted line was.
std::vector<std::size_t> SortedOrder(const std::vector<std::string>& lines, bool ascending);

// Turns an IBIS file (header, 16 calibration lines, an ID 0 line 18 with the
// DMMY date and the standard count, data lines with the time in K1) into an
// ordinary post file; splitTube writes the ID without its tube digit and the
// tube in the fourth field. False, after its message, when the layout is
// not IBIS.
bool IbisPostFile(const RewriteFiles& files, bool splitTube, double now);

}  // namespace terva
