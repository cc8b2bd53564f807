// Loading the layout files, selecting a layout and preparing its columns.
#include "base/text/bool_text.h"
#include "layouts/screens.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/case_text.h"
#include "base/text/replace_text.h"
#include "base/text/text_helpers.h"
#include "base/text/wildcard.h"
#include "base/vb/variant.h"
#include "base/vb/vb_number.h"
#include "formulas/evaluate.h"
#include "layouts/op_codes.h"
#include "options/system_options.h"
#include "runtime/language/language.h"
#include "runtime/units/units.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

// Number of the language text FindCurrentLayout shows in front of the layout name it could not
// find.
constexpr std::int32_t kNoLayoutText = 23977;

namespace fs = std::filesystem;

// The store starts a reading pass with room for four layouts of thirty
// columns; more grow the arrays.
constexpr std::size_t kFirstLayoutSlots = 5;
// Index 0 of both arrays stays unused, so five and thirty-one slots hold layouts 1 to 4 and
// columns 1 to 30.
constexpr std::size_t kFirstColumnSlots = 31;

// The layout files of a folder, in the order of their names (letter case
// aside, then byte order), so that every machine reads them alike.
std::vector<std::string> LayoutFiles(const std::string& folder) {
    std::vector<std::string> names;
    // With an error code, a folder that cannot be opened ends the loop before its first pass and
    // gives an empty list, not an exception.
    std::error_code ec;
    for (fs::directory_iterator it(NativePath(folder), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!WildcardMatch("*.SPT", name)) continue;
        if (!it->is_regular_file(ec)) continue;
        names.push_back(name);
    }
    // The byte comparison breaks ties between names that differ only in letter case: "A.SPT" comes
    // before "a.SPT". Without it their order would depend on how the folder lists them.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int c = CompareNoCase(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

}  // namespace

// Empties the store for a new reading pass. The reasons in notReadWhole_ go too, as every file
// gets a fresh chance to be read whole.
void CScreens::ResetLayouts() {
    layouts_.assign(kFirstLayoutSlots, ScreenLayout{});
    for (std::size_t i = 1; i < layouts_.size(); ++i) layouts_[i].Items.resize(kFirstColumnSlots);
    layoutCount_ = 0;
    notReadWhole_.clear();
}

// Reads the folder once and answers from the store after that; SaveIfDirty clears screensLoaded_
// to force another reading. Such a reading may put a layout in another slot, so keys are carried
// over by file and name.
bool CScreens::LoadAllScreens() {
    if (screensLoaded_) return true;
    try {
        // A layout read again as its file holds it is the one it was.
        struct Known {
            std::string name, file;
            std::uint32_t key;
        };
        std::vector<Known> before;
        // Taken before ResetLayouts, which wipes the names and keys needed for the matching below.
        for (int i = 1; i <= layoutCount_; ++i) {
            const ScreenLayout& layout = layouts_[static_cast<std::size_t>(i)];
            before.push_back({layout.LayoutName, layout.Filename, layout.Key});
        }
        ResetLayouts();
        const std::string folder = WithTrailingSlash(SystemOptions().FullReportsPath());
        // The result is not looked at: a file that fails leaves its reason in notReadWhole_, and
        // the files after it are still read.
        for (const std::string& name : LayoutFiles(folder)) LoadScreenDefinition(folder, name);
        for (int i = 1; i <= layoutCount_; ++i) {
            ScreenLayout& layout = layouts_[static_cast<std::size_t>(i)];
            for (Known& was : before) {
                // A key of 0 marks an entry already handed out. With two layouts "Main" in one
                // file, the first takes the first old key and the second the next, so no key is
                // given twice.
                if (was.key == 0 || was.file != layout.Filename || !EqualNoCase(was.name, layout.LayoutName)) continue;
                layout.Key = was.key;
                was.key = 0;
                break;
            }
        }
        // Set last, so that an exception on the way leaves it false and the next call reads the
        // folder again.
        screensLoaded_ = true;
        return true;
    } catch (...) {
        ErrorReport("LoadAllScreens()");
        return false;
    }
}

