// The graph window's status panels, paint trace, stepping through readings,
// keys, mouse and shade buttons.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <optional>

#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "draw/device.h"
#include "draw/surface.h"
#include "runtime/controls/choosers.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/language/language.h"
#include "runtime/system/run_hold.h"
#include "windows/graphs/graphs_window.h"

namespace terva {

namespace {
// These stand in for a column number when RZ1Of is asked for the full or the refill amount. Being
// negative, they cannot be mistaken for a reading's column or for 0, which means none.
constexpr int kFull = -2;
constexpr int kRefill = -1;
constexpr std::int32_t kNoZoomOutWithBothText = 28051;
// The statuses of stepping through the readings and sites, and of a plot
// still going on.
constexpr std::int32_t kFirstReadingStatus = 28052;
constexpr std::int32_t kLastReadingStatus = 28053;
constexpr std::int32_t kPreviousSiteStatus = 28054;
constexpr std::int32_t kNextSiteStatus = 28055;
constexpr std::int32_t kStillPlottingStatus = 28056;
constexpr std::int32_t kFastBackStatus = 28060;
constexpr std::int32_t kFastOnStatus = 28061;
constexpr std::int32_t kPreviousDateStatus = 28062;
constexpr std::int32_t kNextDateStatus = 28063;
}  // namespace

// ----------------------------------------------------------------- status

void Frm_GraphsLogic::Status(const std::string& text) {
    // Label 5 is the message line. Labels 0 to 4 belong to the moisture panel: title, difference,
    // amount, DWU and SMD.
    view_.SetLabel(5, text);
    TraceFGraph("Status():fb_Plotting=" + TrueFalse(fb_Plotting) + ":fi_DrawNow=" + std::to_string(fi_DrawNow) +
                    ":as_m = " + text,
                3, 12);
}

// Writes the label but leaves StatusShown alone, so for labels 1 to 4 DisplaySoilMoistureStatus
// may write over it.
void Frm_GraphsLogic::LabelStatus(int index, const std::string& text) { view_.SetLabel(index, text); }

void Frm_GraphsLogic::ClearStatus() {
    for (int i = 0; i <= 5; ++i) {
        view_.SetLabel(i, "");
        // The marks go with the texts; otherwise the next DisplaySoilMoistureStatus would bring
        // the old numbers back.
        StatusShown[static_cast<std::size_t>(i)] = false;
    }
}

// Writes labels 1 to 4 from the kept values, so a change of the option needs no new reading of the
// store. With the option ticked a value gets a prefix and no units; without it, units and no
// prefix.
void Frm_GraphsLogic::DisplaySoilMoistureStatus() {
    Trap("DisplaySoilMoistureStatus", [&] {
        // Both tables are indexed by label number. Label 0 is the title and has no value, so their
        // first entries are not used.
        static const char* const prefix[] = {"", "Diff:", "Amt:", "DWU:", "SMD:"};
        static const char* const format[] = {"", "AMT", "AMT", "DWU", "AMT"};
        const bool ticked = view_.StatusOption();
        for (std::size_t i = 1; i <= 4; ++i) {
            if (!StatusShown[i]) continue;
            if (ticked)
                LabelStatus(static_cast<int>(i),
                            std::string(prefix[i]) + data_.FormatValue(StatusValues[i], format[i], false));
            else
                LabelStatus(static_cast<int>(i), data_.FormatValue(StatusValues[i], format[i], true));
        }
    });
}

// Notes the amount for label 2 but does not write it: the number appears when
// DisplaySoilMoistureStatus runs. If the column has no amount the mark stays as it was, so
// ClearStatus should have run before.
void Frm_GraphsLogic::ShowRZ1Value(long column, const std::string& title) {
    Trap("ShowRZ1Value", [&] {
        LabelStatus(0, title);
        LabelStatus(2, "");
        double v = 0;
        if (data_.RZ1Of(column, v)) {
            StatusValues[2] = v;
            StatusShown[2] = true;
        }
        view_.DoEvents();
    });
}

// The difference is the second column less the first: refill 60 and full 100 give 40. If either
// amount is missing no value is noted and just the title shows. Label 2 is left alone, so an
// amount noted before stays beside the difference.
void Frm_GraphsLogic::ShowSoilMoistureStatus(long first, long second, const std::string& title, bool withExtras) {
    Trap("ShowSoilMoistureStatus", [&] {
        LabelStatus(1, "");
        LabelStatus(0, title);
        double a = 0, b = 0;
        if (!data_.RZ1Of(first, a) || !data_.RZ1Of(second, b)) return;
        StatusValues[1] = b - a;
        StatusShown[1] = true;
        double date = 0;
        // The date is read merely as a test: a first column without one gets no DWU or SMD.
        if (!withExtras || !data_.DateOf(first, date)) return;
        double dwu = 0, full = 0;
        if (data_.PDWUOf(first, dwu)) {
            StatusValues[3] = dwu;
            StatusShown[3] = true;
        }
        if (data_.RZ1Of(kFull, full)) {
            // The deficit is counted from the first column: full 100 and an amount of 70 give 30.
            StatusValues[4] = full - a;
            StatusShown[4] = true;
        }
    });
}

// The index is the one ShadeGraphs passes on, and ShowTimeGraphMarkerLine reads it the same way,
// so a change to one switch needs the same change in the other.
void Frm_GraphsLogic::DoAllStatus(int index) {
    Trap("DoAllStatus", [&] {
        ClearStatus();
        // This is the column the user chose, not the place of the walk; 0 means that none is
        // chosen.
        const long current = data_.UserCurrentColumn();
        switch (index) {
            case 0: ShowRZ1Value(kRefill, "Refill"); break;
            case 1: ShowRZ1Value(kFull, "Full"); break;
            case 2: ShowSoilMoistureStatus(kRefill, kFull, "Full-Refill", false); break;
            case 3:
                // The latest readings are marked out first, because LastProbeCol and
                // LatestProbeCol are asked about them next.
                data_.SetLatest(data_.NumLatest());
                if (data_.LastProbeCol() > 0) {
                    ShowRZ1Value(data_.LastProbeCol(), "Latest");
                    // With two or more readings the second call adds the difference and the
                    // extras, while the amount the first call noted stays.
                    if (data_.NumLatest() >= 2)
                        ShowSoilMoistureStatus(data_.LastProbeCol(), data_.LatestProbeCol(), "Latest", true);
                }
                break;
            case 4:
                if (current != 0)
                    ShowSoilMoistureStatus(current, kFull, "Current-Full", false);
                else
                    LabelStatus(0, "No current");
                break;
            case 5:
                if (current != 0)
                    ShowSoilMoistureStatus(kRefill, current, "Refill-Current", false);
                else
                    LabelStatus(0, "No Current");
                break;
            case 6:
                if (current == 0)
                    LabelStatus(0, "No current");
                else if (data_.UserPreviousColumn() != 0)
                    ShowSoilMoistureStatus(data_.UserPreviousColumn(), current, "Current-Previous", false);
                else
                    LabelStatus(0, "No previous");
                break;
            case 7: ShowCurrentRZ1(); break;
            default: break;
        }
        // The cases above note their values; this writes them out once for whichever case ran.
        DisplaySoilMoistureStatus();
    });
}

void Frm_GraphsLogic::ShowCurrentRZ1() {
    // Taken outside the trapped body, so the column can be put back after it however the body
    // ends.
    const long c = data_.CurrentColumn();
    Trap("ShowCurrentRZ1", [&] {
        if (c <= 0) {
            LabelStatus(0, "No Current");
            return;
        }
        double date = 0, m = 0;
        if (!data_.DateOf(c, date) || !data_.RZ1Of(c, m)) return;
        LabelStatus(0, data_.FormatDate(date));
        StatusValues[2] = m;
        StatusShown[2] = true;
        double v = 0;
        if (data_.PDWUOf(c, v)) {
            StatusValues[3] = v;
            StatusShown[3] = true;
        }
        if (data_.RZ1Of(kFull, v)) {
            StatusValues[4] = v - m;
            StatusShown[4] = true;
        }
        // The change since the previous reading: 80 now and 75 before give 5. The variable v
        // serves three reads in turn, and each result is stored before the next read.
        if (data_.RZ1Of(data_.UserPreviousColumn(), v)) {
            StatusValues[1] = m - v;
            StatusShown[1] = true;
        }
    });
    // Stands after the trapped body, so it also runs when that returns early because the date or
    // the amount is missing.
    data_.SetCurrentColumn(c);
    DisplaySoilMoistureStatus();
}

void Frm_GraphsLogic::lbl_Status_Click() {
    view_.SetStatusOption(!view_.StatusOption());
    DisplaySoilMoistureStatus();
}

void Frm_GraphsLogic::PaintTrace(const std::string& text) {
    if (!view_.PaintTraceOn()) return;
    Trap("PaintTrace", [&] {
        // The file is opened at the first traced text, for appending, so earlier traces stay; the
        // heading is written once for each opening.
        if (!paintTrace_) {
            paintTrace_ = std::make_unique<PaintTraceFile>();
            paintTrace_->out.open(paintTracePath_, std::ios::app);
            paintTrace_->out << "-----------------\n"
                             << "Graph paint trace start at: " << view_.CurrentTime(true) << "\n";
        }
        paintTrace_->out << view_.CurrentTime(false) << ": " << text << "\n";
        // Flushed at each entry, so the last lines before a crash are in the file.
        paintTrace_->out.flush();
    });
}

void Frm_GraphsLogic::Cmd_EditPaint_Click() {
    // Dropping the object closes the file before the editor opens it. The next PaintTrace opens it
    // again under a new heading.
    paintTrace_.reset();
    ShellEdit(paintTracePath_);
}

void Frm_GraphsLogic::Timer_monitor_Timer() {
    // One tick does the work and then sets timerDone_, so the ticks after it do nothing until that
    // is cleared.
    if (timerDone_) return;
    Status(timerToggle_ ? "True" : "");
    timerToggle_ = !timerToggle_;
    timerDone_ = true;
}

// --------------------------------------------------------------- stepping

void Frm_GraphsLogic::EnableVCRControls(bool doingFastForward) {
    Trap("EnableVCRControls", [&] {
        // Back and forward follow the place in the date list. With 5 dates, place 0 allows forward
        // only, place 4 back only (4 + 1 is not below 5), and no choice (-1) forward only. While a
        // play runs both stay off and just button 6, the stop, is on.
        bool back = false, forward = false;
        IListControl* dates = view_.GoToDate();
        if (!doingFastForward && dates && dates->ListCount() > 0) {
            back = dates->ListIndex() > 0;
            forward = dates->ListIndex() + 1 < dates->ListCount();
        }
        for (int i : {3, 4, 5}) view_.SetVCREnabled(i, forward);
        for (int i : {0, 2, 1}) view_.SetVCREnabled(i, back);
        view_.SetVCREnabled(6, doingFastForward);
        // The tip shows -1 when no date is chosen.
        const std::int32_t id = dates && dates->ListIndex() >= 0 ? dates->ItemData(dates->ListIndex()) : -1;
        view_.SetGoToDateTip("Readings.ID=" + std::to_string(id));
    });
}

// Commands 0 and 5 go to the first and last reading, 2 and 3 step back and on, 1 and 4 play back
// and on, and 6 stops a play. SettingUp_ marks a run in progress: a stop then sets stopRequested_,
// and another command goes straight to the closing steps without moving.
void Frm_GraphsLogic::VCRNavigate(int command) {
    // Inside another window's run the readings to hand are those of the
    // site the run is on: a step moves nothing.
    if (!SettingUp_ && command != 6 && AnotherWindowsRun()) {
        TraceFGraph("a run goes on, so the step moves nothing", 3);
        EnableVCRControls(false);
        view_.FocusGraph();
        return;
    }
    if (!SettingUp_) {
        // A play lets events through between its steps: it holds the run so
        // another window's press starts no pass and moves no site under it,
        // and inside another window's run it starts nothing. The pointer
        // stays as each step shows it.
        std::optional<RunHold> play;
        const auto stop = [this] { stopRequested_ = true; };
        // The hold is made for the two plays alone, since a single step lets no events through in
        // this loop.
        if (command == 1 || command == 4) play.emplace(this, "Play", stop, false);
        inRun_ = true;
        Trap("VCRNavigate", [&] {
            // The hold was refused, so the body ends before any flag is set or any reading moved.
            if (play && !*play) return;
            DoingVCR_ = true;
            // This is what sends a button press during DoEvents to the lower branch. It also makes
            // Cmb_GoToDate_Click ignore changes to the date box for the whole run, since
            // VCRDoCurrentProfile clears DoingVCR_ at each step.
            SettingUp_ = true;
            // Cleared before the loop, or a stop left from an earlier run would end this one after
            // its first step.
            stopRequested_ = false;
            data_.SetJustProbes(true);
            // The walk may stand elsewhere after a search or a drawing, so the stepping starts
            // from the reading the user chose.
            data_.SetCurrentProfileToUser();
            bool done = false;
            while (!done) {
                // Each round is taken as the last; only a play that has not reached the end asks
                // for another.
                done = true;
                switch (command) {
                    case 0: data_.MoveFirst(); break;
                    case 1:
                    case 2: data_.NextRecord(-1); break;
                    case 3:
                    case 4: data_.NextRecord(1); break;
                    case 5: data_.MoveLast(); break;
                    default: break;
                }
                if ((command == 1 || command == 4) && !data_.AtEnd()) done = false;
                // At the end the column may be no reading's. VCRMoveTo tests it and leaves the
                // shown profile alone if so.
                VCRMoveTo(data_.CurrentColumn(), "VCRNavigate()");
                if (stopRequested_) done = true;
                EnableVCRControls(!done);
                if (!done) {
                    // Events come in here, among them the stop button, whose nested call sets
                    // stopRequested_. So the flag is tested again right after, and the ordinary
                    // buttons are brought back.
                    view_.DoEvents();
                    if (stopRequested_) {
                        done = true;
                        EnableVCRControls(false);
                    }
                }
            }
        });
        inRun_ = false;
    } else if (command == 6) {
        // Stop pressed while a run lets events through.
        stopRequested_ = true;
        // Returns before the closing steps, which belong to the run being stopped.
        return;
    }
    data_.SetDrawMode(13);
    // A press that came in during a run also gets here, with inRun_ still set; clearing the flags
    // then would take them from the run that goes on.
    if (!inRun_) {
        DoingVCR_ = false;
        SettingUp_ = false;
    }
    view_.FocusGraph();
}

void Frm_GraphsLogic::VCRMoveTo(long column, const std::string& calledBy) {
    Trap("VCRMoveTo:" + std::to_string(column), [&] {
        TraceFGraph("VCRMoveTo():" + std::to_string(column) + ":" + calledBy, 1);
        // Tested before anything is drawn, so a column that will not do leaves the shown profile
        // in place.
        if (!data_.ColumnOK(column)) return;
        // The old profile is taken off while its column is still the user's; once the new column
        // is set, the old one could no longer be found to erase.
        VCRClearCurrentProfile();
        data_.SetCurrentColumn(column);
        data_.SetUserCurrentProfile();
        VCRDoCurrentProfile();
    });
}

void Frm_GraphsLogic::VCRMoveToID(long id) {
    Trap("VCRMoveToID", [&] {
        // During stepping the date box changes by code, and the step draws the profile itself; a
        // move here would draw it twice.
        if (!DoingVCR_) {
            VCRClearCurrentProfile();
            if (data_.FindID(id)) {
                data_.SetUserCurrentProfile();
                VCRDoCurrentProfile();
            }
        }
        EnableVCRControls(false);
    });
}

void Frm_GraphsLogic::VCRClearCurrentProfile() {
    if (!data_.HaveUserColumn()) return;
    data_.ClearCurrentProfile();
    // The reading being left becomes the previous one, which the Current-Previous status and its
    // marker use.
    data_.SetPreviousColumn();
}

void Frm_GraphsLogic::VCRDoCurrentProfile() {
    Trap("VCRDoCurrentProfile", [&] {
        if (!data_.HaveUserColumn()) return;
        data_.SetUserCurrentProfile();
        // Set while the date box is written, so that the click this may raise is ignored by
        // Cmb_GoToDate_Click.
        DoingVCR_ = true;
        if (IListControl* dates = view_.GoToDate()) {
            // Noted so that a date picked during another window's run can be turned back to the
            // reading shown.
            shownProfileID_ = data_.UserProfileID();
            if (Get_Value(*dates) != shownProfileID_) {
                SetValue2(*dates, static_cast<std::int32_t>(shownProfileID_));
                EnableVCRControls(false);
            }
        }
        DoingVCR_ = false;
        data_.DoCurrentProfile();
        if (SynchroniseStatus == 0) data_.SynchroniseAllForms("GRAPHS");
    });
}

void Frm_GraphsLogic::Cmb_GoToDate_Click() {
    // Clicks raised by code that sets the box end here; only the user's own choice goes on.
    if (DoingVCR_ || SettingUp_) return;
    if (AnotherWindowsRun()) {
        // The box goes back to the reading shown.
        SettingUp_ = true;
        if (IListControl* dates = view_.GoToDate()) SetValue2(*dates, static_cast<std::int32_t>(shownProfileID_));
        SettingUp_ = false;
        return;
    }
    Trap("Cmb_GotoDate_Click", [&] {
        if (IListControl* dates = view_.GoToDate()) VCRMoveToID(Get_Value(*dates));
    });
}

// Returns 0 when the key was used and the key code when it was not, so the caller can pass it on.
// A key that arrives while an earlier one is still at work, as during the steps' DoEvents, is
// swallowed.
int Frm_GraphsLogic::KeyDown(int keyCode, int shift) {
    if (doingSomething_ != 0) return 0;
    doingSomething_ = 1;
    int left = keyCode;
    // Shift is bit 1 and Ctrl bit 2, so a value of 3 means both are down.
    const bool shifted = (shift & 1) != 0;
    const bool ctrl = (shift & 2) != 0;
    const bool ok = Trap("KeyDown", [&] {
        data_.SetJustProbes(true);
        auto run = [&](int command) {
            // The key's steps let events through between them, as the play
            // does: they hold the run too, so another window's press starts
            // no pass and moves no site under them, a play pressed meanwhile
            // starts nothing, and inside another window's run they move
            // nothing. A close meanwhile ends them after the step.
            RunHold steps(
                this, "Key steps", [this] { stopRequested_ = true; }, false);
            if (!steps) return;
            // The catch below clears this mark as well, so a step that throws does not leave the
            // window thinking that keys still run.
            keyRun_ = true;
            stopRequested_ = false;
            try {
                // One key press makes at most 48 steps. It ends sooner at the last reading, or
                // when a stop or a close has been asked for.
                for (int i = 0; i < 48; ++i) {
                    VCRNavigate(command);
                    if (data_.AtEnd() || stopRequested_) break;
                    view_.DoEvents();
                    if (stopRequested_) break;
                }
            } catch (...) {
                keyRun_ = false;
                throw;
            }
            keyRun_ = false;
        };
        switch (keyCode) {
            case 27:
                // Escape counts as used only when there was a band to drop.
                if (fi_DrawNow) {
                    fi_DrawNow = 0;
                    // The band is dropped, and with it the scales it wrote.
                    if (ScalesChanged) LoadParentData();
                    left = 0;
                }
                break;
            case 36:
                Status(GetLanguageText(kFirstReadingStatus));
                VCRNavigate(0);
                left = 0;
                break;
            case 35:
                Status(GetLanguageText(kLastReadingStatus));
                VCRNavigate(5);
                left = 0;
                break;
            case 37:
            case 39: {
                const bool back = keyCode == 37;
                left = 0;
                // An arrow with Shift is used up but moves nothing, even with Ctrl down as well.
                if (shifted) break;
                if (ctrl) {
                    Status(GetLanguageText(back ? kFastBackStatus : kFastOnStatus));
                    // Passes the single-step commands, not the plays, because run makes its own
                    // loop around them.
                    run(back ? 2 : 3);
                } else {
                    Status(GetLanguageText(back ? kPreviousDateStatus : kNextDateStatus));
                    VCRNavigate(back ? 2 : 3);
                }
                break;
            }
            case 33:
                Status(GetLanguageText(kPreviousSiteStatus));
                NavigateToSite(2);
                left = 0;
                break;
            case 34:
                Status(GetLanguageText(kNextSiteStatus));
                NavigateToSite(3);
                left = 0;
                break;
            default: break;
        }
    });
    doingSomething_ = 0;
    // A key whose handling failed is reported as used, so it is not acted on again elsewhere.
    return ok ? left : 0;
}

// ------------------------------------------------------------------ mouse

void Frm_GraphsLogic::WhichGraphAreWeOn(double x, double y) {
    // With one graph shown it is the one under the pointer; the graph drawn
    // last may be the other, whose scale would read the point wrongly.
    const int mode = data_.GraphMode();
    // Mode 0 shows the time graph (graph 1) and mode 1 the depth graph (graph 0), so the numbers
    // cross over.
    if (mode == 0 || mode == 1) {
        data_.SetCurrentGraph(mode == 0 ? 1 : 0);
        return;
    }
    if (mode != 2) return;
    // The edges asked for below are those of the current graph, so the depth graph must be current
    // before the test.
    data_.SetCurrentGraph(0);
    const int ix = WholePixel(x), iy = WholePixel(y);
    // The left and top edges belong to the graph and the right and bottom ones do not: with edges
    // 50 and 300, x = 299 is inside and 300 is not. A point outside the depth graph counts as the
    // time graph's, margins included.
    const bool inDepth = ix >= data_.GraphLeftD(1) && ix < data_.GraphRightD(1) && iy >= data_.GraphLeftD(2) &&
                         iy < data_.GraphRightD(2);
    if (!inDepth) data_.SetCurrentGraph(1);
}

// Walks the readings and keeps the one whose point lies nearest in pixels: a pointer at 100, 100
// and a point at 103, 104 are 5 apart. Of equal distances the first found wins. Beyond
// kNearestWithin the answer is kNoReading. The scale used is the current graph's, so
// WhichGraphAreWeOn must run first.
long Frm_GraphsLogic::NearestRZ1(int x, int y) {
    const long noted = data_.CurrentColumn();
    long closest = kNoReading;
    int lowest = 99999;
    data_.SetJustProbes(true);
    data_.MoveFirst();
    while (!data_.AtEnd()) {
        double date = 0, value = 0;
        if (data_.CurrentDateAndRZ1(date, value)) {
            int px = 0, py = 0;
            data_.ScaleCoordinates(date, value, px, py);
            const double dx = px - x, dy = py - y;
            const int distance = (dx == 0 && dy == 0) ? 0 : WholePixel(std::sqrt(dx * dx + dy * dy));
            if (distance < lowest) {
                lowest = distance;
                closest = data_.CurrentColumn();
            }
        }
        data_.MoveNext();
    }
    // The search moved the store's column, so the one noted at the start is put back.
    data_.SetCurrentColumn(noted);
    return lowest <= kNearestWithin ? closest : kNoReading;
}

void Frm_GraphsLogic::MouseDown(int button, int shift, double x, double y) {
    if (fb_Plotting) return;
    Trap("MouseDown()", [&] {
        WhichGraphAreWeOn(x, y);
        Status("");
        const int ix = WholePixel(x), iy = WholePixel(y);
        // A press on the depth graph picks no reading; an older pick from
        // the time graph must not be acted on by this press's release.
        fl_NearestProfile = data_.GraphType() == 1 ? NearestRZ1(ix, iy) : kNoReading;
        bool consumed = false;
        if (button == 1) {
            // A press with Shift starts no band and goes to the hot spots; its release can still
            // pick the nearest reading.
            if ((shift & 1) == 0) {
                fi_DrawNow = 1;
                fb_CornerLabelled = false;
                // Start and end begin as the same point, so a release without a move encloses
                // nothing.
                fl_StartX = fl_EndX = ix;
                fl_StartY = fl_EndY = iy;
                if (draw::Surface* pic = view_.Picture()) {
                    draw::Device& d = pic->Dev();
                    // With this not-XOR pen, drawing the same box twice brings the picture back.
                    // Erasing relies on it, so mode, style, width and colour must stay the same
                    // until the band ends.
                    d.SetDrawMode(10);
                    d.SetFillStyle(1);
                    d.SetDrawStyle(2);
                    d.SetDrawWidth(1);
                    d.SetForeColor(0x008000);
                    d.SetCurrentX(static_cast<float>(ix));
                    d.SetCurrentY(static_cast<float>(iy));
                }
                consumed = true;
            }
        } else if (button == 2) {
            if (fi_DrawNow) {
                // The box is taken off while the band's pen is still set; the lines below change
                // the pen back to the plain one.
                EraseRectangle();
                fi_DrawNow = 0;
                if (ScalesChanged) LoadParentData();
                consumed = true;
            }
            if (draw::Surface* pic = view_.Picture()) {
                pic->Dev().SetDrawMode(13);
                pic->Dev().SetDrawStyle(0);
                pic->Dev().SetDrawWidth(1);
            }
            fi_DrawNow = 0;
        }
        if (!consumed) hotSpots_.MouseDown(button, shift, x, y);
    });
}

void Frm_GraphsLogic::MouseMove(int button, int shift, double x, double y) {
    if (fb_Plotting) return;
    Trap("MouseMove", [&] {
        if (button == 0 && fi_DrawNow) {
            // A band whose release was missed ends; its scales are not kept.
            fi_DrawNow = 0;
            if (ScalesChanged) LoadParentData();
        }
        if (fi_DrawNow) {
            // The old box must be drawn over before fl_EndX and fl_EndY change, or its place is
            // lost and it stays on the picture.
            EraseRectangle();
            fl_EndX = WholePixel(x);
            fl_EndY = WholePixel(y);
            ShowRectangle();
            ShowScales(fl_EndX, fl_EndY);
        } else {
            hotSpots_.MouseMove(button, shift, x, y);
        }
    });
}

void Frm_GraphsLogic::MouseUp(int button, int shift, double x, double y) {
    // A plot still going on ends the band without zooming, and no reading is picked.
    if (fb_Plotting) {
        Status(GetLanguageText(kStillPlottingStatus));
        fi_DrawNow = 0;
        return;
    }
    Trap("MouseUp", [&] {
        bool consumed = false;
        if (fi_DrawNow) {
            fi_DrawNow = 0;
            // After a drag the box is already on the picture, so drawing it again takes it off.
            // The plain pen comes back only after that.
            ShowRectangle();
            if (draw::Surface* pic = view_.Picture()) pic->Dev().SetDrawMode(13);
            // A band that gives new scales redraws the graphs; otherwise the release counts as a
            // click and moves to the reading found at the press.
            if (ShowScales(WholePixel(x), WholePixel(y)))
                MyRefresh("MouseUp after zooming");
            else if (data_.ColumnOK(fl_NearestProfile))
                VCRMoveTo(fl_NearestProfile, "MouseUp");
            consumed = true;
        } else if (button == 1) {
            if (data_.ColumnOK(fl_NearestProfile)) {
                VCRMoveTo(fl_NearestProfile, "MouseUp");
                consumed = true;
            }
        } else if (button == 2) {
            // The move comes before the menu, so the reading under the pointer is the current one
            // when the menu opens.
            if (fl_NearestProfile >= 1) VCRMoveTo(fl_NearestProfile, "MouseUp");
            view_.PopUpMenu();
            consumed = true;
        }
        if (!consumed) hotSpots_.MouseUp(button, shift, x, y);
    });
    // Stands outside the trapped body, so no band outlives a release, even one whose handling
    // failed.
    fi_DrawNow = 0;
}

void Frm_GraphsLogic::ShowRectangle() {
    draw::Surface* pic = view_.Picture();
    if (!pic) return;
    draw::Device& d = pic->Dev();
    d.LineBox(static_cast<float>(fl_StartX), static_cast<float>(fl_StartY), static_cast<float>(fl_EndX),
              static_cast<float>(fl_EndY), d.ForeColor());
    // The corner's values are written once for each band. MouseDown clears the mark, and the boxes
    // drawn later skip the text.
    if (fb_CornerLabelled) return;
    fb_CornerLabelled = true;
    std::string xText, yText;
    data_.GetCoordinatesAsText(fl_StartX, fl_StartY, xText, yText);
    // The read-out is plain text that stays till the next redraw; the band's
    // not-XOR pen mixed its letters' edges with the graph under them, and
    // each read as if written twice a little apart.
    const std::int16_t bandMode = d.DrawMode();
    d.SetDrawMode(13);
    data_.LabelXYDev(xText, fl_StartX, fl_StartY, 1);
    data_.LabelXYDev(yText, fl_StartX, fl_StartY, 5);
    // The band's pen must return, or the next EraseRectangle would draw a plain line in place of
    // removing the box.
    d.SetDrawMode(bandMode);
}

// Draws the same box with the same pen but never the corner text, so erasing cannot label a band.
void Frm_GraphsLogic::EraseRectangle() {
    draw::Surface* pic = view_.Picture();
    if (!pic) return;
    draw::Device& d = pic->Dev();
    d.LineBox(static_cast<float>(fl_StartX), static_cast<float>(fl_StartY), static_cast<float>(fl_EndX),
              static_cast<float>(fl_EndY), d.ForeColor());
}

void Frm_GraphsLogic::ZoomOut() {
    const int mode = data_.GraphMode();
    if (mode == 0 || mode == 1) {
        // Worked out before the move, so that Graph_Move finds them ready. With both graphs shown
        // nothing is zoomed and the user gets a message.
        data_.CalculateDeltas();
        Graph_Move(4);
    } else {
        MyMsgBox(GetLanguageText(kNoZoomOutWithBothText));
    }
}

// ---------------------------------------------------------- shade buttons

void Frm_GraphsLogic::ShadeGraphs(int index) {
    // Shading moves the current graph and the store's column, so it is left out while a run or a
    // set-up is using them.
    if (SettingUp_) return;
    const int noted = data_.CurrentGraph();
    const int mode = data_.GraphMode();
    // Mode 2 shows both graphs, so it passes this test and the one below: shading on the depth
    // graph, a marker on the time graph. The status panel is filled in any mode.
    if (mode == 1 || mode == 2) {
        data_.SetCurrentGraph(0);
        data_.DoShading(index);
    }
    DoAllStatus(index);
    if (mode == 0 || mode == 2) {
        data_.SetCurrentGraph(1);
        ShowTimeGraphMarkerLine(index);
    }
    view_.FocusGraph();
    // Put back last, after all the drawing that needed another graph to be current.
    data_.SetCurrentGraphIndex(noted);
}

void Frm_GraphsLogic::MarkerBetween(double x1, double y1, double x2, double y2) {
    data_.ShowTimeGraphMarker(x1, y1, x2, y2);
}

void Frm_GraphsLogic::ShowTimeGraphMarkerLine(int index) {
    const long current = data_.CurrentColumn();
    Trap("ShowTimeGraphMarkerLine(" + std::to_string(index) + ")", [&] {
        double full = 0, refill = 0, date = 0, rz1 = 0;
        // Fills date and rz1 for the cases that need the current reading. False means that one of
        // them is missing, and the case then draws nothing.
        auto currentPoint = [&] { return data_.DateOf(current, date) && data_.RZ1Of(current, rz1); };
        switch (index) {
            case 0:
            case 1: {
                double v = 0;
                // A level line at the refill or full amount, from one end of the date axis to the
                // other.
                if (data_.RZ1Of(index == 0 ? kRefill : kFull, v))
                    MarkerBetween(data_.GraphLeftP(1), v, data_.GraphRightP(1), v);
                break;
            }
            case 2:
                // An upright line at the current reading's date, from the full amount down to the
                // refill amount.
                if (currentPoint() && data_.RZ1Of(kFull, full) && data_.RZ1Of(kRefill, refill))
                    MarkerBetween(date, full, date, refill);
                break;
            case 3: {
                data_.SetLatest(data_.NumLatest());
                // A line needs two readings; with fewer there is nothing to join.
                if (data_.NumLatest() < 2) break;
                double d1 = 0, v1 = 0, d2 = 0, v2 = 0;
                const long last = data_.LastProbeCol(), latest = data_.LatestProbeCol();
                if (data_.DateOf(last, d1) && data_.RZ1Of(last, v1) && data_.DateOf(latest, d2) &&
                    data_.RZ1Of(latest, v2))
                    MarkerBetween(d1, v1, d2, v2);
                break;
            }
            case 4:
            case 5: {
                double fixed = 0;
                // An upright line at the current date between the reading and the fixed amount.
                // With a reading of 80 and full at 100, it spans 80 to 100.
                if (data_.RZ1Of(index == 4 ? kFull : kRefill, fixed) && currentPoint())
                    MarkerBetween(date, rz1, date, fixed);
                break;
            }
            case 6: {
                const long previous = data_.UserPreviousColumn();
                double d1 = 0, v1 = 0;
                if (data_.DateOf(previous, d1) && data_.RZ1Of(previous, v1) && currentPoint())
                    MarkerBetween(d1, v1, date, rz1);
                break;
            }
            default: break;
        }
    });
    // The latest readings are looked up on the way, so the current column is put back whichever
    // case ran, also after a failed read.
    data_.SetCurrentColumn(current);
}

}  // namespace terva
