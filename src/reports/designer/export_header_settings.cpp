// The report designer's record source, sort and break levels, web page mode
// and message texts: each control's value goes into the definition as the
// user changes it, and marks the definition changed.
#include "base/kernel/errors.h"
#include "base/paths/program_folders.h"
#include "reports/designer/export_logic.h"
#include "runtime/controls/choosers.h"

namespace terva {

namespace {

// Levels index the definition's arrays directly, so level 1 uses element 1 and element 0 is not
// touched from here. A level of 0, 3 or -1 is dropped before the cast to std::size_t, where -1
// would turn into a huge index.
bool IsLevel(int level) { return level == 1 || level == 2; }

}  // namespace

void ExportLogic::RecordSourceClick(int type) {
    // Controls filled by code raise the same events as the user does; the SettingUp() test keeps a
    // load from writing back here. Any type but 0 makes BuildWeb() check the season file before it
    // starts.
    if (SettingUp() || (type != 0 && type != 1)) return;
    Definition().RecordSourceType = type;
    SetDirty();
}

void ExportLogic::SqlChanged(const std::string& sql) {
    if (SettingUp()) return;
    Definition().SQL = sql;
    SetDirty();
}

void ExportLogic::DatabaseNameChanged(const std::string& name) {
    if (SettingUp()) return;
    Definition().DatabaseName = name;
    SetDirty();
}

bool ExportLogic::GetDatabaseName() {
    try {
        std::string name = Definition().DatabaseName;
        // The browse works on a copy, so a cancelled choice leaves the definition and its changed
        // mark as they were.
        if (!BrowseRelativeFile(BrowseLocate, name, "Database", "MDB", DataFolder())) return false;
        Definition().DatabaseName = name;
        SetDirty();
        // SetDirty() refreshes only when an unchanged definition becomes changed, so the new name
        // needs this call when the definition was changed before.
        if (refresh) refresh();
        return true;
    } catch (...) {
        FormErrorReport("GetdatabaseName");
        return false;
    }
}

void ExportLogic::SortFieldChanged(int level, const std::string& field) {
    if (SettingUp() || !IsLevel(level)) return;
    Definition().SortField[static_cast<std::size_t>(level)] = field;
    SetDirty();
}

void ExportLogic::SortOrderClick(int level, int order) {
    if (SettingUp() || !IsLevel(level) || (order != 0 && order != 1)) return;
    Definition().SortOrder[static_cast<std::size_t>(level)] = order;
    SetDirty();
}

void ExportLogic::BreakFormatChanged(int level, const std::string& format) {
    if (SettingUp() || !IsLevel(level)) return;
    Definition().BreakFormat[static_cast<std::size_t>(level)] = format;
    SetDirty();
}

void ExportLogic::HTMLFileModeClick(int mode) {
    if (SettingUp() || (mode != 0 && mode != 1)) return;
    Definition().HTMLFileMode = mode;
    SetDirty();
}

void ExportLogic::EmailSubjectChanged(const std::string& subject) {
    if (SettingUp()) return;
    Definition().EmailSubject = subject;
    SetDirty();
}

void ExportLogic::EmailMessageChanged(const std::string& message) {
    if (SettingUp()) return;
    Definition().EmailMessage = message;
    SetDirty();
}

void ExportLogic::SMSMessageChanged(const std::string& message) {
    if (SettingUp()) return;
    Definition().SMSMessage = message;
    SetDirty();
}

}  // namespace terva
