// Editing on the chart: the hover text, the tip under the mouse and the
// drags that set the time period, the next irrigation's date or its drip
// amount; with the buttons that reach other files and windows.
#include <algorithm>
#include <cmath>

#include "base/kernel/message_box.h"
#include "base/paths/file_paths.h"
#include "base/text/line_parsing.h"
#include "base/text/trim_text.h"
#include "base/vb/application.h"
#include "base/vb/variant.h"
#include "base/vb/vb_format.h"
#include "draw/surface.h"
#include "forecast/forecast_window.h"
#include "formulas/evaluate.h"
#include "predict/predictions/predictions_window.h"
#include "runtime/controls/choosers.h"
#include "runtime/controls/combo_edit_text.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/text_controls.h"
#include "runtime/language/language.h"
#include "runtime/system/questions.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

// The value 128 sits in the middle byte of the colour, 32768 in all, so the other two channels are
// zero.
constexpr draw::Rgb kFeedbackGreen = 128 * 256;
constexpr std::int16_t kDwuCode = 10;
constexpr std::int16_t kAmountCode = 11;
constexpr std::int32_t kNoSoilFileText = 33205;
constexpr std::int32_t kHoverDrainageText = 34248;
constexpr std::int32_t kChangeDateText = 34249;
constexpr std::int32_t kSetIrrigationText = 34250;
constexpr std::int32_t kOutputExtrasText = 34251;
constexpr std::int32_t kExtrasSavedText = 34252;
constexpr std::int32_t kExtrasNotWrittenText = 34253;

// Keeps a dragged value inside an object's bounds. The lower test comes first, so if the bounds
// were ever crossed a value under the lower one still gives the lower one: Held(5, 10, 3) returns
// 10.
double Held(double value, double lower, double upper) {
    if (value < lower) return lower;
    if (value > upper) return upper;
    return value;
}

}  // namespace

// Builds the line from the mouse's chart position: x is read as a date and y as an amount. The
// amount and time are there at every position, while the parts after them depend on the window's
// settings.
std::string PredictionsLogic::HoverInfoText(double date, double amount) {
    IPredictionChartData& data = chart_.Data();
    std::string text =
        MyFormatN(Variant(amount), "", kAmountCode, true) + " | " + FormatDateTime(date, "d mmm yyyy HH:MM ");
    // One reading serves both labels below: it is shown as ET beside its Kc when the schedule runs
    // that way, otherwise as dwu.
    const double v = data.ExtraValueByDate(3, date);
    if (!EstimatedDWUChanged() && source_.ScheduleWith() != 0) {
        text += " ET=" + MyFormatN(Variant(v), "", kDwuCode, true) +
                " Kc=" + Format(data.ExtraValueByDate(4, date), "0.00");
    } else {
        text += " dwu=" + MyFormatN(Variant(v), "", kDwuCode, true);
    }
    if (view_.Checked("Chk_UseKSoil")) {
        double factor = 0;
        double drainage = 0;
        std::string soil;
        // The three results are used only when the call returns true. Otherwise the Ks part is
        // left out, so the zeros set above never appear as a factor or a drainage.
        if (data.KSoilCorrection(amount, data.ExtraValueByDate(1, date), factor, drainage, soil)) {
            text += " Ks=" + MyFormat(Variant(factor), 2) + " " + GetLanguageText(kHoverDrainageText) +
                    MyFormatN(Variant(drainage), "", kDwuCode, true) + soil;
        }
    }
    return text;
}

// Turns a mouse position into whole days after AnchorX, less one. A mouse 8.4 days right of the
// anchor gives 7.4, which rounds to 7. Under the default rounding mode a half goes to the even
// number, so 7.5 gives 8 and 6.5 gives 6. AnchorX must already hold the latest reading's pixel,
// which the resize branch of Pic_Predict_MouseDown sets.
int PredictionsLogic::PeriodAt(long x) const {
    const double days = std::nearbyint(chart_.PixelToX(x) - chart_.PixelToX(AnchorX) - 1);
    // A release left of the latest reading would give no chart at all.
    return static_cast<int>(std::max<double>(days, kShortestPeriod));
}

