#pragma once
// A picture box as drawing code sees it: a name, a size, and the one device
// that draws on it (its drawing properties belong to the box, so everyone
// drawing on it shares them).
#include <string>

#include "draw/device.h"

namespace terva::draw {

class Surface {
public:
    virtual ~Surface() = default;
    virtual std::string Name() const = 0;
    virtual int WidthPx() const = 0;
    virtual int HeightPx() const = 0;
    virtual Device& Dev() = 0;
};

}  // namespace terva::draw
