#include "readings/update/update_run.h"

#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/text_helpers.h"
#include "db/save_failures.h"
#include "readings/readings_services.h"
#include "readings/site_readings_store.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"
#include "runtime/system/questions.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

class ProgramSeasons final : public IUpdateRunSeasons {
public:
    void BigLoopProgress(CProgress* progress) override { Seasons().BigLoopProgress(progress); }
    std::string SeasonFileProblem() override { return Seasons().CurrentSeasonFileProblem(); }
    bool BigLoopCreate(int whichSeason, int whichSite, long id) override {
        return Seasons().BigLoopCreate(static_cast<std::int16_t>(whichSeason), static_cast<std::int16_t>(whichSite), id,
                                       false);
    }
    std::string BigLoopMessage() override { return Seasons().BigLoopMessage(); }
    bool RefreshReadings() override { return Seasons().RefreshReadings(); }
    bool Update(bool wholeSeason) override { return Seasons().Sites().Readings().Update(wholeSeason); }
    bool ExportSchedule(bool detail, bool saveAllocation) override {
        CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
        const auto& exporter = ReadingsHooks().exportSchedule;
        // Without the prediction layer there is no schedule to write.
        if (store == nullptr || !exporter) return false;
        return exporter(*store, detail, saveAllocation);
    }
    int SaveAnswer(int held) override {
        CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
        return store ? store->RunSaveAnswer(held) : held;
    }
    bool SaveReadings(int answer) override {
        CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
        if (store == nullptr || answer == 0) return Seasons().Sites().Readings().SaveReadings();
        return store->SaveReadingsAs(answer);
    }
    void DropChanges() override {
        CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
        if (store == nullptr) return;
        store->SaveReadingsAs(vbNo);
        store->SetLoaded(false);
    }
    std::string SiteName() override {
        CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
        return store ? store->Name() : Seasons().Sites().RName();
    }
    std::string ReadingsFile() override {
        CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
        return AppFullPath(store ? store->DatabaseName() : Seasons().RDatabaseName());
    }
    bool BigLoopMoveNext() override { return Seasons().BigLoopMoveNext(); }
    void BigLoopEnd() override { Seasons().BigLoopEnd(); }
    void BLUserCancel() override { Seasons().BLUserCancel(); }
};

void Trace(int lineType, std::string_view text) { ProcedureTraceL(14, "FUpdate", lineType, text); }

// Runs a step of a site with the lower layers' boxes held, so that a disk
// that fails under the site's writes is told once, by the run. Boxes of a
// step that throws are shown before its error is.
template <class F>
bool Held(std::vector<std::string>& said, F&& step) {
    std::vector<std::string> texts;
    bool ok = false;
    try {
        HeldMessages held;
        try {
            ok = step();
        } catch (...) {
            texts = held.Texts();
            throw;
        }
        texts = held.Texts();
    } catch (...) {
        for (const std::string& text : texts) MyMsgBox(text, vbExclamation);
        throw;
    }
    said = std::move(texts);
    return ok;
}

// The boxes a step held that told no failure of the disk, shown as they
// would have been.
void ShowHeld(const std::vector<std::string>& said) {
    for (const std::string& text : said) MyMsgBox(text, vbExclamation);
}

}  // namespace

IUpdateRunSeasons& ProgramUpdateRunSeasons() {
    static ProgramSeasons seasons;
    return seasons;
}

std::string UpdateQuestion(const UpdateRunChoice& choice, const std::string& selection) {
    std::string kinds;
    if (choice.reCalculate[0]) kinds = "rainfalls";
    if (choice.reCalculate[1]) kinds = AddToDelimitedList(kinds, "irrigations", true, ",");
    if (kinds.empty()) return {};
    std::string text = "Update and re-calculate all effective " + kinds;
    if (choice.wholeSeason) text += "\r\nReadings: All";
    return text + "\r\n" + selection;
}

bool UpdateRun::ConfirmUpdate(const UpdateRunChoice& choice) {
    recalculate_ = false;
    const std::string question = UpdateQuestion(choice, seasons_.BigLoopMessage());
    if (question.empty()) return true;
    if (!AskYesNo(question)) return false;
    recalculate_ = true;
    HandOverFlags(choice);
    return true;
}

