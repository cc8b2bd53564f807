// The global formulas and their file.
#include "formulas/global_formulas.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <limits>
#include <utility>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/paths/path_resolver.h"
#include "base/text/case_text.h"
#include "base/vb/vb_number.h"
#include "formulas/formula_internal.h"
#include "options/system_options.h"
#include "platform/ini/safe_file.h"
#include "runtime/controls/controls.h"
#include "runtime/files/file_numbers.h"
#include "runtime/files/file_ops.h"
#include "runtime/files/record_fields.h"
#include "runtime/language/language.h"
#include "runtime/system/questions.h"

namespace terva {

namespace {

// Keeps the list of global formulas in memory, reads it from a text file and writes it back whole.
// LoadFormulas gets the file name from the options, and ReadRecords parses the content before it
// replaces the list. Edits through the setters, Add and Delete mark the list as changed, and
// SaveIfDirty and SaveFormulas act on that mark. ReplaceWithGlobalFormula is where a name or
// number typed as a formula is swapped for the stored one. Positions count from 1 throughout.
constexpr std::size_t kMaxFormulas = std::numeric_limits<std::int16_t>::max();

bool Report(std::string_view operation) { return ErrorReport("GlobalFormulas:" + std::string(operation), true, true); }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// A record line begins with its Selected number; anything else on the
// first line is the header.
bool IsHeader(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i < line.size() && (line[i] == '-' || line[i] == '+')) ++i;
    // A line starting " -1," is a record, one starting with a word is the header. An empty first
    // line counts as a header too.
    return !(i < line.size() && line[i] >= '0' && line[i] <= '9');
}

}  // namespace

CGlobalFormulas& GlobalFormulas() { return Program().Object<CGlobalFormulas>(); }

// Turns a position from 1 into the element, or null when it is out of range. Testing i < 1 first
// keeps a negative number from becoming a huge index in the cast. The pointer is good only until
// the list is next loaded, added to or deleted from.
const GlobalFormula* CGlobalFormulas::At(int i) const {
    if (i < 1 || static_cast<std::size_t>(i) > formulas_.size()) return nullptr;
    return &formulas_[static_cast<std::size_t>(i) - 1];
}

GlobalFormula* CGlobalFormulas::At(int i) {
    if (i < 1 || static_cast<std::size_t>(i) > formulas_.size()) return nullptr;
    return &formulas_[static_cast<std::size_t>(i) - 1];
}

// Looks the text up by number or by name, and the first match in list order wins. Without a match
// it answers false and leaves all three strings as they were.
bool CGlobalFormulas::ReplaceWithGlobalFormula(std::string& formula, std::string& alias, std::string& format) {
    try {
        if (formula.empty()) return false;
        const bool numeric = IsNumericText(formula);
        // Halves round to the even number, so "2.5" looks for 2 and "3.5" for 4. The stored number
        // is not rounded before the comparison.
        const double wanted = numeric ? RoundHalfEven(Val(formula)) : 0;
        for (const GlobalFormula& f : formulas_) {
            // The name is tried for numeric text as well, so a formula whose name is a number can
            // be found by it.
            if ((numeric && Val(f.number) == wanted) || EqualNoCase(formula, f.name)) {
                alias = f.name;
                formula = f.formula;
                format = f.format;
                return true;
            }
        }
    } catch (...) {
        Report("ReplaceWithGlobalFormula");
    }
    return false;
}

bool CGlobalFormulas::LoadFormulas() {
    std::string name;
    try {
        // The name is fetched in its own try block, so a failure in the options is reported and
        // the loaded list stays.
        name = SystemOptions().GlobalFormulasFile();
    } catch (...) {
        Report("Load");
        return false;
    }
    return LoadFormulasFile(name);
}

