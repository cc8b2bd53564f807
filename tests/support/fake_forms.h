/*
 * Stands in for program windows and menu control arrays, so that routines which place, size or
 * show them can run without a screen. A test sets the public fields to describe the window or
 * menu, passes the object through its interface, then reads the fields back. Moves, redraws and
 * show or front calls are counted or listed, while other setters keep just the last value.
 * Failures are raised as numbered errors, where the test has asked for them or a menu index does
 * not exist.
 */
#pragma once
// Windows for the placement, menu and sizing routines, in memory.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/kernel/errors.h"
#include "runtime/controls/forms.h"

namespace terva {
// GoogleTest looks for PrintTo in the namespace of the type it prints, hence terva and not
// terva::test. Failed comparisons then show left, top, width and height.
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
    PixelRect container{0, 0, 1920, 1080};
    // Empty when the window has no OnTop property.
    std::vector<bool> onTop;
    int pointer = 0;
    // Counts only moves that succeeded.
    int moves = 0;
    bool redraw = true;
    int redraws = 0;
    // Calls in order: "show", "front", "front-quiet".
    std::vector<std::string> calls;
    // Makes Move fail, as a window that cannot be placed.
    bool failMove = false;

    std::string Name() const override { return name; }
    // The same for every fake, so code that tells windows apart by handle sees them all as one.
    std::intptr_t Handle() const override { return 4711; }
    bool IsMainWindow() const override { return mainWindow; }
    bool IsMdiChild() const override { return mdiChild; }
    int BorderStyle() const override { return border; }
    int WindowState() const override { return state; }
    void SetWindowState(int s) override { state = s; }
    PixelRect Placement() const override { return placement; }
    void Move(const PixelRect& p) override {
        // Raised before anything changes, so a refused move leaves both the placement and the
        // count alone.
        if (failMove) Raise(383, "Property is read-only");
        placement = p;
        ++moves;
    }
    PixelSize ScaleSize() const override {
        // A width of 0 or more makes the inner size fixed, whatever Move does later. Otherwise it
        // follows the placement: 300 by 200 with borders of 8 and 30 gives 292 by 170.
        if (inner.width >= 0) return inner;
        return {placement.width - borderWidth, placement.height - borderHeight};
    }
    PixelRect ContainerArea() const override { return container; }
    bool OnTop() const override {
        // The vector serves as an optional value: empty raises the error for a missing property,
        // and only its first element is read.
        if (onTop.empty()) Raise(ErrNoSuchProperty, "Object doesn't support this property or method");
        return onTop.front();
    }
    void SetMousePointer(int p) override { pointer = p; }
    void Show() override { calls.push_back("show"); }
    void BringToFront(bool activate) override { calls.push_back(activate ? "front" : "front-quiet"); }
    void SetRedraw(bool on) override { redraw = on; }
    void RedrawEntire() override { ++redraws; }
};

// A menu control array in memory; items can be loaded beyond its end.
struct FakeMenuItem {
    std::string caption;
    std::string tag;
    bool visible = true;
    bool checked = false;
    bool enabled = true;
    // False for a gap in the array's indexes.
    bool exists = true;
};

class FakeMenuArray : public IMenuArray {
public:
    explicit FakeMenuArray(int count = 1) : items(static_cast<std::size_t>(count)) {}
    // The highest index, gaps included; an array of no items gives -1.
    int UBound() const override { return static_cast<int>(items.size()) - 1; }
    bool Checked(int index) const override { return At(index).checked; }
    void SetChecked(int index, bool checked) override { At(index).checked = checked; }
    std::string Tag(int index) const override { return At(index).tag; }
    void Load(int index) override {
        // Growing also fills the indexes between with default items that exist and are visible:
        // Load(5) on three items adds 3, 4 and 5. An index already within the array changes
        // nothing.
        if (index >= static_cast<int>(items.size())) items.resize(static_cast<std::size_t>(index) + 1);
    }
    std::string Caption(int index) const override { return At(index).caption; }
    void SetCaption(int index, std::string_view caption) override { At(index).caption = std::string(caption); }
    void SetTag(int index, std::string_view tag) override { At(index).tag = std::string(tag); }
    bool Visible(int index) const override { return At(index).visible; }
    void SetVisible(int index, bool visible) override { At(index).visible = visible; }
    bool Enabled(int index) const override { return At(index).enabled; }
    void SetEnabled(int index, bool enabled) override { At(index).enabled = enabled; }
    bool Exists(int index) const override {
        return index >= 0 && index < static_cast<int>(items.size()) && items[static_cast<std::size_t>(index)].exists;
    }

    std::vector<FakeMenuItem> items;

private:
    // The one way in for readers and setters alike, which is why it is const yet returns a
    // changeable item. Don't keep the reference across Load, since growing the vector may move the
    // items.
    FakeMenuItem& At(int index) const {
        if (!Exists(index)) Raise(340, "Control array element doesn't exist");
        return const_cast<FakeMenuItem&>(items[static_cast<std::size_t>(index)]);
    }
};

}  // namespace terva::test
