// The layout files (".SPT"): reading them into the store and writing the
// changed layouts back.
//
// A line: fields separated by "," (by "~" when the data holds a "~"); a
// leading "'" marks an inactive column; the first "'" after that starts the
// line's comment (the column's description). Field 1 is the layout's slot and
// field 2 the column's when written, neither read; field 3 is a keyword or a
// column's operation code.
//
//    1 ,0,REPORTTITLE,Main, 0
//    1 ,0,FIXEDCOLUMN, 1
//   ...
//    1 ,1,Value,DEF, 1.5 ,AMT,Right,HGGGGGGGGGGGGGGGGGGG,Deficit '"Current deficit"
//
// Beside the lines the first writer wrote, the sizes, diagram items and their
// labels of a schedule layout are written too (LAYOUTSIZE, LAYOUTSHOW,
// LAYOUTSHOWLABEL), so that a user's choices survive the next reading; the
// schedule's date window (LAYOUTDATE) is read but not written, so that it
// starts from the day of reading. A line whose data holds "," is written
// with "~" between its fields. Texts holding "~", "'" or a line break where
// the line has no place for it are refused rather than written so that they
// would come back different.
#include "layouts/screens.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <set>
#include <system_error>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/case_text.h"
#include "base/text/split_text.h"
#include "base/text/text_helpers.h"
#include "base/text/trim_text.h"
#include "base/vb/vb_number.h"
#include "layouts/op_codes.h"
#include "platform/ini/safe_file.h"
#include "runtime/controls/progress.h"
#include "runtime/files/whole_files.h"
#include "runtime/language/language.h"
#include "runtime/system/questions.h"
#include "runtime/units/code_tables.h"

namespace terva {

namespace {

// Sixty layouts of fifty columns take some 300 KB.
constexpr std::size_t kMaxLayoutFileBytes = std::size_t{8} << 20;

// Keywords that add nothing to a layout.
bool IsIgnoredKeyword(std::string_view keyword) {
    // ReadLine skips these even before the first title, so they do not block a save. LayoutLines
    // does not write them, so they are gone once the file is saved. The comparison is exact;
    // callers pass upper case.
    return keyword == "TYPE" || keyword == "ORDER1" || keyword == "ORDER2" || keyword == "ORDER3" ||
           keyword == "PREDICTION";
}

// Shared by ReadLine, which sends these words to ApplyKeyword, and OpCodeText, which must not
// write an operation name that would be read as one of them. A new keyword needs a branch in
// ApplyKeyword as well, or its lines are accepted and dropped without a word.
bool IsLayoutKeyword(std::string_view keyword) {
    return keyword == "REPORTTITLE" || keyword == "FIXEDCOLUMN" || keyword == "ROWHEIGHT" || keyword == "RATESHEIGHT" ||
           keyword == "PRINTERMARGIN" || keyword == "PRINTERSIZE" || keyword == "COLOURS" || keyword == "OPTIONS" ||
           keyword == "LAYOUTSIZE" || keyword == "LAYOUTSHOW" || keyword == "LAYOUTSHOWLABEL" ||
           keyword == "LAYOUTDATE" || IsIgnoredKeyword(keyword);
}

// Turns the file's one-line form back into breaks, "Deficit|mm" into "Deficit\r\nmm". ReplaceCRLF
// goes the other way when writing.
std::string BarsToCRLF(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '|') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

// Shortest text that reads back as the same single, "." as decimal mark.
std::string FloatText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no closing zero, so the length must come from result.ptr. The shortest form
    // of a single fits well within 32 characters.
    return std::string(buffer, result.ptr);
}

// A padded number: a blank before it (or its minus sign) and one after.
std::string Padded(const std::string& number) { return (number.starts_with('-') ? "" : " ") + number + " "; }
// 1.5 becomes " 1.5 " and -1 becomes "-1 ".
std::string Padded(float value) { return Padded(FloatText(value)); }
std::string Padded(std::int32_t value) { return Padded(std::to_string(value)); }

// One value of a line to be written; "what" names it for the user when JoinFields refuses its
// text.
struct Field {
    std::string text;
    const char* what;
};

// Joins a line's data fields; a field the file cannot hold is VbError 5.
std::string JoinFields(const std::vector<Field>& fields, std::string_view owner) {
    bool comma = false;
    for (const Field& f : fields) {
        for (char c : f.text) {
            // A "~" would make SplitLine cut the line at that mark, a "'" would start the comment
            // early, and a break would end the line. LayoutFileText builds the whole text before
            // WriteLayoutFile is called, so a refusal here leaves that file as it was.
            if (c == '~' || c == '\'' || c == '\r' || c == '\n') {
                const std::string shown = c == '\r'   ? "a line break"
                                          : c == '\n' ? "a line break"
                                                      : std::string("\"") + c + "\"";
                Raise(vberr::InvalidCall, std::string(owner) + ": the " + f.what + " \"" + f.text + "\" holds " +
                                              shown + ", which a layout file cannot hold; change it before saving");
            }
            if (c == ',') comma = true;
        }
    }
    // One comma in any field changes the separator of the whole line: the fields "AMT" and "Rate,
    // mm" become "AMT~Rate, mm". The reader finds the "~" and leaves the comma in the heading.
    const char separator = comma ? '~' : ',';
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += separator;
        line += fields[i].text;
    }
    return line;
}

