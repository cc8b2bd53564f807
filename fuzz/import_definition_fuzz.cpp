// Reads arbitrary bytes as an import definition, writes it back and reads
// that again: the second reading must hold what the first did, and nothing
// may crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "intake/import/import_engine.h"

namespace {

// Compares settings first, then the numbered items, with exact equality throughout, so a number
// that the written text rounds counts as a difference. Comment lines and each item's own comment
// count too.
bool SameDefinition(const terva::CImport& a, const terva::CImport& b) {
    const terva::ImportSettings& x = a.Settings();
    const terva::ImportSettings& y = b.Settings();
    bool same =
        a.CommentLines() == b.CommentLines() && x.ParseCharacter == y.ParseCharacter && x.LatestDate == y.LatestDate &&
        x.SaveOrphan == y.SaveOrphan && x.SaveSameDay == y.SaveSameDay && x.DoFrequency == y.DoFrequency &&
        x.FrequencyIncrement == y.FrequencyIncrement && x.StartingAt == y.StartingAt && x.Where == y.Where &&
        x.ArrayID == y.ArrayID && x.ArrayIDColumn == y.ArrayIDColumn && x.FirstDataLine == y.FirstDataLine &&
        x.DateStyle == y.DateStyle && x.AutomaticPostGain == y.AutomaticPostGain &&
        x.AutomaticGainType == y.AutomaticGainType && x.AutomaticPostEstimate == y.AutomaticPostEstimate &&
        x.AutomaticEffectiveMethod == y.AutomaticEffectiveMethod &&
        x.AutomaticThresholdFormula == y.AutomaticThresholdFormula &&
        x.AutomaticEffectiveFormula == y.AutomaticEffectiveFormula && x.AutomaticWhichDWU == y.AutomaticWhichDWU &&
        x.DefinitionOptions == y.DefinitionOptions && x.DateLimit == y.DateLimit && x.StartDate == y.StartDate &&
        x.EndDate == y.EndDate && a.NumItems() == b.NumItems();
    // Date columns are compared from index 1 to 6; element 0 is left out of the comparison.
    for (int i = 1; i <= 6; ++i) same = same && x.DateColumn[i] == y.DateColumn[i];
    // Items count from 1. Because the item counts were compared above, a mismatch leaves same
    // false and the loop never asks b for an item it lacks.
    for (int n = 1; same && n <= a.NumItems(); ++n) {
        same = a.Active(n) == b.Active(n) && a.Source(n) == b.Source(n) && a.Destination(n) == b.Destination(n) &&
               a.ImportFormat(n) == b.ImportFormat(n) && a.ScaleFactor(n) == b.ScaleFactor(n) &&
               a.Item(n).Options == b.Item(n).Options && a.MinValue(n) == b.MinValue(n) &&
               a.Process(n) == b.Process(n) && a.Comment(n) == b.Comment(n);
    }
    return same;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Definitions live in the shared folder.
    static const std::string path = [] {
        // The folder must exist before the first write, since an output stream creates a file but
        // not its parent folders.
        const std::string& file = terva::fuzz::StartWithFile("import-definition", "Shared/fuzz.ipt");
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        return file;
    }();
    // Built from path, so it must be initialised after it. The separate name keeps the raw input
    // from being read as the saved copy.
    static const std::string again = path + ".2.ipt";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the load below. Truncation drops the tail of a longer earlier input.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    terva::CImport first;
    first.SetImportDefinitionFile(path);
    // A refused definition is an acceptable result; only one that loads must survive the round
    // trip.
    if (!first.LoadImportDefinition()) return 0;
    first.SetImportDefinitionFile(again);
    if (!first.SaveImportDefinition()) std::abort();
    // A fresh object, so a setting lost in saving cannot be hidden by a value left from the first
    // load.
    terva::CImport second;
    second.SetImportDefinitionFile(again);
    if (!second.LoadImportDefinition() || !SameDefinition(first, second)) std::abort();
    return 0;
}
