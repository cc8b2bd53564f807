/*
 * Edits the irrigation delivery data of one site: fills the controls from the season's site record
 * and the program-wide update settings, works out read-outs from the boxes, and writes record and
 * settings back. One table ties a box index to its site field and format, and loading and saving
 * both walk it. Load has to run first, because it binds the boxes. Choosing another site or farm
 * saves the present one and goes on only if that succeeded. While fb_Loading is up, the change and
 * click handlers return at once and SetDirty does nothing; fb_Dirty decides whether the site
 * record is written.
 */
#include "schedule/site_delivery.h"

#include <cstdint>

#include "base/dates/date_helpers.h"
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/paths/file_paths.h"
#include "base/text/line_parsing.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "editors/crops/frm_crops.h"
#include "readings/seasonfiles/soil_correction.h"
#include "readings/update_settings.h"
#include "runtime/controls/choosers.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/text_controls.h"
#include "runtime/files/file_lists.h"
#include "runtime/language/language.h"
#include "runtime/system/questions.h"
#include "runtime/units/units.h"
#include "runtime/units/value_formats.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"

namespace terva {

namespace {

// Shared by the nine date rows of the table, SeasonStart to SeasonEnd.
constexpr const char* kDate = "d mmm yyyy~DT";
// Unit numbers, not text IDs: the first picks the label after the emitters-per-area figure, the
// second the unit of the per-vine rate.
constexpr int kAreaUnit = 12;
constexpr int kEmitRateUnit = 16;
// The words of the statuses, the question and the date captions.
constexpr std::int32_t kNoSiteIDText = 12514;
constexpr std::int32_t kInSeasonIDText = 12515;
constexpr std::int32_t kLoadedSiteIDText = 12516;
constexpr std::int32_t kSaveNotDirtyText = 12517;
constexpr std::int32_t kSiteWordText = 12518;
constexpr std::int32_t kSiteGoneText = 12519;
constexpr std::int32_t kCopyCropDatesText = 12520;
constexpr std::int32_t kPlantingDateText = 12521;
constexpr std::int32_t kCriticalDateText = 12522;
// The read-outs' words.
constexpr std::int32_t kDeliveryHoursZeroText = 12523;
constexpr std::int32_t kDeliveryAreaZeroText = 12524;
constexpr std::int32_t kDeliveryRowSpaceZeroText = 12525;
constexpr std::int32_t kDeliveryEmitSpaceZeroText = 12526;
constexpr std::int32_t kDeliveryEmittersPerText = 12527;
constexpr std::int32_t kDeliveryEmittersText = 12528;
constexpr std::int32_t kDeliveryPerHourText = 12529;
constexpr std::int32_t kDeliveryPerVineText = 12530;

// Entries the read-outs take their inputs from.
constexpr int kArea = 1, kWaterVol = 2, kWaterTime = 3, kRowSpace = 6, kEmitSpace = 7, kPlantSpace = 8, kWetWidth = 9,
              kNoField = 16, kFirstDate = 17, kCropNum = 27, kKSoilFile = 28, kEmitRate = 29;

}  // namespace

// A row's position is its box index, so the order must stay in step with the constants above and
// with the plain indexes 11 and 13 to 15 used in Load, LoadRecord and EditFormula. The flag marks
// formula fields, whose text is converted between a stored and a shown form; those five rows also
// carry the fixed entry and file patterns for their lists. Row 16 has no field name.
const std::array<DeliveryField, kDeliveryFields>& DeliveryFieldTable() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::array<DeliveryField, kDeliveryFields> table{{
        {"NAME", "", false, nullptr, nullptr},
        {"Area", "AREA", false, nullptr, nullptr},
        {"WaterVol", "VOL", false, nullptr, nullptr},
        {"WaterTime", "LONGTIME~DT", false, nullptr, nullptr},
        {"Position", "", false, nullptr, nullptr},
        {"AllocationVol", "VOL", false, nullptr, nullptr},
        {"RowSpace", "DEPTH", false, nullptr, nullptr},
        {"EmitSpace", "DEPTH", false, nullptr, nullptr},
        {"PlantSpace", "DEPTH", false, nullptr, nullptr},
        {"WetWidth", "DEPTH", false, nullptr, nullptr},
        {"Factor2", "", false, nullptr, nullptr},
        {"RDIFactor", "", true, "1", "kc;fac"},
        {"DripDays", "", false, nullptr, nullptr},
        {"Upper", "", true, "FULL", "rdi;hi?"},
        {"Lower", "", true, "REFILL", "rdi;lo?"},
        {"SITEGDWU", "", true, "", "dwu"},
        {"", "", false, nullptr, nullptr},
        {"SeasonStart", kDate, false, nullptr, nullptr},
        {"Pdate", kDate, false, nullptr, nullptr},
        {"Date1", kDate, false, nullptr, nullptr},
        {"Date2", kDate, false, nullptr, nullptr},
        {"Date3", kDate, false, nullptr, nullptr},
        {"Date4", kDate, false, nullptr, nullptr},
        {"Date5", kDate, false, nullptr, nullptr},
        {"Date6", kDate, false, nullptr, nullptr},
        {"SeasonEnd", kDate, false, nullptr, nullptr},
        {"Yield", "", false, nullptr, nullptr},
        {"CropNum", "", false, nullptr, nullptr},
        {"KSoilFile", "", true, "", "ks"},
        {"EmitRate", "EMITRATE", false, nullptr, nullptr},
    }};
    return table;
}

