// The two style files (the standard "vqgstyle.std" and the user's own) and
// the start-up that merges them into the table.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/bool_text.h"
#include "base/text/case_text.h"
#include "base/text/text_helpers.h"
#include "base/vb/vb_number.h"
#include "draw/styles/plot_styles.h"
#include "draw/styles/style_lists.h"
#include "options/system_options.h"
#include "runtime/controls/progress.h"
#include "runtime/files/file_ops.h"
#include "runtime/files/whole_files.h"
#include "runtime/language/language.h"
#include "runtime/system/questions.h"
#include "runtime/units/colours.h"

namespace terva {

namespace {

// This is 8 times 1048576, or 8388608 bytes, and LoadStyles passes it as the size limit when it
// reads either styles file.
constexpr std::size_t kMaxStylesFileBytes = std::size_t{8} << 20;
// A style holds short texts: more than this is no style line. Measured on
// what a rewrite keeps, so that a line read is read again once written.
constexpr std::size_t kMaxStyleText = 16000;
// LoadStyles looks for this name under the application path, and Initialise searches the
// configured user path for it to decide whether the standard file itself is being edited.
constexpr const char* kStandardFileName = "vqgstyle.std";
// The files' boxes and the words of a bad line.
constexpr std::int32_t kSaveStandardText = 27093;
constexpr std::int32_t kNoFileNameText = 27094;
constexpr std::int32_t kStylesFileText = 27095;
constexpr std::int32_t kNotWrittenOverText = 27096;
constexpr std::int32_t kDefaultColoursText = 27097;
constexpr std::int32_t kColoursSetText = 27098;
constexpr std::int32_t kLoadingStandardText = 27099;
constexpr std::int32_t kStylesUpdatedText = 27901;
constexpr std::int32_t kUpdatedIDsText = 27902;
constexpr std::int32_t kBadLineFileText = 27903;
constexpr std::int32_t kBadLineText = 27904;
constexpr std::int32_t kOutOfRangeText = 27905;
constexpr std::int32_t kIsUsedText = 27906;
constexpr std::int32_t kNotANumberText = 27907;
constexpr std::int32_t kHoldsMoreThanText = 27908;
constexpr std::int32_t kTextSkippedText = 27909;
// Written as the first line of a saved file and passed over by LoadStyles. The order of the names
// is the numbering StyleField uses, from Number as 1 to RelativeMin as 18, so a column moved here
// must also move in TakeLine, StyleTextSize and StylesFileText.
constexpr const char* kHeader =
    "Number,Name,Label,Type,Colour,Symbol,Width,DrawStyle,FillStyle,FillColour,Options,AxisID,Format,"
    "ScaleMax,ScaleMin,AxisTitle,RelativeMax,RelativeMin";

// The fields of a style line: every double quote removed, then cut at every
// comma.
void SplitStyleLine(std::string_view line, std::vector<std::string>& fields) {
    // Quotes are dropped rather than matched, so a quoted comma still cuts: 7,"a,b",,3 gives the
    // five fields 7, a, b, an empty one and 3.
    fields.clear();
    std::string field;
    for (char c : line) {
        if (c == '"') continue;
        if (c == ',') {
            fields.push_back(std::move(field));
            // The move leaves field in an unspecified state, so it is cleared before more
            // characters are added.
            field.clear();
        } else {
            field += c;
        }
    }
    // What follows the last comma is a field too, even when empty: k commas give k + 1 fields.
    fields.push_back(std::move(field));
}

// The file format has no quoting: what would split a field or a line, or be
// dropped on reading, cannot be written. A comma becomes ";", a double quote
// goes, a line break becomes a blank.
std::string FieldText(std::string_view text) {
    // For example, Depth, "A" comes out as Depth; A. A character is either dropped or replaced by
    // one other, so the result is never longer than the input and the reservation is enough.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '"') continue;
        out += c == ',' ? ';' : (c == '\r' || c == '\n') ? ' ' : c;
    }
    return out;
}

// The shortest digits that read back as the same float, so 0.1f gives 0.1 and not the longer
// digits of its double value. The decimal sign is a point in every locale; a decimal comma would
// split the field.
std::string WidthText(float width) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, width).ptr;
    return std::string(buffer, end);
}

