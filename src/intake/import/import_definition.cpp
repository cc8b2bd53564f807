// Import definition files (.ipt): the reader, the writer and the template of
// a new definition.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/paths/program_folders.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/vb/date_words.h"
#include "base/vb/vb_number.h"
#include "intake/import/import_engine.h"
#include "intake/import/import_text.h"
#include "runtime/files/file_numbers.h"
#include "runtime/files/file_ops.h"
#include "runtime/files/whole_files.h"
#include "runtime/language/language.h"

namespace terva {
namespace {

// A definition is a few dozen short lines; anything near this is not one.
constexpr std::size_t kMaxDefinitionBytes = std::size_t{1} << 20;
// Why a definition is refused, not read or not saved.
constexpr std::int32_t kDefNamesDriveText = 42147;
constexpr std::int32_t kDefControlCharText = 42148;
constexpr std::int32_t kDefOutsideSharedText = 42149;
constexpr std::int32_t kDefTheDefinitionText = 42150;
constexpr std::int32_t kDefIsRefusedText = 42151;
constexpr std::int32_t kDefNotReadWholeText = 42152;
constexpr std::int32_t kDefNoDefinitionText = 42153;
constexpr std::int32_t kDefIsNoDefinitionText = 42154;
constexpr std::int32_t kDefLineText = 42155;
constexpr std::int32_t kDefNoTextBytesText = 42156;
constexpr std::int32_t kDefNoLinesText = 42157;
constexpr std::int32_t kDefNoFileNameText = 42158;
constexpr std::int32_t kDefNotSavedOverText = 42159;
constexpr std::int32_t kDefCannotWriteText = 42160;

// Column 3 is written as Col3; ColumnField takes such names back through ColumnOrNumber.
std::string ColumnName(int n) { return "Col" + std::to_string(n); }

std::int16_t IntegerField(const std::vector<std::string>& f, std::size_t i, std::int16_t missing) {
    if (i >= f.size()) return missing;
    const double v = RoundHalfEven(import_text::LeadingNumber(f[i]));
    if (v > 32767 || v < -32768) return 0;
    return static_cast<std::int16_t>(v);
}

// A field that is there but empty stays empty; only a line that ends too early gets the default.
std::string TextField(const std::vector<std::string>& f, std::size_t i, std::string_view missing) {
    return i < f.size() ? f[i] : std::string(missing);
}

// Like IntegerField, but for a field that may hold a column name or a plain number; here too a
// number outside 16 bits becomes 0.
std::int16_t ColumnField(const std::vector<std::string>& f, std::size_t i, std::int16_t missing) {
    if (i >= f.size()) return missing;
    const int n = import_text::ColumnOrNumber(f[i]);
    return n > 32767 || n < -32768 ? 0 : static_cast<std::int16_t>(n);
}

std::string Number(double value) {
    char buffer[64];
    // The explicit std::string gives the caller a text of its own, not tied to the local buffer.
    return std::string(PlainNumberText(value, buffer));
}

namespace fs = std::filesystem;

// The keywords a definition file is known by; a file with none of them
// (someone's notes) is no definition, and is neither loaded nor saved over.
bool IsDefinitionKeyword(const std::string& keyword) {
    // The comparison is exact, so the keyword must come in capitals. Keywords whose lines carry no
    // setting, such as SITE and REJECT, still mark the file as a definition.
    static const char* const kKeywords[] = {"DELIMIT", "LATEST",   "SAMEDAY", "FREQ1",    "WHERE",   "INPUT",
                                            "ARRAYID", "DATATYPE", "SKIP",    "POSTGAIN", "OPTIONS", "DATELIMIT",
                                            "SYNCH",   "SITE",     "REJECT",  "OUTPUT"};
    for (const char* k : kKeywords) {
        if (keyword == k) return true;
    }
    // An input line is O and a number, as O1 or O12. OPTIONS and OUTPUT also begin with O but are
    // matched by the list above.
    return keyword.size() > 1 && keyword[0] == 'O' && IsNumericText(keyword.substr(1));
}

bool SameComponent(const std::string& a, const std::string& b) { return EqualNoCase(a, b); }

// True when the path lies in the folder, by the text of both (".." steps
// taken away) and, where they exist, by where their links lead.
bool InsideFolder(const fs::path& path, const fs::path& folder) {
    // Compares folder by folder instead of as plain text, so /data/shared2/a.ipt is not taken to
    // lie in /data/shared.
    const auto within = [](const fs::path& p, const fs::path& f) {
        auto a = p.begin();
        for (auto b = f.begin(); b != f.end(); ++b, ++a) {
            if (b->empty()) continue;
            if (a == p.end() || !SameComponent(a->string(), b->string())) return false;
        }
        // With nothing left over, the path is the folder itself and not something in it.
        return a != p.end();
    };
    if (!within(path, folder)) return false;
    std::error_code ec;
    // weakly_canonical follows the links in the part of the path that exists and keeps the rest,
    // so a definition still to be created can be tested too. A path that cannot be resolved counts
    // as outside.
    const fs::path real = fs::weakly_canonical(path, ec);
    if (ec) return false;
    // The folder is resolved as well, since it may itself be reached through a link; a resolved
    // path would not match its unresolved name.
    const fs::path realFolder = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    // A link that lies in the folder but leads out of it passes the first test and fails here.
    return within(real, realFolder);
}

// One box for each name refused, however often a site or window gives it.
void TellOnce(const std::string& text) {
    static std::mutex lock;
    // The whole text is the key, so the same file refused for another reason still gets a box of
    // its own. The set lasts as long as the program runs.
    static std::set<std::string> told;
    bool first = false;
    {
        // The lock covers only the set. The box comes after its release, because it waits for the
        // user and would hold up other threads that have something to tell.
        const std::lock_guard<std::mutex> held(lock);
        first = told.insert(text).second;
    }
    if (first) {
        MyMsgBox(text, vbExclamation);
    } else {
        TraceLine(text);
    }
}

}  // namespace

// An empty why means that the name is accepted. The name must not be empty, since its first
// character is looked at. With /srv/shared as the shared folder, defs\..\a.ipt gives
// /srv/shared/a.ipt, while ../a.ipt becomes /srv/a.ipt and is refused.
std::string ConfinedDefinitionPath(std::string_view name, std::string& why) {
    why.clear();
    std::string text(name);
    for (char& c : text) {
        if (c == '\\') c = '/';
    }
    if (HasWindowsRoot(name)) {
        why = GetLanguageText(kDefNamesDriveText);
        return {};
    }
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative; without the cast, names with
        // UTF-8 letters would be refused as holding control codes.
        if (static_cast<unsigned char>(c) < 0x20) {
            why = GetLanguageText(kDefControlCharText);
            return {};
        }
    }
    const fs::path folder = fs::path(NativePath(SharedFolder())).lexically_normal();
    // A full path is not put under the shared folder, but it must pass the same folder test below.
    fs::path path = text.front() == '/' ? fs::path(text) : folder / text;
    path = path.lexically_normal();
    // A folder given with its own case is still the shared folder.
    const fs::path native = fs::path(NativePath(path.string())).lexically_normal();
    if (!InsideFolder(native, folder)) {
        why = GetLanguageText(kDefOutsideSharedText) + " " + SharedFolder();
        return {};
    }
    // The path goes back without NativePath applied; loading and saving apply it when they read or
    // write the file.
    return path.string();
}

