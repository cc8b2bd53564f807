// The schedule's menus, its output run and the commands that open other
// windows modally.
#include "schedule/schedule_commands.h"

#include <vector>

#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/text/line_parsing.h"
#include "forecast/forecast_window.h"
#include "layouts/screens.h"
#include "runtime/controls/list_routines.h"
#include "runtime/language/language.h"
#include "runtime/system/questions.h"
#include "runtime/system/run_hold.h"
#include "runtime/units/units.h"
#include "schedule/outbox.h"
#include "schedule/schedule_keep_site.h"
#include "schedule/schedule_window.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

constexpr std::int32_t kNoOutputText = 12036;
constexpr std::int32_t kSendFilesText = 12037;
constexpr std::int32_t kFilesNowText = 12038;

// Menu arrays whose items tick one at a time, by ScheduleMenu; -1 others.
int TickSlot(int menu) {
    switch (menu) {
        case kMenuDWUHigh: return 0;
        case kMenuDWUPosition: return 1;
        case kMenuIrrigationBlockStyle: return 2;
        case kMenuIrrigationTimePrecision: return 3;
        case kMenuPumpingPlaces: return 4;
        default: return -1;
    }
}

// What the daily-water-use items stand for: the scale's top in mm/day and
// its zero line in per cent of the diagram.
constexpr double kDWUHighs[] = {14, 12, 10, 8, 6};
constexpr double kDWUPositions[] = {50, 25, 0};

// The unit items in menu order: the label shown and the factor from the
// program's own units (mm, kilolitres, litres an hour) to it.
struct UnitChoice {
    const char* label;
    double factor;
};
constexpr UnitChoice kDepthUnits[] = {{"mm", 1}, {"ins", 25.4}};
constexpr UnitChoice kVolumeUnits[] = {{"Kl", 1},
                                       {"Ml", 1000},
                                       {"KGal (UK)", 4.54609},
                                       {"MGal (UK)", 4546.09},
                                       {"KGal (US)", 3.785411784},
                                       {"MGal (US)", 3785.411784},
                                       {"Acre Feet", 1233.48183754752}};
constexpr UnitChoice kEmitterUnits[] = {{"l", 1}, {"gal (UK)", 4.54609}, {"gal (US)", 3.785411784}};

// The chosen unit for the whole program, its decimal places kept.
template <std::size_t N>
void ChooseUnit(int code, const UnitChoice (&choices)[N], int index) {
    if (index < 0 || index >= static_cast<int>(N)) return;
    SetUnitLabel(code, choices[index].label);
    SetUnitFactor(code, choices[index].factor);
    SaveUnits();
}

IScheduleCommands& Fallback() {
    static NoScheduleOutput none;
    return none;
}

}  // namespace

ScheduleOutputChoice NoScheduleOutput::AskOutput(std::int32_t, std::int32_t, int) {
    MyMsgBox(GetLanguageText(kNoOutputText), vbOKOnly);
    return {};
}

void ScheduleWindowLogic::DoOutput(int destination) {
    FormTrace("DoOutput()START:destination=" + std::to_string(destination), TraceStart);
    // Chosen while another window's run lets events through, no dialog
    // opens: the output moves the current site from row to row.
    RunHold hold(this, "ScheduleOutput", {});
    if (!hold) return;
    IScheduleCommands& commands = commands_ ? *commands_ : Fallback();
    int style = 0;
    int orientation = 0;
    bool busy = false;
    bool webRun = false;
    // The screen gets its destination and the printer its orientation back
    // however the run ends: a failed report must not leave the window
    // drawing nowhere.
    const auto restore = [&] {
        keepPreviewPages_ = false;
        webRunOfStyles_ = false;
        if (busy) view_.SetHourglass(false);
        if (orientation == 1 || orientation == 2) commands.SetPrinterOrientation(orientation);
        canvas_.fi_Destination = kOutputScreen;
    };
    try {
        orientation = commands.PrinterOrientation();
        // The activation when the dialog closes must not redraw over a preview.
        fi_BackFromOtherForm = kBackOutput;
        const ScheduleOutputChoice choice =
            commands.AskOutput(Get_Value(view_.SeasonCombo()), Get_Value(view_.FarmCombo()), destination);
        style = choice.style;
        FormTrace("--DoOutput():after modal:destination=" + std::to_string(choice.destination) +
                      ":style=" + std::to_string(style),
                  TraceDetail1);
        if (choice.destination >= 0) {
            view_.SetHourglass(true);
            busy = true;
            canvas_.fi_Destination = static_cast<std::int16_t>(choice.destination);
            webRun = choice.destination == kOutputWeb;
            std::vector<int> styles{style};
            if (style == 4) styles = {0, 1, 2};
            // Every file of the run counts, over all its styles; the pages
            // of every style of a preview are kept together.
            int queued = 0;
            WebRunStyles = styles;
            previewPages_.clear();
            keepPreviewPages_ = true;
            webRunOfStyles_ = true;
            webFarmsTold_ = false;
            for (int s : styles) {
                if (choice.destination == kOutputWeb) {
                    queued += commands.WebReport(s, choice.growerIDs);
                    // No farm to write or no web folder: so for every style.
                    if (webSetUpFailed_) break;
                    continue;
                }
                if (choice.destination != kOutputPreview && choice.destination != kOutputPrinter) break;
                if (choice.destination == kOutputPreview) fb_Previewing = true;
                commands.SetPrinterOrientation(choice.orientation);
                commands.PrintReport(s, choice.destination);
                // The printer refuses every style alike: it says so once.
                if (choice.destination == kOutputPrinter) break;
            }
            // A page count left by an earlier preview would count pages this one has not.
            if (choice.destination == kOutputPreview) {
                if (PreviewPageCount() > 1) {
                    ShowPreviewPage(1);
                } else {
                    Status(dateWindowNote_);
                }
            }
            // The output loaded the printer layout over the screen's.
            fb_LayoutReloadRequired = true;
            if (choice.destination == kOutputWeb && Outbox()) {
                // A Yes sends every file waiting, each once, whoever queued it.
                const int files = Outbox()->QueuedFileCount();
                if (queued > 0 && files > 0 &&
                    AskYesNo(GetLanguageText(kSendFilesText) + " " + std::to_string(files) + " " +
                             GetLanguageText(kFilesNowText))) {
                    // The outbox's sending is a run of its own.
                    hold.Release();
                    // Nor is the outbox the user works in the run's: no hourglass over it.
                    if (busy) view_.SetHourglass(false);
                    busy = false;
                    Outbox()->DoSendFiles();
                    fi_BackFromOtherForm = kBackInternet;
                    Outbox()->ShowModal();
                    ControlsLoad();
                }
            }
        }
    } catch (...) {
        restore();
        FormErrorReport("DoOutput:Destination=" + std::to_string(destination));
        return;
    }
    restore();
    // The web pages drew on the window's own panes' layout: the screen is
    // drawn again from its layout.
    if (webRun) RefreshAll();
    FormTrace(
        "/DoOutput():destination=" + std::to_string(canvas_.fi_Destination) + ":ReportStyle=" + std::to_string(style),
        TraceExit);
}