// Option letters are printable ASCII; anything else (a byte of another
// character set) would not survive a rewrite and reads as "G".
bool CleanOptionText(std::string& options) {
    // Each option is found by its place in the text, so a bad character is replaced and not
    // removed. An H, a two-byte UTF-8 letter and a G become HGG: the lead byte gives one G and the
    // loop steps over its continuation byte. The result tells the caller whether anything was
    // replaced.
    bool changed = false;
    std::string out;
    out.reserve(options.size());
    for (std::size_t i = 0; i < options.size(); ++i) {
        const auto c = static_cast<unsigned char>(options[i]);
        if (c >= 0x20 && c <= 0x7E) {
            out += static_cast<char>(c);
            continue;
        }
        changed = true;
        out += 'G';
        // One letter for a whole UTF-8 character.
        if (c >= 0xC0) {
            while (i + 1 < options.size() && (static_cast<unsigned char>(options[i + 1]) & 0xC0) == 0x80) ++i;
        }
    }
    options = std::move(out);
    return changed;
}

}  // namespace

std::string MPlotStyles::StyleField(int n, std::string_view defaultText) const {
    if (n < 1 || n > static_cast<int>(fields_.size())) return std::string(defaultText);
    return fields_[static_cast<std::size_t>(n - 1)];
}

std::size_t MPlotStyles::StyleTextSize() const {
    // Adds up the text fields alone: name, label, options and fields 13 to 18. The numeric columns
    // are left out because they are stored as numbers. Options count for at least 33, since a
    // rewrite can lengthen a short options text.
    std::size_t size = StyleField(2, "Name").size() + StyleField(3, "Label").size() +
                       std::max<std::size_t>(StyleField(11, "").size(), 33);
    for (int n = 13; n <= 18; ++n) size += StyleField(n, "100").size();
    return size;
}

void MPlotStyles::LineProblem(const std::string& text) {
    // Relies on LoadStyles having set readingFile_ and lineNumber_ for the line in hand, and on it
    // clearing problemShown_ at the start of each file.
    const std::string message = GetLanguageText(kBadLineFileText) + " " + readingFile_ + ", " +
                                GetLanguageText(kBadLineText) + " " + std::to_string(lineNumber_) + ": " + text;
    // One box per file; every problem goes to the trace.
    ShowAndTrace(message, !problemShown_, true);
    problemShown_ = true;
}

namespace {

// Field n of the line by value, rounded into [low, high]; a field beyond
// that range takes the default and the line is noted.
template <class Int>
Int IntegerField(const MPlotStyles& styles, int n, std::string_view defaultText,
                 const std::function<void(const std::string&)>& problem, const char* name) {
    // Rounding goes to the even neighbour on a tie, so 2.5 gives 2 and 3.5 gives 4. A text for
    // which Val or the rounding raises VbError is handled like one out of range.
    const std::string field = styles.StyleField(n, defaultText);
    double value = 0;
    bool ok = true;
    try {
        value = RoundHalfEven(Val(field));
    } catch (const VbError&) {
        ok = false;
    }
    // The test is written as "not inside" so that a NaN, which fails both comparisons, is refused
    // too. It must come before the cast, because converting a double that does not fit the integer
    // type is undefined. For a 16-bit field 40000 is above 32767 and takes the default.
    if (!ok || !(value >= static_cast<double>(std::numeric_limits<Int>::min()) &&
                 value <= static_cast<double>(std::numeric_limits<Int>::max()))) {
        problem(std::string(name) + " '" + field + "' " + GetLanguageText(kOutOfRangeText) + " " +
                std::string(defaultText) + " " + GetLanguageText(kIsUsedText));
        return static_cast<Int>(RoundHalfEven(Val(defaultText)));
    }
    return static_cast<Int>(value);
}

}  // namespace