// The engine clears both flags after the first site that uses them; they are
// handed over again before every site so the whole selection is recalculated.
void UpdateRun::HandOverFlags(const UpdateRunChoice& choice) {
    if (!recalculate_) return;
    UpdateSettings().SetReCalculateEffective(0, choice.reCalculate[0] ? 1 : 0);
    UpdateSettings().SetReCalculateEffective(1, choice.reCalculate[1] ? 1 : 0);
}

UpdateRunResult UpdateRun::Run(const UpdateRunChoice& choice, CProgress* progress) {
    UpdateRunResult result;
    // Every site of the season would fail on its file, each with its box.
    std::string problem;
    if (!Guarded("FUpdate:Commmand", [&] { problem = seasons_.SeasonFileProblem(); })) return result;
    if (!problem.empty()) {
        const int before = MessageCount();
        Trace(TraceError, problem);
        MyMsgBox(problem + ", so no site is updated.", vbExclamation);
        MessagesTold(MessageCount() - before);
        return result;
    }
    seasons_.BigLoopProgress(progress);
    if (!Guarded("FUpdate:Commmand", false,
                 [&] { return seasons_.BigLoopCreate(choice.whichSeason, choice.whichSite, choice.id); }))
        return result;
    bool agreed = false;
    if (!Guarded("FUpdate:Commmand", [&] { agreed = ConfirmUpdate(choice); }) || !agreed) {
        // The list was built: the register goes back where it was.
        Guarded("FUpdate:Commmand", [&] { seasons_.BigLoopEnd(); });
        return result;
    }
    result.started = true;
    bool stopped = false;
    result.completed =
        Guarded("FUpdate:Commmand",
                [&] {
                    std::vector<std::string> said;
                    // The first write that fails ends the run at its site: every later
                    // site would fail on the same disk, each with its boxes.
                    const auto stopsAt = [&](bool saveFailed) {
                        std::string reason = DiskFailure(said);
                        if (reason.empty() && !saveFailed) {
                            ShowHeld(said);
                            return false;
                        }
                        if (reason.empty())
                            reason = said.empty() ? std::string("the save failed") : said.front().substr(0, 300);
                        while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
                        const std::string text = "The readings of " + seasons_.SiteName() + " could not be saved in " +
                                                 seasons_.ReadingsFile() + ": " + reason +
                                                 ". The update stopped at this site.";
                        seasons_.DropChanges();
                        Trace(TraceError, text);
                        MyMsgBox(text, vbExclamation);
                        stopped = true;
                        // The end tells how far the run went.
                        seasons_.BLUserCancel();
                        return true;
                    };
                    // A question at each changed site, until one answer is given for
                    // the rest, so that a run of many sites need not be clicked through.
                    int held = 0;
                    do {
                        ++result.sites;
                        const bool loaded = Held(said, [&] { return seasons_.RefreshReadings(); });
                        if (stopsAt(false)) break;
                        if (!loaded) continue;
                        HandOverFlags(choice);
                        const bool ok = Held(said, [&] { return seasons_.Update(choice.wholeSeason); });
                        if (stopsAt(false)) break;
                        const int answer = seasons_.SaveAnswer(held);
                        if (answer == vbYesToAll || answer == vbNoToAll) held = answer;
                        if (answer == vbCancel) {
                            // Asked before the schedule is written: the site is left whole.
                            seasons_.SaveReadings(vbCancel);
                            Trace(TraceDetail1, "Site " + std::to_string(result.sites) + " not saved: cancelled");
                            result.cancelled = true;
                            // The end tells how far the run went.
                            seasons_.BLUserCancel();
                            break;
                        }
                        Trace(TraceDetail1,
                              "Site " + std::to_string(result.sites) + (ok ? " updated" : " not updated"));
                        const bool saved = Held(said, [&] {
                            if (ok && choice.season)
                                seasons_.ExportSchedule(choice.exportDetail, choice.saveAllocation);
                            return seasons_.SaveReadings(answer == vbYesToAll  ? vbYes
                                                         : answer == vbNoToAll ? vbNo
                                                                               : answer);
                        });
                        if (stopsAt(!saved)) break;
                        if (ok) ++result.updated;
                    } while (seasons_.BigLoopMoveNext());
                }) &&
        !stopped;
    Guarded("FUpdate:Commmand", [&] { seasons_.BigLoopEnd(); });
    return result;
}

}  // namespace terva
