// Typing into the schedule's cells: one of two boxes is laid over the cell,
// and what the user typed is written to the site when the box is left.
#include <cmath>

#include "base/dates/date_helpers.h"
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "base/vb/date_words.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_number.h"
#include "runtime/language/language.h"
#include "runtime/units/units.h"
#include "runtime/units/value_formats.h"
#include "schedule/schedule_window.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

constexpr std::int16_t kTextOpCode = 20;
// The words of an entry's refusals.
constexpr std::int32_t kNotADateText = 12034;
constexpr std::int32_t kNotANumberText = 12035;

std::int32_t Nearest(double value) { return static_cast<std::int32_t>(RoundHalfEven(value)); }
constexpr std::int32_t kOutOfSight = -500;

// A number the user can mean: empty (nothing), or a text that starts like a
// number and holds a digit. Anything else would be stored as 0.
bool ReadsAsNumber(const std::string& text) {
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return true;
    if (std::string_view("0123456789.-+").find(text[start]) == std::string_view::npos) return false;
    return text.find_first_of("0123456789", start) != std::string::npos;
}

// Hours and minutes ("40:30") where the column shows its value so: a
// duration, or an irrigation shown as its run time.
bool ReadsAsShownTime(const std::string& text, std::int16_t code) {
    std::int16_t units = 9;
    std::int16_t unitCode = code;
    ResolveIrrigationCode(code, units, unitCode);
    double days = 0;
    return unitCode == FormatCodeLongTime && ReadTimeSpan(text, days);
}

// Hours and minutes ("40:30"), which a number reading would cut at the
// colon and store as the hours alone.
bool HoldsATime(const std::string& text) { return text.find(':') != std::string::npos && !IsDateText(text); }

// A date the schedule showed under another language reads as well.
bool ReadsAsDate(const std::string& text) {
    if (text.find_first_not_of(" \t") == std::string::npos) return true;
    return ReadDateTimeInAnyLanguage(text).has_value();
}

}  // namespace

void ScheduleWindowLogic::ShowEntry(int box, bool focus) {
    view_.ShowEntryBox(box, entryBoxes_.at(static_cast<std::size_t>(box)), focus);
}

void ScheduleWindowLogic::HideDataEntry() {
    for (int box = 0; box < 2; ++box) {
        entryBoxes_[static_cast<std::size_t>(box)].Left = kOutOfSight;
        ShowEntry(box, false);
    }
}

void ScheduleWindowLogic::PositionDataEntry(std::int32_t r, std::int32_t c) {
    if (c < 1 || c > fi_ColumnCount) {
        entryBoxes_[static_cast<std::size_t>(fi_EntryBox)].Left = -100;
        ShowEntry(fi_EntryBox, false);
        return;
    }
    const LayoutColumn& column = Columns_[static_cast<std::size_t>(c - 1)];
    const ScheduleRecord& rec = Records_.at(static_cast<std::size_t>(r));
    fi_EntryBox = static_cast<std::int16_t>(column.Alignment > 2 ? 1 : 0);
    ScheduleEntryBox& box = entryBoxes_[static_cast<std::size_t>(fi_EntryBox)];
    box.Pane = c <= fi_FixedColumns ? 2 : 3;
    box.Left = column.HomeLeft;
    if (fi_EntryBox == 0) {
        box.Height = 19;
        box.Top = rec.Top + Nearest(static_cast<double>(rec.Bottom - rec.Top - box.Height)) / 2;
    } else {
        box.Top = rec.Top;
        box.Height = rec.Bottom - rec.Top;
    }
    box.Width = column.HomeRight - column.HomeLeft;
    // Only one box is in use at a time.
    entryBoxes_[static_cast<std::size_t>(1 - fi_EntryBox)].Left = kOutOfSight;
    ShowEntry(1 - fi_EntryBox, false);
}

void ScheduleWindowLogic::ConfigureDataEntry(std::int32_t r, std::int32_t c) {
    RunStep(canvas_.errorReport, "ConfigureDataEntry", [&] {
        PositionDataEntry(r, c);
        fb_ConfiguringEntry = true;
        ScheduleEntryBox& box = entryBoxes_[static_cast<std::size_t>(fi_EntryBox)];
        try {
            box.Text = c >= 1 && c <= fi_ColumnCount ? CellText(r, c) : std::string();
        } catch (...) {
            fb_ConfiguringEntry = false;
            throw;
        }
        fb_ConfiguringEntry = false;
        box.BackColour = RGB(0, 255, 255);
        fi_EntryRecord = r;
        fi_EntryColumn = static_cast<std::int16_t>(c);
        fb_EntryChanged = false;
        ShowEntry(fi_EntryBox, false);
    });
}

void ScheduleWindowLogic::ConfigureDataEntryAndSelectText(std::int32_t r, std::int32_t c) {
    ConfigureDataEntry(r, c);
    RunStep(canvas_.errorReport, "ConfigureDataEntryAndSelectText", [&] { ShowEntry(fi_EntryBox, true); });
}

