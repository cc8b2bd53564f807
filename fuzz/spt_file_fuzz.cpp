// Reads arbitrary bytes as a layout file; a file read whole is written out
// (when its texts fit the format), read again, and must give the same
// layouts. Nothing may crash, hang or come back different.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "layouts/op_codes.h"
#include "layouts/screens.h"
#include "runtime/files/whole_files.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"

namespace {

constexpr const char* kFolder = "/fuzz/Reports/";

void StartOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    const std::string& home = terva::fuzz::StartQuietProgram("spt-fuzz");
    std::ofstream(home + "OPCODES2.TXT") << "Code,Name,GraphReports,Reports,Layouts\r\n20,VariableText,1,1,1\r\n"
                                            "21,Text,1,1,1\r\n22,Value,1,1,1\r\n25,VariableFormula,1,1,1\r\n"
                                            "36,Gauge,1,1,1\r\n7,Type,1,1,1\r\n8,Same,1,1,1\r\n9,same,1,1,1\r\n";
    // The date window of a layout read from a file starts now.
    terva::Program().SetClock([] { return 46000.25; });
    terva::LoadConfigureFiles();
    terva::InitialiseUnits();
}

void Check(bool same) {
    if (!same) std::abort();
}

// Everything a layout file holds, and the store's own reading of it; the
// date window is not written, so a second reading starts it anew.
void Compare(const terva::CScreens& a, const terva::CScreens& b) {
    Check(a.LayoutCount() == b.LayoutCount());
    for (int i = 1; i <= a.LayoutCount(); ++i) {
        const terva::ScreenLayout& x = a.LayoutRecord(i);
        const terva::ScreenLayout& y = b.LayoutRecord(i);
        Check(x.LayoutName == y.LayoutName && x.LayoutType == y.LayoutType && x.Filename == y.Filename);
        Check(x.FixedColumn == y.FixedColumn && x.RowHeight == y.RowHeight && x.RatesHeight == y.RatesHeight);
        Check(x.PrinterSize == y.PrinterSize && x.PrinterMargin == y.PrinterMargin && x.Options == y.Options);
        Check(x.Colours == y.Colours && x.LayoutSize == y.LayoutSize && x.Show == y.Show && x.ShowLabel == y.ShowLabel);
        Check(x.ColumnCount == y.ColumnCount);
        for (int j = 1; j <= x.ColumnCount; ++j) {
            const terva::LayoutItem& c = x.Items.at(static_cast<std::size_t>(j));
            const terva::LayoutItem& d = y.Items.at(static_cast<std::size_t>(j));
            Check(c.ItemActive == d.ItemActive && c.Opcode == d.Opcode && c.Source == d.Source);
            Check(c.ColumnWidth == d.ColumnWidth && c.VOMAFormat == d.VOMAFormat && c.Alignment == d.Alignment);
            Check(c.ColumnOptions == d.ColumnOptions && c.Caption == d.Caption && c.Comment == d.Comment);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 1024) return 0;
    StartOnce();
    const std::string text = terva::fuzz::FileText(data, size);
    terva::CScreens first;
    first.LoadScreenDefinitionText(kFolder, "F.SPT", text);
    if (!first.FilesNotReadWhole().empty()) return 0;
    std::string written;
    try {
        written = first.LayoutFileText(std::string(kFolder) + "F.SPT");
    } catch (...) {
        return 0;  // a text the file cannot hold: refused, never written
    }
    const std::string bytes = terva::whole_file::EncodeFileText(written);
    terva::CScreens second;
    second.LoadScreenDefinitionText(kFolder, "F.SPT", terva::whole_file::DecodeFileText(bytes));
    Check(second.FilesNotReadWhole().empty());
    Compare(first, second);
    // And writing the second reading gives the same file.
    Check(second.LayoutFileText(std::string(kFolder) + "F.SPT") == written);
    return 0;
}