SiteDeliveryLogic::SiteDeliveryLogic(const SiteDeliveryControls& controls, ISiteDeliveryView& view)
    : c_(controls), view_(view) {}

// Clears the loading flag because a handler that throws never reaches its own reset; left up, the
// flag would make the form ignore later edits and clicks.
bool SiteDeliveryLogic::FormErrorReport(std::string_view procedure) {
    fb_Loading = false;
    return ErrorReport("EditSiteIrrigations:" + std::string(procedure));
}

void SiteDeliveryLogic::Status(const std::string& text) {
    if (c_.status) c_.status->SetText(text);
}

// Only records the choice. The next Activate that is not skipped positions the lists on it and
// loads the site.
void SiteDeliveryLogic::SetCurrent(long farmID, long siteID) {
    fl_FarmID = farmID;
    fl_SiteID = siteID;
    haveSite_ = true;
}

// Binds the boxes to their controls and fills the lists that do not depend on a site. A control
// that is absent leaves its box unbound, which is why the other methods test Bound() before they
// use one.
void SiteDeliveryLogic::Load() {
    fb_Loading = true;
    try {
        const auto& table = DeliveryFieldTable();
        for (int i = 0; i < kDeliveryFields; ++i) {
            if (!c_.site[static_cast<std::size_t>(i)]) continue;
            boxes_[static_cast<std::size_t>(i)].Create(*c_.site[static_cast<std::size_t>(i)],
                                                       Variant(table[static_cast<std::size_t>(i)].format), true);
        }
        if (c_.global) global_.Create(*c_.global, Variant("AMT"), true);
        // Entries carry their own number as item data, 0 for [None] and 1 to 16 for the keys, so
        // the list position and the number agree.
        if (c_.dwuKeyRow) {
            IListControl& keys = *c_.dwuKeyRow;
            keys.Clear();
            keys.SetBackColor(StandardBackColour);
            keys.AddItem("[None]");
            keys.SetItemData(0, 0);
            for (int n = 1; n <= 16; ++n) {
                keys.AddItem("Key" + std::to_string(n));
                keys.SetItemData(n, n);
            }
        }
        // These are the five rows flagged as formula fields in the table; a new formula row needs
        // its index here as well to get its file list.
        for (int i : {13, 14, 15, kKSoilFile, 11}) {
            const DeliveryField& f = table[static_cast<std::size_t>(i)];
            if (IListControl* list = c_.siteList[static_cast<std::size_t>(i)]) {
                LoadComboWithFiles(*list, f.fixedItem ? f.fixedItem : "", f.patterns ? f.patterns : "", true,
                                   FolderShared);
            }
        }
    } catch (...) {
        FormErrorReport("Load");
    }
    fb_Loading = false;
}

// Refreshes the crop, farm and site lists and reloads the site set by SetCurrent. EditKSoil and
// EditCrop raise fb_SkipActivate, so coming back from their editors does not reload the record
// over unsaved edits; the flag is spent on that one activation.
void SiteDeliveryLogic::Activate() {
    if (fb_SkipActivate) {
        fb_SkipActivate = false;
        return;
    }
    // Filling and positioning the lists may raise their click handlers, and with the flag down
    // those would save or reload halfway through.
    fb_Loading = true;
    try {
        if (c_.crop) Crops().LoadCropNames(*c_.crop, 0);
        if (c_.farms) LoadFarms(Seasons().Sites(), *c_.farms);
        const bool site = haveSite_ && fl_SiteID > 0;
        // A site of no grower is shown under "Not allocated", among every
        // site as that choice lists them, rather than not at all.
        if (fl_FarmID <= 0 && site) fl_FarmID = 0;
        if ((fl_FarmID > 0 || site) && c_.farms && c_.sites) {
            SetValue(*c_.farms, Variant(static_cast<std::int32_t>(fl_FarmID)));
            LoadNames2(Seasons().Sites(), *c_.sites, fl_FarmID > 0 ? "FARM=" + std::to_string(fl_FarmID) : "", "SITE");
            // LoadRecord takes the site from the list and not from fl_SiteID, so the list has to
            // be positioned first.
            if (haveSite_ && fl_SiteID > 0) {
                SetValue(*c_.sites, Variant(static_cast<std::int32_t>(fl_SiteID)));
                LoadRecord();
            }
        }
    } catch (...) {
        FormErrorReport("Activate");
    }
    fb_Loading = false;
}

