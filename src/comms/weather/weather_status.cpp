// Whether a scenario's file can and must be fetched, the code lists the
// report and the window count, and the window's problem list.
#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/case_text.h"
#include "base/text/text_helpers.h"
#include "base/vb/vb_format.h"
#include "comms/weather/weather_downloads.h"
#include "runtime/controls/controls.h"
#include "runtime/files/file_ops.h"

namespace terva {

namespace {

// The first n characters (not bytes) of a UTF-8 text.
std::string FirstCharacters(const std::string& text, std::size_t n) {
    // Counts character starts rather than bytes, so a cut never falls inside a multi-byte
    // character.
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // Bytes of the form 10xxxxxx continue a character and are not counted.
        if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
        // The cut comes at the start of character n + 1. With n = 2 and "aéb", the letter b at
        // byte 3 finds count at 2, so bytes 0 to 2 are returned. A text of n characters or fewer
        // comes back whole.
        if (count++ == n) return text.substr(0, at);
    }
    return text;
}

}  // namespace

// A missing scenario reads as 0, which callers cannot tell from an option that is stored as 0.
std::int16_t CWeatherDownloads::ScenarioOptionOf(int ai_Location, int ai_Scenario, int ai_Option) {
    ScenarioRecord* r = forecast_.LocationScenario(ai_Location, ai_Scenario);
    return r ? static_cast<std::int16_t>(GetCodedNumber(r->Options, ai_Option)) : std::int16_t{0};
}

std::int16_t CWeatherDownloads::MethodOfScenario(int ai_Location, int ai_Scenario) {
    const ScenarioRecord* r = forecast_.LocationScenario(ai_Location, ai_Scenario);
    return r ? r->MethodID : std::int16_t{0};
}

int CWeatherDownloads::MethodIndexOfScenario(int ai_Location, int ai_Scenario) {
    return forecast_.FindMethodIndex(MethodOfScenario(ai_Location, ai_Scenario));
}

// Collects every reason against a download in as_Status instead of stopping at the first. The file
// and the method are judged separately, with 1 meaning fit, and both must be 1 for true. Only
// ai_Option 1 also records the scenario in the lists; other values just ask.
bool CWeatherDownloads::CanDownload(int ai_Location, int ai_Scenario, int ai_Option, std::string& as_Status) {
    const std::string where = ":location=" + std::to_string(ai_Location) + " :scenario=" + std::to_string(ai_Scenario);
    as_Status.clear();
    return Guarded("CForecast:CanDownload()" + where, false, [&] {
        const ScenarioRecord* r = forecast_.LocationScenario(ai_Location, ai_Scenario);
        if (!r) Raise(vberr::Subscript);
        int fileState = 1;
        int methodState = 1;
        // With option 7 set, FileDownloadStatus takes the name from NewFilename, so an empty File
        // is a problem only without it.
        if (ScenarioOptionOf(ai_Location, ai_Scenario, 7) == 0 && r->File.empty()) {
            as_Status = AddToDelimitedList(as_Status, "no file name", false, ":");
            fileState = 2;
        }
        // A method that is not found leaves url empty and so fails below wherever an address is
        // required.
        const MethodRecord* m = forecast_.Method(forecast_.FindMethodIndex(r->MethodID));
        const std::string url = m ? m->URL : std::string();
        const std::int16_t method = r->MethodID;
        // Having no method is kept apart from a faulty setup: the code goes to lists_.noMethod,
        // and state 4 keeps the scenario out of the problem list further down.
        if (method == 0) {
            if (ai_Option == 1)
                lists_.noMethod = AddToDelimitedList(
                    lists_.noMethod, std::to_string(ScenarioCode(ai_Location, ai_Scenario)), false, ",");
            as_Status = AddToDelimitedList(as_Status, "download=[none]", false, ",");
            methodState = 4;
        } else if (method == 1) {
            // Either address is enough here, whereas method 2 below needs both.
            if (r->Server.empty() && url.empty()) {
                methodState = 6;
                as_Status = AddToDelimitedList(as_Status, "HTTP:no url", false, ":");
            }
        } else if (method > 100) {
            // A transfer service carries its own address.
        } else if (method == 2) {
            if (url.empty()) {
                methodState = 5;
                as_Status = AddToDelimitedList(as_Status, "IRRIMAX:need url", false, ":");
            }
            if (r->Server.empty()) {
                as_Status = AddToDelimitedList(as_Status, "IRRIMAX:need server", false, ":");
                methodState = 5;
            }
        } else {
            // Reached by method numbers from 3 to 100 and by negative ones. These need an address
            // and a position, and both shortages can be reported together.
            if (url.empty()) {
                methodState = 5;
                as_Status = AddToDelimitedList(as_Status, "API:need url", false, ":");
            }
            const LocationRecord& l = forecast_.LocationTable()[ai_Location];
            // A zero in either coordinate counts as not filled in.
            if (l.Latitude == 0 || l.Longitude == 0) {
                methodState = 5;
                as_Status = AddToDelimitedList(as_Status, "API:need lat/lon", false, ":");
            }
        }
        // One entry carries all the reasons. A scenario of method 1 with no file name, server or
        // url ends with states 2 and 6 and is listed once with both texts.
        if (ai_Option == 1 && methodState != 4 && (fileState != 1 || methodState != 1)) {
            AddToList(ai_Location, ai_Scenario, lists_.problem, ListProblems, as_Status);
        }
        return fileState == 1 && methodState == 1;
    });
}