// The name of an operation code as the reader takes it back, else its number.
std::string OpCodeText(std::int16_t code) {
    // A code outside the table has no name to ask for and goes out as its number.
    if (code >= 1 && code <= COpCodes::kMaxOpCode) {
        const std::string name = OpCodes().PublicOpCode(code);
        const std::string keyword = UpperAscii(Trim(name));
        // The name must survive the reader's own handling: no separator, quote or break, no blanks
        // at its ends, since ReadLine trims them, and no clash with a layout keyword.
        const bool plain = !name.empty() && name.find_first_of(",~'\r\n") == std::string::npos &&
                           keyword == UpperAscii(name) && !IsLayoutKeyword(keyword);
        // The last proof is to look the name up as the reader does. If two codes shared a name,
        // only the one the lookup gives could be written by it; the other goes out as its number.
        if (plain && OpCodes().GetOpCode(keyword, "SaveScreenDefinitions") == code) return name;
    }
    return std::to_string(code);
}

// The same round trip as for operation codes: the name is written only if FindAlignCode turns it
// back into this number.
std::string AlignmentText(std::int16_t alignment) {
    const std::string name = AlignCodeName(alignment);
    if (!name.empty() && FindAlignCode(name) == alignment) return name;
    return std::to_string(alignment);
}

}  // namespace

// Makes one bar of each break, whether "\r\n", a lone '\r' or a lone '\n': "A\r\nB\nC" becomes
// "A|B|C". Headings must pass through here before JoinFields, which refuses breaks. Comments are
// added after JoinFields, so this is all that keeps a comment on its line.
std::string CScreens::ReplaceCRLF(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '|';
            // Skips the '\n' of a pair, which would otherwise give a second bar.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (text[i] == '\n') {
            out += '|';
        } else {
            out += text[i];
        }
    }
    return out;
}

// --- Reading ------------------------------------------------------------------

void CScreens::SplitLine(std::string_view line) {
    // Splits one line into the state that ReadLine, ReadColumn and the LineField functions use:
    // fields_, comment_ and lineActive_. line_ keeps the raw text for error messages. Each call
    // replaces it all, so the fields must be read before the next line is split.
    line_.assign(line);
    fields_.clear();
    comment_.clear();
    lineActive_ = !line.starts_with('\'');
    // The leading mark has to go first, or the search below would take it for the start of the
    // comment and find no data.
    if (!lineActive_) line.remove_prefix(1);
    std::string_view data = line;
    if (const std::size_t quote = line.find('\''); quote != std::string_view::npos) {
        comment_.assign(line.substr(quote + 1));
        // The writer puts a blank between the data and the comment mark; trimming takes it off the
        // last field.
        data = TrimRightView(line.substr(0, quote));
    }
    // Blank lines and pure comments leave fields_ empty, and ReadLine passes over them.
    if (data.empty()) return;
    // Looked for in the data only, so a "~" in the comment does not change how the fields are cut.
    const char separator = data.find('~') != std::string_view::npos ? '~' : ',';
    for (std::string_view field : SplitView(data, separator)) fields_.emplace_back(field);
}