// Shows the site selected in the list, reading it afresh, which is why CmdCancel can use it to
// drop edits. It returns false only when something throws; a site that cannot be found gets a
// status text, leaves the boxes as they were and still returns true.
bool SiteDeliveryLogic::LoadRecord() {
    fb_Loading = true;
    try {
        CSites& sites = Seasons().Sites();
        fl_SiteID = c_.sites ? Get_Value(*c_.sites) : -1;
        haveSite_ = true;
        // GetField below names no site and works on the current record, so the record must have
        // been found and must also carry the wanted ID.
        const bool found = fl_SiteID > 0 && sites.FindRID(fl_SiteID, false) && sites.CurrentRID() == fl_SiteID;
        if (!found) {
            Status(GetLanguageText(kNoSiteIDText) + " " + std::to_string(fl_SiteID) + " " +
                   GetLanguageText(kInSeasonIDText) + " " + std::to_string(Seasons().RID()));
        } else {
            if (c_.id) c_.id->SetText(std::to_string(fl_SiteID));
            const auto& table = DeliveryFieldTable();
            for (int i = 0; i < kDeliveryFields; ++i) {
                CFTextBox& box = boxes_[static_cast<std::size_t>(i)];
                if (!box.Bound()) continue;
                const DeliveryField& field = table[static_cast<std::size_t>(i)];
                const std::string name = field.name;
                Variant value = name.empty() ? Variant("9999") : sites.GetField(name);
                // A formula field keeps a plain number with a point; it shows with the user's mark.
                if (field.combo && value.IsText()) value = Variant(ShownFormulaFieldText(value.TextValue()));
                box.SetValue(value);
                box.SetDirty(false);
            }
            // The crop list follows the CropNum box, so this has to come after the loop that fills
            // the boxes.
            if (c_.crop) SetValue(*c_.crop, boxes_[kCropNum].Value());
            // k of 0 and 1 stands for rows 13 and 14, the Upper and Lower formulas.
            for (int k = 0; k < 2; ++k) {
                if (c_.limitText[static_cast<std::size_t>(k)]) {
                    c_.limitText[static_cast<std::size_t>(k)]->SetText(
                        boxes_[static_cast<std::size_t>(13 + k)].Value().ToText());
                }
            }
            // A stored value without a button leaves its group empty rather
            // than showing the previous site's choice.
            const auto choose = [this](int group, int value) {
                IOptionGroup* g = c_.groups[static_cast<std::size_t>(group)];
                if (!g) return;
                for (int p = 0; p < g->Count(); ++p) g->SetValue(p, false);
                Set_Option(*g, Variant(value));
            };
            choose(kOptIrrigationMode, sites.IrrigationMode());
            choose(kOptDisplayUnits, sites.IrrigationDisplayUnits());
            // Which units are allowed is asked of the site record, so the four buttons are set
            // again for each site loaded.
            for (int unit = 0; unit < 4; ++unit) {
                view_.EnableDisplayUnit(unit, IsNonZero(sites.CanDoIrrigationDisplayUnits(unit)) != 0);
            }
            choose(kOptScheduleWith, sites.ScheduleWith());
            if (c_.dwuKeyRow) SetValue(*c_.dwuKeyRow, Variant(sites.SiteOption(SiteOptKeyWaterUse)));
            view_.SetChecked(kChkUseKSoil, sites.SiteOption(SiteOptUseKSoil) != 0);
            view_.SetChecked(kChkChopToFull, sites.SiteOption(SiteOptChopToFull) != 0);
            // Both calls read the boxes filled above, and the second also asks the current site
            // record for its captions.
            DoCalculations();
            SetCriticalDateNames();
            Status(GetLanguageText(kLoadedSiteIDText) + " " + std::to_string(fl_SiteID));
        }
        // The settings belong to the program and not to a site, so they are shown even when the
        // site was not found.
        LoadSettings();
    } catch (...) {
        FormErrorReport("LoadRecord");
        return false;
    }
    // The flag must drop before SetDirty, which returns at once while it is up; the buttons would
    // otherwise keep their earlier state.
    fb_Loading = false;
    SetDirty(false);
    return true;
}