bool CGlobalFormulas::LoadFormulasFile(std::string_view fileName) {
    // The records are read aside and take the place of the list only once the
    // whole file has read: a failed load leaves the list, its file and its
    // changes as the grid shows them.
    int number = 0;
    try {
        if (!OpenFile(fileName, number, OpenInput)) {
            // A file that does not open gives false without a report, unlike a failure while
            // reading.
            CloseFileNumber(number);
            return false;
        }
        const std::string content = ReadAllText(number);
        CloseFileNumber(number);
        std::vector<GlobalFormula> read = ReadRecords(content);
        // From here the new list is in place, so the mark is cleared and the name noted;
        // SaveFormulas writes to this name.
        formulas_ = std::move(read);
        changed_ = false;
        filename_.assign(fileName);
        return true;
    } catch (...) {
        try {
            CloseFileNumber(number);
        } catch (...) {
            // The failure is reported below; a close that fails too adds nothing to it.
        }
        Report("Load");
        return false;
    }
}

std::vector<GlobalFormula> CGlobalFormulas::ReadRecords(std::string_view content) {
    std::vector<GlobalFormula> read;
    // A UTF-8 byte order mark must go first. Left in place, it would make the first line look like
    // a header, and a file without one would lose its first record.
    if (content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3);
    std::size_t lineEnd = 0;
    while (lineEnd < content.size() && !IsLineEnd(content[lineEnd])) ++lineEnd;
    // Only the header's own text is cut off; without a header the whole content is read, so the
    // first record counts.
    RecordFieldReader reader(IsHeader(content.substr(0, lineEnd)) ? content.substr(lineEnd) : content);
    while (reader.NextRecord()) {
        // One record too many fails the whole load; the records read so far are dropped with the
        // local list.
        if (read.size() >= kMaxFormulas) Raise(vberr::Overflow, "More than 32767 global formulas");
        GlobalFormula& f = read.emplace_back();
        // The fields have no names in the file, so this order is the format. It must stay the same
        // as in RecordLine, or saved files would read back with fields swapped.
        f.selected = reader.Integer();
        f.formula = reader.Text();
        f.format = reader.Text();
        f.styleNumber = reader.Integer();
        f.name = reader.Text();
        f.number = reader.Text();
        f.spare = reader.Text();
        reader.EndRecord();
    }
    return read;
}

// Writes one record in the order ReadRecords expects: the two numbers bare, the five texts through
// AppendQuoted. The line end is added by the caller.
std::string CGlobalFormulas::RecordLine(const GlobalFormula& f) {
    std::string line = std::to_string(f.selected);
    line += ',';
    AppendQuoted(line, f.formula);
    line += ',';
    AppendQuoted(line, f.format);
    line += ',';
    line += std::to_string(f.styleNumber);
    line += ',';
    AppendQuoted(line, f.name);
    line += ',';
    AppendQuoted(line, f.number);
    line += ',';
    AppendQuoted(line, f.spare);
    return line;
}

bool CGlobalFormulas::SaveFormulas() {
    // An unchanged list counts as saved, and the file is not touched.
    if (!changed_) return true;
    try {
        // Without a file name there is nowhere to write: the user is told, and the list stays
        // marked as changed.
        if (filename_.empty()) {
            constexpr std::int32_t kNoFileNameText = 197;
            MyMsgBox(GetLanguageText(kNoFileNameText));
            return false;
        }
        const std::string target = NativePath(filename_);
        std::string text(kHeader);
        text += "\r\n";
        for (const GlobalFormula& f : formulas_) text += RecordLine(f) + "\r\n";
        // A crash leaves the old file or the new one.
        if (const auto replaced = ini::ReplaceFileContents(target, text); !replaced) {
            // A full disk or a device error raises 57, any other failure 75. The handler below
            // reports it and answers false.
            Raise(replaced.error == ENOSPC || replaced.error == EIO ? 57 : 75,
                  target + " cannot be written: " + ini::WriteErrorText(replaced.error));
        }
        // Cleared only after the file was replaced, so a failed save can be tried again.
        changed_ = false;
        return true;
    } catch (...) {
        Report("Save");
        return false;
    }
}