// Adds an empty column to the layout read last. The reference holds only until the next call,
// since growing Items may move every column.
LayoutItem& CScreens::AppendColumn() {
    ScreenLayout& layout = layouts_.at(static_cast<std::size_t>(layoutCount_));
    // ColumnCount has 16 bits, so the limit is tested before it is raised.
    if (layout.ColumnCount >= 32767) Raise(vberr::Overflow, "Overflow: more than 32767 columns in one layout");
    ++layout.ColumnCount;
    if (static_cast<std::size_t>(layout.ColumnCount) >= layout.Items.size()) {
        // Column n is stored at index n, so the size must exceed the count. With 31 items, column
        // 31 brings the size to 42, and the array next grows at column 42.
        layout.Items.resize(static_cast<std::size_t>(layout.ColumnCount) + 11);
    }
    LayoutItem& item = layout.Items[static_cast<std::size_t>(layout.ColumnCount)];
    item = LayoutItem{};
    return item;
}

// Adds a column from the line in hand. The column is appended before its fields are read, so a
// field that raises, such as a width too large for a single, leaves it partly filled; the file is
// then marked and not written over.
void CScreens::ReadColumn(std::int16_t code) {
    LayoutItem& item = AppendColumn();
    item.ItemActive = lineActive_;
    item.Opcode = code;
    item.Source = LineFieldText(4, "");
    item.ColumnWidth = LineFieldSingle(5, 1);
    item.VOMAFormat = LineFieldText(6, "");
    // FindAlignCode gets the text as it stands, so a name and a number are both left for it to
    // sort out; a missing field counts as "0".
    item.Alignment = FindAlignCode(LineFieldText(7, "0"));
    item.ColumnOptions = LineFieldText(8, "GGGGGGGGGGG");
    // Files may hold shorter option texts, and the missing places count as "G": "HGG" gets
    // seventeen more.
    PadRightInPlace(item.ColumnOptions, 20, "G");
    // A heading ends its line's data wherever it stands, so trailing blanks
    // never belong to it.
    item.Caption = BarsToCRLF(TrimRight(LineFieldText(9, "")));
    // Bars in a comment stand for breaks, as in a heading. Blanks before its text are dropped.
    item.Comment = TrimLeft(BarsToCRLF(comment_));
}

// Fills the layout from one keyword line. Values start at field 4, after slot, column and keyword.
// A line replaces its whole array: values it lacks get the default given here, mostly 0, and not
// what the title line had set.
void CScreens::ApplyKeyword(const std::string& keyword, ScreenLayout& layout) {
    if (keyword == "FIXEDCOLUMN") {
        layout.FixedColumn = CInt(RoundHalfEven(LineFieldSingle(4, 0)));
    } else if (keyword == "ROWHEIGHT") {
        layout.RowHeight = LineFieldSingle(4, 2);
    } else if (keyword == "RATESHEIGHT") {
        layout.RatesHeight = LineFieldSingle(4, 6);
    } else if (keyword == "PRINTERMARGIN") {
        // Elements 1 to 4 come from fields 4 to 7; element 0 is left alone. PRINTERSIZE follows
        // the same pattern with ten values.
        for (int i = 1; i <= 4; ++i) layout.PrinterMargin[static_cast<std::size_t>(i)] = LineFieldSingle(3 + i, 0);
    } else if (keyword == "PRINTERSIZE") {
        for (int i = 1; i <= 10; ++i) layout.PrinterSize[static_cast<std::size_t>(i)] = LineFieldSingle(3 + i, 0);
    } else if (keyword == "COLOURS") {
        for (int i = 0; i < 4; ++i) {
            const std::string text = LineFieldText(4 + i, std::to_string(kDefaultColours[static_cast<std::size_t>(i)]));
            // Read as a double: a single keeps only 24 bits exactly and could change a 32-bit
            // colour.
            layout.Colours[static_cast<std::size_t>(i)] = CLng(RoundHalfEven(Val(text)));
        }
    } else if (keyword == "OPTIONS") {
        for (int i = 0; i <= 20; ++i) layout.Options[static_cast<std::size_t>(i)] = LineFieldInteger(4 + i, 0);
    } else if (keyword == "LAYOUTSIZE") {
        for (int i = 0; i <= 12; ++i) layout.LayoutSize[static_cast<std::size_t>(i)] = LineFieldSingle(4 + i, 0);
    } else if (keyword == "LAYOUTSHOW") {
        for (int i = 0; i <= 20; ++i) layout.Show[static_cast<std::size_t>(i)] = LineFieldInteger(4 + i, 0);
    } else if (keyword == "LAYOUTSHOWLABEL") {
        for (int i = 0; i <= 20; ++i) layout.ShowLabel[static_cast<std::size_t>(i)] = LineFieldInteger(4 + i, 0);
    } else if (keyword == "LAYOUTDATE") {
        for (int i = 0; i <= 1; ++i) layout.LayoutDate[static_cast<std::size_t>(i)] = LineFieldDouble(4 + i, 0);
    }
}

