#pragma once
// What the graph benchmarks set up alike: field list 1 of their rows, the
// site's graph option codes every plot reads, and the plot styles of the
// rows (101) and the profiles (7).
#include <string>
#include <vector>

#include "draw/styles/plot_style_table.h"
#include "draw/styles/plot_styles.h"
#include "layouts/field_lists.h"
#include "options/graph_options.h"

namespace terva::bench {

inline std::string& GraphSiteCodes() {
    static std::string codes;
    return codes;
}

struct GraphBenchStyles {
    PlotStyle& line;
    PlotStyle& profile;
};

inline GraphBenchStyles SetUpGraphRows(const std::vector<std::string>& rows) {
    std::string items = "ListID,FieldName,gStyle,ScaleMax,ScaleMin,gType\r\n";
    for (const std::string& r : rows) items += "1,\"" + r + "\",0,\"\",\"\",0\r\n";
    ReadFieldListItems(items);
    std::string& codes = GraphSiteCodes();
    codes.assign(70, 'G');
    codes[9] = 'I';   // the rows of a field list
    codes[28] = 'I';  // every profile
    CGraphOptions& options = GOptions();
    options.hooks.siteOptions = [] { return GraphSiteCodes(); };
    options.SetListID(1);
    MPlotStyles& styles = PlotStyles();
    // A style number beyond the table's count is refused by the plot, so
    // the table must reach the series style; the limit shading reads its
    // options through the drawing layer's binding.
    styles.NumStyles = 120;
    draw::BindPlotStyleTable([]() -> draw::IPlotStyleTable* { return &PlotStyles(); });
    PlotStyle& line = styles.Style(101);
    line.PlotLines = 1;
    line.PlotSymbols = 1;
    line.EndLabel = 1;
    line.Legend = 1;
    line.Colour = -1;
    line.Width = 1;
    line.ShadeLimits = 1;
    PlotStyle& profile = styles.Style(7);
    profile.PlotLines = 1;
    profile.Width = 1;
    return {line, profile};
}

}  // namespace terva::bench
