#pragma once
// The user's global formulas: an ordered list of named formulas kept in one
// text file (the system options' global formulas file, "FORMULAS.TXT" in the
// shared folder by default). The parser's start-up evaluates each of them;
// every site's readings carry one row per formula, named "G" + its position.
//
// The file: a header line, then one record a line of seven fields
// Selected,Formula,Format,StyleNumber,Name,Number,Spare - the two integers
// plain, each text in double quotes with a double quote inside it doubled.
// The first line is taken as the header unless it starts with a number, so
// a file written without one keeps its first record.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace terva {

class IListControl;

struct GlobalFormula {
    std::int16_t selected = 0;
    std::string number;
    std::string name;
    std::string formula;
    std::string format;
    std::int16_t styleNumber = 0;
    std::string spare;
};

class CGlobalFormulas {
public:
    static constexpr std::string_view kHeader = "Selected,Formula,Format,StyleNumber,Name,Number,Spare";

    // When the text names a global formula by its Number or Name, puts the
    // formula's text in its place, its name in alias and its format in
    // format, and answers true; otherwise changes nothing.
    bool ReplaceWithGlobalFormula(std::string& formula, std::string& alias, std::string& format);

    // The full path of the last successful load; saving writes to it.
    const std::string& Filename() const { return filename_; }
    void SetFilename(std::string_view name) { filename_.assign(name); }

    // Replaces the list with the file named in the system options.
    bool LoadFormulas();
    // The same from a given file (a full path). A file that does not read
    // whole changes nothing: the list, its file and its changes stay.
    bool LoadFormulasFile(std::string_view fileName);
    // Asks whether to save pending changes; true when the caller may go on.
    bool SaveIfDirty();
    // Writes the list to Filename when it has changed: into a temporary file
    // beside it, which then replaces it. A file whose load failed is never
    // written over: a failed load keeps the Filename the list came from.
    bool SaveFormulas();
    // One entry per formula: "[G3] Deficit" with alias, else "G3"; item data
    // the position.
    void LoadNames(IListControl& control, bool alias);

    std::int16_t Count() const { return static_cast<std::int16_t>(formulas_.size()); }
    bool Changed() const { return changed_; }

    // Positions 1 to Count; outside, reads give "" or 0 and writes do nothing.
    std::string Formula(int i) const;
    void SetFormula(int i, std::string_view text);
    std::string Name(int i) const;
    void SetName(int i, std::string_view text);
    std::string Number(int i) const;
    void SetNumber(int i, std::string_view text);
    std::string VOMAFormat(int i) const;
    void SetVOMAFormat(int i, std::string_view text);
    std::int16_t StyleNumber(int i) const;
    void SetStyleNumber(int i, std::int16_t value);
    std::int16_t Selected(int i) const;
    void SetSelected(int i, std::int16_t value);
    std::string Spare(int i) const;

    // Appends an empty formula.
    void Add();
    // Removes formula i; those after it move up one place.
    void Delete(int i);

    // The record line of one formula as the file holds it.
    static std::string RecordLine(const GlobalFormula& formula);

private:
    const GlobalFormula* At(int i) const;
    GlobalFormula* At(int i);
    static std::vector<GlobalFormula> ReadRecords(std::string_view content);

    std::vector<GlobalFormula> formulas_;
    bool changed_ = false;
    std::string filename_;
};

// The program-wide list.
CGlobalFormulas& GlobalFormulas();

}  // namespace terva
