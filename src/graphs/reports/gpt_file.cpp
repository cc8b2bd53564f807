// The .GPT files: a header line, then report-start lines and item lines,
// fields between "~" (or commas in lines without one); "'" starts a comment.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/case_text.h"
#include "base/text/split_text.h"
#include "base/text/text_codec.h"
#include "base/text/text_helpers.h"
#include "base/text/trim_text.h"
#include "base/vb/vb_number.h"
#include "graphs/reports/graph_reports.h"
#include "options/system_options.h"
#include "platform/ini/safe_file.h"
#include "runtime/files/file_ops.h"
#include "runtime/files/whole_files.h"
#include "runtime/units/code_tables.h"

namespace terva {

namespace {

// 16 shifted left by 20 is 16,777,216 bytes. The same limit holds for loading a file and for
// reading the old one back before a save.
constexpr std::size_t kMaxGptFileBytes = std::size_t{16} << 20;
// An item holds texts and formulas: more than this is no item line. Measured
// on the item read, so that a line read is read again once written.
constexpr std::size_t kMaxItemText = 16000;
// Counts and positions are 16-bit.
constexpr int kMaxEntries = 32767;
// One for each name in the header below. Loading pads shorter lines to this count, and saving
// writes this many fields.
constexpr int kFieldCount = 16;
// The column order is the contract between load and save: field(1) is ReportID and field(16) is
// Extra. Loading skips the first line without checking it.
constexpr const char* kHeader =
    "ReportID~ItemNumber~TYPE~Source~Alias~Format~Align~Options~Orientation~FontSize~"
    "Colour~X1~Y1~X2~Y2~Extra";

// The text before a comment ("'" to the end), without trailing blanks.
std::string_view BeforeComment(std::string_view text) {
    // With no "'" find gives npos and the whole text is kept. "3~1~5 'note" becomes "3~1~5".
    std::string_view data = text.substr(0, text.find('\''));
    while (!data.empty() && (data.back() == ' ' || data.back() == '\t')) data.remove_suffix(1);
    return data;
}

// The data of a line and whether it is an active item's; nullopt for a line
// to pass over.
std::optional<std::string_view> LineData(std::string_view line, bool& active) {
    // An empty line counts as active but gives empty data, which the loader passes over.
    active = line.empty() || line.front() != '\'';
    if (active) return BeforeComment(line);
    const std::string_view rest = line.substr(1);
    // The mark must follow the "'" at once. The comment cut comes after it, so an inactive item
    // may carry a trailing comment of its own.
    if (rest.substr(0, kInactiveItemMark.size()) == kInactiveItemMark) {
        return BeforeComment(rest.substr(kInactiveItemMark.size()));
    }
    // A commented line of numbers alone is an inactive item of the old form;
    // any other is a comment.
    if (IsNumericText(rest)) return rest;
    return std::nullopt;
}

// The separator is chosen line by line: a single "~" makes the commas plain text. "1~2~A,B" and
// "1,2,A" both give three fields. Blanks and tabs around a field are dropped, so the padding
// PrintNumber writes does no harm on reading.
void SplitFields(std::string_view data, std::vector<std::string>& fields) {
    fields.clear();
    const char separator = data.find('~') != std::string_view::npos ? '~' : ',';
    for (const std::string_view field : SplitView(data, separator))
        fields.emplace_back(TrimView(field, blanks::kSpaceTab));
}

// The leading number of a text; nullopt when it is beyond the double range.
std::optional<double> LeadingNumber(std::string_view text) {
    // Val raises an error on overflow; turned into nullopt, it costs the caller one field instead
    // of the whole file.
    try {
        return Val(text);
    } catch (const VbError&) {
        return std::nullopt;
    }
}

std::size_t ItemTextSize(const GraphReportItem& item) {
    // Options shorter than 30 characters count as 30, the length the old form is filled to; a text
    // of 12 adds 30 to the sum.
    return item.Source.size() + item.Alias.size() + item.VOMAFormat.size() +
           std::max<std::size_t>(item.Options.size(), 30) + item.FontSize.size() + item.ColourText.size() +
           item.X1.size() + item.Y1.size() + item.X2.size() + item.Y2.size() + item.Extra.size();
}

// The first bytes of a text, not cutting a UTF-8 character.
std::string CutText(const std::string& text, std::size_t size) {
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
    // The loop above steps back while the first byte left out is a continuation byte. Cutting the
    // three bytes of "aé" at 2 would split the "é", so size drops to 1 and "a" is left. The size
    // must not exceed the text's length.
    return text.substr(0, size);
}

// A numeric text beyond 16 bits, which the code readers would report with a
// box of their own.
bool NumberBeyond16Bits(std::string_view text) {
    // Text that is no number gives false and goes on to the code readers as a name.
    const std::optional<double> number = ParseLocaleNumber(text);
    if (!number) return false;
    // The test is made on the rounded value: 32767.4 rounds to 32767 and passes, 32767.5 rounds to
    // 32768 and is beyond.
    const double code = RoundHalfEven(*number);
    // Written as a negated range so that a value that compares false with everything, such as NaN,
    // counts as beyond.
    return !(code >= -32768 && code <= 32767);
}

// What a field value may hold in the file: "~" would split it, "'" start a
// comment, a line break end the line.
std::string FieldText(std::string_view text) {
    // The replacement is one way: a "~" saved as "-" stays "-" when the file is read again. A "'"
    // grows from one byte to three, so the reserved size is a start and not a limit.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '~') {
            out += '-';
        } else if (c == '\'') {
            out += "\xE2\x80\x99";  // right single quotation mark
        } else if (c == '\r' || c == '\n') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// An options text as valid UTF-8: a byte that begins no character (left by
// an option written into the middle of one) reads as "G".
std::string OptionsText(std::string_view options) {
    std::string out;
    out.reserve(options.size());
    for (std::size_t i = 0; i < options.size();) {
        const auto lead = static_cast<unsigned char>(options[i]);
        // The first byte tells how long the character should be. A stray continuation byte falls
        // under 0xE0 and is tried as two bytes, which the validity check then refuses.
        const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (i + n <= options.size() && IsValidUtf8(options.substr(i, n))) {
            out.append(options.substr(i, n));
            i += n;
        } else {
            out += 'G';
            // One byte is passed, not n, so the byte after a bad one still gets its chance to
            // begin a character. 0xC3 followed by "A" gives "GA".
            ++i;
        }
    }
    // Separators and quotes are replaced last, once the text is known to be valid UTF-8.
    return FieldText(out);
}

// Numbers as the old Print wrote them: a blank or the sign before the
// digits, a blank after.
std::string PrintNumber(double value) {
    // to_chars gives the shortest digits that read back as the same value, whatever the locale,
    // and 40 bytes are enough for them. 3 is written as " 3 " and -2.5 as "-2.5 ".
    char buffer[40];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    const std::string digits(buffer, end);
    return (value < 0 ? "" : " ") + digits + " ";
}
// Kept apart from the double version so that a float gets its own shortest digits: 0.1f is written
// as 0.1, while widened to double it would come out as 0.10000000149011612.
std::string PrintNumber(float value) {
    char buffer[40];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    const std::string digits(buffer, end);
    return (value < 0 ? "" : " ") + digits + " ";
}

// A code's name when it reads back as that code, else its number.
std::string CodeText(const std::string& name, int code, std::int16_t (*read)(std::string_view)) {
    // The name is tried through the same reader the loader uses. A name that is empty or leads to
    // another code is given up for the number.
    return !name.empty() && read(name) == code ? name : std::to_string(code);
}

// An operation's name when the codes give one that reads back, else its
// number.
std::string OpCodeText(IReportOpCodes& codes, int code) {
    // Codes outside 1 to 100, 0 among them, are written as numbers without asking the code table
    // for a name.
    if (code < 1 || code > 100) return std::to_string(code);
    const std::string name = codes.PublicOpCode(code);
    return !name.empty() && codes.GetOpCode(name, "SaveGraphReportFile") == code ? name : std::to_string(code);
}

// Letter case is ignored, so "A.GPT" and "a.gpt" both count.
bool IsGptName(const std::filesystem::path& file) { return EqualNoCase(file.extension().string(), ".gpt"); }

}  // namespace

// The insert succeeds the first time a path is met, so a file with many bad lines passes true to
// ShowAndTrace once and false for its later problems.
void CGraphReports::ReportFileProblem(const std::string& path, const std::string& text) {
    const std::string message = "CGraphReports:LoadGraphReportFile:file=" + path + " " + text;
    ShowAndTrace(message, shownFileProblems_.insert(path).second, true);
}

// Gives the index of a path, adding it if it is new. Indexes start at 1. Paths are compared
// exactly, letter case included, so loading the same path again reuses its entry.
int CGraphReports::AddNewFile(const std::string& path) {
    for (int f = 1; f <= FileCount(); ++f) {
        if (Files[static_cast<std::size_t>(f)].Path == path) return f;
    }
    // The index is later stored in 16 bits by AddGraphReportName; the limit keeps that cast from
    // wrapping.
    if (FileCount() >= kMaxEntries) Raise(vberr::Subscript, "Too many graph-report files");
    Files.push_back(ReportFileEntry{path, false});
    return FileCount();
}

// Appends a report and returns its number, which is its place in the list counted from 1. Items
// are tied to their report by this number. Equal names are not merged: each report line makes a
// report.
std::int16_t CGraphReports::AddGraphReportName(std::string_view name, int fileIndex) {
    if (ReportCount() >= kMaxEntries) Raise(vberr::Subscript, "Too many graph reports");
    const auto number = static_cast<std::int16_t>(ReportCount() + 1);
    Reports.push_back(GraphReportEntry{std::string(name), number, static_cast<std::int16_t>(fileIndex)});
    return number;
}

// Reads one file and appends its reports and items to those already held. Bad values are reported
// and read as 0, and loading goes on; false means the file gave nothing or an error broke it off.
// Unread records whether the file was taken in whole, which SaveGraphReportFile checks before it
// writes.
bool CGraphReports::LoadGraphReportFile(const std::string& path) {
    try {
        const int fileIndex = AddNewFile(path);
        std::vector<std::string> lines;
        std::string why;
        ReportFileEntry& entry = Files[static_cast<std::size_t>(fileIndex)];
        // Set before anything is read, so that each early way out, an exception included, leaves
        // the file barred from saving unless the mark is cleared on purpose.
        entry.Unread = true;
        if (!whole_file::ReadTextLines(NativePath(path), kMaxGptFileBytes, lines, why)) {
            ReportFileProblem(path, "cannot be read: " + why);
            // A file that is not there holds nothing to keep.
            entry.Unread = std::filesystem::exists(NativePath(path));
            return false;
        }
        if (lines.empty()) {
            ReportFileProblem(path, "is empty: it has not even its header line");
            // An empty file has nothing a save could lose, so it may be written.
            entry.Unread = false;
            return false;
        }
        const std::string caller = "LoadGraphReportFile(" + path + ")";
        IReportOpCodes& codes = ReportOpCodes();
        std::int16_t currentReport = 0;
        std::vector<std::string> fields;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const std::string where = "line " + std::to_string(i + 1) + ": ";
            const auto problem = [&](const std::string& text) { ReportFileProblem(path, where + text); };
            bool active = true;
            const std::optional<std::string_view> data = LineData(lines[i], active);
            if (!data || data->empty()) continue;
            SplitFields(*data, fields);
            // Without a third field there is no operation, so the line can be neither a report nor
            // an item.
            if (fields.size() < 3) continue;
            // Padding with empty texts makes field(1) to field(16) valid on short lines; longer
            // lines keep their surplus fields, which are not used.
            fields.resize(std::max<std::size_t>(fields.size(), kFieldCount));
            const auto field = [&](int n) -> const std::string& { return fields[static_cast<std::size_t>(n - 1)]; };

            std::int16_t opcode = 0;
            if (NumberBeyond16Bits(field(3))) {
                problem("operation " + field(3) + " is beyond 16 bits; read as 0");
            } else {
                opcode = codes.GetOpCode(field(3), caller);
            }
            if (opcode == gop_Report) {
                std::string name = field(4);
                if (name.size() > kMaxItemText) {
                    problem("a report name longer than " + std::to_string(kMaxItemText) + " characters is cut");
                    name = CutText(name, kMaxItemText);
                }
                // The number given here, not the one in the file, ties the following items to the
                // report, because several files may use the same numbers. Items ahead of the first
                // report line get 0.
                currentReport = AddGraphReportName(name, fileIndex);
                continue;
            }
            if (ItemCount() >= kMaxEntries) {
                problem("more than " + std::to_string(kMaxEntries) + " items; the rest of the file is not read");
                // Unread stays true on this way out, so the part that was read cannot be saved
                // over the fuller file.
                return true;
            }
            GraphReportItem item;
            // -1 and 0 are the true and false of Visual Basic; the save tests for 0.
            item.ItemActive = active ? -1 : 0;
            item.ReportID = currentReport;
            const std::optional<double> reportNumber = LeadingNumber(field(1));
            // The range is checked on the rounded value before the cast, since casting a double
            // beyond 32 bits to an integer is undefined.
            if (reportNumber && RoundHalfEven(*reportNumber) >= std::numeric_limits<std::int32_t>::min() &&
                RoundHalfEven(*reportNumber) <= std::numeric_limits<std::int32_t>::max()) {
                item.FileReportNumber = static_cast<std::int32_t>(RoundHalfEven(*reportNumber));
            } else {
                problem("report number " + field(1) + " is out of range; read as 0");
            }
            const std::optional<double> itemNumber = LeadingNumber(field(2));
            // The limit is that of float, the type the number is stored in.
            if (itemNumber && std::fabs(*itemNumber) <= std::numeric_limits<float>::max()) {
                item.ItemNumber = static_cast<float>(*itemNumber);
            } else {
                problem("item number " + field(2) + " is out of range; read as 0");
            }
            item.Opcode = opcode;
            // An operation the table gives as 0 keeps its text, so that saving writes the name
            // back instead of "0". A number is not kept this way.
            if (opcode == 0 && !ParseLocaleNumber(field(3))) item.OpcodeName = field(3);
            item.Source = field(4);
            item.Alias = field(5);
            item.VOMAFormat = field(6);
            if (NumberBeyond16Bits(field(7))) {
                problem("alignment " + field(7) + " is beyond 16 bits; read as 0");
            } else {
                item.Align = FindAlignCode(field(7));
            }
            if (NumberBeyond16Bits(field(9))) {
                problem("orientation " + field(9) + " is beyond 16 bits; read as 0");
            } else {
                item.Orientation = FindOrientationCode(field(9));
            }
            // The length of field 8 tells the two forms apart: 10 characters or more is an options
            // text, anything shorter is a single value of the old form.
            if (field(8).size() >= 10) {
                item.Options = field(8);
                item.ColourText = field(11);
            } else {
                // The old form: options held in fields 8, 9 and 11.
                item.Options = std::string(30, 'G');
                const auto option = [&](int n, const std::string& text) {
                    const std::optional<double> value = LeadingNumber(text);
                    // 1e300 stands for a number that could not be read. It fails the range test
                    // below, so it ends in the message and is not cast to int.
                    const double rounded = value ? RoundHalfEven(*value) : 1e300;
                    // "G" is character 71, so 71 plus -71 gives 0 and 71 plus 184 gives 255, the
                    // ends of one byte. A value refused here leaves its "G" in place, which counts
                    // as 0.
                    if (rounded >= -71 && rounded <= 184 && StorableOption(static_cast<int>(rounded))) {
                        SetCodedNumber(item.Options, n, static_cast<int>(rounded));
                    } else {
                        problem("option " + std::to_string(n) + " value " + text + " cannot be coded; read as 0");
                    }
                };
                option(2, field(11));
                option(3, field(8));
                const bool textItem = opcode >= 20 && opcode <= 22;
                // Option 1 is taken from field 9 for text items alone, and then just when field 14
                // is filled.
                if (textItem && !field(14).empty()) option(1, field(9));
                const bool shape = opcode == 30 || opcode == 32 || opcode == 33 || opcode == 60 || opcode == 61;
                // ColourText is still empty on this path. Text items offer field 11 as colour and
                // shapes offer field 4, which is also kept as their Source; an offer under three
                // characters is not taken.
                const std::string& colour = textItem ? field(11) : shape ? field(4) : item.ColourText;
                if ((textItem || shape) && colour.size() >= 3) item.ColourText = colour;
            }
            item.FontSize = field(10);
            item.X1 = field(12);
            item.Y1 = field(13);
            item.X2 = field(14);
            item.Y2 = field(15);
            item.Extra = field(16);
            // Capped before the cast, as a longer text would wrap to a negative length in 16 bits.
            item.ColourTextLength = static_cast<std::int16_t>(std::min<std::size_t>(item.ColourText.size(), 32767));
            if (ItemTextSize(item) > kMaxItemText) {
                problem("holds more than " + std::to_string(kMaxItemText) + " characters of text; skipped");
                // The item is dropped but the load goes on to the end, so the file still counts as
                // read and a later save writes it without this item.
                continue;
            }
            Items.push_back(std::move(item));
            currentItem_ = ItemCount();
        }
        // Reached when every line has been gone through; from here on the file may be saved.
        Files[static_cast<std::size_t>(fileIndex)].Unread = false;
        return true;
    } catch (...) {
        GraphReportsErrorReport("LoadGraphReportFile:file=" + path);
        return false;
    }
}