// Runs inside LoadRecord while fb_Loading is up, so putting values into these controls does not
// count as an edit.
void SiteDeliveryLogic::LoadSettings() {
    CUpdateSettings& s = UpdateSettings();
    view_.SetChecked(kChkUseNow, s.UseNow() != 0);
    view_.SetChecked(kChkOutputNegativeAsZero, s.OutputNegativeAsZero() != 0);
    if (global_.Bound()) {
        global_.SetValue(Variant(s.ScheduleDeliveryLow()));
        global_.SetDirty(false);
    }
    // "Corrections for drip" is the engine's own program-wide setting.
    if (IOptionGroup* g = c_.groups[kOptCorrectForLimits]) Set_Option(*g, Variant(s.CorrectForLimits()));
    if (IOptionGroup* g = c_.groups[kOptCorrectPDWU]) Set_Option(*g, Variant(s.CorrectPDWU()));
    for (int k = 0; k < 2; ++k) {
        if (ITextControl* t = c_.dwuLimit[static_cast<std::size_t>(k)]) t->SetText(s.ScheduleDWULimitText(k));
    }
    if (IOptionGroup* g = c_.groups[kOptInitialAmount]) Set_Option(*g, Variant(s.ScheduleInitialAmount()));
    if (c_.seasonStartProportion) c_.seasonStartProportion->SetText(s.SeasonStartProportionText());
}

// Copies the controls into the settings object and stores them with one call at the end.
// SaveRecord comes here even when the site itself was not changed. A list, option group or text
// box that is absent leaves its setting alone.
void SiteDeliveryLogic::SaveSettings() {
    CUpdateSettings& s = UpdateSettings();
    s.SetUseNow(view_.Checked(kChkUseNow) ? 1 : 0);
    s.SetOutputNegativeAsZero(view_.Checked(kChkOutputNegativeAsZero) ? 1 : 0);
    // An empty threshold box keeps the threshold it had.
    if (global_.Bound() && !global_.Text().empty()) s.SetScheduleDeliveryLow(global_.ValueD());
    if (IOptionGroup* g = c_.groups[kOptCorrectForLimits]) s.SetCorrectForLimits(Option_Value(*g));
    if (IOptionGroup* g = c_.groups[kOptCorrectPDWU]) s.SetCorrectPDWU(Option_Value(*g));
    for (int k = 0; k < 2; ++k) {
        if (ITextControl* t = c_.dwuLimit[static_cast<std::size_t>(k)]) s.SetScheduleDWULimitText(k, t->Text());
    }
    if (IOptionGroup* g = c_.groups[kOptInitialAmount]) s.SetScheduleInitialAmount(Option_Value(*g));
    if (c_.seasonStartProportion) s.SetSeasonStartProportionText(c_.seasonStartProportion->Text());
    s.SaveUpdateSettings();
}

// Writes the site if it is dirty, then the settings. An ID of 0, as FarmsClick leaves it, keeps
// emptied boxes from being written to a site. The result is false only when something throws, and
// SitesClick and FarmsClick then stay where they are. A site that has gone is reported in a
// message and still gives true, so the user can move on.
bool SiteDeliveryLogic::SaveRecord() {
    try {
        if (fb_Dirty && fl_SiteID > 0) {
            CSites& sites = Seasons().Sites();
            // SaveData takes no site ID, so the record is found and checked again; the current
            // record may have moved since this site was loaded.
            if (sites.FindRID(fl_SiteID, false) && sites.CurrentRID() == fl_SiteID) {
                const auto& table = DeliveryFieldTable();
                FieldPairs pairs;
                for (int i = 0; i < kDeliveryFields; ++i) {
                    CFTextBox& box = boxes_[static_cast<std::size_t>(i)];
                    if (!box.Bound()) continue;
                    const DeliveryField& field = table[static_cast<std::size_t>(i)];
                    Variant value = box.Value();
                    // The reverse of the conversion in LoadRecord: the shown formula text goes
                    // back to its stored form, and a value that is not text passes unchanged.
                    if (field.combo && value.IsText()) value = Variant(FormulaFieldText(value.TextValue()));
                    pairs.push_back({Variant(field.name), value});
                }
                sites.SaveData(pairs, static_cast<int>(pairs.size()));
                // A group with no button chosen keeps what the site has (a
                // forecast source has no button of its own).
                const auto chosen = [this](int group, int& index) {
                    IOptionGroup* g = c_.groups[static_cast<std::size_t>(group)];
                    if (!g) return false;
                    // The stored choice is the button's own Index, which need not equal its
                    // position p in the group.
                    for (int p = 0; p < g->Count(); ++p) {
                        if (g->Value(p)) {
                            index = g->Index(p);
                            return true;
                        }
                    }
                    return false;
                };
                int index = 0;
                if (chosen(kOptIrrigationMode, index)) sites.SetIrrigationMode(index);
                if (chosen(kOptDisplayUnits, index)) sites.SetIrrigationDisplayUnits(index);
                if (chosen(kOptScheduleWith, index)) sites.SetScheduleWith(index);
                // A negative result from the list is stored as 0, the number of the [None] entry.
                if (c_.dwuKeyRow) sites.SetSiteOption(SiteOptKeyWaterUse, std::max(0, Get_Value(*c_.dwuKeyRow)));
                sites.SetSiteOption(SiteOptUseKSoil, view_.Checked(kChkUseKSoil) ? 1 : 0);
                sites.SetSiteOption(SiteOptChopToFull, view_.Checked(kChkChopToFull) ? 1 : 0);
            } else {
                MyMsgBox(GetLanguageText(kSiteWordText) + " " + std::to_string(fl_SiteID) + " " +
                             GetLanguageText(kSiteGoneText),
                         vbOKOnly);
            }
        } else if (!fb_Dirty) {
            Status(GetLanguageText(kSaveNotDirtyText) + std::to_string(fl_SiteID));
        }
        SetDirty(false);
        SaveSettings();
        return true;
    } catch (...) {
        FormErrorReport("SaveRecord");
        return false;
    }
}