// Makes the first layout of that name the current one, letter case aside. When none matches or the
// loading fails, the user gets a message and currentLayout_ keeps its value.
bool CScreens::FindCurrentLayout(std::string_view name) {
    try {
        if (LoadAllScreens()) {
            for (int i = 1; i <= layoutCount_; ++i) {
                if (EqualNoCase(layouts_[static_cast<std::size_t>(i)].LayoutName, name)) {
                    currentLayout_ = static_cast<std::int16_t>(i);
                    return true;
                }
            }
        }
        MyMsgBox(GetLanguageText(kNoLayoutText) + " " + std::string(name));
        return false;
    } catch (...) {
        ErrorReport("FindCurrentLayout: " + std::string(name));
        return false;
    }
}

// Selects the layout and works out what its columns' stored fields imply: grid position, captions,
// formats and the slot behind each source. It starts its counts afresh, so it can run again for
// the same layout.
bool CScreens::Initialise(std::string_view name) {
    Trace("Initialise()", TraceStart);
    const bool done = Guarded("CScreens:Initialise()", false, [&] {
        if (!FindCurrentLayout(name)) return false;
        ScreenLayout& layout = Layout();
        layout.ActiveColumns = 0;
        layout.HeaderLines = 1;
        // Raised before use, so the first active column gets 0. Columns that are active, inactive,
        // active get 0, -99 and 1, and ActiveColumns ends at 2.
        std::int16_t gridColumn = -1;
        for (int c = 1; c <= layout.ColumnCount; ++c) {
            LayoutItem& item = layout.Items[static_cast<std::size_t>(c)];
            if (item.ItemActive) {
                item.GridColumn = ++gridColumn;
                ++layout.ActiveColumns;
            } else {
                item.GridColumn = -99;
            }
            item.UserCaption = VQ().Expand(item.Caption);
            // Captions hold their breaks as "\r\n"; on one line each break shows as a bar.
            item.OneLineCaption = ReplaceAll(item.UserCaption, "\r\n", "|");
            item.IsText = item.Opcode == opcode::VariableText || item.Opcode == opcode::Text;
            item.IsNumeric = item.Opcode == opcode::Value || item.Opcode == opcode::VariableFormula;
            item.ShowUnits = ItemOption(c, 1) != 0;
            // A name of the format list ("LONGTIME", "RZ", "IRRVOLUME") keeps its
            // code and no pattern: its cells show by the code, and none is a date.
            item.MSFormat = ValueFormatText(item.VOMAFormat, item.ShowUnits, item.FormatN);
            item.Formatted = !item.MSFormat.empty() || item.FormatN != 0;
            item.Scaled = item.FormatN != 0;
            item.IsDate = IsMSFormat(item.MSFormat);
            item.SpecialFormat = ItemOption(c, 2);
            item.IsFormula = false;
            item.FieldName.clear();
            if (item.IsText || item.Opcode == opcode::Value) {
                // Only text and value columns are looked up here. A source that names one slot
                // becomes the field name; anything else may be a formula.
                item.SlotRef = VQ().GetSlot(item.Source);
                item.SingleSlot = item.SlotRef.Found();
                if (item.SingleSlot) {
                    item.FieldName = item.Source;
                } else {
                    // A formula is worked out, not typed into.
                    SetItemOption(c, 5, 0);
                    item.IsFormula = LooksLikeFormula(Variant(item.Source));
                }
            } else if (item.Opcode == opcode::Gauge) {
                SetItemOption(c, 5, 0);
            }
            // Each break holds one '\r', so "Deficit\r\nmm" counts as two lines. HeaderLines ends
            // as the largest count over all columns, inactive ones included.
            const int lines = static_cast<int>(std::count(item.Caption.begin(), item.Caption.end(), '\r')) + 1;
            if (lines > layout.HeaderLines) {
                // The limit keeps the count within 16 bits before the cast.
                layout.HeaderLines = static_cast<std::int16_t>(std::min(lines, 32767));
                Trace("column=" + std::to_string(c) + ":caption=" + item.Caption + " :count=" + std::to_string(lines) +
                          ":f_Layouts(fi_CurrentLayout).HeaderLines=" + std::to_string(layout.HeaderLines),
                      TraceDetail1);
            }
            Trace("column=" + std::to_string(c) + " :FieldName=" + item.FieldName + " :VOMAFormat=" + item.VOMAFormat +
                      ":IsFormula=" + TrueFalse(item.IsFormula),
                  TraceDetail1);
        }
        return true;
    });
    Trace("/Initialise()", TraceExit);
    return done;
}

float CScreens::GridColumnWidth(std::int16_t g) {
    try {
        // Item() takes no column number, so it may be used only after SetCurrentColumn has
        // accepted g. A refused column has width 0.
        if (!SetCurrentColumn(g)) return 0;
        return Item().ColumnWidth;
    } catch (...) {
        ErrorReport("GridColumnWidth:Column= " + std::to_string(g));
        return 0;
    }
}