void ScheduleWindowLogic::Txt_DataEntry_Change(int index, const std::string& text) {
    if (index < 0 || index > 1) return;
    entryBoxes_[static_cast<std::size_t>(index)].Text = text;
    if (fi_SettingUp || fb_ConfiguringEntry) return;
    if (!fb_EntryChanged && fi_EntryRecord >= 1 && fi_EntryRecord <= fi_RecordCount) {
        // The tick shows at once: the value is now the user's.
        const int box = fi_EntryColumn == fi_ScheduleAmtColumn ? 1 : fi_EntryColumn == fi_ScheduleDateColumn ? 2 : 0;
        if (box != 0 && fi_EntryColumn != 0) {
            canvas_.fi_Canvas = static_cast<std::int16_t>(fi_EntryColumn <= fi_FixedColumns ? 2 : 3);
            SetCellCheckBox(fi_EntryRecord, box, 1);
            canvas_.SetCanvasDefaults();
            canvas_.RefreshPanes();
        }
    }
    fb_EntryChanged = true;
}

bool ScheduleWindowLogic::SaveDataEntry() {
    if (!fb_EntryChanged) return true;
    CSites& sites = Seasons().Sites();
    const long rid = sites.CurrentRID();
    bool saved = false;
    const bool ran = RunStep(canvas_.errorReport, "SaveDataEntry", [&] {
        if (fi_EntryColumn < 1 || fi_EntryColumn > fi_ColumnCount) {
            saved = true;
            return;
        }
        const LayoutColumn& column = Columns_[static_cast<std::size_t>(fi_EntryColumn - 1)];
        const std::string text = entryBoxes_[static_cast<std::size_t>(fi_EntryBox)].Text;
        const long site = fi_EntryRecord >= 1 && fi_EntryRecord <= fi_RecordCount ? Record(fi_EntryRecord).SiteID : 0;
        if (site <= 0 || !sites.FindRID(site, false) || sites.CurrentRID() != site) {
            MyMsgBox("Assert Saving: in:" + column.Source + " Text:" + text + " Value:0 CurrentRID" +
                         std::to_string(sites.CurrentRID()) + " <> ShouldBeRID:" + std::to_string(site),
                     vbOKOnly);
            saved = true;
            return;
        }
        // The entry changes this row's site alone: the other rows keep their
        // predictions.
        const bool inputsKept = PredictionInputsKept();
        if (column.OpCode == kTextOpCode) {
            sites.SaveField(column.Source, Variant(text));
        } else if (fi_EntryColumn == fi_ScheduleDateColumn) {
            // An unreadable date would be stored as 30 Dec 1899 and marked
            // as the user's: the entry stays open instead.
            if (!ReadsAsDate(text)) {
                MyMsgBox("\"" + text + "\" " + GetLanguageText(kNotADateText), vbOKOnly);
                return;
            }
            sites.SetScheduleDate(DateTimeValue(Variant(text)));
            sites.SetSiteOption(SiteOptScheduleDateManual, GetCellCheckBox(fi_EntryRecord, 2));
        } else {
            const bool amount = fi_EntryColumn == fi_ScheduleAmtColumn;
            const bool number = ReadsAsNumber(text) && (amount || !HoldsATime(text));
            if (!number && (amount || !ReadsAsShownTime(text, column.FormatN))) {
                MyMsgBox("\"" + text + "\" " + GetLanguageText(kNotANumberText), vbOKOnly);
                return;
            }
            if (amount) {
                sites.SaveScheduleQuantity(text);
                sites.SetSiteOption(SiteOptScheduleAmountManual, GetCellCheckBox(fi_EntryRecord, 1));
            } else {
                // Typed as the cell shows it: hours and minutes, the site's
                // irrigation quantity (stored as its depth), the user's unit.
                const double value = TypedValueToStandard(Variant(text), column.FormatN);
                // The readings' own saving: without a reading nothing is
                // written (the last column would be the fixed PWP record).
                if (EqualNoCase(column.Source, "ESTDWU")) {
                    sites.SaveField2("ESTDWU", Variant(value));
                } else {
                    sites.SaveField(column.Source, Variant(value));
                }
            }
        }
        MutableRecords().at(static_cast<std::size_t>(fi_EntryRecord)).Calculated = false;
        if (inputsKept) KeepPredictionInputs();
        saved = true;
    });
    if (rid > 0 && sites.CurrentRID() != rid) sites.FindRID(rid, false);
    if (!ran || !saved) return false;
    fb_EntryChanged = false;
    return true;
}

void ScheduleWindowLogic::Txt_DataEntry_LostFocus(int box) {
    if (box < 0 || box > 1) return;
    // A value that could not be saved keeps its box, so nothing typed is lost.
    if (!SaveDataEntry()) return;
    entryBoxes_[static_cast<std::size_t>(box)].Left = kOutOfSight;
    ShowEntry(box, false);
    ScreenShowCurrentRecordAndSubTotals();
}

void ScheduleWindowLogic::ScreenShowCurrentRecordAndSubTotals() {
    try {
        if (fi_CurrentRecord >= 1) {
            ScreenRecord(fi_CurrentRecord);
        } else {
            FormTrace("ScreenShowCurrentRecordAndSubTotals, but fi_CurrentRecord=" + std::to_string(fi_CurrentRecord),
                      TraceError);
        }
        PlotTotals();
        OutputFixedColumnDragLine(2);
        ConfigureSiteOptions();
        canvas_.RefreshPanes();
    } catch (...) {
        FormErrorReport("ScreenShowCurrentRecordAndSubTotals");
    }
}

void ScheduleWindowLogic::SetDatabaseName(const std::string& file) {
    if (file == fs_DatabaseName) return;
    fs_DatabaseName = file;
    fb_RefreshDataRequired = true;
    fb_ConfigureRequired = true;
}

}  // namespace terva