// Copies the split line in fields_ into a slot that ProcessLine has already made sure exists.
// Result 2 takes the whole line; result 1 takes only name and type, so the slot keeps its colours,
// width, scales and label. The type arrives converted, so a bad one is reported once, by
// LoadStyles.
void MPlotStyles::TakeLine(int slot, int result, std::string_view mode, std::int16_t lineType) {
    const auto problem = [this](const std::string& text) { LineProblem(text); };
    PlotStyle& s = Style(slot);
    std::string name = StyleField(2, "Name");
    // Only one underscore is removed: Rain_ is stored as Rain, while Rain__ is stored as Rain_.
    // StylesFileText adds one to a name that ends in an underscore, so the name survives a save
    // and a load.
    if (!name.empty() && name.back() == '_') name.pop_back();
    s.Name = std::move(name);
    s.Type = lineType;
    if (result == 2) {
        s.Label = StyleField(3, "Label");
        s.Colour = IntegerField<std::int32_t>(*this, 5, "0", problem, "Colour");
        s.Symbol = IntegerField<std::int16_t>(*this, 6, "0", problem, "Symbol");
        const std::string width = StyleField(7, "1");
        const std::optional<double> number = ParseLocaleNumber(width);
        // A double beyond the float range must not reach the cast below, and an infinity or NaN is
        // no usable pen width, so both go the same way as text that is no number.
        if (number && std::isfinite(*number) && std::fabs(*number) <= std::numeric_limits<float>::max()) {
            s.Width = static_cast<float>(*number);
        } else {
            // A line shifted by a comma in a name lands here: it keeps the
            // rest of its fields and the file goes on loading.
            problem("Width '" + width + "' " + GetLanguageText(kNotANumberText) + " 1 " + GetLanguageText(kIsUsedText));
            s.Width = 1;
        }
        s.DrawStyle = IntegerField<std::int16_t>(*this, 8, "0", problem, "DrawStyle");
        s.FillStyle = IntegerField<std::int16_t>(*this, 9, "0", problem, "FillStyle");
        s.FillColour = IntegerField<std::int32_t>(*this, 10, "0", problem, "FillColour");
        s.Options = StyleField(11, std::string(kStyleOptionCount, 'G'));
        if (CleanOptionText(s.Options))
            MStylesTrace(
                "Options of style " + std::to_string(slot) + " held letters that are no option codes: read as G",
                TraceDetail1);
        s.AxisID = IntegerField<std::int16_t>(*this, 12, "1", problem, "AxisID");
        s.Format = StyleField(13, "0");
        s.ScaleMax = StyleField(14, "");
        s.ScaleMin = StyleField(15, "");
        s.AxisTitle = StyleField(16, "");
        s.RelativeMax = StyleField(17, "100");
        s.RelativeMin = StyleField(18, "0");
        // Records where the slot's values came from: 2 for the standard file merged into a user
        // table, 1 for the standard file opened for editing, 0 for the user's file. StylesFileText
        // and SaveStylesToFile depend on the difference between 0 and the rest while editing.
        s.Source = mode == "standard" ? 2 : EditingSTDFile ? 1 : 0;
    }
    // Done for both results, so the separate option fields agree with the Options text whether or
    // not the line replaced it.
    DecodeStyleOptions(slot);
}