void SiteDeliveryLogic::ClearRecord() {
    // No value rather than an empty text: the box shows its value again
    // whenever it is set.
    for (CFTextBox& box : boxes_) {
        if (!box.Bound()) continue;
        box.SetValue(Variant::Null());
        box.SetDirty(false);
    }
    // Comes last so that it also takes back a dirty mark raised by the box changes above.
    SetDirty(false);
}

// Ignored in both directions while loading, so code that has to change the state drops fb_Loading
// first. It is also the way the command buttons get refreshed.
void SiteDeliveryLogic::SetDirty(bool dirty) {
    if (fb_Loading) return;
    fb_Dirty = dirty;
    EnableControls();
}

void SiteDeliveryLogic::EnableControls() {
    try {
        // The first command is open only while nothing is unsaved, the other two only while
        // something is.
        view_.EnableCommands(!fb_Dirty, fb_Dirty, fb_Dirty);
        IOptionGroup* mode = c_.groups[kOptIrrigationMode];
        bool drip = false;
        if (mode) {
            // The test is on the chosen button's own Index being 2, wherever it stands in the
            // group. With no button chosen the drip frame is off.
            for (int p = 0; p < mode->Count(); ++p) drip = drip || (mode->Value(p) && mode->Index(p) == 2);
        }
        view_.EnableDripFrame(drip);
    } catch (...) {
        FormErrorReport("EnableControls");
    }
}

// Captions the planting date and the six critical dates. The general captions go in first, so a
// date for which the site gives no text keeps a usable label.
void SiteDeliveryLogic::SetCriticalDateNames() {
    try {
        const long crop = static_cast<long>(NumberOrZero(boxes_[kCropNum].Value()));
        // The captions are kept while the crop number stays the same. haveLastCrop_ lets the first
        // call through whatever lastCropNum_ holds, even for crop 0, which is what an empty box
        // gives.
        if (haveLastCrop_ && crop == lastCropNum_) return;
        const auto label = [this](int i, const std::string& text) {
            if (ITextControl* l = c_.criticalLabel[static_cast<std::size_t>(i)]) l->SetText(text);
        };
        label(0, GetLanguageText(kPlantingDateText));
        for (int i = 1; i <= 6; ++i) label(i, GetLanguageText(kCriticalDateText) + " " + std::to_string(i) + ":");
        lastCropNum_ = crop;
        haveLastCrop_ = true;
        CSites& sites = Seasons().Sites();
        // The site counts these texts from 1: label 0, the planting date, asks for text 1 and
        // label 6 for text 7.
        for (int i = 0; i <= 6; ++i) {
            const std::string text = sites.CriticalDateText(i + 1).ToText();
            if (!text.empty()) label(i, text + ":");
        }
    } catch (...) {
        FormErrorReport("SetCriticalDateNames");
    }
}

// Overwrites the site's dates with those of the crop in the CropNum box, after asking. A refusal
// or an unknown crop leaves the dates as they are. CropClick marks the form dirty afterwards.
void SiteDeliveryLogic::CopyCriticalDates() {
    try {
        if (!AskYesNo(GetLanguageText(kCopyCropDatesText))) return;
        const long crop = static_cast<long>(NumberOrZero(boxes_[kCropNum].Value()));
        if (!Crops().FindRID(crop)) return;
        const double today = Program().Now();
        // n runs over the nine date rows, so 0 lands in box 17, SeasonStart, and 8 in box 25,
        // SeasonEnd; the crop's numbering must keep that order.
        for (int n = 0; n <= 8; ++n) {
            CFTextBox& box = boxes_[static_cast<std::size_t>(kFirstDate + n)];
            // The inner cast drops the fraction of the day: 45000.75 is passed on as 45000.
            if (box.Bound()) box.SetValue(Crops().GetCriticalDate(n, static_cast<double>(static_cast<long>(today))));
        }
    } catch (...) {
        FormErrorReport("SetCriticalDateNames");
    }
}