const std::string& CImport::ImportDefinitionFile() {
    Trace("ImportDefinitionFile=" + importDefinitionFile_, 4);
    return importDefinitionFile_;
}

// Leaves one of three states: an accepted path, a refused name with an empty path, or both empty
// when no name is given. Loading and saving look at the refused name before they use the path.
void CImport::SetImportDefinitionFile(std::string_view file) {
    refusedDefinition_.clear();
    importDefinitionFile_.clear();
    if (!file.empty()) {
        std::string why;
        importDefinitionFile_ = ConfinedDefinitionPath(file, why);
        if (!why.empty()) {
            // Definitions are read and written only in the shared folder: a
            // name that climbs out could replace any file the user can write.
            refusedDefinition_ = std::string(file);
            TellOnce(GetLanguageText(kDefTheDefinitionText) + " " + refusedDefinition_ + " " +
                     GetLanguageText(kDefIsRefusedText) + " " + why);
        }
    }
    Trace("Let ImportDefinitionFile=" + importDefinitionFile_, 4);
}

// Saving writes this name in the INPUT line, and ApplyLine passes over that line, so loading a
// definition leaves the name as it is.
void CImport::SetInputFile(std::string_view file) { inputFile_ = std::string(file); }

// The fields must hold at least the keyword, which LoadImportDefinition sees to. Values go by
// position, and a short line gets the defaults given here. When a keyword comes twice its last
// line counts, while each O line adds another item.
void CImport::ApplyLine(const std::vector<std::string>& f, const std::string& comment) {
    const std::string keyword = UpperAscii(f[0]);
    auto& d = def_;
    if (keyword == "DELIMIT") {
        d.ParseCharacter = TextField(f, 2, "");
    } else if (keyword == "LATEST") {
        d.LatestDate = IntegerField(f, 1, 1);
        d.SaveOrphan = IntegerField(f, 2, 1);
    } else if (keyword == "SAMEDAY") {
        d.SaveSameDay = IntegerField(f, 1, 0);
    } else if (keyword == "FREQ1") {
        d.DoFrequency = IntegerField(f, 1, 0);
        d.FrequencyIncrement = TextField(f, 2, "");
        // Field 3 is the fixed word FreqUnits that saving puts there, so StartingAt is field 4.
        d.StartingAt = TextField(f, 4, "");
    } else if (keyword == "WHERE") {
        d.Where = TextField(f, 1, "");
    } else if (keyword == "ARRAYID") {
        d.ArrayID = TextField(f, 1, "");
        d.ArrayIDColumn = ColumnField(f, 2, 0);
    } else if (keyword == "DATATYPE") {
        d.FirstDataLine = IntegerField(f, 1, 2);
        d.DateStyle = IntegerField(f, 2, 0);
        // The six date columns are fields 3 to 8, behind the first data line and the date style.
        for (std::size_t i = 1; i <= 6; ++i) d.DateColumn[i] = ColumnField(f, i + 2, 0);
    } else if (keyword == "SKIP") {
        // Sets the same value as DATATYPE, so the later of the two lines counts.
        d.FirstDataLine = IntegerField(f, 1, 0);
    } else if (keyword == "POSTGAIN") {
        // A short line takes its tail from these defaults: POSTGAIN~1~0 gives estimate 0, method
        // 3, threshold formula 0, effective formula RAIN-5 and DWU 1.
        d.AutomaticPostGain = IntegerField(f, 1, 0);
        d.AutomaticGainType = IntegerField(f, 2, 0);
        d.AutomaticPostEstimate = IntegerField(f, 3, 0);
        d.AutomaticEffectiveMethod = IntegerField(f, 4, 3);
        d.AutomaticThresholdFormula = TextField(f, 5, "0");
        d.AutomaticEffectiveFormula = TextField(f, 6, "RAIN-5");
        d.AutomaticWhichDWU = IntegerField(f, 7, 1);
    } else if (keyword == "OPTIONS") {
        d.DefinitionOptions = TextField(f, 1, "");
    } else if (keyword == "DATELIMIT") {
        d.DateLimit = IntegerField(f, 1, 0);
        d.StartDate = TextField(f, 2, "");
        d.EndDate = TextField(f, 3, "");
    } else if (keyword.size() > 1 && keyword[0] == 'O' && IsNumericText(keyword.substr(1))) {
        // The number after the O is not used: the slot comes from AddItemSlot, and saving numbers
        // the items anew from 1.
        const int n = AddItemSlot();
        ImportItem& item = items_[static_cast<std::size_t>(n)];
        item.Active = IntegerField(f, 1, 0);
        item.Source = TextField(f, 2, "");
        item.Destination = UpperAscii(TextField(f, 3, ""));
        item.ImportFormat = IntegerField(f, 4, 0);
        item.ScaleFactor = TextField(f, 5, "");
        item.Options = TextField(f, 6, "GGGGGGGG");
        item.MinValue = f.size() > 7 ? import_text::LeadingNumber(f[7]) : 0;
        item.Process = IntegerField(f, 8, 0);
        item.Comment = comment;
    }
    // INPUT, SYNCH, SITE, REJECT, OUTPUT and unknown keywords carry nothing.
}

