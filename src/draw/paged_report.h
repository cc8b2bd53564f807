#pragma once
// What a window that lays out its own report offers the report preview: a
// page drawn into a picture, the page text, and which page steps it allows.
#include <cstdint>
#include <string>

namespace terva {

namespace draw {
class Surface;
}

class PagedReport {
public:
    virtual ~PagedReport() = default;
    // Output 3 draws one page into the picture, which then holds that page
    // alone: request 1 the first page, 2 the one before the current, 3 the
    // one after it, 4 the current again (never below page 1). Output 1
    // prints the whole report through the window's own printer handling.
    virtual void PrintReport(draw::Surface& picture, std::int16_t request, std::int16_t output) = 0;
    // "Page n", with "/count" once the count is known and not below n.
    virtual std::string PageDetails() = 0;
    // 2: a previous page exists; 3: a next page may exist (false once the
    // preview has drawn the report to its end); 99: the printer setup may
    // be changed from the preview.
    virtual bool CanDoPage(std::int16_t request) = 0;
    // False when the user stopped the last run before it drew a page: the
    // preview then opens nothing.
    virtual bool PageDrawn() { return true; }
};

}  // namespace terva