// Refreshes read-outs 0 to 7 from the boxes alone and stores nothing. A box that is unbound counts
// as 0, and a zero that would be divided by puts a text in the read-outs concerned instead of a
// number.
void SiteDeliveryLogic::DoCalculations() {
    try {
        const auto in = [this](int i) {
            CFTextBox& box = boxes_[static_cast<std::size_t>(i)];
            return box.Bound() ? box.ValueD() : 0.0;
        };
        const auto show = [this](int i, const std::string& text) {
            if (ITextControl* l = c_.calculated[static_cast<std::size_t>(i)]) l->SetText(text);
        };
        // WaterTime is held in days, hence the 24: a value of 0.25 becomes 6 hours.
        const double a = in(kArea), v = in(kWaterVol), h = in(kWaterTime)*24, r = in(kRowSpace), e = in(kEmitSpace),
                     q = in(kEmitRate), p = in(kPlantSpace), w = in(kWetWidth);
        // The wetted part of the area: area 2 with a wet width of 100 in rows of 300 gives 2 * 100
        // / 300, about 0.67. Without a width or a row spacing the whole area counts.
        const double s = w > 0 && r > 0 ? a * w / r : a;
        // Past these two tests neither h nor s is 0, since w and r enter s only when both are
        // above 0.
        if (h == 0) {
            for (int i = 0; i <= 3; ++i) show(i, GetLanguageText(kDeliveryHoursZeroText));
        } else if (a == 0) {
            for (int i = 0; i <= 3; ++i) show(i, GetLanguageText(kDeliveryAreaZeroText));
        } else {
            const double rate = v / h;
            // Before formatting, a volume of 40 over s = 2 gives 40 / 20 = 2; with h = 4, read-out
            // 2 then gets 0.5 per hour and read-out 0 gets 10.
            const double depth = v / (s * 10);
            show(0, FormatTimeOrValue(Variant(rate), Variant("VOL"), true) + GetLanguageText(kDeliveryPerHourText));
            show(1, FormatTimeOrValue(Variant(depth), Variant("AMT"), true));
            show(2,
                 FormatTimeOrValue(Variant(depth / h), Variant("AMT"), true) + GetLanguageText(kDeliveryPerHourText));
            show(3, FormatTimeOrValue(Variant(v), Variant("VOL"), true));
        }
        // Both spacings are divisors below. When both are 0, the row spacing text is the one
        // shown.
        if (r == 0 || e == 0) {
            const std::string zero = GetLanguageText(r == 0 ? kDeliveryRowSpaceZeroText : kDeliveryEmitSpaceZeroText);
            for (int i = 4; i <= 7; ++i) show(i, zero);
            return;
        }
        // Rows of 300 and emitters every 50 give 3 * 0.5 = 1.5 per emitter, so n is 10000 / 1.5,
        // about 6667. For an area of 2 the next read-out gets about 13333.
        const double n = 10000 / ((r / 100) * (e / 100));
        show(4, Format(n, "#,##0") + " " + GetLanguageText(kDeliveryEmittersPerText) + UnitLabel(kAreaUnit));
        // This text has to begin with the number, because FillPumpingFromEmitters reads the count
        // back from read-out 5.
        show(5, Format(n * a, "#,##0") + " " + GetLanguageText(kDeliveryEmittersText));
        show(7, FormatTimeOrValue(Variant(s), Variant("AREA"), true));
        if (h == 0) {
            show(6, GetLanguageText(kDeliveryHoursZeroText));
        } else {
            // p / e is the number of emitters to a plant: plants 150 apart with emitters every 50
            // have 3, and at a rate of 2 each that makes 6.
            show(6, MyFormatN(Variant(p / e * q), "", kEmitRateUnit, true) + GetLanguageText(kDeliveryPerVineText));
        }
    } catch (...) {
        FormErrorReport("DoCalculations");
    }
}