void CScreens::SetGridColumnWidth(std::int16_t g, float width) {
    try {
        if (!SetCurrentColumn(g)) return;
        ScreenLayout& layout = Layout();
        LayoutItem& item = Item();
        // Measured against the stored width, which an ignored change leaves alone. From 2.0, a
        // step to 2.1 is dropped, but a later 2.2 is still compared with 2.0 and kept.
        const float difference = width - item.ColumnWidth;
        Trace("LET GridColumnWidth:CurrentLayout(" + std::to_string(currentLayout_) + ")=" + layout.LayoutName +
                  "CurrentColumn=" + std::to_string(layout.CurrentItem) + ":column(" + std::to_string(g) +
                  ").caption=" + item.OneLineCaption + ":.WidthCm=" + SingleText(item.ColumnWidth) +
                  ":NewWidth=" + SingleText(width) + ":difference=" + SingleText(difference),
              TraceDetail1);
        // Singles: a tenth of a centimetre is no change, whatever the rounding.
        if (std::fabs(difference) <= 0.1F + 1e-5F) return;
        Trace("change width column(" + std::to_string(g) + ")=" + SingleText(width), TraceLog);
        item.ColumnWidth = width;
        // The mark makes the save functions offer and write this layout; an ignored change must
        // not set it.
        layout.Dirty = true;
    } catch (...) {
        ErrorReport("GridColumnWidth:Column= " + std::to_string(g) + ":width=" + SingleText(width));
    }
}

// --- Fields of the line read last ------------------------------------------

std::string CScreens::LineFieldText(int n, std::string_view defaultText) const {
    // Fields count from 1. The default stands in only when the line is too short; a field that is
    // there but empty comes back empty.
    if (n >= 1 && static_cast<std::size_t>(n) <= fields_.size()) return fields_[static_cast<std::size_t>(n) - 1];
    return std::string(defaultText);
}

float CScreens::LineFieldSingle(int n, float defaultValue) const {
    const double value = Val(LineFieldText(n, SingleText(defaultValue)));
    // Tested before the cast, because converting a double outside the range of a single is
    // undefined. While a file is read, this error stops it and marks it as not read whole.
    if (std::fabs(value) > std::numeric_limits<float>::max()) Raise(vberr::Overflow);
    return static_cast<float>(value);
}

// A day number with a point reads the same under every language; one in the
// user's own form still reads as it always did.
double CScreens::LineFieldDouble(int n, double defaultValue) const {
    // Only a missing field gives the default; text that is no number gives 0.
    if (n < 1 || static_cast<std::size_t>(n) > fields_.size()) return defaultValue;
    const std::string& text = fields_[static_cast<std::size_t>(n) - 1];
    // The point form is tried first: where a point groups thousands, a locale reading could take
    // "1.500" for 1500.
    if (IsPointNumberText(text)) return Val(text);
    if (!IsNumericText(text)) return 0;
    return ParseLocaleNumber(text).value_or(0);
}

std::int16_t CScreens::LineFieldInteger(int n, std::int16_t defaultValue) const {
    // Halves go to the even neighbour: "2.5" gives 2 and "3.5" gives 4.
    return CInt(RoundHalfEven(Val(LineFieldText(n, std::to_string(defaultValue)))));
}

// Gives 0 when the name is unknown or loading fails, so 0 never stands for a layout. With equal
// names the first slot wins, as in FindCurrentLayout.
std::uint32_t CScreens::LayoutKey(std::string_view name) {
    if (!LoadAllScreens()) return 0;
    for (int i = 1; i <= layoutCount_; ++i) {
        const ScreenLayout& layout = layouts_[static_cast<std::size_t>(i)];
        if (EqualNoCase(layout.LayoutName, name)) return layout.Key;
    }
    return 0;
}

std::string CScreens::LayoutNameOfKey(std::uint32_t key) {
    // Key 0 means "no layout" and is turned away before the search, so a record whose key is 0
    // cannot match it.
    if (key == 0 || !LoadAllScreens()) return {};
    for (int i = 1; i <= layoutCount_; ++i) {
        const ScreenLayout& layout = layouts_[static_cast<std::size_t>(i)];
        if (layout.Key == key) return layout.LayoutName;
    }
    return {};
}

}  // namespace terva
