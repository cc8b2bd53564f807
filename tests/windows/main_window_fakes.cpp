/*
 * Connects the fakes to the program's real options, seasons, files and child window set, with
 * switches on the service fake choosing between real work and a set answer.
 */
#include "main_window_fakes.h"

#include "db/season_files.h"
#include "options/graph_options.h"
#include "runtime/files/file_ops.h"
#include "seasons/seasons.h"

namespace terva::test {

void RecordingServices::LoadGlobalVariables(std::string_view commandLine) {
    Note("GOptions.LoadGlobalVariables");
    if (realGlobalVariables) GOptions().LoadGlobalVariables(commandLine);
}

bool RecordingServices::RefreshSeasons(const std::string& file) {
    Note("Seasons.RefreshSeasons " + file);
    if (!realSeasons) return seasonsOpen;
    Seasons().SetDatabaseName(file);
    return Seasons().RefreshSeasons();
}

bool RecordingServices::FileExists(const std::string& file) { return everyFileExists || FileExistsAPI(file); }

void RecordingServices::CreateAllSeasons(const std::string& file) {
    Note("CreateAllSeasons");
    terva::CreateAllSeasons(file);
}

FakeChildWindow& FakeChildren::Make(const std::string& name, int type) {
    auto& slot = windows[name];
    // The old window leaves the set first, because the assignment below destroys it.
    if (slot) ChildWindows().Unregister(*slot);
    slot = std::make_unique<FakeChildWindow>(name, type, &log_);
    ChildWindows().Register(*slot);
    return *slot;
}

void FakeChildren::Openable(const std::string& name, int type) {
    // The lambda keeps this but copies name and type, so the FakeChildren must outlive every
    // opening by this name.
    ChildWindows().SetOpener(name, [this, name, type] {
        log_.push_back("Open " + name);
        Make(name, type);
    });
}

}  // namespace terva::test
