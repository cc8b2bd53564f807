#pragma once
// Keydata grid configurations: ".kfg" files in the shared folder, one item
// per line ("caption,field name[,width[,flag]]"); item n heads grid column
// n + 4 and names the readings row its values are posted to.
#include <cstdint>
#include <string>
#include <vector>

namespace terva {

struct ConfigurationItem {
    std::string ItemCaption;
    std::string ItemField;
    std::int32_t ItemWidth = 0;
    std::int16_t ItemFlag = 0;
};

constexpr int kMaxKeydataItems = 16;
constexpr int kKeydataGridColumns = 12;

class KeydataConfiguration {
public:
    // Reads the file; true when read to its end. A 17th item stops the load
    // (reported, the first 16 kept) and answers false.
    bool LoadConfiguration(const std::string& path);
    // Rewrites the file from the items, all four fields on each line. Only
    // after a load that succeeded: what a failed load held is never written
    // over the file it came from.
    bool SaveConfiguration(const std::string& path);

    int ItemCount() const { return static_cast<int>(items_.size()); }
    const std::vector<ConfigurationItem>& Items() const { return items_; }
    const ConfigurationItem& Item(int n) const { return items_.at(static_cast<std::size_t>(n - 1)); }
    bool Loaded() const { return loaded_; }

private:
    std::vector<ConfigurationItem> items_;
    bool loaded_ = false;
};

// Width and flag of item n when its line gives none.
std::int32_t DefaultItemWidth(int n);
std::int16_t DefaultItemFlag(int n);

// Grid column widths in twips: d(i) for column i, and a stored text read
// as a number, rounded, kept within 200 to 3000.
std::int16_t DefaultColumnWidth(int column);
std::int16_t ColumnWidthFromSetting(const std::string& text);
// "ImportKeydata"/"Column<i>" through the width rule.
std::int16_t ColumnWidth(int column);

// The grid's row height kept within 100 to 500 twips; the trace line of a
// change, else "".
std::int32_t LimitRowHeight(std::int32_t height, std::string& trace);

}  // namespace terva