// Replaces the volume and time with what the emitters deliver in one hour. The first
// DoCalculations brings the emitter count up to date, the second shows the results of the new
// volume and time.
void SiteDeliveryLogic::FillPumpingFromEmitters() {
    DoCalculations();
    const std::string emitters = c_.calculated[5] ? c_.calculated[5]->Text() : std::string();
    // If the spacing is missing, read-out 5 holds a text and not a number; its first character is
    // then no digit, and the count is taken as 0.
    const double count =
        emitters.empty() || !(emitters[0] >= '0' && emitters[0] <= '9') ? 0.0 : ParseUserValue(Variant(emitters));
    const double q = boxes_[kEmitRate].Bound() ? NumberOrZero(boxes_[kEmitRate].Value()) : 0.0;
    // The values themselves go in, not their rounded display: the saved
    // volume is the one worked out.
    if (boxes_[kWaterVol].Bound()) {
        // For example, 13333 emitters at a rate of 2 give 2 * 13333 / 1000 = 26.666.
        boxes_[kWaterVol].SetValue(Variant(q * count / 1000));
        boxes_[kWaterVol].SetDirty(false);
    }
    if (boxes_[kWaterTime].Bound()) {
        // One hour as a part of a day, the unit WaterTime is held in; DoCalculations turns it back
        // into h = 1.
        boxes_[kWaterTime].SetValue(Variant(1.0 / 24));
        boxes_[kWaterTime].SetDirty(false);
    }
    // The form is marked dirty although both boxes are clean, since SaveRecord looks only at
    // fb_Dirty.
    SetDirty(true);
    DoCalculations();
}

// --- Events ----------------------------------------------------------------------

void SiteDeliveryLogic::SiteChange(int i) {
    // Changes made by code while a record is being loaded are not the user's edits and must not
    // mark the form dirty.
    if (fb_Loading || i < 0 || i >= kDeliveryFields) return;
    boxes_[static_cast<std::size_t>(i)].SetDirty(true);
    SetDirty(true);
    // Entry 0 is the name, which the site list shows too. The entry is rebuilt as ID, tab and name
    // at the same position, and its item data is read beforehand and put back, since the list
    // finds the site by it.
    if (i == 0 && c_.sites && c_.sites->ListIndex() >= 0 && c_.site[0]) {
        const int item = c_.sites->ListIndex();
        const std::string text = (c_.id ? c_.id->Text() : std::string()) + "\t" + c_.site[0]->Text();
        const std::int32_t data = c_.sites->ItemData(item);
        c_.sites->RemoveItem(item);
        c_.sites->AddItem(text, item);
        c_.sites->SetItemData(item, data);
        // Selecting the rebuilt entry may raise SitesClick, which would save and reload the record
        // in the middle of typing.
        const bool loading = fb_Loading;
        fb_Loading = true;
        c_.sites->SetListIndex(item);
        fb_Loading = loading;
    }
}

void SiteDeliveryLogic::SiteLostFocus(int i) {
    if (i < 0 || i >= kDeliveryFields) return;
    // The box deals with the loss of focus first, so the calculations below work on its settled
    // value.
    boxes_[static_cast<std::size_t>(i)].LostFocus();
    switch (i) {
        case kArea:
        case kWaterVol:
        case kWaterTime:
        case kPlantSpace:
        case kWetWidth: DoCalculations(); break;
        // These three set the number of emitters or their output, so volume and time are worked
        // out anew; the entries above only refresh the read-outs.
        case kRowSpace:
        case kEmitSpace:
        case kEmitRate: FillPumpingFromEmitters(); break;
        default: break;
    }
}

// The threshold is a program setting, yet it marks the whole form dirty, so the next save writes
// the site record as well.
void SiteDeliveryLogic::GlobalChange() {
    if (fb_Loading) return;
    global_.SetDirty(true);
    SetDirty(true);
}

void SiteDeliveryLogic::GlobalLostFocus() { global_.LostFocus(); }

// The root-zone box and option 3 of the limits group go together: ticking the box picks option 3,
// and OptionClick unticks it for another option. Index 3 leaves the tick alone, so the two
// handlers do not undo each other.
void SiteDeliveryLogic::CheckClick(int check) {
    if (fb_Loading) return;
    SetDirty(true);
    if (check == kChkCorrectForRZ1Change && view_.Checked(kChkCorrectForRZ1Change)) {
        if (IOptionGroup* g = c_.groups[kOptCorrectForLimits]) Set_Option(*g, Variant(3));
    }
}

void SiteDeliveryLogic::OptionClick(int group, int index) {
    if (fb_Loading) return;
    if (group == kOptCorrectForLimits && index != 3) view_.SetChecked(kChkCorrectForRZ1Change, false);
    SetDirty(true);
}

// Choosing a key also switches the schedule-with group to option 4. The flag is up only for that
// step, to keep OptionClick quiet, and must be down again before SetDirty.
void SiteDeliveryLogic::DWUKeyRowClick() {
    if (fb_Loading) return;
    if (IOptionGroup* g = c_.groups[kOptScheduleWith]) {
        fb_Loading = true;
        Set_Option(*g, Variant(4));
        fb_Loading = false;
    }
    SetDirty(true);
}

