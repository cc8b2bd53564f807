// The .rpt file: one record a line, fields between "~", opcode lines for the
// header settings, then a section line per section followed by its items.
//
// The old format had no escape for "~" and "'", so an SQL text such as
// CROP='Apples' or a title with an apostrophe came back cut; this writer
// writes them as "{TILDE}" and "{APOS}", which the reader turns back, and
// older files still read as before. Written in UTF-8; read as UTF-8, or as
// Windows-1252 when the file is not valid UTF-8.
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/replace_text.h"
#include "base/text/text_helpers.h"
#include "base/text/trim_text.h"
#include "base/vb/vb_number.h"
#include "layouts/op_codes.h"
#include "platform/ini/safe_file.h"
#include "reports/report_writer.h"
#include "runtime/files/whole_files.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/colours.h"

namespace terva {

namespace {

// Far more than any definition holds: 5,000 items are about 1 MB.
constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;
// A line holds one item or one setting; an SQL text of this size is no query.
constexpr std::size_t kMaxLineBytes = std::size_t{256} << 10;
// The longest part of a line shown in an error message.
constexpr std::size_t kShownLine = 200;
// An item line's fields; a "'" after the last of them starts its comment.
constexpr int kItemFields = 18;

constexpr std::array<const char*, 27> kOpcodes{
    "OUTPUT", "RECORDSOURCE", "JOIN",  "OUTERJOIN", "ORDER1", "ORDER",  "ORDER2",       "ORDER3",  "WHERE",
    "SQL",    "DELIMIT",      "GROUP", "FARM",      "CROP",   "SELECT", "REPORTHEADER", "PRINTER", "FONT",
    "MARGIN", "ORIENTATION",  "MISC",  "EMAIL",     "SMS",    "XML",    "WEB",          "HTML",    "COLUMNHEADERS"};

// --- Numbers

// The shortest decimal text, of at most seven significant digits, that
// reads back as the value.
std::string TextNumber(float value) {
    if (value == 0) return "0";
    char buffer[32];
    for (int digits = 1; digits <= 7; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        // Plain digits where they can be had: 10 rather than 1e+01.
        const bool plain = std::strchr(buffer, 'e') == nullptr || digits == 7;
        if (plain && std::strtof(buffer, nullptr) == value) return buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return buffer;
}

// A blank before a number that is not negative, and one after every number.
std::string PrintedNumber(float value) { return (value >= 0 ? " " : "") + TextNumber(value) + " "; }

std::string PrintedNumber(int value) { return PrintedNumber(static_cast<float>(value)); }

// --- Fields

// A text as a field: line breaks as "|", and the two marks the format
// gives a meaning written so that they come back.
std::string Field(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += '|';
        } else if (c == '\n') {
            out += '|';
        } else if (c == '~') {
            out += "{TILDE}";
        } else if (c == '\'') {
            out += "{APOS}";
        } else {
            out += c;
        }
    }
    return out;
}

std::string FieldOfLine(std::string_view text) {
    return ReplaceAll(ReplaceAll(ReplaceAll(text, "|", "\r\n"), "{TILDE}", "~"), "{APOS}", "'");
}

// A comment stays on its line: its line breaks become blanks.
std::string CommentText(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return out;
}

std::string Shown(std::string_view line) {
    if (line.size() <= kShownLine) return std::string(line);
    return std::string(line.substr(0, kShownLine)) + "...";
}

// The current line of a reading.
struct RptLine {
    std::vector<std::string> fields;
    bool active = true;
    bool hasComment = false;
    std::string comment;

