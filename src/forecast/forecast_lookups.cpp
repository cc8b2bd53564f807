#include <algorithm>
#include <cctype>
#include <utility>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/case_text.h"
#include "forecast/forecast.h"
#include "forecast/forecast_internal.h"

namespace terva {

using namespace forecast_detail;

std::int16_t CForecast::FindLocationIndex(std::int32_t al_LocationID) const {
    for (int i = 1; i <= LocationCount(); ++i) {
        if (locations_[i].ID == al_LocationID) return static_cast<std::int16_t>(i);
    }
    return 0;
}

std::int16_t CForecast::FindScenarioIndex(int ai_Location, std::int32_t al_ScenarioID) const {
    if (!LocationOK(ai_Location)) return 0;
    const auto& l = locations_[ai_Location];
    for (int s = 1; s <= l.ScenarioCount(); ++s) {
        if (l.Scenarios[s].ID == al_ScenarioID) return static_cast<std::int16_t>(s);
    }
    return 0;
}

std::int16_t CForecast::FindTypeIndex(std::int32_t al_TypeID) const {
    for (std::size_t i = 1; i < types_.size(); ++i) {
        if (types_[i].ID == al_TypeID) return static_cast<std::int16_t>(i);
    }
    return 0;
}

std::int16_t CForecast::FindUsedIndex(std::int32_t al_UsedID) const {
    for (std::size_t i = 1; i < used_.size(); ++i) {
        if (used_[i].ID == al_UsedID) return static_cast<std::int16_t>(i);
    }
    return 0;
}

std::int16_t CForecast::FindMethodIndex(std::int32_t al_MethodID) const {
    for (std::size_t i = 1; i < methods_.size(); ++i) {
        if (methods_[i].ID == al_MethodID) return static_cast<std::int16_t>(i);
    }
    return 0;
}

bool CForecast::FindScenario(std::int32_t al_LocationID, std::int32_t al_TypeID, std::int32_t al_UsedID) {
    try {
        useLocation_ = 0;
        useScenario_ = 0;
        for (int i = 1; i <= LocationCount(); ++i) {
            if (locations_[i].ID == al_LocationID && locations_[i].Active != 0) {
                useLocation_ = static_cast<std::int16_t>(i);
                break;
            }
        }
        if (useLocation_ == 0) return false;
        const auto& l = locations_[useLocation_];
        for (int s = 1; s <= l.ScenarioCount(); ++s) {
            const auto& r = l.Scenarios[s];
            if (r.Type == al_TypeID && r.Used == al_UsedID && r.Active != 0) {
                useScenario_ = r.File.empty() ? std::int16_t{-1} : static_cast<std::int16_t>(s);
                break;
            }
        }
        return useLocation_ > 0 && useScenario_ > 0;
    } catch (...) {
        ErrorReport("FindScenario():LocationID=" + std::to_string(al_LocationID) +
                    ":typeid=" + std::to_string(al_TypeID) + ":usedID=" + std::to_string(al_UsedID));
        return false;
    }
}

std::int16_t CForecast::LocationAdd(int ai_After) {
    if (locations_.size() > kMaxRecords) Raise(vberr::Overflow, "Overflow: too many forecast locations");
    LocationRecord blank;
    if (ai_After < 1 || ai_After >= LocationCount()) {
        locations_.push_back(std::move(blank));
        return LocationCount();
    }
    locations_.insert(locations_.begin() + ai_After + 1, std::move(blank));
    return static_cast<std::int16_t>(ai_After + 1);
}

std::int16_t CForecast::ScenarioAdd(int ai_Location, int ai_Scenario) {
    try {
        if (!LocationOK(ai_Location)) Raise(vberr::Subscript);
        auto& scenarios = locations_[ai_Location].Scenarios;
        if (scenarios.size() > kMaxRecords) Raise(vberr::Overflow, "Overflow: too many scenarios in a location");
        scenarios.emplace_back();
        return locations_[ai_Location].ScenarioCount();
    } catch (...) {
        ErrorReport("ScenarioAdd():ai_location=" + std::to_string(ai_Location) +
                    " :ai_scenario=" + std::to_string(ai_Scenario));
        return 0;
    }
}

void CForecast::CheckDuplicates(std::string_view as_Caller) {
    try {
        std::string lines;
        auto add = [&lines](const std::string& line) {
            if (!lines.empty()) lines += "\r\n";
            lines += line;
        };
        const int count = LocationCount();
        for (int i = 1; i <= count; ++i) {
            const auto& l = locations_[i];
            for (int v = 1; v <= count; ++v) {
                if (v != i && locations_[v].ID == l.ID) {
                    add(l.Name + "(" + std::to_string(i) + ") [ID=" + std::to_string(l.ID) + "] has same id as " +
                        locations_[v].Name + "(" + std::to_string(v) + ")");
                }
            }
            for (int a = 1; a <= l.ScenarioCount(); ++a) {
                for (int b = 1; b <= l.ScenarioCount(); ++b) {
                    if (a != b && l.Scenarios[a].ID == l.Scenarios[b].ID) {
                        add(l.Name + ":scenario(" + std::to_string(a) + ") [id=" + std::to_string(l.Scenarios[a].ID) +
                            "] has same ScenarioID as scenario(" + std::to_string(b) + ")");
                    }
                }
            }
        }
        if (!lines.empty()) Trace("CheckDuplicates():" + std::string(as_Caller) + "\r\n" + lines, TraceLog);
    } catch (...) {
        ErrorReport("CheckDuplicates()");
    }
}

void CForecast::Sort(int ai_Scenario) {
    try {
        ScenarioRecord* s = CurrentScenario(ai_Scenario);
        if (!s) return;
        auto& e = s->Events;
        const int count = static_cast<int>(e.size());
        // A gap sort: passes over a halving gap, each pass ending where the
        // one before last swapped. Equal dates keep their order.
        int gap = count / 2;
        while (gap >= 1) {
            int limit = count - gap;
            for (;;) {
                int lastSwap = 0;
                for (int i = 1; i <= limit; ++i) {
                    if (e[i - 1].Date > e[i - 1 + gap].Date) {
                        std::swap(e[i - 1], e[i - 1 + gap]);
                        lastSwap = i;
                    }
                }
                if (lastSwap == 0) break;
                limit = lastSwap;
            }
            gap /= 2;
        }
    } catch (...) {
        ErrorReport("Sort");
    }
}

std::string CForecast::DetectDelimiter(std::string_view as_Line) {
    for (const char* d : {",", "\t", "~", ";"}) {
        if (as_Line.find(d) != std::string_view::npos) return d;
    }
    return ",";
}

bool CForecast::ValueAfterKey(std::string_view as_Text, std::string_view as_Key, std::string& as_Value) {
    if (as_Key.empty() || as_Key.size() > as_Text.size()) return false;
    for (std::size_t i = 0; i + as_Key.size() <= as_Text.size(); ++i) {
        bool same = true;
        for (std::size_t k = 0; k < as_Key.size() && same; ++k) {
            same = LowerAscii(as_Text[i + k]) == LowerAscii(as_Key[k]);
        }
        if (same) {
            as_Value.assign(as_Text.substr(i + as_Key.size()));
            return true;
        }
    }
    return false;
}

bool CForecast::IsDWUFile(std::string_view as_FileName) { return FileExtensionUpper(as_FileName) == "DWU"; }

}  // namespace terva