// Fills def_, items_ and commentLines_ from the current file. A file that is there but cannot be
// taken as a definition is noted in partlyReadFile_, and SaveImportDefinition then refuses to
// write over it. Old items and comments are gone even when the result is false.
bool CImport::LoadImportDefinition() {
    // These four settings start from fixed values; the others change only when their line is read.
    def_.AutomaticPostGain = 0;
    def_.AutomaticGainType = 1;
    def_.AutomaticPostEstimate = 1;
    def_.AutomaticThresholdFormula.clear();
    // Items count from 1 and numItems_ is the last one in use. Emptying each slot keeps old fields
    // from showing through when it is filled again.
    for (int i = numItems_; i >= 1; --i) items_[static_cast<std::size_t>(i)] = ImportItem{};
    numItems_ = 0;
    commentLines_.clear();
    if (!refusedDefinition_.empty()) return false;
    const std::string path = importDefinitionFile_;
    if (!FileExistsAPI(path)) {
        // The file service tells the user the file is not there.
        int number = 0;
        OpenFile(path, number, OpenInput);
        CloseFileNumber(number);
        return false;
    }
    std::vector<std::string> lines;
    std::string why;
    if (!whole_file::ReadTextLines(NativePath(path), kMaxDefinitionBytes, lines, why)) {
        // Nothing of a file read in part may be saved over it.
        partlyReadFile_ = path;
        partlyReadWhy_ = GetLanguageText(kDefNotReadWholeText);
        ErrorReport("LoadImportDefinition:" + path + ": " + why);
        return false;
    }
    // A definition is text: a byte of no text (a NUL, a control code) is
    // another kind of file, whatever lines of one it seems to hold.
    for (std::size_t n = 0; n < lines.size(); ++n) {
        // This pass covers all the lines before the first one is applied, so a file of another
        // kind puts nothing into def_ or items_.
        if (!whole_file::HoldsNoTextByte(lines[n])) continue;
        partlyReadFile_ = path;
        partlyReadWhy_ = GetLanguageText(kDefNoDefinitionText);
        TellOnce(path + " " + GetLanguageText(kDefIsNoDefinitionText) + " " + GetLanguageText(kDefLineText) + " " +
                 std::to_string(n + 1) + " " + GetLanguageText(kDefNoTextBytesText));
        return false;
    }
    bool keyword = false;
    try {
        for (const std::string& line : lines) {
            import_text::DefinitionLine parsed = import_text::SplitDefinitionLine(line);
            if (parsed.wholeComment) {
                // Saving writes the Inputs heading itself; if it were kept here, the file would
                // gain one more copy with each load and save. The other comment lines go to the
                // top of the saved file.
                if (!StartsWithNoCase(parsed.comment, "Inputs")) commentLines_.push_back(parsed.comment);
                continue;
            }
            // A keyword with nothing after it is passed over and does not count as a sign of a
            // definition either.
            if (parsed.fields.size() < 2) continue;
            keyword = keyword || IsDefinitionKeyword(UpperAscii(parsed.fields[0]));
            ApplyLine(parsed.fields, parsed.comment);
        }
    } catch (...) {
        // The lines before the failure have already been applied, so what is in memory is only
        // part of the file and must not replace it.
        partlyReadFile_ = path;
        partlyReadWhy_ = GetLanguageText(kDefNotReadWholeText);
        ErrorReport("LoadImportDefinition");
        return false;
    }
    if (!keyword) {
        partlyReadFile_ = path;
        partlyReadWhy_ = GetLanguageText(kDefNoDefinitionText);
        for (int i = numItems_; i >= 1; --i) items_[static_cast<std::size_t>(i)] = ImportItem{};
        numItems_ = 0;
        // The file's comment lines were gathered before it proved to be no definition; they must
        // not turn up in a definition saved later.
        commentLines_.clear();
        TellOnce(path + " " + GetLanguageText(kDefIsNoDefinitionText) + " " + GetLanguageText(kDefNoLinesText));
        return false;
    }
    // A complete read lifts the ban on saving over this file; a ban noted for another path stays.
    if (EqualNoCase(partlyReadFile_, path)) partlyReadFile_.clear();
    DebugData("LoadImportDefinition", false);
    return true;
}