// Starts a drag by setting Doing, which Pic_Predict_MouseMove and Pic_Predict_MouseUp then branch
// on. A press on a chart object takes that object's own action, and a press anywhere else starts a
// resize of the time period.
void PredictionsLogic::Pic_Predict_MouseDown(int button, long x, long y) {
    PredictionsStep("MouseDown", [&] {
        AnchorX = x;
        // Only an index above zero counts as a hit, and it then addresses Objects directly.
        const int hit = chart_.NearSomething(x, y);
        if (hit > 0) {
            const ChartObject& o = chart_.Objects[static_cast<std::size_t>(hit)];
            CurrentObject = hit;
            Doing = o.Doing;
            if (Doing == ChangeDripAmount) {
                // Which box is saved depends on the button, and Pic_Predict_MouseUp makes the same
                // button test to put the text back in the box it came from.
                SavedValue = button == 2 ? view_.Text("Txt_DripDays").Text() : view_.Text("Txt_Deliver", 3).Text();
            } else if (Doing == ChangeDate) {
                // The date is kept as the text of its number, not in its displayed format, so that
                // a refused change can read it back with NumberOrZero.
                SavedValue = Variant(BoxNumber("Txt_PredictDate", 3)).ToText();
            }
        } else {
            Doing = Resizing;
            // Replaces the pressed pixel with that of the latest reading, since PeriodAt measures
            // the period from there. It has to come before FeedbackX1 copies it.
            AnchorX = chart_.XToPixel(BoxNumber("lbl_Current", 0));
            // The box of a resize runs from the latest reading over the chart's height.
            FeedbackX1 = AnchorX;
            FeedbackY1 = 0;
            FeedbackY2 = chart_.YToPixel(chart_.YMin);
        }
        if (chart_.Picture() != nullptr) {
            chart_.Picture()->Dev().SetCurrentX(static_cast<float>(x));
            chart_.Picture()->Dev().SetCurrentY(static_cast<float>(y));
        }
    });
}

// Draws from the stored Feedback coordinates in whatever draw mode the device has.
// Pic_Predict_MouseMove relies on this: it calls once with the old coordinates to erase and once
// with the new ones to draw.
void PredictionsLogic::DrawFeedback() {
    if (chart_.Picture() == nullptr) return;
    draw::Device& dc = chart_.Picture()->Dev();
    const auto x1 = static_cast<float>(FeedbackX1);
    const auto y1 = static_cast<float>(FeedbackY1);
    const auto x2 = static_cast<float>(FeedbackX2);
    const auto y2 = static_cast<float>(FeedbackY2);
    if (Doing == Resizing) {
        dc.LineBox(x1, y1, x2, y2, kFeedbackGreen);
    } else {
        dc.SetForeColor(kFeedbackGreen);
        dc.Line(x1, y1, x2, y2);
    }
}

