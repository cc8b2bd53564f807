// What the layouts give the layers below at start-up: the system options'
// reload of the definition files reads the field lists again.
#include "layouts/field_lists.h"
#include "options/system_options.h"

namespace terva {

void WireLayoutsLayer() {
    SystemOptions().hooks.loadFieldLists = [] { LoadFieldLists(); };
}

}  // namespace terva
