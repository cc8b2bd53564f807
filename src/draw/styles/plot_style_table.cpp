/*
 * Keeps one replaceable function that supplies the plot-style table; PlotStyleTable gives nullptr
 * while none is bound, so callers must check.
 */
#include "draw/styles/plot_style_table.h"

namespace terva::draw {

namespace {

std::function<IPlotStyleTable*()>& Source() {
    static std::function<IPlotStyleTable*()> source;
    return source;
}

}  // namespace

IPlotStyleTable* PlotStyleTable() { return Source() ? Source()() : nullptr; }

void BindPlotStyleTable(std::function<IPlotStyleTable*()> source) { Source() = std::move(source); }

}  // namespace terva::draw
