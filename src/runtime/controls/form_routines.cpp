/*
 * Works on menu arrays, forms and placed controls through their interfaces and keeps no state of
 * its own. The menu functions share one convention: they scan from a given start up to UBound, and
 * the tick that one sets is what the others look for. Those and the alignment let exceptions
 * through to the caller, while the window functions catch them, report them and return normally.
 */
#include "runtime/controls/form_routines.h"

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "base/vb/vb_number.h"
#include "runtime/controls/list_routines.h"

namespace terva {

namespace {

void QuillonTrace(int lineType, const std::string& text) { ProcedureTraceL(TraceGeneral, "QUILLON", lineType, text); }

std::string Num(long long value) { return std::to_string(value); }

}  // namespace

// Visiting the whole range leaves at most one tick in it. With start 1, upper bound 4 and index 3,
// item 3 is ticked and 1, 2 and 4 are unticked; items below the start are not touched. An index
// outside the range unticks the range.
void CheckMenuArrayItem(IMenuArray& a_Menu, std::int16_t ai_Start, std::int16_t ai_Index) {
    // The counter is an int, so it can step past an upper bound of 32767, where a 16-bit one could
    // not.
    const int upper = a_Menu.UBound();
    for (int i = ai_Start; i <= upper; ++i) a_Menu.SetChecked(i, i == ai_Index);
}

std::int16_t FirstCheckedMenuIndex(const IMenuArray& a_Menu, std::int16_t ai_Start) {
    const int upper = a_Menu.UBound();
    for (int i = ai_Start; i <= upper; ++i) {
        if (a_Menu.Checked(i)) return static_cast<std::int16_t>(i);
    }
    return -1;
}

std::string CheckedMenuTag(const IMenuArray& a_Menu, std::int16_t ai_Start) {
    const std::int16_t i = FirstCheckedMenuIndex(a_Menu, ai_Start);
    // The negative result must be caught here, or -1 would be passed to Tag as an index.
    return i < 0 ? std::string() : a_Menu.Tag(i);
}

void SetRedraw(IForm& a_Form, std::int16_t ai_On) {
    try {
        // Any non-zero flag means on, including -1, the number Visual Basic uses for True.
        a_Form.SetRedraw(ai_On != 0);
    } catch (...) {
        QuillonListErrorReport("SetRedraw:hwnd=" + Num(a_Form.Handle()) + ":value=" + TrueFalse(ai_On != 0));
    }
}

void RedrawEntireWindow(IForm& a_Form) {
    try {
        a_Form.RedrawEntire();
    } catch (...) {
        QuillonListErrorReport("RedrawEntireWindow");
    }
}

void AlignControl(IPlacedControl& a_Control, const IPlacedControl& a_Reference, std::int16_t ai_Mode) {
    // Tested before either placement is read, so an unknown mode touches neither control.
    if (ai_Mode < 0 || ai_Mode > 5) return;
    const PixelRect c = a_Control.Placement();
    const PixelRect r = a_Reference.Placement();
    // Adds in 64 bits and leaves the narrowing to CLng, so the addition itself cannot overflow.
    auto sum = [](long long a, long long b) { return CLng(static_cast<double>(a + b)); };
    switch (ai_Mode) {
        case 0: a_Control.SetLeft(r.left); break;
        // Half the spare width is added to the reference's left: with left 100 and widths 200 and
        // 80, that is 100 + 60 = 160. A wider control gives a negative half and starts further
        // left: width 260 gives 100 - 30 = 70.
        case 1: a_Control.SetLeft(sum(r.left, IntDivide(static_cast<double>(r.width) - c.width, 2))); break;
        case 2: a_Control.SetLeft(sum(r.left, static_cast<long long>(r.width) - c.width)); break;
        case 3: a_Control.SetTop(r.top); break;
        case 4: a_Control.SetTop(sum(r.top, IntDivide(static_cast<double>(r.height) - c.height, 2))); break;
        case 5: a_Control.SetTop(sum(r.top, static_cast<long long>(r.height) - c.height)); break;
        default: break;
    }
}

// Windows are raised in list order. The try block surrounds the loop, so an exception from one
// window is reported and ends the pass for those after it.
void MDIToolWindowsOnTop(const std::vector<IForm*>& loadedForms) {
    try {
        QuillonTrace(TraceStart, "MDIToolWindowsOnTop()");
        for (IForm* form : loadedForms) {
            // The null test must stay first, since the other two call through the pointer.
            if (form == nullptr || form->IsMainWindow() || !form->IsMdiChild()) continue;
            const int border = form->BorderStyle();
            if (border != vbFixedSingle && border != vbFixedToolWindow) {
                QuillonTrace(TraceDetail2, "resizable, so skip");
                continue;
            }
            if (!form->OnTop()) {
                QuillonTrace(TraceDetail2, ":NOT OnTop()hwnd=" + Num(form->Handle()));
                continue;
            }
            QuillonTrace(TraceDetail2, "call SetWindowPos(:hwnd=" + Num(form->Handle()) + ":HWND_TOP=0");
            form->BringToFront(false);
        }
        QuillonTrace(TraceExit, "/MDIToolWindowsOnTop()");
    } catch (...) {
        QuillonListErrorReport("MDIToolWindowsOnTop");
    }
}

bool HandleMaximised(const IForm& a_MainWindow, IForm& a_Form) {
    bool result = false;
    try {
        QuillonTrace(TraceStart, std::string("HandleMaximised():MDIChild=") + TrueFalse(a_Form.IsMdiChild()) +
                                     ":WindowState=" + Num(a_Form.WindowState()));
        if (a_Form.WindowState() == vbMaximized) {
            QuillonTrace(TraceDetail1, "Maximized, so set state=normal");
            // The state is set to normal before the placement is compared, so the test below sees
            // the restored window and not the maximised one.
            a_Form.SetWindowState(vbNormal);
            const PixelSize area = a_MainWindow.ScaleSize();
            const PixelRect target{0, 0, area.width, area.height};
            // A window that already fills the area is not moved, and the result stays false
            // although its state has changed.
            if (!(a_Form.Placement() == target)) {
                QuillonTrace(TraceLog,
                             "Move:left=0:top=0:width=" + Num(target.width) + ":height=" + Num(target.height));
                a_Form.Move(target);
                // Set only after Move has returned, so a failed Move is reported and gives false.
                result = true;
            }
        }
        QuillonTrace(TraceExit, "/HandleMaximised()");
    } catch (...) {
        QuillonListErrorReport("HandleMaximised");
    }
    return result;
}

}  // namespace terva