// Decides what becomes of the current line: 0 leaves the slot alone, 1 takes name and type, 2
// takes everything. It may also change currentNumber_, so the caller must read that after the
// call. A user line is taken whole, so a later line with the same number replaces an earlier one.
// An exception is reported and counts as 0.
int MPlotStyles::ProcessLine(std::string_view mode, int lineType, std::string lineName) {
    try {
        int result = 0;
        std::string message;
        if (mode == "standard") {
            // A floating style is matched by type and name and not by its number, since the user's
            // table may hold it in another slot. Axis and user types float by nature; other types
            // do so when the standard name ends in an underscore, which is cut off because stored
            // names lack it.
            bool floating = lineType == StyleAxis || lineType == StyleUser;
            if (!floating && !lineName.empty() && lineName.back() == '_') {
                floating = true;
                lineName.pop_back();
            }
            if (floating) {
                bool found = false;
                // Slot 0 is left out of the search. A match leaves result at 0, so the user's own
                // version of the style stays as it is.
                for (int n = 1; n <= NumStyles && !found; ++n) {
                    const PlotStyle& s = Style(n);
                    found = s.Type == lineType && EqualNoCase(s.Name, lineName);
                }
                if (!found) {
                    // Dropping the line here keeps the new number within kMaxStyleNumber, the same
                    // limit LoadStyles sets for numbers read from a file.
                    if (NumStyles >= kMaxStyleNumber) {
                        TraceLine("MStyles:ProcessLine: no room to add style " + lineName);
                        return 0;
                    }
                    // The number in the file is given up for the next one after the last style:
                    // with NumStyles at 120, a new axis style listed as 95 becomes style 121.
                    currentNumber_ = NumStyles + 1;
                    result = 2;
                    message = "Add style: " + lineName;
                }
            } else {
                // A slot beyond the last style is a placeholder: the table
                // grows to hold it before it is looked at.
                if (currentNumber_ > NumStyles) {
                    NumStyles = static_cast<std::int16_t>(currentNumber_);
                    MakeMoreStyles();
                }
                // Taken only after the growth above, because resizing the table can move the
                // records and would leave an earlier reference dangling.
                const PlotStyle& slot = Style(currentNumber_);
                const std::string& n = slot.Name;
                const int y = slot.Type;
                // These are the names InitialiseStyle gives to slots nobody has filled, such as
                // Reserved12, so the standard line may take the slot whole.
                if (StartsWithNoCase(n, "RESERVED") || StartsWithNoCase(n, "USER")) {
                    result = 2;
                    message = "name=" + n;
                } else if (n.empty()) {
                    result = 2;
                    message = "no name";
                } else if (y != lineType) {
                    // The slot holds a real style of another type. Name and type follow the
                    // standard while the user's colours and other settings stay.
                    result = 1;
                    message = "Change Name&StyleType because STDStyleType=" + std::to_string(lineType) +
                              " <> exist=" + std::to_string(y);
                } else if (n != lineName) {
                    // Unlike the search for floating styles, this comparison heeds case, so rain
                    // against Rain also counts as a change.
                    result = 1;
                    message = "Change Name&StyleType because STDName=" + lineName + " <> exist=" + n;
                }
            }
        } else {
            result = 2;
        }
        // Serves the lines that have not grown the table yet: user lines and floating ones.
        // Without it TakeLine would raise a subscript error for a slot past the end.
        if (currentNumber_ > NumStyles) {
            NumStyles = static_cast<std::int16_t>(currentNumber_);
            MakeMoreStyles();
        }
        if (mode == "standard") {
            const std::string field2 = StyleField(2, "");
            // Only lines that change the table count as upgrades and set Dirty, and through Dirty
            // the merge gets written to the user's file.
            if (result != 0) {
                const std::string what = std::to_string(currentNumber_) + " :name=" + field2 +
                                         ":result=" + std::to_string(result) + " (" + message + ")";
                MStylesTrace("style=" + what, TraceDetail1);
                PlotStyleUpgrade(currentNumber_, "Style " + what);
                Dirty = true;
            } else {
                MStylesTrace("skip:index=" + std::to_string(currentNumber_) + ":name=" + lineName, TraceDetail1);
            }
        }
        return result;
    } catch (...) {
        MStylesErrorReport("ProcessLine");
        return 0;
    }
}