// Shows the hover text on each move, then either updates pointer and tip when no drag is running,
// or moves the feedback shape and writes the dragged value into its box.
void PredictionsLogic::Pic_Predict_MouseMove(long x, long y) {
    PredictionsStep("MouseMove", [&] { ShowStatus(HoverInfoText(chart_.PixelToX(x), chart_.PixelToY(y))); });
    if (Doing == JustCruising) {
        PredictionsStep("MouseMove", [&] {
            const int hit = chart_.NearSomething(x, y);
            if (hit > 0) {
                const ChartObject& o = chart_.Objects[static_cast<std::size_t>(hit)];
                ChartPointer = o.MousePointer;
                ChartTip = o.Text;
            } else {
                // Away from the objects both values are reset, otherwise the pointer and tip of
                // the last object passed would stay.
                ChartPointer = 1;
                ChartTip.clear();
            }
        });
        return;
    }
    PredictionsStep("MouseMove", [&] {
        if (chart_.Picture() != nullptr) {
            draw::Device& dc = chart_.Picture()->Dev();
            // Not-XOR: the same shape drawn twice leaves the chart as it was.
            dc.SetDrawMode(10);
            dc.SetFillStyle(1);
            // Style and width depend only on Doing, which stays the same through a drag, so the
            // erasing pass covers the same pixels as the drawing pass before it.
            dc.SetDrawStyle(Doing == Resizing ? 2 : 0);
            dc.SetDrawWidth(Doing == Resizing ? 1 : 2);
        }
        // The old shape has to go before the coordinates below change, as they are the only record
        // of where it is. On the first move nothing is drawn yet, and drawing here would leave a
        // stray shape.
        if (FeedbackShown) DrawFeedback();
        if (Doing == Resizing) {
            // Only the right edge follows the mouse; the other three sides were fixed when the
            // button went down.
            FeedbackX2 = x;
        } else if (CurrentObject > 0 && CurrentObject <= chart_.ObjectCount) {
            const ChartObject& o = chart_.Objects[static_cast<std::size_t>(CurrentObject)];
            if (o.Shape == ShapeDripDrag) {
                // The line is drawn at the held amount, not at the mouse, so it stops at the
                // object's bounds while the mouse goes on.
                const double amount = Held(chart_.PixelToY(y), o.LowerBound, o.UpperBound);
                FeedbackX1 = static_cast<long>(o.X1);
                FeedbackX2 = static_cast<long>(o.X2);
                FeedbackY1 = FeedbackY2 = chart_.YToPixel(amount);
                // The box takes the amount above the lower bound, not the chart level. With bounds
                // 20 and 50 and the mouse at 65, the level is held at 50 and the box gets 30.
                Box("Txt_Deliver", 3).SetValue(Variant(amount - o.LowerBound));
                Txt_Deliver_Change();
            } else if (o.Shape == ShapeDateDrag) {
                const double date = Held(chart_.PixelToX(x), o.LowerBound, o.UpperBound);
                // Equal x values make an upright line, which runs between the object's own y
                // positions.
                FeedbackX1 = FeedbackX2 = chart_.XToPixel(date);
                FeedbackY1 = std::lround(o.Y1);
                FeedbackY2 = std::lround(o.Y2);
                Box("Txt_PredictDate", 3).SetValue(Variant::Date(date));
                Txt_PredictDate_Change();
            }
        }
        DrawFeedback();
        // Tells the next move that there is a shape to erase, so it may be set only after the
        // drawing.
        FeedbackShown = true;
        // Uses the same PeriodAt as the release, so the number seen while dragging is the one that
        // stays.
        if (Doing == Resizing) view_.Text("Txt_TimePeriod").SetText(std::to_string(PeriodAt(x)));
    });
}

// Ends the drag. A date or drip change is confirmed with a question and put back if refused, while
// a resize is taken without asking. The y position is not needed, because the moves have already
// written the drip amount into its box.
void PredictionsLogic::Pic_Predict_MouseUp(int button, long x, long /*y*/) {
    PredictionsStep("MouseUp", [&] {
        double date = chart_.PixelToX(x);
        if (Doing == Resizing) {
            view_.Text("Txt_TimePeriod").SetText(std::to_string(PeriodAt(x)));
        } else if (Doing == ChangeDate && CurrentObject > 0 && CurrentObject <= chart_.ObjectCount) {
            const ChartObject& o = chart_.Objects[static_cast<std::size_t>(CurrentObject)];
            // The date asked for and stored is the one the box shows.
            date = Held(date, o.LowerBound, o.UpperBound);
            // A yes stores the date both in the box and in the dragged gain of the chart data. A
            // no leaves the gain alone and only restores the box, which the moves had overwritten.
            if (AskYesNo(GetLanguageText(kChangeDateText) + " " + FormatDateTime(date, "d mmm yyyy HH:MM"))) {
                Box("Txt_PredictDate", 3).SetValue(Variant::Date(date));
                chart_.Data().SetGainStartDate(chart_.DragGain, date);
                Txt_PredictDate_Change();
                ScheduleDateChanged = true;
            } else {
                // SavedValue holds the date as a plain number here, so it is turned back into a
                // date value before it goes into the box.
                Box("Txt_PredictDate", 3).SetValue(Variant::Date(NumberOrZero(SavedValue)));
                ScheduleDateChanged = false;
            }
        } else if (Doing == ChangeDripAmount) {
            // A yes needs no work, since the box already holds the new amount. Only a no has
            // something to undo.
            if (!AskYesNo(GetLanguageText(kSetIrrigationText) + " " + view_.Text("Txt_Deliver", 3).Text())) {
                if (button == 2) {
                    view_.Text("Txt_DripDays").SetText(SavedValue);
                } else {
                    view_.Text("Txt_Deliver", 3).SetText(SavedValue);
                }
                ScheduleAmountChanged = false;
            }
        }
    });
    // The result of the step above is not tested, so the refresh and the reset also follow a step
    // that reports failure, and a refused change as well.
    SaveAndRefresh();
    LoadScheduleControls();
    // Without this the next mouse move would still count as part of the drag. FeedbackShown goes
    // with it, so the next drag does not begin by erasing a shape that is not there.
    Doing = JustCruising;
    FeedbackShown = false;
}