// Loads each .gpt file of the reports folder apart from the main one, which is recognised by its
// native path with letter case ignored. A folder that cannot be listed gives an empty list and no
// message.
void CGraphReports::LoadGPTFiles(const std::string& mainPath) {
    try {
        const std::string folder = SystemOptions().FullReportsPath();
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        for (auto it = std::filesystem::directory_iterator(NativePath(folder), ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
            // A separate error code, because the loop ends when ec is set: one entry whose type
            // cannot be read should not stop the listing.
            std::error_code typeError;
            if (it->is_regular_file(typeError) && IsGptName(it->path())) files.push_back(it->path().filename());
        }
        // Name order, letter case aside, so every machine reads the folder
        // the same way whatever order its file system lists it in.
        std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
            const int c = CompareNoCase(a.string(), b.string());
            // Names equal but for letter case are ordered by their exact text, so the sort does
            // not leave their order open.
            return c != 0 ? c < 0 : a.string() < b.string();
        });
        const std::string mainNative = NativePath(mainPath);
        for (const auto& name : files) {
            const std::string path = WithTrailingSlash(folder) + name.string();
            if (EqualNoCase(NativePath(path), mainNative)) continue;
            // The result is not used: a file that fails has already been reported, and the next
            // one is still tried.
            LoadGraphReportFile(path);
        }
    } catch (...) {
        GraphReportsErrorReport("LoadGPTFiles:file=" + mainPath);
    }
}

