#pragma once
// A report writer with the shipped operation codes and the alignment names,
// in a fresh program folder; helpers to add items and read the trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "reports/report_writer.h"
#include "runtime/units/code_tables.h"
#include "seasons/seasons_fixture.h"
#include "support/test_program.h"

namespace terva::test {

// What every reports test needs, on top of any fixture.
template <class Base>
class ReportsTestOf : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        this->program.WriteFile("OPCODES2.TXT", ReadFile(std::string(TERVA_RESOURCES_DIR) + "/OPCODES2.TXT"));
        LoadAlignCodes();
        std::filesystem::create_directories(this->program.Home() + "Reports");
    }

    ReportItem& Add(int section, int opCode, const std::string& source = {}, const std::string& title = {}) {
        writer.AddPrintObject();
        ReportItem& item = writer.Definition().Item(writer.Definition().ItemCount);
        item = ReportItem{};
        item.Active = true;
        item.Section = section;
        item.OpCode = opCode;
        item.Source = source;
        item.Title = title;
        item.Options = kDefaultItemOptions;
        return item;
    }

    int TracedCount(std::string_view text) {
        int count = 0;
        for (const auto& line : this->program.Trace().lines) count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
    bool Traced(std::string_view text) { return TracedCount(text) > 0; }
    std::string Shown() {
        std::string texts;
        for (const auto& m : this->program.Messages().shown) texts += m.text + "\n";
        return texts;
    }

    ReportWriter writer;
};

using ReportsTest = ReportsTestOf<ProgramTest>;

}  // namespace terva::test