void PredictionsLogic::Txt_TimePeriod_LostFocus() { PlotPedict(); }

// Sets the manual option of the schedule date back to 0, then saves and refreshes. If the site may
// not be written, nothing happens.
void PredictionsLogic::Txt_PredictDate_DblClick() {
    if (!MayWriteSite()) return;
    PredictionsStep("Txt_PredictDate_DblClick", [&] { source_.SetSiteOption(SiteOptScheduleDateManual, 0); });
    SaveAndRefresh();
}

void PredictionsLogic::Txt_Deliver_DblClick() {
    if (!MayWriteSite()) return;
    PredictionsStep("Txt_Deliver_DblClick", [&] { source_.SetSiteOption(SiteOptScheduleAmountManual, 0); });
    SaveAndRefresh();
}

void PredictionsLogic::ShowSiteGDWU() {
    PredictionsStep("ShowSiteGDWU", [&] {
        const std::string text = MyFormatN(Variant(source_.RDWU()), "", kDwuCode, true);
        view_.Text("Lbl_DWU", 2).SetText(text);
        view_.Text("Lbl_DWU", 8).SetText(text);
    });
}

// Index 0 is the global formula and the other indexes belong to the site. Site formulas are saved
// each time the box is left, while the global one is evaluated only if it was changed.
void PredictionsLogic::Cmb_DWUFormula_LostFocus(int index) {
    if (index != 0) {
        SaveSiteData();
        ShowSiteGDWU();
        return;
    }
    if (!GlobalFormulaChanged) return;
    PredictionsStep("Cmb_DWUFormula_LostFocus", [&] {
        CEvaluate& vq = VQ();
        // The formula has to be set before the evaluation, and the result is read only after it.
        vq.SetGDWUFormula(view_.List("Cmb_DWUFormula", 0).Text());
        vq.EvaluateGDWU();
        Box("txt_GDWU").SetValue(Variant(vq.GDWU()));
    });
    // Cleared so that leaving the box again without a new change evaluates nothing.
    GlobalFormulaChanged = false;
}

void PredictionsLogic::SSTab1_Click(int tab) {
    if (IsLoading || tab != 0) return;
    PlotPedict();
}

// ----------------------------------------------------------- other windows

void PredictionsLogic::cmd_OutputExtras_Click() {
    PredictionsStep("cmd_OutputExtras_Click", [&] {
        if (!AskYesNo(GetLanguageText(kOutputExtrasText))) return;
        // The files the rows gave, not a count of five whatever the rows.
        if (const int files = chart_.Data().OutputExtras(); files > 0) {
            ShowStatus(std::to_string(files) + " " + GetLanguageText(kExtrasSavedText) + " " +
                       WithTrailingSlash(App().Path()));
        } else {
            ShowStatus(GetLanguageText(kExtrasNotWrittenText) + " " + WithTrailingSlash(App().Path()));
        }
    });
}

