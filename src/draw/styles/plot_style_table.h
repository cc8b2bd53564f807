#pragma once
// What drawing reads of the plot-style table. The plot styles bind the table
// of the run when they start; until then (and in a drawing without styles)
// there is none and callers keep their own defaults.
#include <functional>

#include "draw/device.h"

namespace terva::draw {

class IPlotStyleTable {
public:
    virtual ~IPlotStyleTable() = default;
    // True for 0 up to the highest style number.
    virtual bool IsValidStyle(int style) const = 0;
    // A style outside the table raises VbError 9.
    virtual Rgb Colour(int style) const = 0;
};

// The table of the run, or nullptr.
IPlotStyleTable* PlotStyleTable();
// Binds where the table comes from (an empty function unbinds).
void BindPlotStyleTable(std::function<IPlotStyleTable*()> source);

}  // namespace terva::draw