void ScheduleWindowLogic::EditRainfalls() {
    try {
        fi_BackFromOtherForm = kBackForecast;
        ForecastWindow().ShowModal();
        ForgetPredictions();
        fi_SettingUp = false;
    } catch (...) {
        FormErrorReport("EditRainfalls");
    }
}

void ScheduleWindowLogic::EditSPTFile(int layoutKind, std::int32_t column) {
    try {
        bool shown = false;
        options_.EditLayoutNamed(layoutKind, [&](const std::string& name) {
            if (!Screens().Initialise(name)) return;
            if (column > 0) Screens().SetSitesScreenCurrentColumn(static_cast<std::int16_t>(column));
            fi_BackFromOtherForm = kBackLayoutEditor;
            if (commands_) commands_->ShowLayoutEditor(name, column);
            shown = true;
        });
        if (!shown) return;
        fb_LayoutReloadRequired = true;
        RefreshAll();
    } catch (...) {
        FormErrorReport("EditSPTFile");
    }
}

void ScheduleWindowLogic::EditRecommendations() {
    try {
        if (!SaveDataEntry()) {
            ScreenShowCurrentRecordAndSubTotals();
            return;
        }
        HideDataEntry();
        // The comments are the highlighted row's, whichever site another
        // window made current meanwhile: the row's site becomes current as a
        // press makes it, and a Cancel there opens nothing.
        if (fi_CurrentRecord >= 1 && fi_CurrentRecord <= fi_RecordCount && Seasons().RID() > 0) {
            const long site = Record(fi_CurrentRecord).SiteID;
            if (site > 0 && site != Seasons().Sites().CurrentRID() &&
                !Seasons().Sites().FindRidAndSynchronise(site, "SCHEDULE"))
                return;
        }
        fi_BackFromOtherForm = kBackComments;
        if (commands_) commands_->ShowComments();
        ScreenShowCurrentRecordAndSubTotals();
    } catch (...) {
        FormErrorReport("EditRecommendations");
    }
}

bool ScheduleWindowLogic::MenuChecked(int menu, int index) const {
    if (menu == kMenuSite) {
        if (index != 6 && index != 7) return false;
        if (Seasons().RID() <= 0 || fi_CurrentRecord < 1 || fi_CurrentRecord > fi_RecordCount) return false;
        // The row highlighted names the site, whichever site another window
        // has made current meanwhile.
        KeepCurrentSite keep;
        if (!Seasons().Sites().FindRID(Record(fi_CurrentRecord).SiteID, false)) return false;
        return Seasons().Sites().SiteOption(index == 6 ? SiteOptScheduleAmountManual : SiteOptScheduleDateManual) != 0;
    }
    if (menu == kMenuShowRZ1) return index == 0 ? showRZ1Line_ : showRZ1Label_;
    // The pumping places follow the unit, whoever set it.
    if (menu == kMenuPumpingPlaces) return UnitDecimals(17) == index;
    const int slot = TickSlot(menu);
    return slot >= 0 && menuTicks_.at(static_cast<std::size_t>(slot)) == index;
}

