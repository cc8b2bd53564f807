#pragma once
// Windows, menu arrays and placed controls as the placement, menu and sizing
// routines see them. The Qt side implements them over widgets, tests with
// fakes. Positions and sizes are screen pixels: a child window's relative to
// the main window's child area, any other window's to the virtual screen.
// A property that a window or control does not have throws VbError 438.
#include <cstdint>
#include <string>
#include <string_view>

namespace terva {

// Window states.
enum FormWindowState : int { vbNormal = 0, vbMinimized = 1, vbMaximized = 2 };

// Border styles; 1 and 4 cannot be sized by the border.
enum FormBorderStyle : int {
    vbBSNone = 0,
    vbFixedSingle = 1,
    vbSizable = 2,
    vbFixedDouble = 3,
    vbFixedToolWindow = 4,
    vbSizableToolWindow = 5,
};

// Mouse pointers of a window (beside vbDefault and vbHourglass).
enum FormPointer : int { vbSizeNS = 7, vbSizeNWSE = 8, vbSizeWE = 9 };

// Error number of a property or method a control does not have.
inline constexpr long ErrNoSuchProperty = 438;

struct PixelRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const PixelRect&) const = default;
};

struct PixelSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

class IForm {
public:
    virtual ~IForm() = default;
    virtual std::string Name() const = 0;
    // A number that names the window in trace lines.
    virtual std::intptr_t Handle() const = 0;
    // True for the main window (the parent of the child windows).
    virtual bool IsMainWindow() const = 0;
    // True for a child window of the main window.
    virtual bool IsMdiChild() const = 0;
    virtual int BorderStyle() const = 0;

    virtual int WindowState() const = 0;
    virtual void SetWindowState(int state) = 0;
    // Outer placement (Left, Top, Width, Height) and moving in one step.
    virtual PixelRect Placement() const = 0;
    virtual void Move(const PixelRect& placement) = 0;
    // The inner area (ScaleWidth, ScaleHeight); for the main window the
    // child-window area.
    virtual PixelSize ScaleSize() const = 0;
    // Where Position keeps the window, in the coordinates of Placement: a
    // child window's parent area (at 0, 0), else the window's screen, which
    // need not start at 0, 0.
    virtual PixelRect ContainerArea() const = 0;

    // Child tool windows answer whether they ask to stay above the others.
    virtual bool OnTop() const = 0;
    virtual void SetMousePointer(int pointer) = 0;
    virtual void Show() = 0;
    // To the top of its siblings; activating it or not.
    virtual void BringToFront(bool activate) = 0;
    virtual void SetRedraw(bool on) = 0;
    // Erases and repaints the window and every control in it before returning.
    virtual void RedrawEntire() = 0;
};

// One item of a menu control array.
class IMenuArray {
public:
    virtual ~IMenuArray() = default;
    virtual int UBound() const = 0;
    // Items within 0 .. UBound that are missing throw VbError 340.
    virtual bool Checked(int index) const = 0;
    virtual void SetChecked(int index, bool checked) = 0;
    virtual std::string Tag(int index) const = 0;
    // Filling a menu. An array that cannot throws VbError 438.
    // Adds item index (UBound grows to it); an item already there stays.
    virtual void Load(int index);
    virtual std::string Caption(int index) const;
    virtual void SetCaption(int index, std::string_view caption);
    virtual void SetTag(int index, std::string_view tag);
    virtual bool Visible(int index) const;
    virtual void SetVisible(int index, bool visible);
    virtual bool Enabled(int index) const;
    virtual void SetEnabled(int index, bool enabled);
    // Indexes may have gaps: false for one between 0 and UBound that no item
    // has.
    virtual bool Exists(int index) const { return index >= 0 && index <= UBound(); }
};

// A control placed in a window (Left, Top, Width, Height in its container's
// units).
class IPlacedControl {
public:
    virtual ~IPlacedControl() = default;
    virtual PixelRect Placement() const = 0;
    virtual void SetLeft(std::int32_t left) = 0;
    virtual void SetTop(std::int32_t top) = 0;
};

}  // namespace terva
