#pragma once
// The operation codes that graph reports, report definitions and screen
// layouts share (COpCodes, one per program), read from "OPCODES2.TXT" in the
// program folder, and the option codes of the graph-report editor, read
// from "OPTIONS.TXT" there. Both files belong to the installation; the
// program never writes them.
//
// "OPCODES2.TXT": a heading line, then lines of at least five
// comma-separated fields: code (1 to 100), name, and three flags: offered
// for graph reports, for reports, for screen layouts. "OPTIONS.TXT": a
// heading line, then lines of code (0 to 60), name, offered flag.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace terva {

class IListControl;

// The codes the program's own interpreters act on by number.
namespace opcode {
enum : std::int16_t {
    Report = 1,
    VariableText = 20,
    Text = 21,
    Value = 22,
    VariableFormula = 25,
    Include = 28,
    Gauge = 36,
    ScheduleDiagram = 38,
    CheckBox = 39,
    ProfileGauge = 41,
    GraphReport = 45,
    IrrigationType = 49,
    Bucket = 52,
};
}

// List groups of LoadCombo.
enum class OpCodeGroup : int { GraphReports = 0, Reports = 1, Layouts = 2 };

struct OpCodeEntry {
    std::string Name;
    std::int16_t InGraphReports = 0;
    std::int16_t InReports = 0;
    std::int16_t InLayouts = 0;
};

class COpCodes {
public:
    static constexpr int kMaxOpCode = 100;
    static constexpr int kMaxOptionCode = 60;

    // Reads "OPCODES2.TXT" once. A missing file is told to the user and
    // leaves the table empty for the run (true); a line with a negative code
    // is an error: false, and the next use reads the file again.
    bool LoadOpcodes();
    // The name of a code 1 to 100 ("" when no line named it); "No-Op:" and
    // the number for any other code.
    std::string PublicOpCode(int code);
    // The code of a definition line's code text: a number as it stands
    // (rounded, not checked against the table), else the named code 1 to 100
    // (any case), else 0, traced unless the text is "TYPE". An empty text
    // names no code.
    std::int16_t GetOpCode(std::string_view codeText, std::string_view caller);
    // Clears the control and lists the named codes of the group in code
    // order, each with its code as item data.
    void LoadCombo(IListControl& control, int group);
    // Reads "OPTIONS.TXT" once, as LoadOpcodes does.
    bool LoadOptionCodes();
    // The offered option codes, in code order, with their codes as item data;
    // without an option table the control is left as it is.
    void LoadOptionsCombo(IListControl& control);

    // The table as read (codes 0 to 100).
    const OpCodeEntry& Entry(int code) const { return opCodes_.at(static_cast<std::size_t>(code)); }
    std::string OptionName(int code) const { return optionNames_.at(static_cast<std::size_t>(code)); }

    // Fill a table from its file's text (the first line is the heading,
    // whatever it holds); the table then counts as read. A bad line is
    // reported: false, the table empty, and the next use reads the file again.
    bool LoadOpCodesText(std::string_view text);
    bool LoadOptionCodesText(std::string_view text);

private:
    bool LoadFile(const char* fileName, bool& loaded, const char* procedure, bool opCodes);
    bool LoadText(std::string_view text, bool& loaded, const char* procedure, bool opCodes);
    void ReadOpCodeLines(std::string_view text);
    void ReadOptionLines(std::string_view text);
    bool ErrorReport(std::string_view procedure);

    bool opCodesLoaded_ = false;
    std::array<OpCodeEntry, kMaxOpCode + 1> opCodes_{};
    bool optionsLoaded_ = false;
    std::array<std::string, kMaxOptionCode + 1> optionNames_{};
    std::array<std::int16_t, kMaxOptionCode + 1> optionFlags_{};
    // A failed read is shown once a run; later ones only go to the trace.
    bool failureShown_ = false;
};

COpCodes& OpCodes();

// Start-up: alignment, orientation and format codes, then the layouts'
// operation codes; the first that fails stops the chain with false.
bool LoadConfigureFiles();

}  // namespace terva
