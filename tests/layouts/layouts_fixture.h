#pragma once
// A program folder with a small operation-code table and a reports folder
// for layout files.
#include <filesystem>
#include <string>

#include "layouts/screens.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "support/test_program.h"

namespace terva::test {

// True when any trace line holds the text.
inline bool TraceHolds(TestProgram& program, std::string_view text) {
    for (const auto& line : program.Trace().lines) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

class LayoutsTest : public ProgramTest {
protected:
    void SetUp() override {
        program.WriteFile("OPCODES2.TXT",
                          "Code,Name,GraphReports,Reports,Layouts\r\n20,VariableText,1,1,1\r\n21,Text,1,1,1\r\n"
                          "22,Value,1,1,1\r\n25,VariableFormula,1,1,1\r\n36,Gauge,1,1,1\r\n");
        LoadAlignCodes();
        LoadFormatCodes();
        InitialiseUnits();
        std::filesystem::create_directories(Reports());
    }
    std::string Reports() const { return program.Home() + "Reports/"; }
    // Writes a layout file into the reports folder; answers its full path.
    std::string WriteLayouts(const std::string& name, const std::string& text) const {
        return program.WriteFile("Reports/" + name, text);
    }
    std::string ReadLayouts(const std::string& name) const { return ReadFile(Reports() + name); }
    static const ScreenLayout& Record(int slot) { return Screens().LayoutRecord(slot); }
    static const LayoutItem& Column(int slot, int column) {
        return Record(slot).Items.at(static_cast<std::size_t>(column));
    }
};

}  // namespace terva::test