// Decides what a split line is, in a fixed order: title, ignored word, layout keyword, operation
// code. titleSeen belongs to the caller and lasts for one file.
void CScreens::ReadLine(const std::string& path, const std::string& fileName, bool& titleSeen) {
    // Without a third field there is no keyword. Such lines are passed over and do not mark the
    // file.
    if (fields_.size() < 3) return;
    const std::string keyword = UpperAscii(Trim(fields_[2]));
    if (keyword == "REPORTTITLE") {
        ScreenLayout& layout = AppendLayout(LineFieldText(4, ""));
        // The date window runs from now to 30 days on, unless a LAYOUTDATE line follows.
        layout.LayoutDate[0] = Program().Now();
        layout.LayoutDate[1] = layout.LayoutDate[0] + 30;
        static constexpr std::int16_t kOptions[10] = {1, 1, 0, 1, 0, 0, 0, 0, 0, 0};
        // Sets only the first ten options. An OPTIONS line later in the file replaces all
        // twenty-one.
        std::copy(std::begin(kOptions), std::end(kOptions), layout.Options.begin());
        // Elements not set just below, such as 0, 7 and 12, keep -1 until a LAYOUTSIZE line
        // replaces them.
        layout.LayoutSize.fill(-1);
        layout.LayoutSize[1] = 0.5F;
        for (int i = 2; i <= 5; ++i) layout.LayoutSize[static_cast<std::size_t>(i)] = 1;
        layout.LayoutSize[6] = 5;
        layout.LayoutSize[10] = 15;
        layout.LayoutSize[11] = 15;
        layout.Show.fill(0);
        layout.ShowLabel.fill(0);
        layout.Show[0] = 1;
        layout.ShowLabel[0] = 1;
        layout.LayoutType = CInt(RoundHalfEven(LineFieldSingle(5, 0)));
        layout.Filename = path;
        // Filename is where the layout is to be saved and StoredFile where it was last read or
        // written. They start equal; a later difference tells MarkFilesMovedFrom that the layout
        // has moved.
        layout.StoredFile = path;
        layout.Dirty = false;
        titleSeen = true;
        return;
    }
    if (IsIgnoredKeyword(keyword)) return;
    // Before its first title a file has no layout of its own to fill; what
    // stands there would be lost by a save, so the file is not written over.
    if (!titleSeen) {
        Trace("LoadScreenDefinition():file=" + path + ":line before the first layout:" + line_, TraceError);
        // emplace keeps the first reason found for a file, so later bad lines do not replace it.
        notReadWhole_.emplace(path, "a line stands before the first layout: " + line_);
        return;
    }
    // The slot added last belongs to this file only because titleSeen is true. Before the title it
    // would still be the last layout of the file read before, and the line would end up there.
    ScreenLayout& layout = layouts_[static_cast<std::size_t>(layoutCount_)];
    if (IsLayoutKeyword(keyword)) {
        ApplyKeyword(keyword, layout);
        return;
    }
    const std::int16_t code = OpCodes().GetOpCode(keyword, "LoadScreenDefinition():file='" + path + "'");
    // Any code that is not above 0 counts as unknown. The column is left out and the reading goes
    // on, but SaveScreenDefinitions will refuse to write this file, since the line would be lost.
    if (code > 0) {
        ReadColumn(code);
        return;
    }
    Trace("Invalid opcode=" + keyword + "\r\nFile=" + fileName + "\r\nLine=" + line_, TraceError);
    notReadWhole_.emplace(path, "invalid operation code " + keyword + " in the line: " + line_);
}