    std::string GetField(int n) const {
        if (n < 1 || n > static_cast<int>(fields.size())) return {};
        return FieldOfLine(fields[static_cast<std::size_t>(n - 1)]);
    }
    float GetFieldSingle(int n) const {
        const double value = Val(GetField(n));
        if (!(std::fabs(value) <= FLT_MAX)) Raise(vberr::Overflow);
        return static_cast<float>(value);
    }
    int GetFieldInteger(int n) const { return CInt(RoundHalfEven(Val(GetField(n)))); }
    int GetFieldFlag(int n) const { return BooleanOrFalse(Variant(GetField(n))) ? 1 : 0; }
};

// Splits a line into fields by the comment rule; false for a line to skip.
bool GetLine(std::string_view text, RptLine& line) {
    line.fields.clear();
    line.hasComment = false;
    line.comment.clear();
    line.active = text.empty() || text.front() != '\'';
    std::string_view body = line.active ? text : text.substr(1);
    const auto mark = body.find('\'');
    if (mark != std::string_view::npos) {
        std::string_view before = body.substr(0, mark);
        // After the last field of an item, "'" starts the item's comment; an
        // inactive line is otherwise read whole, as it always was.
        const bool afterItem = std::count(before.begin(), before.end(), '~') >= kItemFields - 1;
        if (line.active || afterItem) {
            if (afterItem) {
                line.hasComment = true;
                line.comment = std::string(body.substr(mark + 1));
            }
            body = TrimRightView(before, blanks::kSpaceTab);
        }
    }
    if (body.find_first_not_of(" \t") == std::string_view::npos) return false;
    std::size_t start = 0;
    for (;;) {
        const auto at = body.find('~', start);
        line.fields.emplace_back(
            body.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return true;
}

bool IsOpcode(std::string_view field) {
    for (const char* opcode : kOpcodes) {
        if (EqualNoCase(field, opcode)) return true;
    }
    return false;
}

// A field's number as text; an empty field stays empty, so that a setting
// the file leaves open reads back as it was written.
std::string NumberAsText(const std::string& field) {
    if (field.empty()) return {};
    char buffer[64];
    return std::string(PlainNumberText(Val(field), buffer));
}

// A definition is read only from a regular text file of a sane size.
std::string ReadDefinitionBytes(const std::string& path) {
    std::string bytes;
    std::string why;
    const auto status = whole_file::ReadRegularFile(path, kMaxFileBytes, bytes, why, kMaxLineBytes);
    if (status != whole_file::ReadStatus::Ok) {
        Raise(status == whole_file::ReadStatus::Missing ? vberr::FileNotFound : vberr::PathFileAccess,
              path + ": " + why);
    }
    // Another kind of file, or another encoding, is no definition to read
    // (nor to save over afterwards).
    if (const std::string notText = whole_file::NotTextReason(bytes); !notText.empty()) {
        Raise(vberr::PathFileAccess, path + " is no report definition: " + notText);
    }
    return bytes;
}

// A column of the old format: "C" and a digit first.
bool IsColumnLine(const std::string& first) {
    return first.size() >= 2 && (first[0] == 'C' || first[0] == 'c') && first[1] >= '0' && first[1] <= '9';
}

void ReadColumnItem(ReportItem& item, const RptLine& line, int code) {
    item = ReportItem{};
    item.Active = true;
    item.Section = report_section::Columns;
    item.OpCode = code;
    item.Source = line.GetField(2);
    item.Width = line.GetFieldSingle(3);
    item.Format = line.GetField(4);
    item.Align = FindAlignCode(line.GetField(5));
    item.Title = line.GetField(7);
    item.Options = std::string(kOptionLetters, 'G');
}

// A header setting: its opcode is the line's first field.
void ReadSetting(ReportDefinition& def, const std::string& first, const RptLine& line) {
    const std::string op = UpperAscii(first);
    if (op == "OUTPUT") {
        def.OutputFile = line.GetField(4);
        def.HTMLFileMode = line.GetFieldInteger(5);
    } else if (op == "RECORDSOURCE") {
        def.RecordSourceType = line.GetFieldInteger(3);
    } else if (op == "JOIN" || op == "OUTERJOIN") {
        def.JoinLookup = line.GetFieldFlag(2);
        def.LookupFile = line.GetField(3);
        for (int n = 0; n < 4; ++n) def.JoinField[static_cast<std::size_t>(n)] = line.GetField(4 + n);
        def.LookupHeaderLines = std::to_string(line.GetFieldInteger(8));
        def.OuterJoin = first == "OUTERJOIN" ? 1 : 0;
        def.FirstLineHasNames = line.GetFieldFlag(9);
    } else if (op == "ORDER1" || op == "ORDER" || op == "ORDER2") {
        const std::size_t level = op == "ORDER2" ? 2 : 1;
        def.SortField[level] = line.GetField(2);
        def.SortOrder[level] = line.GetFieldInteger(3);
        def.BreakOnChange[level] = line.GetFieldFlag(4);
        def.BreakFormat[level] = line.GetField(5);
    } else if (op == "WHERE") {
        def.Where = line.GetField(2);
    } else if (op == "SQL") {
        def.SQL = line.GetField(2);
        def.DatabaseName = line.GetField(3);
    } else if (op == "DELIMIT") {
        def.Delimiter = line.GetField(2);
    } else if (op == "GROUP" || op == "FARM" || op == "CROP" || op == "SELECT") {
        if (!def.SeasonSiteRPT) return;
        if (op == "GROUP") def.SiteGroup = NumberAsText(line.GetField(2));
        if (op == "FARM") def.SiteFarm = line.GetField(2);
        if (op == "CROP") def.SiteCrop = NumberAsText(line.GetField(2));
        if (op == "SELECT") {
            def.WhichSeason = SiteSelectionCode(line.GetField(2));
            def.WhichSite = SiteSelectionCode(line.GetField(3));
        }
    } else if (op == "PRINTER") {
        def.PrinterChoice = line.GetFieldInteger(2);
        def.PrinterName = line.GetField(3);
        def.PaperSize = std::to_string(line.GetFieldInteger(4));
        def.Orientation = line.GetFieldInteger(5);
    } else if (op == "FONT") {
        def.FontName = line.GetField(2);
        def.FontSize = NumberAsText(line.GetField(3));
    } else if (op == "MARGIN") {
        for (int n = 0; n < 4; ++n) def.Margin[static_cast<std::size_t>(n)] = line.GetFieldSingle(2 + n);
    } else if (op == "MISC") {
        def.FileDateSuffix[0] = line.GetFieldFlag(2);
        def.FileDateSuffix[1] = line.GetFieldFlag(3);
    } else if (op == "EMAIL") {
        def.EmailSubject = line.GetField(3);
        def.EmailMessage = line.GetField(4);
    } else if (op == "SMS") {
        def.SMSMessage = line.GetField(4);
    } else if (op == "XML") {
        // Fields 2 to 12 hold outputs 1 to 7, 10, 11, 8 and 9.
        constexpr std::array<int, 11> kOrder{1, 2, 3, 4, 5, 6, 7, 10, 11, 8, 9};
        for (std::size_t n = 0; n < kOrder.size(); ++n) {
            def.WebOutput[static_cast<std::size_t>(kOrder[n])] = line.GetFieldInteger(static_cast<int>(n) + 2);
        }
        def.WebOutput[web_output::Map] = def.WebOutput[web_output::GoogleMap];
    } else if (op == "WEB") {
        def.WebBase = line.GetField(2);
    } else if (op == "HTML") {
        // A report keeps the page form it was made with: the
        // pseudo table only when its file asks for it.
        if (!line.GetField(3).empty()) def.CanDoTables = line.GetFieldInteger(3) != 0 ? 1 : 0;
    } else if (op == "COLUMNHEADERS") {
        const int position = line.GetFieldInteger(2);
        def.ColumnHeadersPosition = position >= 0 && position <= 4 ? position : -1;
    }
    // ORDER3, REPORTHEADER and ORIENTATION set nothing.
}

// A section's own line: "SECTION" in its second field.
void ReadSectionLine(ReportSection& s, const RptLine& line) {
    s.Active = line.active;
    s.Options = line.GetField(16);
    PadRightInPlace(s.Options, kOptionLetters, "G");
    const std::string cssClass = line.GetField(17);
    if (!cssClass.empty()) s.CSSClass = cssClass;
    s.Height = line.GetFieldSingle(18);
}

void ReadSectionItem(ReportItem& item, const RptLine& line, int section, int code) {
    item = ReportItem{};
    item.Active = line.active;
    item.Section = section;
    item.OpCode = code;
    item.Source = line.GetField(3);
    item.X1 = line.GetFieldSingle(4);
    item.Y1 = line.GetFieldSingle(5);
    item.X2 = line.GetFieldSingle(6);
    item.Y2 = line.GetFieldSingle(7);
    item.Font = line.GetField(8);
    item.Size = line.GetFieldSingle(9);
    item.Title = line.GetField(10);
    item.Format = line.GetField(11);
    item.Align = FindAlignCode(line.GetField(12));
    item.Colour = ColourFromName(line.GetField(14));
    item.LinkText = line.GetField(15);
    item.Options = line.GetField(16);
    if (item.Options.size() < 2) item.Options = kDefaultItemOptions;
    PadRightInPlace(item.Options, kOptionLetters, "G");
    item.CSSClass = line.GetField(17);
    item.Width = line.GetFieldSingle(18);
    if (line.hasComment) item.Comment = line.comment;
}

// What the file leaves open takes its default; a section the file has no
// line for is shown when it holds active items.
void CompleteDefinition(ReportDefinition& def, const std::array<bool, kReportSections + 1>& named,
                        const std::string& path) {
    for (int n = 1; n <= def.ItemCount; ++n) {
        const int section = def.Item(n).Section;
        if (def.Item(n).Active && section >= 1 && section <= kReportSections &&
            !named[static_cast<std::size_t>(section)])
            def.Section(section).Active = true;
    }
    for (int n = 1; n <= kReportSections; ++n) PadRightInPlace(def.Section(n).Options, kOptionLetters, "G");
    if (def.EmailSubject.empty()) def.EmailSubject = "New report available %D3%";
    if (def.EmailMessage.empty()) def.EmailMessage = "New report are available at %WebLinks%";
    if (def.SMSMessage.empty()) def.SMSMessage = "New report at %WebLinks%";
    if (def.WebBase.empty()) def.WebBase = FileNameWithoutExtension(ReportsRelativePath(path));
}

}  // namespace

int ReportWriter::SectionByName(std::string_view tag) const {
    for (int n = 1; n <= kReportSections; ++n) {
        if (EqualNoCase(def_.Section(n).Name, tag)) return n;
    }
    return -1;
}

bool ReportWriter::LoadReportDefinition(const std::string& path) {
    ClearAllControls();
    const std::string fileContext = "LoadReportDefinition():file=|" + path + "| line=|";
    std::string current;
    try {
        def_.ItemCount = 0;
        run_.TotalObjects = 0;
        def_.Items.assign(101, ReportItem{});
        // A section is what its file says, never what the definition shown
        // before left: one the file has no line for is left out, with its
        // default options and class, unless the file gives it active items.
        std::array<bool, kReportSections + 1> named{};
        for (int n = 1; n <= kReportSections; ++n) {
            ReportSection& s = def_.Section(n);
            s.Active = false;
            s.Options = std::string(kOptionLetters, 'G');
            s.CSSClass = DefaultSectionClass(n);
        }

        const std::string bytes = ReadDefinitionBytes(path);
        const std::string text = whole_file::DecodeFileText(bytes);
        RptLine line;
        for (std::string_view raw : whole_file::SplitLines(text)) {
            current.assign(raw);
            if (!GetLine(raw, line)) continue;
            const std::string first = line.GetField(1);
            const std::string context = fileContext + Shown(current) + "|";
            if (IsColumnLine(first)) {
                const int code =
                    line.fields.size() >= 8 ? OpCodes().GetOpCode(line.GetField(8), first + " :tag=" + context) : 22;
                if (code < 1 || code > COpCodes::kMaxOpCode) {
                    FormTrace(context + " :unrecognised opcode: " + line.GetField(8), TraceError);
                    continue;
                }
                AddPrintObject();
                ReadColumnItem(def_.Item(def_.ItemCount), line, code);
            } else if (IsOpcode(first)) {
                ReadSetting(def_, first, line);
            } else {
                const int section = SectionByName(first);
                if (section < 0) {
                    FormTrace(context + " :item(fis_Section)=" + first + " ,so section=" + std::to_string(section) +
                                  " - skip line",
                              TraceError);
                    continue;
                }
                const std::string second = line.GetField(2);
                if (EqualNoCase(second, "SECTION")) {
                    named[static_cast<std::size_t>(section)] = true;
                    ReadSectionLine(def_.Section(section), line);
                    continue;
                }
                const int code = OpCodes().GetOpCode(second, first + " :tag=" + context);
                if (code < 1 || code > COpCodes::kMaxOpCode) {
                    FormTrace(context + " :unrecognised opcode: " + second, TraceError);
                    continue;
                }
                AddPrintObject();
                ReadSectionItem(def_.Item(def_.ItemCount), line, section, code);
            }
        }
        current.clear();

        CompleteDefinition(def_, named, path);
        view_->ShowFinalURL();
        ClearDirty();
        // The program ends every line it writes: a last line without its end
        // is most likely a file cut short.
        if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r') {
            MyMsgBox(path + ": its last line has no line end, so the file may be cut short and its end missing",
                     vbExclamation);
        }
        return true;
    } catch (...) {
        FormErrorReport(fileContext + Shown(current) + "|");
        return false;
    }
}

bool ReportWriter::SaveSection(std::string& out, int section) {
    try {
        const ReportSection& s = def_.Section(section);
        out += (s.Active ? "" : "'") + s.Name +
               "~SECTION~Source~X1~Y1~X2~Y2~Font~Size~Title~VOMAFormat~Align~HTMLTag~Spare3~LinkText~" +
               Field(s.Options) + "~" + Field(s.CSSClass) + "~" + TextNumber(s.Height) + "\r\n";
        for (int n = 1; n <= def_.ItemCount; ++n) {
            const ReportItem& item = def_.Item(n);
            if (item.Section != section) continue;
            // A code the table names no name for is kept as its number.
            std::string code = OpCodes().PublicOpCode(item.OpCode);
            if (code.empty()) code = std::to_string(item.OpCode);
            out += (item.Active ? "" : "'") + s.Name + "~" + Field(code) + "~" + Field(item.Source) + "~" +
                   TextNumber(item.X1) + "~" + TextNumber(item.Y1) + "~" + TextNumber(item.X2) + "~" +
                   PrintedNumber(item.Y2) + "~" + Field(item.Font) + "~" + TextNumber(item.Size) + "~" +
                   Field(item.Title) + "~" + Field(item.Format) + "~" + AlignCodeKeyword(item.Align) + "~HTMLTag~" +
                   ColourName(item.Colour) + "~" + Field(item.LinkText) + "~" + Field(item.Options) + "~" +
                   Field(item.CSSClass) + "~" + TextNumber(item.Width) + CommentSuffix(CommentText(item.Comment)) +
                   "\r\n";
        }
        return true;
    } catch (...) {
        FormErrorReport("SaveSection");
        return false;
    }
}

std::string ReportWriter::DefinitionText() {
    const ReportDefinition& d = def_;
    std::string out;
    auto line = [&out](const std::vector<std::string>& fields) {
        for (std::size_t n = 0; n < fields.size(); ++n) out += (n ? "~" : "") + fields[n];
        out += "\r\n";
    };
    line({"OUTPUT", "0", "0", Field(AppRelativePath(d.OutputFile)), PrintedNumber(d.HTMLFileMode)});
    line({"RECORDSOURCE", "", TextNumber(static_cast<float>(d.RecordSourceType))});
    line({d.OuterJoin ? "OUTERJOIN" : "JOIN", PrintedNumber(d.JoinLookup), Field(AppRelativePath(d.LookupFile)),
          Field(d.JoinField[0]), Field(d.JoinField[1]), Field(d.JoinField[2]), Field(d.JoinField[3]),
          Field(d.LookupHeaderLines), PrintedNumber(d.FirstLineHasNames)});
    for (std::size_t level = 1; level <= 2; ++level) {
        line({"ORDER" + std::to_string(level), Field(d.SortField[level]), PrintedNumber(d.SortOrder[level]),
              PrintedNumber(d.BreakOnChange[level]), Field(d.BreakFormat[level]), "Spare"});
    }
    line({"WHERE", Field(d.Where)});
    line({"SQL", Field(d.SQL), Field(d.DatabaseName)});
    line({"DELIMIT", Field(d.Delimiter)});
    line({"GROUP", Field(d.SiteGroup)});
    line({"FARM", Field(d.SiteFarm)});
    line({"CROP", Field(d.SiteCrop)});
    line({"SELECT", PrintedNumber(d.WhichSeason), PrintedNumber(d.WhichSite)});
    line({"PRINTER", PrintedNumber(d.PrinterChoice), Field(d.PrinterName),
          PrintedNumber(static_cast<float>(NumberOrZero(d.PaperSize))), PrintedNumber(d.Orientation)});
    line({"FONT", Field(d.FontName), Field(d.FontSize)});
    std::vector<std::string> margins{"MARGIN"};
    for (const auto& margin : d.Margin) margins.push_back(margin ? PrintedNumber(*margin) : "Null");
    line(margins);
    line({"COLUMNHEADERS", PrintedNumber(d.ColumnHeadersPosition)});
    line({"EMAIL", "Spare", Field(d.EmailSubject), Field(d.EmailMessage)});
    line({"SMS", "Spare", "Spare", Field(d.SMSMessage)});
    std::vector<std::string> xml{"XML"};
    for (int n : {1, 2, 3, 4, 5, 6, 7, 10, 11, 8, 9})
        xml.push_back(std::to_string(d.WebOutput[static_cast<std::size_t>(n)]));
    line(xml);
    line({"WEB", Field(d.WebBase)});
    line({"HTML", Field(d.CSSFile), PrintedNumber(d.CanDoTables), PrintedNumber(d.HandHeld)});
    bool whole = true;
    for (int section = 1; section <= kReportSections; ++section) whole = SaveSection(out, section) && whole;
    // A file that would lack part of a section is not written at all.
    if (!whole) Raise(vberr::Internal, "a section could not be written");
    return out;
}

bool ReportWriter::SaveReportDefinition() {
    try {
        view_->SaveSectionAndItemRecords();
        const std::string text = DefinitionText();
        const ini::ReplaceResult written = ini::ReplaceFileContents(def_.FileName, text);
        if (!written)
            Raise(vberr::PathFileAccess, def_.FileName + " cannot be written: " + ini::WriteErrorText(written.error));
        ClearDirty();
        return true;
    } catch (...) {
        FormErrorReport("SaveReportDefinition");
        return false;
    }
}

}  // namespace terva
