#pragma once
// A program folder with a shared folder, the standard style file and the
// user's styles file written from lines, and the table they load into.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "draw/styles/plot_styles.h"
#include "options/graph_options.h"
#include "support/test_program.h"

namespace terva::test {

inline constexpr const char* kStyleHeader =
    "Number,Name,Label,Type,Colour,Symbol,Width,DrawStyle,FillStyle,FillColour,Options,AxisID,Format,ScaleMax,"
    "ScaleMin,AxisTitle,RelativeMax,RelativeMin";

class StylesTest : public ProgramTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(program.Home() + "Shared");
        GOptions().Initialise();
    }
    std::string UserFile() const { return program.Home() + "Shared/VQGSTYLE.TXT"; }
    std::string StandardFile() const { return program.Home() + "vqgstyle.std"; }
    // A styles file of the header and the lines, CR LF after each.
    static std::string StylesText(const std::vector<std::string>& lines) {
        std::string text = std::string(kStyleHeader) + "\r\n";
        for (const auto& line : lines) text += line + "\r\n";
        return text;
    }
    void WriteUser(const std::vector<std::string>& lines) {
        program.WriteFile("Shared/VQGSTYLE.TXT", StylesText(lines));
    }
    void WriteStandard(const std::vector<std::string>& lines) { program.WriteFile("vqgstyle.std", StylesText(lines)); }
    // The lines of a file, without their CR LF.
    static std::vector<std::string> FileLines(const std::string& path) {
        std::vector<std::string> lines;
        const std::string text = ReadFile(path);
        std::size_t start = 0;
        while (start < text.size()) {
            const auto end = text.find("\r\n", start);
            lines.push_back(text.substr(start, end - start));
            if (end == std::string::npos) break;
            start = end + 2;
        }
        return lines;
    }
    // The table after a start-up, every box answered with Yes or OK.
    MPlotStyles& Start() {
        PlotStyles().Initialise();
        return PlotStyles();
    }
    // A fresh table of placeholders with NumStyles set, for the operations.
    MPlotStyles& Table(int numStyles) {
        MPlotStyles& styles = PlotStyles();
        styles.NumStyles = static_cast<std::int16_t>(numStyles);
        return styles;
    }
};

}  // namespace terva::test