// Reads one file, taking each line through SplitStyleLine, ProcessLine and TakeLine. Mode
// "standard" reads the standard file, any other text the configured one. The user's file must be
// loaded first, because the standard lines are compared with what the table already holds. A
// missing user file gives true; a missing standard file or an exception gives false.
bool MPlotStyles::LoadStyles(std::string_view mode) {
    const bool standard = mode == "standard";
    CMousePointer pointer;
    std::string file;
    try {
        MStylesTrace("LoadStyles():mode=" + std::string(mode), TraceStart);
        pointer.MousePointer(11);
        if (standard) {
            file = AppFullPath(kStandardFileName);
            if (!FileExistsAPI(file)) {
                FileExistsOrWarn(file);
                return false;
            }
        } else {
            file = SystemOptions().GraphStylesFile();
            // Named even when it is missing, so that the merge of a first
            // start writes it.
            currentFile_ = file;
            // Cleared for each new attempt and set again only if this read fails, so an earlier
            // failure does not block saving after a good load.
            userFileUnread_ = false;
            if (!FileExistsAPI(file)) {
                // Not an error: the merge below makes it.
                MStylesTrace("no user styles file yet: " + file, TraceDetail1);
                return true;
            }
        }
        std::vector<std::string> lines;
        std::string why;
        // A refusal is turned into an exception so that it ends in the handler below, which for
        // the user's file also blocks later saves.
        if (!whole_file::ReadTextLines(NativePath(file), kMaxStylesFileBytes, lines, why)) {
            Raise(vberr::PathFileAccess, why + ": " + file);
        }
        readingFile_ = file;
        problemShown_ = false;
        // The first line is the header.
        for (std::size_t i = 1; i < lines.size(); ++i) {
            // Index 1 is the second line of the file, so messages give the number a text editor
            // shows.
            lineNumber_ = static_cast<int>(i) + 1;
            std::string& line = lines[i];
            // A blank line is no style (it would read as style 0, the background).
            if (line.find_first_not_of(" \t") == std::string::npos) continue;
            SplitStyleLine(line, fields_);
            // Checked before anything is stored, so an oversized line leaves the table untouched
            // and loading goes on with the next one.
            if (StyleTextSize() > kMaxStyleText) {
                LineProblem(GetLanguageText(kHoldsMoreThanText) + " " + std::to_string(kMaxStyleText) + " " +
                            GetLanguageText(kTextSkippedText));
                continue;
            }
            double number = 0;
            try {
                number = RoundHalfEven(Val(StyleField(1, "0")));
            } catch (const VbError&) {
                // Any value below 0 would do here: it makes an unreadable number fail the range
                // test that follows.
                number = -1;
            }
            // The form of the test also turns away NaN. Both ends are allowed, 0 being the
            // background style.
            if (!(number >= 0 && number <= kMaxStyleNumber)) {
                TraceLine("MStyles:" + file + " line " + std::to_string(lineNumber_) + ": style number '" +
                          StyleField(1, "0") + "' is outside 0 to " + std::to_string(kMaxStyleNumber) + "; skipped");
                continue;
            }
            currentNumber_ = static_cast<int>(number);
            const auto problem = [this](const std::string& text) { LineProblem(text); };
            const std::int16_t lineType = IntegerField<std::int16_t>(*this, 4, "0", problem, "Type");
            const int result = ProcessLine(mode, lineType, StyleField(2, ""));
            // ProcessLine may have moved currentNumber_ to a newly added slot, so its result is
            // stored first and the number read afterwards.
            if (result == 1 || result == 2) TakeLine(currentNumber_, result, mode, lineType);
            if (standard) {
                PlotStyle& s = Style(currentNumber_);
                s.ColourSTD = s.Colour;
                s.FillColorSTD = s.FillColour;
                s.HasStandardColours = true;
            }
        }
        // Without a line in hand, StyleField answers with its defaults again.
        fields_.clear();
        MStylesTrace("delivered=RGB(0, 157, 157)=" + std::to_string(RGB(0, 157, 157)) +
                         " :effective=RGB(0,128,128)=" + std::to_string(RGB(0, 128, 128)),
                     TraceDetail1);
        MStylesTrace("wetting=RGB(0, 215, 215)=" + std::to_string(RGB(0, 215, 215)) +
                         " :drying=RGB(0, 255, 255)=" + std::to_string(RGB(0, 255, 255)),
                     TraceDetail1);
        MStylesTrace("dry soil=RGB(228, 228, 0)=" + std::to_string(RGB(228, 228, 0)) +
                         " :low water=RGB(255, 128, 128)=" + std::to_string(RGB(255, 128, 128)),
                     TraceDetail1);
        // Growing the table sets Dirty, but a table just read from the user's file has nothing to
        // save. After the standard file the flag must stay, since Initialise saves the merge by
        // it.
        if (!standard) Dirty = false;
        MStylesTrace("/LoadStyles()", TraceExit);
        return true;
    } catch (...) {
        fields_.clear();
        // The table may now hold only part of the user's file. The flag makes SaveStylesToFile
        // refuse, so that this part does not replace the whole.
        if (!standard) userFileUnread_ = true;
        MStylesErrorReport("LoadStyles file: " + currentFile_);
        return false;
    }
}

