#pragma once
// The program-wide collection of season files. An entry is a file (its full
// path, letter case ignored) with an output column; it keeps its index for
// the whole run, so the index stored in a compiled formula or an extra row
// stays valid. Index 0 means "no file".
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formulas/formula_sources.h"
#include "readings/seasonfiles/season_file.h"

namespace terva {

class IListControl;

class CDWUs : public ISeasonFiles {
public:
    CDWUs();
    ~CDWUs() override;
    CDWUs(const CDWUs&) = delete;
    CDWUs& operator=(const CDWUs&) = delete;

    // The entry's file; index 0 gives an empty file. An index outside the
    // entries fails with VbError 9.
    CDWU& DWU(int index);
    // Finds or adds the entry of "file", "file:column" or "file|column" and
    // initialises its file; its index, 0 when the file cannot be loaded.
    int Initialise(std::string_view file, int style) override;
    int PointCount(int index);
    // The entry's value on a date (the formula parser's DWUFile item).
    double Value(int index, double date) override;
    bool SavePoint(int index, int point, double date, double value);
    bool GetPoint(int index, int point, std::string& dateText, std::string& valueText, std::string& caption);
    bool GetNewPoint(int index, int point, double date, double value, std::string& newDateText,
                     std::string& newValueText, std::string& caption);
    int RDIStyle(int index, int point);
    void SetRDIStyle(int index, int point, int style);
    void DateRangeZ(int, double, double) {}
    int GetNextPointZ(int, int, double&, double&) { return 0; }
    void DebugAll(std::string_view, bool) {}
    void DebugArray2(int index) { DWU(index).DebugArray2(true); }
    void DebugSummary(int index);
    void DebugFiles(bool) {}
    // Reads the file again (with the current site's readings) and lists its
    // evaluated values.
    void ShowSeasonFileValues(std::string_view file, IListControl& list);
    // Every file is read again at its next use; the indexes stay.
    void Clear();
    // Whether the text names a season file, plainly or inside the old
    // "REFILL+file*(FULL-REFILL)" form.
    bool IsRDIFile(std::string_view text);

    int Count() const { return fi_Count; }

private:
    struct Entry {
        std::unique_ptr<CDWU> DWU;
        int Index = 0;
        int OutColumn = 0;
        std::string File;
        // What the entry was made for: found again by these even when its
        // file could not be loaded.
        std::string key;
        int keyColumn = 0;
    };
    Entry& Slot(int index);
    bool Report(std::string_view procedure);
    void Trace(std::string_view text, int lineType);
    bool Tracing() const;

    std::vector<Entry> f_DWU;
    int fi_Count = 0;
};

// The program-wide season files.
CDWUs& DWUs();

}  // namespace terva