// Builds the whole text in memory, keeps the old file as a copy and then replaces the target. An
// error before the replacement leaves the target as it was. Comments and lines the loader passed
// over are not in the new text, just in the copy.
bool CGraphReports::SaveGraphReportFile(int f) {
    try {
        if (f < 1 || f > FileCount()) Raise(vberr::Subscript);
        ReportFileEntry& file = Files[static_cast<std::size_t>(f)];
        // A file read in part is refused, since writing it would lose what was not loaded.
        if (file.Unread) Raise(vberr::PathFileAccess, file.Path + " was not read whole, so it is not written over");
        IReportOpCodes& codes = ReportOpCodes();
        std::string text = kHeader;
        text += "\r\n";
        const std::string reportName = OpCodeText(codes, gop_Report);
        // Each report once, with all its items in their order.
        for (int r = 1; r <= ReportCount(); ++r) {
            const GraphReportEntry& report = Reports[static_cast<std::size_t>(r)];
            if (report.FileIndex != f) continue;
            // Report 3 starts with " 3 ~0~", then the operation's name and the report's name; the
            // loader takes that name from field 4.
            text += PrintNumber(static_cast<double>(report.Number)) + "~0~" + reportName + "~" +
                    FieldText(report.Name) + "\r\n";
            for (int i = 1; i <= ItemCount(); ++i) {
                const GraphReportItem& item = Items[static_cast<std::size_t>(i)];
                // Items are matched by the number given at load, so those of one report come out
                // together even if they are scattered in the list.
                if (item.ReportID != report.Number) continue;
                // The "'" and the mark are what LineData looks for, so the item comes back
                // inactive with its fields intact.
                if (item.ItemActive == 0) text += "'" + std::string(kInactiveItemMark);
                // The order must match the header and the field numbers in LoadGraphReportFile. An
                // unnamed operation uses the name kept at load.
                const std::string fields[] = {
                    PrintNumber(static_cast<double>(item.FileReportNumber)),
                    PrintNumber(item.ItemNumber),
                    item.Opcode == 0 && !item.OpcodeName.empty() ? FieldText(item.OpcodeName)
                                                                 : OpCodeText(codes, item.Opcode),
                    FieldText(item.Source),
                    FieldText(item.Alias),
                    FieldText(item.VOMAFormat),
                    CodeText(AlignCodeName(item.Align), item.Align, FindAlignCode),
                    OptionsText(item.Options),
                    CodeText(OrientationCodeName(item.Orientation), item.Orientation, FindOrientationCode),
                    FieldText(item.FontSize),
                    FieldText(item.ColourText),
                    FieldText(item.X1),
                    FieldText(item.Y1),
                    FieldText(item.X2),
                    FieldText(item.Y2),
                    FieldText(item.Extra),
                };
                for (std::size_t n = 0; n < std::size(fields); ++n) {
                    if (n > 0) text += '~';
                    text += fields[n];
                }
                text += "\r\n";
            }
        }
        const std::string target = NativePath(file.Path);
        std::string why;
        // The file as it was stays beside it, comments and all.
        std::string old;
        // For a file not yet on disk the read is not Ok, and no copy is made.
        if (whole_file::ReadRegularFile(target, kMaxGptFileBytes, old, why) == whole_file::ReadStatus::Ok) {
            const ini::ReplaceResult kept =
                ini::ReplaceFileContents(NativePath(FileNameWithoutExtension(file.Path) + ".GPX"), old);
            // Stops before the target is touched: without the copy the earlier content would be
            // lost.
            if (!kept) Raise(vberr::PathFileAccess, "cannot keep the earlier file");
        }
        if (!whole_file::ReplaceTextFile(target, text, why)) Raise(vberr::PathFileAccess, why + ": " + file.Path);
        // Cleared after the replacement has succeeded, so a failed save leaves the file marked as
        // changed.
        file.Dirty = false;
        return true;
    } catch (...) {
        GraphReportsErrorReport("SaveGraphReportFile");
        return false;
    }
}

}  // namespace terva
