#pragma once
// Diviner export files (one per probe backup, named with the backup date and
// the probe's ID) become one post file of the readings newer than the last
// conversion.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace terva {

// The date and the Diviner ID that an export file's name carries:
// "Diviner Backup 2 Mar 2026(Pro41).csv" gives 2 Mar 2026 and "41".
struct DivinerFileName {
    std::string name;
    double date = 0;
    std::string idText;
};
DivinerFileName ParseDivinerFileName(std::string_view name);

struct DivinerSetup {
    std::string folder;
    // The export files as the list shows them.
    std::vector<std::string> files;
    std::string serialNumber = "7777";
    bool doLookup = false;
    std::string lookupFile;
    int lookupSortBy = 0;
    std::string lastPostDate = "Never";
    // The post file's full path; "" when no name is free.
    std::function<std::string()> nextFileName;
};

struct DivinerResult {
    bool written = false;
    int count = 0;
    std::string path;
    // The new "Last Post Date" text (unchanged when no reading was written).
    std::string lastPostDate;
};

// Converts every listed file, oldest backup first. The post file is written
// whole at the end, so a conversion that fails midway leaves no post file
// and the last post date unchanged: the next run takes the same readings
// once, not twice.
DivinerResult DivinerBuildPostFile(const DivinerSetup& setup);

}  // namespace terva