// Puts right labels, types and relative limits after both files are loaded; run before the user
// load it would lose its Dirty mark there. Slot 0 is not looked at. When several rules apply to
// one style, all take effect but reason holds only the last.
void MPlotStyles::CleanStyles() {
    for (int n = 1; n <= NumStyles; ++n) {
        PlotStyle& s = Style(n);
        MStylesTrace("style=" + std::to_string(n) + " :type=" + std::to_string(s.Type) + " :name=" + s.Name +
                         ":label=" + s.Label,
                     TraceDetail1);
        std::string reason;
        // A placeholder label such as User95 is replaced once the style has a real name; a style
        // still named User keeps its label.
        if (StartsWithNoCase(s.Label, "User") && !StartsWithNoCase(s.Name, "User")) {
            reason = "Label=" + s.Label + ":set to=" + s.Name;
            s.Label = s.Name;
        }
        if (s.Label.empty()) {
            reason = "Label=" + s.Label + ":set to=" + s.Name;
            s.Label = s.Name;
        }
        if (StartsWithNoCase(s.Name, "USER") && s.Type != StyleUser) {
            reason = "Name=" + s.Name + " but styletype=" + std::to_string(s.Type) + " so set to=6";
            s.Type = StyleUser;
        }
        // Comes after the rule for names starting with USER, so for styles 2 and 72 the root zone
        // type wins.
        if ((n == 2 || n == 72) && s.Type != StyleRootZone) {
            reason = "Not RZ1 type, so set styletype=7";
            s.Type = StyleRootZone;
        }
        // The limits are kept as texts, so anything can have been read or set; the full band of 0
        // to 100 replaces what is no number.
        if (!IsNumericText(s.RelativeMax)) {
            reason = "change RelativePositionMax from:" + s.RelativeMax + " to: 100";
            s.RelativeMax = "100";
        }
        if (!IsNumericText(s.RelativeMin)) {
            reason = "change RelativePositionMin from:" + s.RelativeMin + " to: 0";
            s.RelativeMin = "0";
        }
        if (!reason.empty()) {
            Dirty = true;
            MStylesTrace("Cleaned!style=" + std::to_string(n) + " :name=" + s.Name + ":reason=" + reason, TraceDetail1);
            TraceLine("CleanStyles:style=" + std::to_string(n) + " :name=" + s.Name + ":" + reason);
        }
    }
}

// Keeps the count and the list that Initialise shows at the end of the merge. Upgrades of styles
// 12 and 121 leave a count of 2 and the list 12,121.
void MPlotStyles::PlotStyleUpgrade(int style, std::string_view text) {
    ++UpgradeCount;
    if (!UpgradeIDs.empty()) UpgradeIDs += ",";
    UpgradeIDs += std::to_string(style);
    TraceLine("PlotStyleUpgrade:" + std::string(text) + " from STD");
}

// Builds the whole file in memory and changes nothing in the table, which lets Initialise use it
// too, without writing a file.
std::string MPlotStyles::StylesFileText() const {
    std::string text = kHeader;
    text += "\r\n";
    for (int n = 0; n <= NumStyles; ++n) {
        // Left-out styles leave gaps in the numbers. That is allowed, because loading goes by the
        // number field and not by the position of the line.
        if (EditingSTDFile && Style(n).Source == 0) continue;
        const PlotStyle& s = Style(n);
        // Reading takes a final "_" off a name.
        const std::string name = FieldText(s.Name) + (!s.Name.empty() && s.Name.back() == '_' ? "_" : "");
        // CodedOptions is used in place of the stored Options text, so option fields changed since
        // the last save are included.
        text += std::to_string(n) + ',' + name + ',' + FieldText(s.Label) + ',' + std::to_string(s.Type) + ',' +
                std::to_string(s.Colour) + ',' + std::to_string(s.Symbol) + ',' + WidthText(s.Width) + ',' +
                std::to_string(s.DrawStyle) + ',' + std::to_string(s.FillStyle) + ',' + std::to_string(s.FillColour) +
                ',' + FieldText(CodedOptions(n)) + ',' + std::to_string(s.AxisID) + ',' + FieldText(s.Format) + ',' +
                FieldText(s.ScaleMax) + ',' + FieldText(s.ScaleMin) + ',' + FieldText(s.AxisTitle) + ',' +
                FieldText(s.RelativeMax) + ',' + FieldText(s.RelativeMin) + "\r\n";
    }
    return text;
}

bool MPlotStyles::SaveStylesToFile() {
    CMousePointer pointer;
    try {
        MStylesTrace("SaveStylesToFile():FileName=" + currentFile_, TraceStart);
        // A No answer writes nothing, leaves Dirty as it was and still returns true.
        if (EditingSTDFile && !AskYesNo(GetLanguageText(kSaveStandardText) + " " + currentFile_)) return true;
        pointer.MousePointer(11);
        if (currentFile_.empty()) {
            MyMsgBox(GetLanguageText(kNoFileNameText));
            return false;
        }
        // Holds until a later LoadStyles of the user's file clears the flag.
        if (userFileUnread_) {
            MyMsgBox(GetLanguageText(kStylesFileText) + " " + currentFile_ + " " +
                     GetLanguageText(kNotWrittenOverText));
            return false;
        }
        // Brings the stored Options texts up to date for just those styles that are about to be
        // written.
        for (int n = 0; n <= NumStyles; ++n) {
            if (!EditingSTDFile || Style(n).Source != 0) StyleOptionCode(n);
        }
        const std::string text = StylesFileText();
        std::string why;
        if (!whole_file::ReplaceTextFile(NativePath(currentFile_), text, why)) {
            Raise(vberr::PathFileAccess, why + ": " + currentFile_);
        }
        // Reached only after the file was replaced. If that fails, the exception skips both lines,
        // so Dirty still marks the changes as unsaved.
        fileText_ = text;
        Dirty = false;
        MStylesTrace("/SaveStylesToFile()", TraceExit);
        return true;
    } catch (...) {
        MStylesErrorReport("SaveStyles");
        return false;
    }
}