void PredictionsLogic::cmd_file_Click(int index) {
    if (index != 0) return;
    PredictionsStep("cmd_file_Click", [&] {
        std::string file = view_.List("Cmb_KSoilFile").Text();
        // A false return leaves the combo box as it was and skips the change handler.
        if (!BrowseFile(0, file, "KSoil", "KS")) return;
        view_.List("Cmb_KSoilFile").SetText(file);
        Cmb_KSoilFile_Change();
    });
}

// Six buttons share this handler, two for each combo box name. Index 3 gives row 3 / 2 = 1,
// Cmb_Limits, and element 3 % 2 = 1.
void PredictionsLogic::cmd_GetSeasonFile_Click(int index) {
    static constexpr const char* kWaterUseFiles = "DWU;FAC;ET?;KC?";
    struct Target {
        const char* combo;
        const char* files;
    };
    static constexpr Target kTargets[] = {
        {"Cmb_DWUFormula", kWaterUseFiles}, {"Cmb_Limits", "RDI;HI*;LO*"}, {"Cmb_DWULimit", kWaterUseFiles}};
    // Keeps the row within the three targets. Negative indexes must be stopped too: -1 / 2 is 0 in
    // C++, which would pass as a row, but -1 % 2 is -1.
    if (index < 0 || index > 5) return;
    const Target& t = kTargets[index / 2];
    const int element = index % 2;
    PredictionsStep("cmd_GetSeasonFile_Click(" + std::to_string(index) + ")", [&] {
        ComboEditText text(view_.List(t.combo, element), t.combo);
        // Kept for comparison, so that browsing without a change marks nothing as changed.
        const std::string before = text.Text();
        BrowseForFormulaTerms(t.files, text);
        if (text.Text() == before) return;
        // As typing would: the formula or limit marks what it changes.
        if (index < 2) {
            Cmb_DWUFormula_Change(element);
        } else if (index < 4) {
            SiteText_Change();
        }
    });
}

void PredictionsLogic::cmd_edit_Click(int index) {
    if (index != 0) return;
    PredictionsStep("cmd_edit_Click", [&] {
        const std::string name = Trim(view_.List("Cmb_KSoilFile").Text());
        // An empty name resolves to the shared folder, which no text editor opens.
        if (name.empty()) {
            MyMsgBox(GetLanguageText(kNoSoilFileText), vbInformation);
            return;
        }
        const std::string file = SharedFullPath(name);
        // An editor function set on the window takes precedence over the general ShellEdit.
        if (shellEdit) {
            shellEdit(file);
        } else {
            ShellEdit(file);
        }
        source_.ClearKSoilFiles();
    });
}

// Opens the forecast window on the location shown and refills the location list afterwards.
// SkipNextActivate is set before the window opens and cleared before the result is tested, so a
// failed edit does not leave it set.
void PredictionsLogic::EditForecast() {
    if (!PredictionsStep("EditForecast", [&] { SkipNextActivate = true; })) return;
    const bool edited = PredictionsStep("EditForecast", [&] {
        ForecastWindow().EditLocation(static_cast<long>(NumberOrZero(view_.Text("Lbl_LocationID").Text())));
    });
    // No activation follows the forecast window's close here: the flag
    // left set would make the next showing, maybe on another site, reload
    // nothing.
    SkipNextActivate = false;
    if (!edited) return;
    LoadingScope loading(*this);
    PredictionsStep("EditForecast", [&] { source_.LoadLocations(view_.List("Cmb_LocationID")); });
}

void PredictionsLogic::Cmd_GoToStyle_Click(int style) {
    PredictionsStep("Cmd_GoToStyle_Click", [&] {
        SkipNextActivate = true;
        // With no openStyle function set, the click opens nothing and the flag is still cleared
        // below.
        if (openStyle) openStyle(style);
    });
    // As after the forecast window: nothing activates this one again.
    SkipNextActivate = false;
}

}  // namespace terva