// True means the file should be fetched now. as_Status is filled in either case, and as_File is
// left untouched when CanDownload refuses. Because the check runs with option 1, calling this can
// add to the lists.
bool CWeatherDownloads::FileDownloadStatus(int ai_Location, int ai_Scenario, std::string& as_File,
                                           std::string& as_Status) {
    const std::string where = ":Location=" + std::to_string(ai_Location) + " :scenario=" + std::to_string(ai_Scenario);
    return Guarded("CForecast:FileDownloadStatus()" + where, false, [&] {
        if (!CanDownload(ai_Location, ai_Scenario, 1, as_Status)) return false;
        if (ScenarioOptionOf(ai_Location, ai_Scenario, 7) != 0) {
            as_File = SharedRelativePath(forecast_.NewFilename(ai_Location, ai_Scenario, 0));
        } else {
            as_File = forecast_.LocationScenario(ai_Location, ai_Scenario)->File;
        }
        const std::string path = SharedFullPath(as_File);
        // State 1 asks for a fetch and 3 means today's file is already there. A missing or older
        // file keeps 1.
        int state = 1;
        if (!FileExistsAPI(path)) {
            as_Status = AddToDelimitedList(as_Status, "not exist", false, ":");
        } else {
            const double modified = FileModifiedDate(path);
            const double now = NowTime();
            // Flooring both values drops the time of day, so calendar days are counted: 100.99
            // against 101.01 gives 1, though little time has passed.
            const long days = std::lround(std::floor(now) - std::floor(modified));
            if (FormatDateTime(modified, "yyyymmdd") == FormatDateTime(now, "yyyymmdd")) {
                // The setting changes only the text; state stays 1 and the file is fetched again.
                if (alwaysDownload_ != 0) {
                    as_Status = AddToDelimitedList(as_Status, "today, but always download", false, ":");
                } else {
                    state = 3;
                    as_Status = AddToDelimitedList(as_Status, "downloaded today", false, ":");
                }
            } else if (days == 1) {
                as_Status = AddToDelimitedList(as_Status, "downloaded yesterday", false, ":");
            } else {
                as_Status =
                    AddToDelimitedList(as_Status, "downloaded " + std::to_string(days) + " days ago", false, ":");
            }
        }
        // Tested before the state, so a file already queued is not queued again for another
        // scenario sharing it, nor entered as downloaded today.
        if (FindInDownloadList(as_File) > 0) {
            as_Status = AddToDelimitedList(as_Status, "in list", false, ":");
            return false;
        }
        if (state == 1) return true;
        AddToList(ai_Location, ai_Scenario, lists_.downloadedToday, ListToday, as_Status);
        return false;
    });
}

// Each code enters as_List once, whatever the box is showing. A line is added to the box only for
// a new code whose kind matches listBoxMode_, so a repeated check does not repeat the line.
void CWeatherDownloads::AddToList(int ai_Location, int ai_Scenario, std::string& as_List, int ai_Kind,
                                  std::string_view as_Status) {
    Guarded(
        "CForecast:AddToList():location=" + std::to_string(ai_Location) + " :scenario=" + std::to_string(ai_Scenario),
        [&] {
            const std::string code = std::to_string(ScenarioCode(ai_Location, ai_Scenario));
            if (ListItemPosition(as_List, code, ",") > 0) return;
            as_List = AddToDelimitedList(as_List, code, false, ",");
            if (ai_Kind == listBoxMode_) AddProblemItem(ai_Location, ai_Scenario, as_Status);
        });
}

void CWeatherDownloads::AddProblemItem(int ai_Location, int ai_Scenario, std::string_view as_Status) {
    if (!list_) return;
    Guarded("CForecast:AddProblemItem():location=" + std::to_string(ai_Location) +
                " :scenario=" + std::to_string(ai_Scenario),
            [&] {
                std::string name =
                    forecast_.LocationName(ai_Location) + ":" + forecast_.ScenarioName(ai_Location, ai_Scenario);
                name = FirstCharacters(name, 25);
                const ScenarioRecord* r = forecast_.LocationScenario(ai_Location, ai_Scenario);
                std::string file = r ? r->File : std::string();
                file = FirstCharacters(file, 20);
                // Tabs separate name, file and status. The leading number is the line count before
                // adding plus one, so a box with four lines gets "5:".
                const std::string line = std::to_string(list_->ListCount() + 1) + ":" + name + "\t" + file + "\t" +
                                         MaskKeys(std::string(as_Status));
                const int at = list_->AddItem(line);
                // The scenario code stored with the line is what RemoveProblemItem searches by;
                // the visible text is shortened and could not serve.
                list_->SetItemData(at, ScenarioCode(ai_Location, ai_Scenario));
            });
}

// Takes out every line of the scenario but leaves its code in the lists_ strings. While the code
// stays there, AddToList does not add the line again.
void CWeatherDownloads::RemoveProblemItem(int ai_Location, int ai_Scenario) {
    if (!list_) return;
    Guarded("CForecast:RemoveProblemItem():location=" + std::to_string(ai_Location) +
                " :scenario=" + std::to_string(ai_Scenario),
            [&] {
                const std::int32_t code = ScenarioCode(ai_Location, ai_Scenario);
                for (int i = 0; i < list_->ListCount();) {
                    if (list_->ItemData(i) == code) {
                        // The next line moves into position i, so the index advances only when
                        // nothing was removed.
                        list_->RemoveItem(i);
                    } else {
                        ++i;
                    }
                }
            });
}

// Returns the position in the queue, ignoring case. The search starts at 1 because 0 is the answer
// for not found; entry 0 is never compared.
int CWeatherDownloads::FindInDownloadList(std::string_view as_File) const {
    const std::vector<DownloadItem>& queue = forecast_.Downloads();
    for (int i = 1; i < static_cast<int>(queue.size()); ++i) {
        if (EqualNoCase(queue[i].File, as_File)) return i;
    }
    return 0;
}

}  // namespace terva