// Reads text already in memory, line by line. The folder must end with its separator, because the
// path is formed by plain joining; that path is also the key in notReadWhole_ which the save
// functions look up.
bool CScreens::LoadScreenDefinitionText(std::string_view folder, std::string_view fileName, std::string_view text) {
    const std::string path = std::string(folder) + std::string(fileName);
    const std::string name(fileName);
    try {
        // Starts false for each file, so no file can add lines to a layout of the one before it.
        bool titleSeen = false;
        for (std::string_view line : whole_file::SplitLines(text)) {
            SplitLine(line);
            ReadLine(path, name, titleSeen);
        }
        return true;
    } catch (...) {
        // The layouts read so far stay, but their file is not written over.
        notReadWhole_[path] = CurrentError().description + " in the line: " + line_;
        ErrorReport("LoadScreenDefinition file: " + path);
        return false;
    }
}

// Gets the whole file into memory before a line is read. A file that is too large or cannot be
// opened or decoded therefore adds no layout at all.
bool CScreens::LoadScreenDefinition(const std::string& folder, const std::string& fileName) {
    const std::string path = folder + fileName;
    std::string text;
    try {
        std::string bytes;
        std::string why;
        if (whole_file::ReadRegularFile(NativePath(path), kMaxLayoutFileBytes, bytes, why) !=
            whole_file::ReadStatus::Ok) {
            Raise(vberr::PathFileAccess, "Path/File access error: " + path + ": " + why);
        }
        text = whole_file::DecodeFileText(bytes);
    } catch (...) {
        // Marked even though no layout came from it: another layout may be given this file name,
        // and saving it would replace contents nobody has seen.
        notReadWhole_[path] = CurrentError().description;
        ErrorReport("LoadScreenDefinition file: " + path);
        return false;
    }
    return LoadScreenDefinitionText(folder, fileName, text);
}

// --- Writing ------------------------------------------------------------------