// The crop goes into the CropNum box first, because the two methods called next read it from there
// and not from the list.
void SiteDeliveryLogic::CropClick() {
    if (fb_Loading || !c_.crop) return;
    const std::int32_t crop = Get_Value(*c_.crop);
    if (boxes_[kCropNum].Bound()) {
        boxes_[kCropNum].SetValue(Variant(crop));
        boxes_[kCropNum].SetDirty(false);
    }
    SetCriticalDateNames();
    CopyCriticalDates();
    SetDirty(true);
}

// The list already stands on the new site while fl_SiteID still names the one shown, so the save
// goes to the old site and the load takes the new one. If the save fails, nothing is loaded and
// the edits stay in the boxes.
void SiteDeliveryLogic::SitesClick() {
    if (fb_Loading) return;
    if (SaveRecord()) LoadRecord();
}

void SiteDeliveryLogic::FarmsClick() {
    if (fb_Loading || !c_.farms || !c_.sites) return;
    try {
        if (!SaveRecord()) {
            // The site shown stays, and so does its farm.
            fb_Loading = true;
            // fl_FarmID changes only after a good save, so it still holds the farm to go back to.
            // The flag keeps this step from raising the handler again.
            SetValue(*c_.farms, Variant(static_cast<std::int32_t>(fl_FarmID)));
            fb_Loading = false;
            return;
        }
        ClearRecord();
        // The emptied boxes belong to no site until one is chosen: a save
        // meanwhile wrote them over the site shown before.
        fl_SiteID = 0;
        if (c_.id) c_.id->SetText("");
        fl_FarmID = Get_Value(*c_.farms);
        LoadNames2(Seasons().Sites(), *c_.sites, fl_FarmID > 0 ? "FARM =" + std::to_string(fl_FarmID) : "", "SITE");
    } catch (...) {
        FormErrorReport("Cmb_Farms");
    }
}

// Only the four entries listed can browse for terms; another index does nothing. The patterns are
// separate from those in the table, which Load uses to list files.
void SiteDeliveryLogic::EditFormula(int i) {
    try {
        static const std::array<std::pair<int, const char*>, 4> patterns{
            {{11, "ks;fac"}, {13, "RDI;HI*;FA?"}, {14, "RDI;LO?;FA?"}, {15, "dwu;ks"}}};
        for (const auto& [entry, extensions] : patterns) {
            if (entry == i && c_.site[static_cast<std::size_t>(i)]) {
                BrowseForFormulaTerms(extensions, *c_.site[static_cast<std::size_t>(i)]);
            }
        }
    } catch (...) {
        FormErrorReport("EditFormula");
    }
}

void SiteDeliveryLogic::EditKSoil() {
    try {
        // Raised before the editor opens, so the activation on return finds it and leaves unsaved
        // edits in place.
        fb_SkipActivate = true;
        const std::string file = boxes_[kKSoilFile].Bound() ? boxes_[kKSoilFile].Value().ToText() : std::string();
        ShellEdit(SharedFullPath(file));
        KSoil().Clear();
    } catch (...) {
        FormErrorReport("EditKSoil");
    }
}

// The crop number is noted before the editor opens. The names may have changed there, so the list
// is filled again and put back on that crop.
void SiteDeliveryLogic::EditCrop() {
    try {
        const long crop = static_cast<long>(NumberOrZero(boxes_[kCropNum].Value()));
        fb_SkipActivate = true;
        view_.ShowCrops(crop);
        if (c_.crop) {
            const bool loading = fb_Loading;
            // Without the flag, reselecting the crop could run CropClick, which asks whether to
            // copy the crop's dates and marks the form dirty.
            fb_Loading = true;
            Crops().LoadCropNames(*c_.crop, 0);
            SetValue(*c_.crop, Variant(static_cast<std::int32_t>(crop)));
            fb_Loading = loading;
        }
    } catch (...) {
        FormErrorReport("EditCrop");
    }
}

void SiteDeliveryLogic::CmdSave() { SaveRecord(); }
// Reading the site and the settings again is what discards the unsaved edits.
void SiteDeliveryLogic::CmdCancel() { LoadRecord(); }

void SiteDeliveryLogic::CmdClose() {
    try {
        view_.HideWindow();
    } catch (...) {
        FormErrorReport("Cmd_Close");
    }
}

// Closing saves without asking; the result is false only when the save failed with an error.
bool SiteDeliveryLogic::QueryUnload() { return SaveRecord(); }

}  // namespace terva
