// Filling location, scenario, event and download lists and the scenario
// menu. Item data hold IDs, so a refilled list selects the same record
// after it moved.
#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/variant.h"
#include "base/vb/vb_format.h"
#include "forecast/forecast.h"
#include "forecast/forecast_internal.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/units/value_formats.h"
#include "seasons/site_lists.h"

namespace terva {

using namespace forecast_detail;

namespace {

// The last n characters (not bytes) of a UTF-8 text.
std::string LastCharacters(const std::string& text, std::size_t n) {
    std::size_t start = text.size();
    std::size_t taken = 0;
    while (start > 0 && taken < n) {
        --start;
        if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) ++taken;
    }
    return text.substr(start);
}

}  // namespace

void CForecast::LoadLocations(IListControl& a_Control, int ai_Option) {
    try {
        const std::int32_t selected = Get_Value(a_Control);
        if (a_Control.Kind() != ListKind::ListBox) SetComboWidth(a_Control, 200);
        a_Control.SetBackColor(StandardBackColour);
        a_Control.Clear();
        if (ai_Option == 1) a_Control.SetItemData(a_Control.AddItem("[None]"), 0);
        for (int i = 1; i <= LocationCount(); ++i) {
            const int at = a_Control.AddItem(locations_[i].Name);
            a_Control.SetItemData(at, locations_[i].ID);
            if (locations_[i].ID == selected) a_Control.SetListIndex(at);
        }
    } catch (...) {
        ErrorReport("LoadLocations():ai_option=" + std::to_string(ai_Option));
    }
}

void CForecast::LoadScenarios(IListControl& a_Control, int ai_Location, int ai_Option) {
    try {
        if (ai_Location < 1) return;
        if (!LocationOK(ai_Location)) Raise(vberr::Subscript);
        a_Control.SetBackColor(StandardBackColour);
        a_Control.Clear();
        if (ai_Option > 0) a_Control.SetItemData(a_Control.AddItem("[none]"), 0);
        const auto& l = locations_[ai_Location];
        for (int s = 1; s <= l.ScenarioCount(); ++s) {
            a_Control.SetItemData(a_Control.AddItem(ScenarioName(ai_Location, s)), l.Scenarios[s].ID);
        }
        if (a_Control.ListCount() > 0) a_Control.SetListIndex(0);
    } catch (...) {
        ErrorReport("LoadScenarios():" + std::to_string(ai_Location));
    }
}

void CForecast::LoadAssociatedScenarios(IListControl& a_Control, std::int32_t al_AssociatedLocationID,
                                        std::int32_t al_LocationID, std::int32_t al_ScenarioID) {
    try {
        const int i = FindLocationIndex(al_AssociatedLocationID);
        if (i == 0) return;
        SetComboWidth(a_Control, 200);
        a_Control.SetBackColor(StandardBackColour);
        a_Control.Clear();
        a_Control.SetItemData(a_Control.AddItem("[none]"), 0);
        const auto& l = locations_[i];
        for (int s = 1; s <= l.ScenarioCount(); ++s) {
            const std::int32_t id = l.Scenarios[s].ID;
            // A scenario is not its own associate.
            if (al_AssociatedLocationID == al_LocationID && id == al_ScenarioID) continue;
            const int at = a_Control.AddItem(ScenarioName(i, s) + " [" + l.Name + "]");
            a_Control.SetItemData(at, id);
            if (id == al_ScenarioID) a_Control.SetListIndex(at);
        }
    } catch (...) {
        ErrorReport("LoadAssociatedScenarios():LocationID=" + std::to_string(al_LocationID));
    }
}

void CForecast::LoadMenuWithScenarioNames(IScenarioMenu& a_Menu, int ai_First) {
    try {
        for (int k = ai_First + 1; k <= a_Menu.UBound(); ++k) a_Menu.SetVisible(k, false);
        a_Menu.SetCaption(ai_First, "[None]");
        a_Menu.SetChecked(ai_First, useScenario_ == 0);
        if (!LocationOK(useLocation_)) return;
        const auto& l = locations_[useLocation_];
        for (int s = 1; s <= l.ScenarioCount(); ++s) {
            const int item = ai_First + s;
            if (item > a_Menu.UBound()) {
                try {
                    a_Menu.Load(item);
                } catch (...) {
                    // The scenario is left off the menu, as the menu's own
                    // failure allows; the trace says which and why.
                    TraceLine("LoadMenuWithScenarioNames: scenario " + std::to_string(s) +
                              " left off the menu: " + CurrentError().description);
                }
                if (item > a_Menu.UBound()) continue;
            }
            a_Menu.SetCaption(item, ScenarioName(useLocation_, s));
            a_Menu.SetTag(item, std::to_string(l.Scenarios[s].ID));
            a_Menu.SetVisible(item, true);
            a_Menu.SetChecked(item, s == useScenario_);
        }
    } catch (...) {
        ErrorReport("LoadMenuWithRainfallNames");
    }
}