std::string CScreens::LayoutLines(int slot) {
    // Builds the text of one layout, or raises if a field cannot be written. The title comes first
    // because ReadLine takes nothing else before it; columns follow in order, as their place on
    // reading comes from their order alone.
    const ScreenLayout& layout = LayoutRecord(slot);
    const std::string owner = "Layout \"" + layout.LayoutName + "\"";
    const std::string plainSlot = std::to_string(slot);
    const std::string paddedSlot = Padded(static_cast<std::int32_t>(slot));
    std::string text;
    // The owner passed to JoinFields lets a refusal tell the user which layout to change.
    auto add = [&](const std::vector<Field>& fields) { text += JoinFields(fields, owner) + "\r\n"; };
    auto keywordLine = [&](const std::string& number, const char* keyword) {
        return std::vector<Field>{{number, "slot"}, {"0", "column"}, {keyword, "keyword"}};
    };

    auto title = keywordLine(paddedSlot, "REPORTTITLE");
    title.push_back({layout.LayoutName, "layout name"});
    title.push_back({Padded(static_cast<std::int32_t>(layout.LayoutType)), "type"});
    add(title);
    auto fixed = keywordLine(paddedSlot, "FIXEDCOLUMN");
    fixed.push_back({Padded(static_cast<std::int32_t>(layout.FixedColumn)), "fixed column"});
    add(fixed);
    auto row = keywordLine(paddedSlot, "ROWHEIGHT");
    row.push_back({Padded(layout.RowHeight), "row height"});
    add(row);
    auto rates = keywordLine(paddedSlot, "RATESHEIGHT");
    rates.push_back({Padded(layout.RatesHeight), "rates height"});
    add(rates);
    auto margins = keywordLine(plainSlot, "PRINTERMARGIN");
    // Starts at element 1, matching ApplyKeyword, so the first margin is again field 4.
    for (int i = 1; i <= 4; ++i)
        margins.push_back({FloatText(layout.PrinterMargin[static_cast<std::size_t>(i)]), "margin"});
    add(margins);
    auto sizes = keywordLine(plainSlot, "PRINTERSIZE");
    for (int i = 1; i <= 10; ++i) sizes.push_back({FloatText(layout.PrinterSize[static_cast<std::size_t>(i)]), "size"});
    add(sizes);
    auto colours = keywordLine(paddedSlot, "COLOURS");
    for (std::int32_t colour : layout.Colours) colours.push_back({Padded(colour), "colour"});
    add(colours);
    auto options = keywordLine(paddedSlot, "OPTIONS");
    for (std::int16_t option : layout.Options) options.push_back({std::to_string(option), "option"});
    add(options);
    auto layoutSizes = keywordLine(plainSlot, "LAYOUTSIZE");
    for (float size : layout.LayoutSize) layoutSizes.push_back({FloatText(size), "layout size"});
    add(layoutSizes);
    auto show = keywordLine(plainSlot, "LAYOUTSHOW");
    for (std::int16_t value : layout.Show) show.push_back({std::to_string(value), "show"});
    add(show);
    auto showLabel = keywordLine(plainSlot, "LAYOUTSHOWLABEL");
    for (std::int16_t value : layout.ShowLabel) showLabel.push_back({std::to_string(value), "show label"});
    add(showLabel);

    // Inactive columns are written too; leaving one out would delete it from the layout.
    for (int j = 1; j <= layout.ColumnCount; ++j) {
        const LayoutItem& item = layout.Items.at(static_cast<std::size_t>(j));
        const std::string column = owner + ", column " + std::to_string(j);
        const std::vector<Field> fields = {{paddedSlot, "slot"},
                                           {std::to_string(j), "column"},
                                           {OpCodeText(item.Opcode), "operation"},
                                           {item.Source, "source"},
                                           {Padded(item.ColumnWidth), "width"},
                                           {item.VOMAFormat, "format"},
                                           {AlignmentText(item.Alignment), "alignment"},
                                           {item.ColumnOptions, "option text"},
                                           {ReplaceCRLF(item.Caption), "heading"}};
        // The comment is added outside JoinFields, so it may hold commas, "~" or quotes: the
        // reader cuts at the first quote after the data and keeps the rest as it is. The mark is
        // written for an empty comment as well. For an inactive column the quote in front is the
        // one SplitLine takes off first.
        text += (item.ItemActive ? "" : "'") + JoinFields(fields, column) + " '" + ReplaceCRLF(item.Comment) + "\r\n";
    }
    return text;
}

namespace {

// A name without a folder stands for the file of that name in the reports
// folder: two spellings of one file are one file, written once.
bool SameLayoutFile(std::string_view a, std::string_view b) { return ReportsFullPath(a) == ReportsFullPath(b); }

}  // namespace

// Takes every layout of the file, changed or not. The file is replaced as a whole, so a layout
// left out here would be lost.
std::string CScreens::LayoutFileText(std::string_view filename) {
    std::string text;
    for (int i = 1; i <= layoutCount_; ++i) {
        if (SameLayoutFile(layouts_[static_cast<std::size_t>(i)].Filename, filename)) text += LayoutLines(i);
    }
    return text;
}

// Replaces a file by the given text. It returns true or raises, never false, so callers need no
// test.
bool CScreens::WriteLayoutFile(const std::string& path, std::string_view text, bool mustBeNew) {
    if (path.empty()) Raise(vberr::BadFileName, "Bad file name: a layout has no file name");
    const std::string native = NativePath(path);
    std::error_code ec;
    // symlink_status looks at the name itself, so with mustBeNew even a link that leads nowhere
    // counts as existing. A missing file is no error here.
    const auto status = std::filesystem::symlink_status(native, ec);
    if (mustBeNew && std::filesystem::exists(status)) {
        Raise(vberr::PathFileAccess, "The file " + native + " exists already; it is not written over");
    }
    // status follows links, so a folder or device is refused here, also when reached through a
    // link. A link to a plain file passes this test.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(std::filesystem::status(native, ec))) {
        Raise(vberr::PathFileAccess, "Path/File access error: " + native + " is not a plain file");
    }
    // Never through a link at the name: the writer refuses it.
    if (const auto replaced = ini::ReplaceFileContents(native, whole_file::EncodeFileText(text)); !replaced) {
        Raise(vberr::PathFileAccess, native + " cannot be written: " + ini::WriteErrorText(replaced.error));
    }
    return true;
}

