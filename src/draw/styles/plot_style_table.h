#pragma once
// What drawing reads of the plot-style table. The plot styles bind the table
// of the run when they start; until then (and in a drawing without styles)
// there is none and callers keep their own defaults.
#include <functional>
#include <string>

#include "draw/device.h"

namespace terva::draw {

class IPlotStyleTable {
public:
    virtual ~IPlotStyleTable() = default;
    // True for 0 up to the highest style number.
    virtual bool IsValidStyle(int style) const = 0;
    // Every field of a style outside the table raises VbError 9.
    virtual Rgb Colour(int style) const = 0;
    // Pen width in points and pen style 0-6.
    virtual float Width(int style) const = 0;
    // The fill colour; a table without fills fills in the line colour.
    virtual Rgb FillColour(int style) const { return Colour(style); }
    virtual int DrawStyle(int style) const = 0;
    virtual std::string Label(int style) const = 0;
    // Title of an axis made for the style.
    virtual std::string AxisTitle(int style) const = 0;
    // The ends of the style's own scale, as texts.
    virtual std::string ScaleMax(int style) const = 0;
    virtual std::string ScaleMin(int style) const = 0;
    // The band of the graph's height (percent, 0-100) an axis of the style takes.
    virtual std::string RelativeMax(int style) const = 0;
    virtual std::string RelativeMin(int style) const = 0;
    // Option n of the style's options (0 when not set): 1 start label, 15
    // end label, 17 hide axis, 18 shade-limits code, 22 mark to axis.
    virtual int Option(int style, int n) const = 0;
};

// The table of the run, or nullptr.
IPlotStyleTable* PlotStyleTable();
// Binds where the table comes from (an empty function unbinds).
void BindPlotStyleTable(std::function<IPlotStyleTable*()> source);

}  // namespace terva::draw
