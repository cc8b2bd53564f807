#pragma once
// The root-zone, depth and keydata boxes a site and a crop both carry, as
// the site editor and the crop editor hand them to their logic.
#include <array>

namespace terva {

class IListControl;
class ITextControl;

struct ProfileControls {
    std::array<ITextControl*, 9> rootZone{};                                 // 1 to 8
    std::array<ITextControl*, 17> depth{}, horizon{}, keyName{}, formula{};  // 1 to 16
    std::array<IListControl*, 17> format{};                                  // 1 to 16
};

}  // namespace terva