// The fields go out in the positions where ApplyLine looks for them, so a field added or moved
// here must be changed there too. A refused name, an empty name or a file noted by a failed load
// ends in false with nothing written.
bool CImport::SaveImportDefinition() {
    const std::string path = importDefinitionFile_;
    try {
        Trace("SaveImportDefinition():file=" + path, 3);
        DebugItems("SaveImportDefinition", true);
        // A refused name was told when it was given.
        if (!refusedDefinition_.empty()) return false;
        if (path.empty()) {
            MyMsgBox(GetLanguageText(kDefNoFileNameText));
            return false;
        }
        if (!partlyReadFile_.empty() && EqualNoCase(partlyReadFile_, path)) {
            MyMsgBox(path + ": " + partlyReadWhy_ + ", " + GetLanguageText(kDefNotSavedOverText), vbExclamation);
            return false;
        }
        const auto& d = def_;
        std::string text;
        auto line = [&text](const std::string& l) { text += l + "\r\n"; };
        for (const std::string& c : commentLines_) line("'" + c);
        // One blank would be trimmed away on reading: it is stored by its code.
        line("DELIMIT~" + std::to_string(d.ParseType) + "~" +
             (d.ParseCharacter == " " ? "{space(s)}" : d.ParseCharacter));
        line("LATEST~" + std::to_string(d.LatestDate) + "~" + std::to_string(d.SaveOrphan));
        line("SAMEDAY~" + std::to_string(d.SaveSameDay));
        line("FREQ1~" + std::to_string(d.DoFrequency) + "~" + d.FrequencyIncrement + "~FreqUnits~" + d.StartingAt);
        line("WHERE~" + d.Where);
        line("INPUT~" + inputFile_);
        line("ARRAYID~" + d.ArrayID + "~" + ColumnName(d.ArrayIDColumn));
        // A new definition from AddNewIPT gives DATATYPE~2~0 followed by Col1 six times.
        std::string dataType = "DATATYPE~" + std::to_string(d.FirstDataLine) + "~" + std::to_string(d.DateStyle);
        for (int i = 1; i <= 6; ++i) dataType += "~" + ColumnName(d.DateColumn[i]);
        line(dataType);
        line("POSTGAIN~" + std::to_string(d.AutomaticPostGain) + "~" + std::to_string(d.AutomaticGainType) + "~" +
             std::to_string(d.AutomaticPostEstimate) + "~" + std::to_string(d.AutomaticEffectiveMethod) + "~" +
             d.AutomaticThresholdFormula + "~" + d.AutomaticEffectiveFormula + "~" +
             std::to_string(d.AutomaticWhichDWU));
        line("OPTIONS~" + d.DefinitionOptions);
        // The limits as typed, with English month names: the file is shared
        // by computers of other languages.
        line("DATELIMIT~" + std::to_string(d.DateLimit) + "~" + MonthNamesInEnglish(d.StartDate) + "~" +
             MonthNamesInEnglish(d.EndDate));
        // The text begins with Inputs, by which loading knows this line and leaves it out of the
        // kept comments.
        line("'Inputs - Onn,Active,Source,Destination,Format,Scale,Options,MinimumValue,Process 'comment");
        // Items with Active 0 are saved as well, so switching one off does not lose it.
        for (int n = 1; n <= numItems_; ++n) {
            const ImportItem& it = items_[static_cast<std::size_t>(n)];
            line("O" + std::to_string(n) + "~" + std::to_string(it.Active) + "~" + it.Source + "~" + it.Destination +
                 "~" + std::to_string(it.ImportFormat) + "~" + it.ScaleFactor + "~" + it.Options + "~" +
                 Number(it.MinValue) + "~" + std::to_string(it.Process) + CommentSuffix(it.Comment));
        }
        std::string why;
        // The disk is first written here, when the text is complete; an error while building it
        // leaves the old file as it was.
        if (!whole_file::ReplaceTextFile(NativePath(path), text, why)) {
            ShowMessage(path + " " + GetLanguageText(kDefCannotWriteText) + " " + why);
            return false;
        }
        return true;
    } catch (...) {
        ErrorReport("SaveImportDefinition():file= " + path);
        return false;
    }
}