void ScheduleWindowLogic::MenuClick(int menu, int index) {
    std::string procedure = "Menu";
    if (menu == kMenuFile) procedure = "FileMenu";
    if (menu == kMenuSite) procedure = "Mnu_Site";
    try {
        const int slot = TickSlot(menu);
        if (slot >= 0) menuTicks_.at(static_cast<std::size_t>(slot)) = index;
        switch (menu) {
            case kMenuFile:
                switch (index) {
                    case 1: DoOutput(kOutputPreview); break;
                    case 2: DoOutput(kOutputPrinter); break;
                    case 4:
                        if (commands_) commands_->PrintSetup();
                        break;
                    case 7: DoCommand(0); break;
                    default: break;
                }
                break;
            case kMenuRainForecast:
            case kMenuRain:
                ForgetPredictions();
                RefreshAll();
                break;
            case kMenuShowRZ1:
                if (index == 0) showRZ1Line_ = !showRZ1Line_;
                if (index == 1) showRZ1Label_ = !showRZ1Label_;
                RefreshAll();
                break;
            case kMenuDWUHigh:
                if (index >= 0 && index < 5) fd_DWUHigh = kDWUHighs[index];
                RefreshAll();
                break;
            case kMenuDWUPosition:
                if (index >= 0 && index < 3) fd_DWUPosition = kDWUPositions[index];
                RefreshAll();
                break;
            case kMenuIrrigationBlockStyle: RefreshAll(); break;
            case kMenuIrrigationTimePrecision: LoadDisplayOptions(); break;
            case kMenuIrrigationDepth:
                ChooseUnit(11, kDepthUnits, index);
                RefreshAll();
                break;
            case kMenuIrrigationVolumeUnits:
                ChooseUnit(13, kVolumeUnits, index);
                RefreshAll();
                break;
            case kMenuEmitterUnits:
                ChooseUnit(16, kEmitterUnits, index);
                RefreshAll();
                break;
            case kMenuIrrigationDepthPlaces:
                SetUnitDecimals(11, static_cast<std::int16_t>(index));
                RefreshAll();
                break;
            case kMenuIrrigationVolumePlaces:
                SetUnitDecimals(13, static_cast<std::int16_t>(index));
                RefreshAll();
                break;
            case kMenuEmitterPlaces:
                SetUnitDecimals(16, static_cast<std::int16_t>(index));
                RefreshAll();
                break;
            case kMenuPumpingRate:
                PlotTotals();
                canvas_.RefreshPanes();
                break;
            case kMenuPumpingPlaces:
                SetUnitDecimals(17, static_cast<std::int16_t>(index));
                PlotTotals();
                canvas_.RefreshPanes();
                break;
            case kMenuSite: {
                if (fi_CurrentRecord < 1 || fi_CurrentRecord > fi_RecordCount) break;
                CSites& sites = Seasons().Sites();
                switch (index) {
                    case 0: {
                        // Listing a group or every site, the window opens on
                        // the site's own grower: a group's ID is no farm.
                        const std::int32_t site = Record(fi_CurrentRecord).SiteID;
                        std::int32_t farm = fl_WhereID;
                        if (fi_WhereType != kWhereFarm && sites.FindRID(site, false)) {
                            farm = static_cast<std::int32_t>(NumberOrZero(sites.Farm()));
                        }
                        fi_BackFromOtherForm = kBackSiteDelivery;
                        if (commands_) {
                            // The window moves from site to site as it saves;
                            // the other windows were told of none of them.
                            KeepCurrentSite keep;
                            commands_->ShowSiteDelivery(farm, site);
                        }
                        // The window saves every site it moves on from, and
                        // settings each row reads: all rows are read again,
                        // the site it opened on kept current.
                        MyRefresh(1);
                        for (std::int32_t r = 1; r <= fi_RecordCount; ++r) {
                            if (Record(r).SiteID != site) continue;
                            SetCurrentRecord(r);
                            break;
                        }
                        ScreenShowCurrentRecordAndSubTotals();
                        ConfigureSiteOptions();
                        break;
                    }
                    case 1: EditRecommendations(); break;
                    case 6:
                    case 7: {
                        const int option = index == 6 ? 52 : 51;
                        const bool ticked = MenuChecked(kMenuSite, index);
                        const bool inputsKept = PredictionInputsKept();
                        {
                            // Written to the row's site, as the tick was read.
                            KeepCurrentSite keep;
                            if (!sites.FindRID(Record(fi_CurrentRecord).SiteID, false)) break;
                            sites.SetSiteOption(option, ticked ? 0 : 1);
                        }
                        MutableRecords().at(static_cast<std::size_t>(fi_CurrentRecord)).Calculated = false;
                        if (inputsKept) KeepPredictionInputs();
                        ScreenShowCurrentRecordAndSubTotals();
                        ConfigureSiteOptions();
                        break;
                    }
                    default: break;
                }
                break;
            }
            default: break;
        }
    } catch (...) {
        FormErrorReport(procedure);
    }
}

}  // namespace terva
