/*
 * Keeps one replaceable function that GraphSite() calls afresh each time, so its answer may change
 * without binding again.
 */
#include "draw/axes/graph_site.h"

namespace terva::draw {

namespace {

std::function<IGraphSite*()>& Source() {
    static std::function<IGraphSite*()> source;
    return source;
}

}  // namespace

IGraphSite* GraphSite() { return Source() ? Source()() : nullptr; }

void BindGraphSite(std::function<IGraphSite*()> source) { Source() = std::move(source); }

}  // namespace terva::draw