// Stops at the first changed layout.
bool CScreens::Dirty() {
    for (int i = 1; i <= layoutCount_; ++i) {
        const ScreenLayout& layout = layouts_[static_cast<std::size_t>(i)];
        if (layout.Dirty) {
            Trace("Dirty():Layout(" + std::to_string(i) + ").name=" + layout.LayoutName + " :dirty=True", TraceDetail1);
            return true;
        }
    }
    return false;
}

// After a "No" the edited values stay in the store and only their marks go, so they are not
// offered for saving again.
bool CScreens::SaveScreenDefinitionIfDirty() { return SaveIfDirty(false); }

// After a "No" the files are read again, which takes the edited values out of the store.
bool CScreens::SaveOrDropChangesIfDirty() { return SaveIfDirty(true); }

// Returns true when the caller may go on: nothing to save, saved, or declined. Cancel or a failed
// save gives false.
bool CScreens::SaveIfDirty(bool dropRefused) {
    try {
        // With nothing changed the user is not asked.
        if (!Dirty()) return true;
        switch (AskYesNoCancel(GetLanguageText(212))) {
            case vbYes: return SaveScreenDefinitions();
            case vbNo: {
                for (int i = 1; i <= layoutCount_; ++i) layouts_[static_cast<std::size_t>(i)].Dirty = false;
                if (!dropRefused) return true;
                // The files are unchanged, so each layout comes back to its slot.
                const std::int16_t current = currentLayout_;
                // Without this LoadAllScreens would return at once and the edits would stay. It
                // hands the old keys back to the layouts that match.
                screensLoaded_ = false;
                if (LoadAllScreens() && current >= 1 && current <= layoutCount_) currentLayout_ = current;
                return true;
            }
            // Cancel keeps the changes and their marks, so the question can be asked again.
            default: return false;
        }
    } catch (...) {
        ErrorReport("SaveScreenDefinitionIfDirty");
        return false;
    }
}

// Finds the files that changed layouts are leaving, and marks the layouts that stay behind as
// changed, so that those files are written again without the moved ones.
std::set<std::string> CScreens::MarkFilesMovedFrom() {
    std::set<std::string> movedFrom;
    // A layout marked here may itself have come from a third file.
    for (bool more = true; more;) {
        more = false;
        for (int i = 1; i <= layoutCount_; ++i) {
            const ScreenLayout& layout = layouts_[static_cast<std::size_t>(i)];
            const std::string& from = layout.StoredFile;
            // Passed over are unchanged layouts, those that never had a file, and those still in
            // the file they came from.
            if (!layout.Dirty || from.empty() || SameLayoutFile(from, layout.Filename)) continue;
            // Each source is handled once, and marks are only ever set here, so the passes come to
            // an end.
            if (!movedFrom.insert(from).second) continue;
            // Checked before anything is written: half a move shows the layout twice.
            if (const auto unread = notReadWhole_.find(ReportsFullPath(from)); unread != notReadWhole_.end()) {
                Raise(vberr::PathFileAccess, "The layout file " + from + " was not read whole (" + unread->second +
                                                 "); " + layout.LayoutName +
                                                 " is not taken out of it. Mend the file and read the layouts again.");
            }
            // If A moved from X to Y while B stays in X, B is marked here, and X is later written
            // with B alone.
            for (int k = 1; k <= layoutCount_; ++k) {
                ScreenLayout& other = layouts_[static_cast<std::size_t>(k)];
                if (!other.Dirty && SameLayoutFile(other.Filename, from)) {
                    Trace("so mark: " + other.LayoutName + " as also dirty", TraceDetail1);
                    other.Dirty = true;
                    more = true;
                }
            }
        }
    }
    return movedFrom;
}