// True tells the caller it may go on, false that it should stop: the user cancelled, the save
// failed or the question itself did.
bool CGlobalFormulas::SaveIfDirty() {
    try {
        if (!changed_) return true;
        switch (AskYesNoCancel(filename_)) {
            case vbYes: return SaveFormulas();
            // No drops only the mark; the edits stay in the list until it is loaded again. A later
            // change sets the mark, and the next save then writes these edits too.
            case vbNo: changed_ = false; return true;
            default: return false;
        }
    } catch (...) {
        Report("SaveIfDirty");
        return false;
    }
}

void CGlobalFormulas::LoadNames(IListControl& control, bool alias) {
    try {
        control.Clear();
        for (std::size_t i = 1; i <= formulas_.size(); ++i) {
            const std::string g = "G" + std::to_string(i);
            const int index = control.AddItem(alias ? "[" + g + "] " + formulas_[i - 1].name : g);
            // The position goes in as item data at the index AddItem returned, so a row leads to
            // its formula wherever the control placed it.
            control.SetItemData(index, static_cast<std::int32_t>(i));
        }
    } catch (...) {
        Report("LoadNames");
    }
}

// The getters accept any position: outside the list the texts are empty and the numbers 0.
std::string CGlobalFormulas::Formula(int i) const { return At(i) ? At(i)->formula : std::string(); }
std::string CGlobalFormulas::Name(int i) const { return At(i) ? At(i)->name : std::string(); }
std::string CGlobalFormulas::Number(int i) const { return At(i) ? At(i)->number : std::string(); }
std::string CGlobalFormulas::VOMAFormat(int i) const { return At(i) ? At(i)->format : std::string(); }
std::string CGlobalFormulas::Spare(int i) const { return At(i) ? At(i)->spare : std::string(); }
std::int16_t CGlobalFormulas::StyleNumber(int i) const { return At(i) ? At(i)->styleNumber : std::int16_t{0}; }
std::int16_t CGlobalFormulas::Selected(int i) const { return At(i) ? At(i)->selected : std::int16_t{0}; }

// The setters ignore a position outside the list and then leave the changed mark alone. Inside it
// they set the mark even if the new value equals the old one.
void CGlobalFormulas::SetFormula(int i, std::string_view text) {
    if (GlobalFormula* f = At(i)) {
        f->formula.assign(text);
        changed_ = true;
    }
}
void CGlobalFormulas::SetName(int i, std::string_view text) {
    if (GlobalFormula* f = At(i)) {
        f->name.assign(text);
        changed_ = true;
    }
}
void CGlobalFormulas::SetNumber(int i, std::string_view text) {
    if (GlobalFormula* f = At(i)) {
        f->number.assign(text);
        changed_ = true;
    }
}
void CGlobalFormulas::SetVOMAFormat(int i, std::string_view text) {
    if (GlobalFormula* f = At(i)) {
        f->format.assign(text);
        changed_ = true;
    }
}
void CGlobalFormulas::SetStyleNumber(int i, std::int16_t value) {
    if (GlobalFormula* f = At(i)) {
        f->styleNumber = value;
        changed_ = true;
    }
}
void CGlobalFormulas::SetSelected(int i, std::int16_t value) {
    if (GlobalFormula* f = At(i)) {
        f->selected = value;
        changed_ = true;
    }
}

void CGlobalFormulas::Add() {
    try {
        // Checked before adding, with the same limit as loading, so a list built here can be read
        // back from its file.
        if (formulas_.size() >= kMaxFormulas) Raise(vberr::Overflow, "More than 32767 global formulas");
        // The blank formula goes to the end, so existing positions do not move.
        formulas_.emplace_back();
        changed_ = true;
    } catch (...) {
        Report("Add");
    }
}

void CGlobalFormulas::Delete(int i) {
    if (!At(i)) return;
    // Later formulas move down by one: after deleting 2, the former G3 is G2. A control filled by
    // LoadNames holds the old positions and has to be filled again. The test above keeps i - 1
    // inside the list.
    formulas_.erase(formulas_.begin() + (i - 1));
    changed_ = true;
}

}  // namespace terva
