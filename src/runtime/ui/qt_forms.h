#pragma once
// Windows, menu arrays and controls of Qt as the placement, menu and sizing
// routines see them, and those routines for Qt windows.
//
// A child window is a QMdiSubWindow of the main window's QMdiArea (or the
// widget inside one); its placement is relative to the area's viewport. A
// top-level window's placement is its frame position and inner size. A
// window that wants mouse sizing gives its border style in the dynamic
// property "BorderStyle" (1 or 4); a child tool window answers "OnTop".
#include <QObject>
#include <QPointer>
#include <functional>
#include <string_view>
#include <vector>

#include "runtime/controls/cwindow.h"
#include "runtime/controls/forms.h"
#include "runtime/ui/qt_control_names.h"

class QAbstractButton;

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

// The Qt cursor of one of the form toolkit's numbered mouse pointers (1
// arrow, 3 I-beam, 7 north-south, 9 west-east, 11 hourglass, 14 arrow and
// question mark); the arrow for any other.
Qt::CursorShape QtPointerShape(int pointer);

// The main window, the parent of every child window; set once it exists.
void SetMainForm(QMainWindow* window);
QMainWindow* MainForm();
QMdiArea* MainMdiArea();

class QtForm : public IForm {
public:
    explicit QtForm(QWidget* widget);

    std::string Name() const override;
    std::intptr_t Handle() const override;
    bool IsMainWindow() const override;
    bool IsMdiChild() const override;
    int BorderStyle() const override;
    int WindowState() const override;
    void SetWindowState(int state) override;
    PixelRect Placement() const override;
    void Move(const PixelRect& placement) override;
    PixelSize ScaleSize() const override;
    PixelRect ContainerArea() const override;
    bool OnTop() const override;
    void SetMousePointer(int pointer) override;
    void Show() override;
    void BringToFront(bool activate) override;
    void SetRedraw(bool on) override;
    void RedrawEntire() override;

    // The window itself: the sub-window of a child, else the widget.
    QWidget* Window() const;

private:
    // The widget with the window's content (its properties and pointer).
    QWidget* Content() const;
    QMdiSubWindow* SubWindow() const;
    QPointer<QWidget> widget_;
};

// A menu control array: the actions in index order; a null entry is a
// missing element.
class QtMenuArray : public IMenuArray {
public:
    explicit QtMenuArray(std::vector<QAction*> items);
    // Items loaded beyond the end go into the menu after the last one.
    QtMenuArray(QMenu* menu, std::vector<QAction*> items);
    int UBound() const override;
    bool Checked(int index) const override;
    void SetChecked(int index, bool checked) override;
    // The action's data as text.
    std::string Tag(int index) const override;
    void Load(int index) override;
    std::string Caption(int index) const override;
    void SetCaption(int index, std::string_view caption) override;
    void SetTag(int index, std::string_view tag) override;
    bool Visible(int index) const override;
    void SetVisible(int index, bool visible) override;
    bool Enabled(int index) const override;
    void SetEnabled(int index, bool enabled) override;
    bool Exists(int index) const override;

    // Captions that come from data (names, paths): an "&" in them is shown as
    // itself, not taken as an accelerator.
    void SetDataCaptions(bool on) { dataCaptions_ = on; }
    // Called for each item Load adds, with its index.
    void SetOnLoad(std::function<void(QAction*, int)> onLoad) { onLoad_ = std::move(onLoad); }

private:
    QAction& Item(int index) const;
    std::vector<QPointer<QAction>> items_;
    QPointer<QMenu> menu_;
    bool dataCaptions_ = false;
    std::function<void(QAction*, int)> onLoad_;
};

class QtPlacedControl : public IPlacedControl {
public:
    explicit QtPlacedControl(QWidget* widget) : widget_(widget) {}
    PixelRect Placement() const override;
    void SetLeft(std::int32_t left) override;
    void SetTop(std::int32_t top) override;

private:
    QWidget& Widget() const;
    QPointer<QWidget> widget_;
};

// The routines for Qt windows; the main window is the parent.
void MDIWindowSaveState(QMainWindow* window, std::string_view as_Section);
void MDIWindowLoadState(QMainWindow* window, std::string_view as_Section);
void WindowSaveState(QWidget* window, std::string_view as_Section);
void WindowLoadState(QWidget* window, std::string_view as_Section, std::int32_t al_Width, std::int32_t al_Height,
                     std::int16_t ai_Orientate);
// In a child window of the main window, Alt and a letter underlined on one
// of its controls (a button, a label's buddy, a tab) reach that control, also
// where a menu of the main window has the letter; a letter none of them has
// opens the window's own menu of that letter (the schedule's "&File") before
// the main window's. The main menus stay a press of Alt away (Alt alone,
// then the arrows). A letter two controls share is left to the toolkit.
void LettersBeforeMenus(QWidget* content);

// A dialog made afresh at each opening: placed now from the section as
// WindowLoadState places it, and its place saved there each time it is put
// away, however it was closed, so that it opens again where it was.
void KeepWindowPlace(QWidget* window, std::string_view as_Section);
void WindowCheckPosition(QWidget* window);
bool WindowShowAndBringToFront(QWidget* window);
// The loaded windows: the top-level windows, then the child windows in the
// order they were made, the active one last, so that of two on top the one
// the user took stays above the other.
void MDIToolWindowsOnTop();
// From now on every activation of a child window of the area runs
// MDIToolWindowsOnTop, so that the activated window does not cover one that
// asks to stay on top. Asked again for the same area, nothing more happens.
void KeepToolWindowsOnTop(QMdiArea* area);
bool HandleMaximised(QWidget* window);
// For a child window's resize: HandleMaximised once the toolkit has done
// maximising the window. Maximising resizes the window from inside, and one
// made normal there would be left with a maximised window's frame and
// title-bar actions.
void HandleMaximisedAfterResize(QWidget* window);

// The desktop's print key (Ctrl+P) in the window and its children presses
// the window's own print button, while that button is enabled.
void GivePrintKeyTo(QWidget* window, QAbstractButton* print);

// The Edit commands on the focused widget (line and text edits, editable
// combo boxes) and the system clipboard.
class QtEditHost : public IEditHost {
public:
    bool HasFocusedText() const override;
    std::string SelectedText() const override;
    void ReplaceSelection(const std::string& text) override;
    void ClearClipboard() override;
    std::string ClipboardText() const override;
    void SetClipboardText(const std::string& text) override;
};

// Gives a window a CWindow: binds it with its limits (twips, of the outer
// size) and passes its resize events, except while it is minimised, and, for
// a fixed border, its mouse events, positions in twips; the content widget
// then gets mouse tracking so that the pointer changes without a button
// pressed, its controls keep the plain pointer, and a sub-window's frame no
// longer sizes it. The toolkit keeps the window within the limits too, on
// the window as it is when bound: a child window's sub-window, or a content
// widget not yet in one.
class QtSizedWindow : public QObject {
    Q_OBJECT
public:
    QtSizedWindow(QWidget* window, std::int32_t minWidth, std::int32_t maxWidth, std::int32_t minHeight,
                  std::int32_t maxHeight);
    CWindow& Sizer() { return sizer_; }
    bool Initialised() const { return initialised_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QtForm form_;
    CWindow sizer_;
    bool initialised_ = false;
};

}  // namespace terva
