#pragma once
// What the site editor needs of windows and objects above its layer; each
// is set by the layer that owns it. Unset, a hook does nothing: no graph
// reports listed, no readings grid told, no window shown.
#include <functional>

namespace terva {

class IListControl;
class ITextControl;

struct SiteEditorHooks {
    // Fills the list with the graph-report names, without the placeholders.
    std::function<void(IListControl&)> loadGraphReportNames;
    // The readings grid rebuilds its rows at its next refresh.
    std::function<void()> rebuildReadings;
    // The crops window, modal, on the crop; the farms window on the farm.
    std::function<void(long cropID)> showCrops;
    std::function<void(long farmID)> showFarms;
    // A new crop from the current site's settings.
    std::function<void()> copyCurrentSiteAsCrop;
    // The GPS and map window, modal.
    std::function<void()> showGps;
    // The associated-site chooser on a text box holding an associated-site
    // text of the kind; true when the user took a choice into the box.
    std::function<bool(ITextControl&, int kind)> chooseAssociated;
};

SiteEditorHooks& SiteEditorHooksOf();

}  // namespace terva