// Having nothing to save counts as success.
bool MPlotStyles::SaveStylesIfDirty() { return Dirty ? SaveStylesToFile() : true; }

bool MPlotStyles::SetDefaultValues(std::string_view which) {
    try {
        const double n = Val(which);
        if (!AskYesNo(GetLanguageText(kDefaultColoursText))) return false;
        int count = 0;
        for (int style = 1; style <= NumStyles; ++style) {
            // The number is compared as a double, so "3" picks style 3 and "2.5" picks none.
            if (which != "all" && style != n) continue;
            PlotStyle& s = Style(style);
            // A style no standard line named has no colours to go back to.
            if (!s.HasStandardColours) continue;
            s.Colour = s.ColourSTD;
            s.FillColour = s.FillColorSTD;
            Dirty = true;
            ++count;
        }
        MyMsgBox(std::to_string(count) + " " + GetLanguageText(kColoursSetText));
        return true;
    } catch (...) {
        MStylesErrorReport("SetDefaultValues");
        return true;
    }
}

// Runs the start-up in a fixed order: table, user file, standard file, clean-up, save. When the
// configured file is the standard one, it is loaded alone and nothing is merged, cleaned or saved.
// The result is true after a full merge or after loading the standard file for editing.
bool MPlotStyles::Initialise() {
    bool result = false;
    try {
        MStylesTrace("Initialise()", TraceStart);
        const std::string configured = SystemOptions().GraphStylesFile();
        EditingSTDFile = FindNoCase(configured, kStandardFileName) != std::string::npos;
        if (EditingSTDFile) MyMsgBox(GetLanguageText(kLoadingStandardText) + " " + configured, vbOKOnly);
        CreateTable(!EditingSTDFile);
        // Without placeholders InitialiseStyle has not run, so slot 0 is given here the colour it
        // would have set.
        if (EditingSTDFile) StyleTable[0].Colour = 16777215;
        NumStyles = 0;
        UpgradeCount = 0;
        UpgradeIDs.clear();
        // Set before any file is read, so it stays true when a load fails. Whether the user's file
        // exists must be found out next, since the save after the merge can create it.
        loaded_ = true;
        // Without a user file every standard style is new to it, not updated.
        const bool newUserFile = !EditingSTDFile && !FileExistsAPI(configured);
        if (LoadStyles("")) {
            MStylesTrace("AfterLoadUser:dirty=" + TrueFalse(Dirty), TraceDetail1);
            // If the standard file cannot be loaded, neither the clean-up nor the save runs, so a
            // partial merge is not written here.
            if (!EditingSTDFile && LoadStyles("standard")) {
                CleanStyles();
                SaveStylesIfDirty();
                result = true;
            }
            InitialiseReportColours(2);
            if (EditingSTDFile) result = true;
        }
        if (UpgradeCount > 0) {
            TraceLine("PlotStyle Upgrades " + std::to_string(UpgradeCount) + " upgraded from standard");
        }
        if (UpgradeCount > 0 && !newUserFile) {
            MyMsgBox(std::to_string(UpgradeCount) + " " + GetLanguageText(kStylesUpdatedText) + "\r\n" +
                     GetLanguageText(kUpdatedIDsText) + UpgradeIDs);
        }
        LoadAssociatedStyles();
        // Taken last, so the text reflects the merge, the clean-up and the associated styles.
        fileText_ = StylesFileText();
        MStylesTrace("/Initialise()", TraceExit);
        return result;
    } catch (...) {
        MStylesErrorReport("Initialise");
        return result;
    }
}

}  // namespace terva
