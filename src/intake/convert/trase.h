#pragma once
// TRASE TDR data files (one line per waveguide measurement) become post
// files through a lookup file that maps each waveguide's tag to a site and a
// depth number. The lookup file is created when missing and every unknown
// tag is added to it for the user to fill in.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace terva {

struct TraseLookupEntry {
    std::string tag;
    std::int32_t site = 0;
    std::int16_t depth = 0;
};

// Where a format keeps its fields (numbered from 1; 0 none).
struct TraseColumns {
    int tag = 0;
    int value = 0;
    int date = 0;
    int time = 0;
    int length = 0;
};
TraseColumns TraseFormatColumns(int format);

// A date text of the instrument: "12Mar2026" reads as 12 Mar 2026.
double TraseDateValue(std::string_view text);

class MTrase {
public:
    // Converts the data file into a post file beside it (extension ".PST");
    // true when the post file was written. postToKeydata chooses keydata
    // rows over depth rows.
    bool OutputPostFile(const std::string& dataFile, std::string& postFile, const std::string& lookupFile, int format,
                        bool postToKeydata, std::string_view serialNumber, bool correctForLength);

    const std::vector<TraseLookupEntry>& Entries() const { return entries_; }
    int NumDepths() const { return numDepths_; }

private:
    bool LoadLookup();
    bool DoInitialLookupCheck(const std::vector<std::string>& lines);
    const TraseLookupEntry* Find(std::string_view tag) const;
    void AddValue(float value, float length, int depth);
    void PrintLine(std::string& out, std::int32_t site, double date);

    std::string lookupFile_;
    std::string dataFile_;
    TraseColumns columns_;
    bool correct_ = false;
    std::vector<TraseLookupEntry> entries_;
    int numDepths_ = 0;
    // The reading being gathered, by depth 1 to 16.
    std::array<double, 17> sum_{};
    std::array<int, 17> count_{};
    std::array<float, 17> length_{};
    int values_ = 0;
};

}  // namespace terva
