/*
 * Keeps two tables, operation codes and option codes, and answers lookups and fills list controls
 * from them. Each table is read on first use: LoadFile fetches and decodes the text, then LoadText
 * drops the heading, empties the table and hands the rest to a line reader. A loaded flag for each
 * table stops further reads; a failed read from the file leaves it unset, so the next use tries
 * again. Read errors are caught here and end in an empty table, not in an exception for the
 * caller.
 */
#include "layouts/op_codes.h"

#include <vector>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/path_resolver.h"
#include "base/text/case_text.h"
#include "base/text/split_text.h"
#include "base/text/trim_text.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/vb_number.h"
#include "runtime/controls/controls.h"
#include "runtime/files/whole_files.h"
#include "runtime/system/questions.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"

namespace terva {

namespace {

// Far more than any installation's code files hold.
constexpr std::size_t kMaxCodeFileBytes = std::size_t{1} << 20;

// Takes the number at the start of the text and rounds halves to the even side, so "2.5" gives 2
// and "3.5" gives 4.
std::int16_t LeadingInteger(std::string_view text) { return CInt(RoundHalfEven(Val(text))); }

}  // namespace

// The flag is read before it is set, so only the first failure asks to be shown. Both tables, the
// name lookup and the combo fillers share this one flag.
bool COpCodes::ErrorReport(std::string_view procedure) {
    const bool show = !failureShown_;
    failureShown_ = true;
    return terva::ErrorReport("COpCodes:" + std::string(procedure), show, true);
}

void COpCodes::ReadOpCodeLines(std::string_view text) {
    for (std::string_view line : whole_file::SplitLines(text)) {
        const std::vector<std::string_view> fields = SplitView(line, ',');
        // Blank and short lines are passed over without an error; fields after the fifth are
        // ignored.
        if (fields.size() < 5) continue;
        const double code = RoundHalfEven(Val(fields[0]));
        // A code above 100 is skipped quietly, while a negative one below ends the whole read.
        // Both tests must come before the cast, which makes the code an array index.
        if (code > kMaxOpCode) continue;
        if (code < 0)
            Raise(vberr::InvalidCall, "Invalid operation code " + std::string(fields[0]) + " in: " + std::string(line));
        // When two lines carry the same code, the later one wins. A line whose first field has no
        // number lands in entry 0, which the lookups and LoadCombo do not visit, as they start at
        // 1.
        OpCodeEntry& entry = opCodes_[static_cast<std::size_t>(code)];
        entry.Name = Trim(fields[1]);
        entry.InGraphReports = LeadingInteger(fields[2]);
        entry.InReports = LeadingInteger(fields[3]);
        entry.InLayouts = LeadingInteger(fields[4]);
    }
}

void COpCodes::ReadOptionLines(std::string_view text) {
    for (std::string_view line : whole_file::SplitLines(text)) {
        const std::vector<std::string_view> fields = SplitView(line, ',');
        if (fields.size() < 3) continue;
        const double code = RoundHalfEven(Val(fields[0]));
        // Stricter than the operation codes: a code that is too high also ends the read and
        // empties the table.
        if (code < 0 || code > kMaxOptionCode) {
            Raise(vberr::Subscript, "Option code outside 0 to 60: " + std::string(line));
        }
        if (!IsNumericText(fields[2])) Raise(vberr::TypeMismatch, "Offered flag is not a number: " + std::string(line));
        const auto i = static_cast<std::size_t>(code);
        // The name is kept with its blanks; operation code names are trimmed.
        optionNames_[i].assign(fields[1]);
        optionFlags_[i] = CInt(ParseLocaleNumber(fields[2]).value_or(0));
    }
}

bool COpCodes::LoadText(std::string_view text, bool& loaded, const char* procedure, bool opCodes) {
    try {
        // The lines are views into text, so the distance between the data pointers is the
        // heading's offset. The body then starts at the line break after the heading, which gives
        // an empty line that the readers skip.
        const std::vector<std::string_view> lines = whole_file::SplitLines(text);
        // The first line is the heading, whatever it holds.
        const std::size_t bodyStart =
            lines.empty() ? text.size() : static_cast<std::size_t>(lines[0].data() - text.data()) + lines[0].size();
        if (opCodes) {
            opCodes_ = {};
            ReadOpCodeLines(text.substr(bodyStart));
        } else {
            optionNames_ = {};
            optionFlags_ = {};
            ReadOptionLines(text.substr(bodyStart));
        }
        loaded = true;
        return true;
    } catch (...) {
        // Nothing of a file read in part is used.
        if (opCodes) {
            opCodes_ = {};
        } else {
            optionNames_ = {};
            optionFlags_ = {};
        }
        ErrorReport(procedure);
        return false;
    }
}

bool COpCodes::LoadFile(const char* fileName, bool& loaded, const char* procedure, bool opCodes) {
    if (loaded) return true;
    std::string text;
    try {
        const std::string path = NativePath(Program().Home() + fileName);
        // A missing file is the user's to hear of; the table stays empty.
        if (!FileExistsOrWarn(path)) {
            // Counting the missing file as read keeps the warning from coming back at each lookup.
            loaded = true;
            return true;
        }
        std::string bytes;
        std::string why;
        if (whole_file::ReadRegularFile(path, kMaxCodeFileBytes, bytes, why) != whole_file::ReadStatus::Ok) {
            Raise(vberr::PathFileAccess, "Path/File access error: " + path + ": " + why);
        }
        text = whole_file::DecodeFileText(bytes);
    } catch (...) {
        ErrorReport(procedure);
        return false;
    }
    return LoadText(text, loaded, procedure, opCodes);
}

bool COpCodes::LoadOpCodesText(std::string_view text) { return LoadText(text, opCodesLoaded_, "LoadOpcodes", true); }

bool COpCodes::LoadOptionCodesText(std::string_view text) {
    return LoadText(text, optionsLoaded_, "LoadOptionCodes", false);
}

bool COpCodes::LoadOpcodes() { return LoadFile("OPCODES2.TXT", opCodesLoaded_, "LoadOpcodes", true); }

bool COpCodes::LoadOptionCodes() { return LoadFile("OPTIONS.TXT", optionsLoaded_, "LoadOptionCodes", false); }

std::string COpCodes::PublicOpCode(int code) {
    // Tested before loading, so a code outside the table reads no file: 0 gives "No-Op:0".
    if (code < 1 || code > kMaxOpCode) return "No-Op:" + std::to_string(code);
    LoadOpcodes();
    return opCodes_[static_cast<std::size_t>(code)].Name;
}

std::int16_t COpCodes::GetOpCode(std::string_view codeText, std::string_view caller) {
    try {
        // A numeric text needs no table: "22" gives 22 even when the file cannot be read.
        if (IsNumericText(codeText)) return LeadingInteger(codeText);
        LoadOpcodes();
        // An empty text is no name: unnamed codes are not matched by it.
        if (!codeText.empty()) {
            for (int code = 1; code <= kMaxOpCode; ++code) {
                const std::string& name = opCodes_[static_cast<std::size_t>(code)].Name;
                // The lowest code wins when two entries share a name.
                if (!name.empty() && EqualNoCase(name, codeText)) return static_cast<std::int16_t>(code);
            }
        }
        if (EqualNoCase(codeText, "TYPE")) return 0;
        TraceLine("OpCode:|" + std::string(codeText) + "| not found: " + std::string(caller));
        return 0;
    } catch (...) {
        ErrorReport("GetOpCode:" + std::string(codeText) + " :" + std::string(caller));
        return 0;
    }
}

void COpCodes::LoadCombo(IListControl& control, int group) {
    try {
        // The result is not tested: after a failed read the list is still cleared and stays empty.
        // An unknown group also lists nothing, because its flag stays 0.
        LoadOpcodes();
        control.Clear();
        control.SetBackColor(StandardBackColour);
        for (int code = 1; code <= kMaxOpCode; ++code) {
            const OpCodeEntry& entry = opCodes_[static_cast<std::size_t>(code)];
            if (entry.Name.empty()) continue;
            std::int16_t flag = 0;
            switch (group) {
                case static_cast<int>(OpCodeGroup::GraphReports): flag = entry.InGraphReports; break;
                case static_cast<int>(OpCodeGroup::Reports): flag = entry.InReports; break;
                case static_cast<int>(OpCodeGroup::Layouts): flag = entry.InLayouts; break;
                default: break;
            }
            if (flag == 0) continue;
            control.SetItemData(control.AddItem(entry.Name), code);
        }
    } catch (...) {
        ErrorReport("LoadCombo");
    }
}

void COpCodes::LoadOptionsCombo(IListControl& control) {
    try {
        // Loading comes before Clear, so a failed read leaves the old list in place. A missing
        // file counts as read, and the list is then emptied.
        if (!LoadOptionCodes()) return;
        control.Clear();
        for (int code = 0; code <= kMaxOptionCode; ++code) {
            // Code 0 is a real option here, and only the flag decides: an offered code without a
            // name is listed too.
            if (optionFlags_[static_cast<std::size_t>(code)] == 0) continue;
            control.SetItemData(control.AddItem(optionNames_[static_cast<std::size_t>(code)]), code);
        }
    } catch (...) {
        ErrorReport("LoadOptionsCombo");
    }
}

COpCodes& OpCodes() { return Program().Object<COpCodes>(); }

bool LoadConfigureFiles() {
    // The option codes are not part of this chain; they are read when first asked for.
    return LoadAlignCodes() && LoadOrientationCodes() && LoadFormatCodes() && OpCodes().LoadOpcodes();
}

}  // namespace terva
