/*
 * Saves and restores window places through the local settings file, and holds the geometry that
 * keeps a window within reach. The place keys end in MonitorSuffix(), so a load finds what a save
 * wrote only while the monitor count is the same. A load reads the state first, works out default
 * pixels, lets stored values replace them, then moves the window and sets its state in an order
 * that matters. WindowLoadState passes the placed window through WindowCheckPosition, as
 * WindowShowAndBringToFront does. The functions that handle a form catch and report their errors
 * here instead of passing them to the caller.
 */
#include "runtime/settings/window_state.h"

#include <algorithm>
#include <string>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "base/vb/variant.h"
#include "base/vb/vb_number.h"
#include "runtime/settings/settings.h"
#include "runtime/system/monitors.h"

namespace terva {

namespace {

bool MMessagesErrorReport(const std::string& procedure) { return ErrorReport("MMessages:" + procedure, true, true); }

void Trace(int lineType, const std::string& text) { ProcedureTraceL(TraceGeneral, "MMessages", lineType, text); }

std::string Num(long long value) { return std::to_string(value); }

std::string PlacementText(const PixelRect& p) {
    return "left=" + Num(p.left) + ":width=" + Num(p.width) + ":top=" + Num(p.top) + ":height" + Num(p.height);
}

// A settings value as a whole number of pixels; negative values become 0.
std::int32_t PixelSetting(std::string_view section, const std::string& key, double fallback) {
    // A stored text that is not a number gives 0 rather than the fallback. A computed fallback is
    // cut at 0 as well: a default left of -200, for a window wider than its parent, becomes 0.
    return std::max<std::int32_t>(0, CLng(GetLocalSettingNumber(section, key, Variant(fallback))));
}

std::int16_t StateSetting(std::string_view section, const std::string& key, int fallback) {
    return CInt(GetLocalSettingNumber(section, key, Variant(fallback)));
}

// A preferred width of 9000 twips at 15 twips per pixel gives 600 pixels. Widths take the
// horizontal factor and heights the vertical one, as the two can be set apart.
std::int32_t TwipsToPixels(std::int32_t twips, double twipsPerPixel) {
    return CLng(static_cast<double>(twips) / twipsPerPixel);
}

}  // namespace

// Each value is a settings write of its own here, unless a caller holds a SettingsWriteBatch
// around the call.
void WindowSaveState(IForm& a_Form, std::string_view as_Section) {
    try {
        const std::string suffix = MonitorSuffix();
        const PixelRect p = a_Form.Placement();
        const int state = a_Form.WindowState();
        Trace(TraceStart, "WindowSaveState():name=" + a_Form.Name() + ":" + PlacementText(p) + ":state=" + Num(state) +
                              ":suffix=" + suffix);
        SaveLocalSetting(as_Section, place_key::State + suffix, Variant(state));
        Trace(TraceExit, "SaveLocalSetting:windowstate=" + Num(state));
        // A maximised or minimised window leaves the four place keys untouched, so the last normal
        // place stays in the file and is there when the window is restored in a later run.
        if (state == vbNormal) {
            SaveLocalSetting(as_Section, place_key::Left + suffix, Variant(p.left));
            SaveLocalSetting(as_Section, place_key::Width + suffix, Variant(p.width));
            SaveLocalSetting(as_Section, place_key::Top + suffix, Variant(p.top));
            SaveLocalSetting(as_Section, place_key::Height + suffix, Variant(p.height));
        }
        Trace(TraceExit, "/WindowSaveState()");
    } catch (...) {
        MMessagesErrorReport("WindowSaveState:" + std::string(as_Section));
    }
}

void MDIWindowSaveState(IForm& a_Form, std::string_view as_Section) {
    try {
        // One rewrite of the settings file for the whole window state.
        SettingsWriteBatch batch;
        // Taken once, before InitialiseMonitors below can change the monitor count, so that the
        // state and the place go under the same suffix.
        const std::string suffix = MonitorSuffix();
        const PixelRect p = a_Form.Placement();
        const int state = a_Form.WindowState();
        Trace(TraceStart,
              "MDIWindowSaveState():MDIForm." + PlacementText(p) + ":state=" + Num(state) + ":suffix=" + suffix);
        SaveLocalSetting(as_Section, place_key::State + suffix, Variant(state));
        if (state == vbNormal) {
            // Written as single-precision numbers.
            auto single = [](std::int32_t v) { return Variant(static_cast<double>(static_cast<float>(v))); };
            // A float holds whole numbers exactly up to 16,777,216, so usual pixel positions pass
            // through the conversion unchanged.
            SaveLocalSetting(as_Section, place_key::Left + suffix, single(p.left));
            SaveLocalSetting(as_Section, place_key::Width + suffix, single(p.width));
            SaveLocalSetting(as_Section, place_key::Top + suffix, single(p.top));
            SaveLocalSetting(as_Section, place_key::Height + suffix, single(p.height));
        }
        // Reads the monitors afresh and makes the edge functions answer in pixels; with units 1
        // they would answer in twips, and the "px" text below would be wrong.
        InitialiseMonitors(3);
        // Entry 0 is the virtual rectangle round all monitors seen in this run, and the monitors
        // themselves start at 1, hence the loop up to and including the count.
        for (int n = 0; n <= MonitorCount(); ++n) {
            const std::string k = "_" + Num(n);
            const long long left = MonitorLeft(n);
            const long long right = MonitorRight(n);
            const long long top = MonitorTop(n);
            const long long bottom = MonitorBottom(n);
            // Edges 1920 and 3840 with top 0 and bottom 1080 are written as "1920*1080px". The
            // edges are held as long long so that the differences cannot overflow 32 bits.
            SaveLocalSetting(as_Section, "Monitor" + k, Variant(Num(right - left) + "*" + Num(bottom - top) + "px"));
            SaveLocalSetting(as_Section, "MonitorLeft" + k, Variant(static_cast<double>(left)));
            SaveLocalSetting(as_Section, "MonitorRight" + k, Variant(static_cast<double>(right)));
            SaveLocalSetting(as_Section, "MonitorTop" + k, Variant(static_cast<double>(top)));
            SaveLocalSetting(as_Section, "MonitorBottom" + k, Variant(static_cast<double>(bottom)));
        }
        Trace(TraceExit, "/MDIWindowSaveState():EXIT");
    } catch (...) {
        MMessagesErrorReport("MDIWindowSaveState:" + std::string(as_Section));
    }
}

void MDIWindowLoadState(IForm& a_Form, std::string_view as_Section) {
    try {
        const std::string suffix = MonitorSuffix();
        const PixelRect now = a_Form.Placement();
        Trace(TraceStart, "MDIWindowLoadState():MDIForm." + PlacementText(now) + ":state=" + Num(a_Form.WindowState()) +
                              ":suffix=" + suffix);
        const int state = StateSetting(as_Section, place_key::State + suffix, vbMaximized);
        // A saved minimised state ends here: the window is maximised and its stored place is not
        // read, so the form gets no Move.
        if (state != vbNormal && state != vbMaximized) {
            a_Form.SetWindowState(vbMaximized);
            Trace(TraceExit, "/MDIWindowLoadState():problem0");
            return;
        }
        const double w = VirtualScreenWidth(3);
        const double h = VirtualScreenHeight(3);
        Trace(TraceDetail1, "screen.height=" + Num(MonitorBottom(1) - MonitorTop(1)) +
                                ":screen.width=" + Num(MonitorRight(1) - MonitorLeft(1)));
        Trace(TraceDetail1, "MMonitors:Totalwidth=" + Num(static_cast<long long>(w)) +
                                ":TotalHeight=" + Num(static_cast<long long>(h)));
        PixelRect p;
        // With a virtual screen of 1920 by 1080 the defaults are left 96, width 1728, top 54 and
        // height 972. Each key falls back on its own, so a stored width can be joined with a
        // default left.
        p.left = PixelSetting(as_Section, place_key::Left + suffix, 0.05 * w);
        p.width = PixelSetting(as_Section, place_key::Width + suffix, 0.9 * w);
        p.top = PixelSetting(as_Section, place_key::Top + suffix, 0.05 * h);
        p.height = PixelSetting(as_Section, place_key::Height + suffix, 0.9 * h);
        if (state == vbNormal) {
            a_Form.SetWindowState(state);
            a_Form.Move(p);
        } else {
            // Opened maximised, the window is restored to its place of the
            // normal state, not to the screen it was maximised over.
            a_Form.Move(p);
            a_Form.SetWindowState(state);
        }
        // The place is traced only for a normal window; for a maximised one an empty rectangle
        // stands in, although p was passed to Move.
        Trace(TraceDetail1, PlacementText(state == vbNormal ? p : PixelRect{}) + ":state=" + Num(state));
        Trace(TraceExit, "/MDIWindowLoadState():problem0");
    } catch (...) {
        MMessagesErrorReport("MDIWindowLoadState:" + std::string(as_Section));
    }
}

// Builds a default place from the preferred size and the orientation, lets the stored keys
// override it one by one, cuts a stored size to the parent's area, then moves, checks and if need
// be maximises the window. Nothing is written back, so a cut made here leaves the stored size as
// it was.
void WindowLoadState(IForm& a_Parent, IForm& a_Form, std::string_view as_Section, std::int32_t al_Width,
                     std::int32_t al_Height, std::int16_t ai_Orientate) {
    try {
        const std::string suffix = MonitorSuffix();
        Trace(TraceStart, "WindowLoadState():section=" + std::string(as_Section) + ":width=" + Num(al_Width) +
                              ":height=" + Num(al_Height) + ":orientate=" + Num(ai_Orientate) + ":suffix=" + suffix);
        const int state = StateSetting(as_Section, place_key::State + suffix, vbNormal);
        if (state != vbNormal && state != vbMaximized) {
            Trace(TraceDetail1, "ELSE, so set WindowState=Maximized");
            a_Form.SetWindowState(vbMaximized);
            Trace(TraceExit, "/WindowLoadState():section=" + std::string(as_Section));
            return;
        }
        const PixelSize area = a_Parent.ScaleSize();
        const PixelRect outer = a_Parent.Placement();
        const long long pw = area.width;
        const long long ph = area.height;
        // A maximised window is placed first too: restored later, it comes
        // back at its own size, not at the least size it can take.
        if (state != vbMaximized) {
            Trace(TraceDetail1, "set WindowState=" + Num(state));
            // Only vbNormal gets this far: minimised and unknown states have returned above, and
            // maximising waits until the window has been moved and checked.
            a_Form.SetWindowState(state);
        }
        Trace(TraceDetail1, "ParentForm.ScaleHeight=" + Num(area.height) + ":a_ParentForm.Height=" + Num(outer.height));
        Trace(TraceDetail1, "Parent.Width=" + Num(outer.width) + " :Parent.Height=" + Num(outer.height));

        long long left;
        long long w;
        // In a parent area 1600 wide, no preferred width gives left 80 and width 1440. A preferred
        // 9000 twips at 15 twips per pixel gives width 600 and left (1600 - 600) / 2 = 500.
        if (al_Width == 0) {
            left = CLng(0.05 * static_cast<double>(pw));
            w = CLng(0.9 * static_cast<double>(pw));
        } else {
            w = TwipsToPixels(al_Width, TwipsPerPixelX());
            left = (pw - w) / 2;
        }
        long long top;
        long long h;
        if (al_Height == 0) {
            top = CLng(0.05 * static_cast<double>(ph));
            h = CLng(0.9 * static_cast<double>(ph));
        } else {
            h = TwipsToPixels(al_Height, TwipsPerPixelY());
            top = (ph - h) / 2;
        }
        // Docking changes only the default position, never the size, and each case sets just the
        // axis it docks; the other axis keeps the value worked out above. With width 600 in an
        // area of 1600, case 2 gives left 1000 and leaves top alone. A stored left or top still
        // wins over it.
        switch (ai_Orientate) {
            case 1:
                left = pw - w;
                top = 0;
                break;
            case 2: left = pw - w; break;
            case 3:
                left = pw - w;
                top = ph - h;
                break;
            case 4: top = ph - h; break;
            case 5:
                left = 0;
                top = ph - h;
                break;
            case 6: left = 0; break;
            case 7:
                left = 0;
                top = 0;
                break;
            case 8: top = 0; break;
            default: break;
        }

        PixelRect p;
        p.left = PixelSetting(as_Section, place_key::Left + suffix, static_cast<double>(left));
        p.width = PixelSetting(as_Section, place_key::Width + suffix, static_cast<double>(w));
        p.top = PixelSetting(as_Section, place_key::Top + suffix, static_cast<double>(top));
        p.height = PixelSetting(as_Section, place_key::Height + suffix, static_cast<double>(h));
        // A size saved over a larger area (another screen) is cut to this
        // one, the window moved in as far as it must: its title bar buttons
        // and its far edges stay in sight.
        const auto saved = [&](const char* key) {
            // A missing key and one stored as empty both read as empty text and count as not
            // saved. The cuts below therefore apply only to a stored size; a preferred size larger
            // than the parent is left as the caller asked.
            return !GetLocalSetting(as_Section, key + suffix, Variant()).ToText().empty();
        };
        // A stored width of 1900 in an area of 1600 becomes width 1600 at left 0. An area of 0 is
        // skipped, as cutting to it would leave the window without width.
        if (a_Form.IsMdiChild() && pw > 0 && p.width > pw && saved(place_key::Width)) {
            p.width = static_cast<std::int32_t>(pw);
            p.left = 0;
        }
        if (a_Form.IsMdiChild() && ph > 0 && p.height > ph && saved(place_key::Height)) {
            p.height = static_cast<std::int32_t>(ph);
            p.top = 0;
        }
        Trace(TraceDetail1, "WindowState=normal, so Move(left=" + Num(p.left) + ":top=" + Num(p.top) +
                                ":width=" + Num(p.width) + ":height=" + Num(p.height) + ")");
        a_Form.Move(p);
        // Has to come before maximising, because the check moves a window only while its state is
        // normal.
        WindowCheckPosition(a_Parent, a_Form);
        if (state == vbMaximized) {
            Trace(TraceDetail1, "not 'normal', must be maximized");
            a_Form.SetWindowState(state);
        }
        Trace(TraceExit, "/WindowLoadState():section=" + std::string(as_Section));
    } catch (...) {
        MMessagesErrorReport("WindowLoadState:" + std::string(as_Section));
    }
}

// Works from the form's placement at the time of the call, so it must follow the Move or Show it
// is to check. It changes the position only, never the size. Its errors are caught here, so
// WindowLoadState still goes on to maximise the window after a failed check.
void WindowCheckPosition(IForm& a_Parent, IForm& a_Form) {
    // Declared outside the try block so that the catch handler can use it too.
    const std::string name = "WindowCheckPosition()";
    try {
        const PixelRect p = a_Form.Placement();
        const int state = a_Form.WindowState();
        Trace(TraceStart, name + ":" + PlacementText(p) + ":state=" + Num(state));
        double aw;
        double ah;
        if (a_Form.IsMdiChild()) {
            const PixelSize area = a_Parent.ScaleSize();
            aw = area.width;
            ah = area.height;
            Trace(TraceDetail1,
                  name + ":MDI child, so MDI.width=" + Num(area.width) + ":MDI.height=" + Num(area.height));
        } else {
            aw = VirtualScreenWidth(3);
            ah = VirtualScreenHeight(3);
            Trace(TraceDetail1, name + ":VirtualMonitor.width=" + Num(static_cast<long long>(aw)) +
                                    ":height=" + Num(static_cast<long long>(ah)));
        }
        bool moved = false;
        // Before the monitors are known there is nothing to check against;
        // pulling the window in would put it at the corner.
        if (aw <= 0 || ah <= 0) {
            Trace(TraceExit, "/" + name + ":no area");
            return;
        }
        if (state == vbNormal) {
            std::int32_t x = p.left;
            const double w = p.width;
            // In an area 1600 wide a left beyond 1440 is set to 1440, which keeps the last tenth
            // of the area for the window's left part.
            if (x > 0.9 * aw) {
                x = CLng(0.9 * aw);
                moved = true;
                Trace(TraceDetail1, name + ":left too high, so left=" + Num(x));
            } else if (0.05 * aw > x + w) {
                // Leaves a strip of 5 % of the area in view: with width 650 and an area of 1600, a
                // left of -700 ends at -50, short of 80, so left becomes 80 - 650 = -570.
                x = CLng(0.05 * aw - w);
                moved = true;
                Trace(TraceDetail1, name + ":left too low, so left=" + Num(x));
            }
            std::int32_t y = p.top;
            // The top is held more strictly than the left, since the title bar is needed to drag
            // the window. In an area 900 high a top of 880 becomes 855, and any negative top
            // becomes 45.
            if (y > 0.95 * ah) {
                y = CLng(0.95 * ah);
                moved = true;
                Trace(TraceDetail1, name + ":top too low, so top=" + Num(y));
            } else if (y < 0) {
                y = CLng(0.05 * ah);
                moved = true;
                Trace(TraceDetail1, name + ":top too high, so top=" + Num(y));
            }
            if (moved) {
                a_Form.Move({x, y, p.width, p.height});
                Trace(TraceDetail1, name + ":form moved to Left=" + Num(x) + ":top=" + Num(y));
            }
        }
        Trace(TraceExit, "/" + name + ":move=" + TrueFalse(moved));
    } catch (...) {
        MMessagesErrorReport(name);
    }
}

// The position check catches its own errors, so the answer depends on showing the window and
// bringing it to the front.
bool WindowShowAndBringToFront(IForm& a_Parent, IForm& a_Form) {
    try {
        Trace(TraceStart, "WindowShowAndBringToFront()");
        a_Form.Show();
        WindowCheckPosition(a_Parent, a_Form);
        a_Form.BringToFront(true);
        Trace(TraceExit, "/WindowShowAndBringToFront()");
        return true;
    } catch (...) {
        MMessagesErrorReport("WindowShowAndBringToFront");
        return false;
    }
}

// Pure arithmetic on the rectangles given; no form is moved. Size is settled before position,
// because the limits for left and top depend on the final width and height.
PixelRect FitFrameIntoScreen(const PixelRect& frame, const PixelRect& parent, const PixelRect& screen,
                             std::int32_t minWidth, std::int32_t minHeight, bool centre) {
    PixelRect p = frame;
    // With no usable screen size the frame comes back as given, not even centred.
    if (screen.width <= 0 || screen.height <= 0) return p;
    if (centre && parent.width > 0 && parent.height > 0) {
        p.left = parent.left + (parent.width - p.width) / 2;
        p.top = parent.top + (parent.height - p.height) / 2;
    }
    // The minimum limits only the shrinking and never enlarges a frame. On a screen 1280 wide a
    // frame of 2000 with minimum 1400 becomes 1400; a frame of 300 with minimum 400 stays 300.
    p.width = std::max(std::min(p.width, screen.width), std::min(minWidth, p.width));
    p.height = std::max(std::min(p.height, screen.height), std::min(minHeight, p.height));
    // The title bar above all: a frame taller than the screen hangs below it.
    p.left = std::max(screen.left, std::min(p.left, screen.left + screen.width - p.width));
    // The far edge is applied first and the near edge last, so the near edge wins when both cannot
    // hold: height 1000 on a screen with top 30 and height 900 gives min(top, -70), then 30.
    p.top = std::max(screen.top, std::min(p.top, screen.top + screen.height - p.height));
    return p;
}

}  // namespace terva