// The template is saved under the current name, so SetImportDefinitionFile must come first, and a
// definition already there is replaced. Settings not named here, such as DefinitionOptions, and
// the kept comment lines stay as they are and are saved along with it.
bool CImport::AddNewIPT() {
    try {
        Trace("AddNewIPT():file=" + importDefinitionFile_, 3);
        auto& d = def_;
        d.LatestDate = 1;
        d.SaveOrphan = 1;
        d.SaveSameDay = 0;
        d.ParseCharacter = ",";
        d.FirstDataLine = 2;
        d.DateStyle = 0;
        for (int i = 1; i <= 6; ++i) d.DateColumn[i] = 1;
        d.DateLimit = 0;
        d.StartDate.clear();
        d.EndDate.clear();
        d.DoFrequency = 0;
        d.FrequencyIncrement = "24:00";
        d.StartingAt = "00.00";
        d.ArrayID.clear();
        d.Where.clear();
        d.ArrayIDColumn = 0;
        d.AutomaticPostGain = 1;
        d.AutomaticThresholdFormula = "GlobalDWU * 0.3";
        d.AutomaticGainType = 0;
        d.AutomaticPostEstimate = 1;
        d.AutomaticWhichDWU = 0;
        // Each row holds Source, Destination and Comment; the loop below gives the four items the
        // same Active, Options and MinValue.
        static const char* const kItems[4][3] = {{"DATE", "DATE", "must have a date"},
                                                 {"1", "TYPE", "1 = Probe"},
                                                 {"9999", "SN", "9999 = allocated SN"},
                                                 {"SiteGDWU", "EDWU", "EstDWU - same as when posting readings"}};
        // The old items go first and the count returns to 0, or the four new ones would be added
        // behind them.
        for (int i = numItems_; i >= 1; --i) items_[static_cast<std::size_t>(i)] = ImportItem{};
        numItems_ = 0;
        for (const auto& row : kItems) {
            ImportItem& item = items_[static_cast<std::size_t>(AddItemSlot())];
            item.Active = 1;
            item.Source = row[0];
            item.Destination = row[1];
            item.Comment = row[2];
            item.Options = "GGGGGGGGGGGGGG";
            item.MinValue = 0.1;
        }
        SaveImportDefinition();
        Trace("/AddNewIPT()", 3);
        return true;
    } catch (...) {
        ErrorReport("AddNewIPT()");
        return false;
    }
}

}  // namespace terva
