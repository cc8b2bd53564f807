#pragma once
// Windows for the placement, menu and sizing routines, in memory.
#include <ostream>
#include <string>
#include <vector>

#include "runtime/kernel/errors.h"
#include "runtime/controls/forms.h"

namespace terva {
inline void PrintTo(const PixelRect& p, std::ostream* os) {
    *os << "{" << p.left << ", " << p.top << ", " << p.width << ", " << p.height << "}";
}
}  // namespace terva

namespace terva::test {

class FakeForm : public IForm {
public:
    std::string name = "frm_Test";
    bool mainWindow = false;
    bool mdiChild = false;
    int border = vbSizable;
    int state = vbNormal;
    PixelRect placement{10, 20, 300, 200};
    // Inner area: the placement less these borders (or, for the main window,
    // its child area).
    PixelSize inner{-1, -1};
    std::int32_t borderWidth = 0;
    std::int32_t borderHeight = 0;
    PixelSize container{1920, 1080};
    // Empty when the window has no OnTop property.
    std::vector<bool> onTop;
    int pointer = 0;
    int moves = 0;
    bool topMost = false;
    bool redraw = true;
    int redraws = 0;
    // Calls in order: "show", "front", "front-quiet".
    std::vector<std::string> calls;
    // Makes Move fail, as a window that cannot be placed.
    bool failMove = false;

    std::string Name() const override { return name; }
    std::intptr_t Handle() const override { return 4711; }
    bool IsMainWindow() const override { return mainWindow; }
    bool IsMdiChild() const override { return mdiChild; }
    int BorderStyle() const override { return border; }
    int WindowState() const override { return state; }
    void SetWindowState(int s) override { state = s; }
    PixelRect Placement() const override { return placement; }
    void Move(const PixelRect& p) override {
        if (failMove) Raise(383, "Property is read-only");
        placement = p;
        ++moves;
    }
    PixelSize ScaleSize() const override {
        if (inner.width >= 0) return inner;
        return {placement.width - borderWidth, placement.height - borderHeight};
    }
    PixelSize ContainerSize() const override { return container; }
    bool OnTop() const override {
        if (onTop.empty()) Raise(ErrNoSuchProperty, "Object doesn't support this property or method");
        return onTop.front();
    }
    void SetMousePointer(int p) override { pointer = p; }
    void Show() override { calls.push_back("show"); }
    void BringToFront(bool activate) override { calls.push_back(activate ? "front" : "front-quiet"); }
    void SetTopMost(bool on) override { topMost = on; }
    void SetRedraw(bool on) override { redraw = on; }
    void RedrawEntire() override { ++redraws; }
};

}  // namespace terva::test
