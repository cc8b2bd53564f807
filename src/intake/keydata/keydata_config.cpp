/*
 * Reads and writes the item list of a configuration file, one item to a line as caption, field,
 * width and flag separated by commas, and supplies the widths and heights of the grid.
 * LoadConfiguration fills items_ and sets loaded_, and SaveConfiguration refuses to write until
 * that has happened. Column widths come from the local settings instead and are forced into a
 * usable range.
 */
#include "intake/keydata/keydata_config.h"

#include <algorithm>

#include "base/kernel/errors.h"
#include "base/text/split_text.h"
#include "base/vb/vb_number.h"
#include "intake/convert/convert_text.h"
#include "intake/intake_keys.h"
#include "runtime/files/whole_files.h"
#include "runtime/settings/settings.h"

namespace terva {
namespace {

// The size limit handed to ReadTextLines: 1,048,576.
constexpr std::size_t kConfigurationCap = 1u << 20;

}  // namespace

// Used when a line gives no width; n is the item's number, counted from 1.
std::int32_t DefaultItemWidth(int n) {
    switch (n) {
        case 1: return 1245;
        case 2: return 855;
        case 3: return 1545;
        case 4: return 1380;
        default: return 795;
    }
}

std::int16_t DefaultItemFlag(int n) { return n == 1 || n == 3 ? 1 : 0; }

// Errors do not leave this method: they are reported and the result is false. loaded_ turns true
// only after the last line, so a list cut short by an error cannot be saved over a file.
bool KeydataConfiguration::LoadConfiguration(const std::string& path) {
    items_.clear();
    loaded_ = false;
    try {
        std::vector<std::string> lines;
        std::string why;
        if (!whole_file::ReadTextLines(path, kConfigurationCap, lines, why)) Raise(vberr::FileNotFound, why);
        for (const std::string& line : lines) {
            const auto fields = SplitView(line, ',');
            // A line without a comma holds no item and is skipped without using up a number.
            if (fields.size() < 2) continue;
            if (ItemCount() == kMaxKeydataItems)
                Raise(vberr::Subscript, "More than " + std::to_string(kMaxKeydataItems) + " items");
            const int n = ItemCount() + 1;
            ConfigurationItem item;
            item.ItemCaption = std::string(fields[0]);
            item.ItemField = std::string(fields[1]);
            // A line "A,b" as the first item gets width 1245 and flag 1; as the second, 855 and 0.
            item.ItemWidth = fields.size() > 2 ? CLng(RoundHalfEven(Val(fields[2]))) : DefaultItemWidth(n);
            item.ItemFlag = fields.size() > 3 ? CInt(RoundHalfEven(Val(fields[3]))) : DefaultItemFlag(n);
            items_.push_back(std::move(item));
        }
        loaded_ = true;
        return true;
    } catch (...) {
        ErrorReport("FImportKeydadata:LoadConfiguration: " + path);
        return false;
    }
}

bool KeydataConfiguration::SaveConfiguration(const std::string& path) {
    if (!loaded_) return false;
    try {
        std::string text;
        // All four fields are written, so a default used at loading becomes fixed in the file:
        // "A,b" comes back as "A,b,1245,1".
        for (const ConfigurationItem& item : items_)
            text += item.ItemCaption + "," + item.ItemField + "," + std::to_string(item.ItemWidth) + "," +
                    std::to_string(item.ItemFlag) + "\r\n";
        std::string why;
        if (!whole_file::ReplaceTextFile(path, text, why)) Raise(vberr::PathFileAccess, why);
        return true;
    } catch (...) {
        ErrorReport("FImportKeydadata:SaveConfiguration(): " + path);
        return false;
    }
}

// Numbered from 0 for the grid's columns, unlike DefaultItemWidth, which counts items from 1.
std::int16_t DefaultColumnWidth(int column) {
    switch (column) {
        case 0: return 870;
        case 1: return 1245;
        case 2: return 855;
        case 3: return 1545;
        case 4: return 1380;
        default: return 795;
    }
}

std::int16_t ColumnWidthFromSetting(const std::string& text) {
    // Kept within its limits before it is made a whole number: a stored
    // width beyond 16 bits would otherwise stop the window's settings load.
    double width = 0;
    try {
        width = Val(text);
    } catch (const VbError&) {
        // Beyond the range of numbers at all ("1e999"): no usable width.
        return 200;
    }
    // Written as a negated test so that a value that is not a number also gives 200. "150" gives
    // 200, "5000" gives 3000 and "1244.5" rounds to the even 1244.
    if (!(width >= 200)) return 200;
    if (width > 3000) return 3000;
    return CInt(RoundHalfEven(width));
}

// The default passes through the same limits as a stored width.
std::int16_t ColumnWidth(int column) {
    const Variant stored = GetLocalSetting(keys::KeydataSection, keys::KeydataColumnPrefix + std::to_string(column),
                                           Variant(static_cast<int>(DefaultColumnWidth(column))));
    return ColumnWidthFromSetting(stored.ToText());
}

// Keeps 100 to 500, both included: 600 becomes 500 and 40 becomes 100. trace is empty when the
// height was kept.
std::int32_t LimitRowHeight(std::int32_t height, std::string& trace) {
    trace.clear();
    if (height > 500) {
        trace = "RowHeight chopped to: 500";
        return 500;
    }
    if (height < 100) {
        trace = "RowHeight increased to: 100";
        return 100;
    }
    return height;
}

}  // namespace terva