void CForecast::LoadUniqueFiles(IListControl& a_List) {
    try {
        a_List.Clear();
        a_List.SetBackColor(StandardBackColour);
        for (std::size_t i = 1; i < downloads_.size(); ++i) {
            const DownloadItem& d = downloads_[i];
            const int at = a_List.AddItem(LastCharacters(d.File, 20) + "\t" + LocationName(d.Location) + ":" +
                                          ScenarioName(d.Location, d.Scenario));
            a_List.SetItemData(at, static_cast<std::int32_t>(i));
        }
    } catch (...) {
        ErrorReport("LoadUniqueFiles()");
    }
}

std::string CForecast::ScenarioName(int ai_Location, int ai_Scenario) const {
    if (!LocationOK(ai_Location) || ai_Scenario < 1 || ai_Scenario > locations_[ai_Location].ScenarioCount()) {
        return {};
    }
    const ScenarioRecord& s = locations_[ai_Location].Scenarios[ai_Scenario];
    // Slot 0 of each table stands for a missing record: no type name, "none".
    std::string name = types_[FindTypeIndex(s.Type)].Name;
    if (s.Used > 1) name += " (" + used_[FindUsedIndex(s.Used)].Name + ")";
    return name;
}

std::string CForecast::ScenarioFile(int ai_Location, int ai_Scenario) const {
    if (!LocationOK(ai_Location) || ai_Scenario < 1 || ai_Scenario > locations_[ai_Location].ScenarioCount()) {
        return {};
    }
    return locations_[ai_Location].Scenarios[ai_Scenario].File;
}

void CForecast::LoadEvents(IListControl& a_List, int ai_Scenario) {
    try {
        // A season's events are many rows: painted once, when all are in.
        RedrawOff frozen(a_List);
        a_List.Clear();
        a_List.SetBackColor(StandardBackColour);
        const ScenarioRecord* s = CurrentScenario(ai_Scenario);
        if (!s) return;
        const std::string units = types_[FindTypeIndex(s->Type)].Units;
        for (std::size_t e = 0; e < s->Events.size(); ++e) {
            const ForecastEvent& ev = s->Events[e];
            const int at = a_List.AddItem(FormatDateOrInvalid(Variant(ev.Date), false) + "\t" +
                                          Format(ev.Amount, "#,##0.0") + " " + units);
            a_List.SetItemData(at, static_cast<std::int32_t>(e + 1));
            // The events of the last period total stand out.
            a_List.SetSelected(at, ev.InPeriod != 0);
        }
    } catch (...) {
        ErrorReport("LoadEvents():scenario=" + std::to_string(ai_Scenario));
    }
}

void CForecast::Clear() {
    try {
        for (auto& l : locations_) {
            for (auto& s : l.Scenarios) s.Loaded = 0;
        }
    } catch (...) {
        ErrorReport("Clear");
    }
}

std::string CForecast::DownloadSource(int ai_Location, int ai_Scenario) const {
    if (!LocationOK(ai_Location) || ai_Scenario < 1 || ai_Scenario > locations_[ai_Location].ScenarioCount()) {
        return {};
    }
    const LocationRecord& l = locations_[ai_Location];
    const ScenarioRecord& s = l.Scenarios[ai_Scenario];
    const int m = FindMethodIndex(s.MethodID);
    const std::string name = m > 0 ? methods_[m].Name : std::string();
    if (s.MethodID < 1) return "download=[none]";
    if (s.MethodID > 100) return transfer_ ? transfer_->FTPServiceName(s.MethodID - 100) : std::string();
    if (s.MethodID == 2) return name + " (" + s.Server + ")";
    if (s.MethodID == 1) {
        const std::string where = !s.Server.empty() ? s.Server : (m > 0 ? methods_[m].URL : std::string());
        return name + " (" + where + ")";
    }
    return name + " (" + NumberFileText(l.Latitude) + "/" + NumberFileText(l.Longitude) + ")";
}

}  // namespace terva
