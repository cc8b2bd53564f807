#pragma once
// What the column dialogs ask of the readings window: after a run it
// rebuilds and redraws its grid when it is open. Set by the program's top;
// unset, nothing happens.
#include <functional>

namespace terva {

struct ReadingsWindowLink {
    std::function<void()> reConfigure;
};
ReadingsWindowLink& ReadingsWindowLinkOf();

}  // namespace terva