// Saves in four steps: mark all layouts that share a file with a changed one, mark those left
// behind by a move, write each file, then delete files nobody uses. Both markings must be complete
// before the first write, as they decide which files are written.
bool CScreens::SaveScreenDefinitions() {
    CMousePointer pointer;
    pointer.MousePointer(vbHourglass);
    try {
        for (int i = 1; i <= layoutCount_; ++i) {
            const ScreenLayout& layout = layouts_[static_cast<std::size_t>(i)];
            if (!layout.Dirty) {
                Trace("SaveScreenDefinitions: " + layout.LayoutName + " NOT dirty", TraceDetail1);
                continue;
            }
            Trace("SaveScreenDefinitions():" + layout.LayoutName + " is dirty", TraceDetail1);
            // A file is written whole, so one changed layout makes its neighbours count as changed
            // too.
            for (int k = 1; k <= layoutCount_; ++k) {
                ScreenLayout& other = layouts_[static_cast<std::size_t>(k)];
                if (!SameLayoutFile(other.Filename, layout.Filename)) continue;
                Trace("so mark: " + other.LayoutName + " as also dirty", TraceDetail1);
                other.Dirty = true;
            }
        }
        // It raises for a source that was not read whole, and at this point no file has been
        // touched.
        const std::set<std::string> movedFrom = MarkFilesMovedFrom();
        // Each file is written once, whole, with its layouts in slot order.
        std::set<std::string> written;
        for (int i = 1; i <= layoutCount_; ++i) {
            const ScreenLayout& layout = layouts_[static_cast<std::size_t>(i)];
            if (!layout.Dirty) {
                Trace("NOT Saving: " + layout.LayoutName, TraceDetail1);
                continue;
            }
            Trace("Saving: " + layout.LayoutName + " file:" + layout.Filename, TraceDetail1);
            // The full path is used for the set and for notReadWhole_, so a bare name and a name
            // with its folder meet in one entry.
            const std::string file = ReportsFullPath(layout.Filename);
            if (written.contains(file)) continue;
            // Writing from the store would drop the lines that could not be read.
            if (const auto unread = notReadWhole_.find(file); unread != notReadWhole_.end()) {
                Raise(vberr::PathFileAccess,
                      "The layout file " + layout.Filename + " was not read whole (" + unread->second +
                          "); it is not written over. Mend the file and read the layouts again.");
            }
            if (layout.Filename.empty()) {
                Raise(vberr::BadFileName,
                      "The layout " + layout.LayoutName + " has no file name; give it one before saving");
            }
            // A name without a folder goes to the reports folder.
            WriteLayoutFile(file, LayoutFileText(layout.Filename), false);
            written.insert(file);
            // Only after the write has succeeded: if it raises, the layouts stay marked and the
            // next save tries again. Setting StoredFile completes a move, so the next save does
            // not take it for a new one.
            for (int k = 1; k <= layoutCount_; ++k) {
                ScreenLayout& other = layouts_[static_cast<std::size_t>(k)];
                if (!SameLayoutFile(other.Filename, layout.Filename)) continue;
                other.Dirty = false;
                other.StoredFile = other.Filename;
            }
        }
        // A file every layout has left goes, as when its last one is deleted.
        for (const std::string& file : movedFrom) {
            const std::string native = NativePath(ReportsFullPath(file));
            bool held = false;
            for (int k = 1; k <= layoutCount_; ++k)
                held = held || SameLayoutFile(layouts_[static_cast<std::size_t>(k)].Filename, file);
            // A file that still has layouts was written again above, without the ones that left.
            if (held) continue;
            std::error_code ec;
            // remove also gives false when the file is already gone; only an error code counts as
            // a failure. Deleting comes after all writing, so a failed write leaves the old file
            // with the layout in it.
            if (!std::filesystem::remove(native, ec) && ec) {
                Raise(vberr::PathFileAccess, "Path/File access error: " + native + ": " + ec.message());
            }
        }
        return true;
    } catch (...) {
        // The user hears of the failure here; callers get only false, as from SaveIfDirty after a
        // "Yes".
        ErrorReport("SaveScreenDefinitions");
        return false;
    }
}

}  // namespace terva
