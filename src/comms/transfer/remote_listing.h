#pragma once
// One entry of a remote folder's listing, and the readers of the listings
// servers send: FTP LIST lines in the Unix and the DOS form, and SFTP long
// names (the Unix form). A line that reads as neither is skipped.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace terva {

struct RemoteEntry {
    std::string Name;
    // 64 bits: a folder may hold files of 2 GiB and more.
    std::int64_t Size = 0;
    std::string SizeText;
    std::int16_t IsFolder = 0;
    std::string Modified;
};

// The year and month of today, for Unix lines that give a time instead of
// a year (the last six months).
struct ListingClock {
    int year = 2000;
    int month = 1;
};

// One line; false when it is not a listing entry (a "total" line, garbage).
bool ParseListLine(std::string_view line, const ListingClock& clock, RemoteEntry& entry);
// Every entry of a listing, in the server's order.
std::vector<RemoteEntry> ParseListing(std::string_view text, const ListingClock& clock);

// "#,##0" of a size.
std::string SizeWithSeparators(std::int64_t size);

// The listing order: folders first, then files, each by name without regard
// to letter case; a shell sort over entries [0, count).
void SortRemoteEntries(std::vector<RemoteEntry>& entries, int count);

}  // namespace terva
