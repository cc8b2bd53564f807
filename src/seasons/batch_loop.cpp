// The batch iterator: the season/site items a command works on, in order,
// with the register and its sites moved to each item in turn.
#include "seasons/batch_loop.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/paths/program_folders.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "base/text/trim_text.h"
#include "base/vb/rgb_colours.h"
#include "db/build_sql.h"
#include "db/data_hooks.h"
#include "db/season_files.h"
#include "db/table_procedures.h"
#include "platform/db/db_errors.h"
#include "platform/db/jet_sql.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/progress.h"
#include "runtime/controls/text_controls.h"
#include "runtime/language/language.h"
#include "runtime/system/questions.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"

namespace terva {

namespace {

namespace fs = std::filesystem;

// The numbers below are passed to GetLanguageText, and the messages of this file are put together
// from the pieces it returns, with names, paths and counts set between them.
constexpr std::int32_t kBatchOrderRefusedText = 4014;
constexpr std::int32_t kBatchNoFieldListText = 4015;
constexpr std::int32_t kBatchConditionRefusedText = 4016;
constexpr std::int32_t kBatchNotFoundText = 4017;
constexpr std::int32_t kBatchNoSitesTableText = 4018;
// The question of a data file outside the data folder.
constexpr std::int32_t kBatchSeasonText = 4019;
constexpr std::int32_t kBatchItsFileText = 4020;
constexpr std::int32_t kBatchOutsideText = 4021;
constexpr std::int32_t kBatchUseItText = 4022;
constexpr std::int32_t kBatchLeftOutsideText = 4023;
constexpr std::int32_t kBatchSeasonsLeftOutText = 4024;
// The count and the description of a run's seasons and sites.
constexpr std::int32_t kBatchSitesText = 4025;
constexpr std::int32_t kBatchOneSeasonText = 4026;
constexpr std::int32_t kBatchSeasonsText = 4027;
constexpr std::int32_t kBatchAllText = 4028;
constexpr std::int32_t kBatchSelectedText = 4029;
constexpr std::int32_t kBatchOneSiteText = 4030;
constexpr std::int32_t kBatchInGroupText = 4031;
constexpr std::int32_t kBatchOnFarmText = 4032;
constexpr std::int32_t kBatchWithCropText = 4033;
constexpr std::int32_t kBatchTotalSitesText = 4034;

// The error number raised when a control is used after its window has gone. The progress and list
// routines answer it by dropping their pointer instead of reporting an error.
constexpr long kObjectGone = 91;

double Num(const Variant& v) {
    if (v.IsNumber() || v.IsDate() || v.IsBoolean()) return v.Number();
    return NumberOrZero(v);
}

bool FileThere(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(NativePath(path), ec);
}

// The plain comparison comes first because fs::equivalent gives false for paths that do not exist.
// The second test catches two spellings or links that lead to one file.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return NativePath(a) == NativePath(b) || fs::equivalent(NativePath(a), NativePath(b), ec);
}

// Whether the file lies in the folder (or below it), links and ".." steps
// followed.
bool InFolder(const std::string& file, const std::string& folder) {
    // The paths are compared component by component, not as text, so /data/seasons2/a.db does not
    // count as lying in /data/seasons. A path that cannot be resolved gives an empty result and
    // counts as outside.
    std::error_code ec;
    const fs::path f = fs::weakly_canonical(NativePath(file), ec);
    const fs::path d = fs::weakly_canonical(NativePath(WithoutTrailingSlash(folder)), ec);
    if (d.empty() || f.empty()) return false;
    return std::mismatch(d.begin(), d.end(), f.begin(), f.end()).first == d.end();
}

// A file that holds SITES of its own, seen without writing to it.
bool HoldsSites(const std::string& file) {
    // SQLite compares the text of sqlite_master by case, hence NOCASE for a table created as
    // "Sites". A file that cannot be opened or is no database counts as one without SITES.
    try {
        return OpenReadOnlyQuery(
                   file, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'SITES' COLLATE NOCASE")
                   ->RecordCount() > 0;
    } catch (...) {
        return false;
    }
}

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Reads one field or table name at pos, either plain or in square brackets, and moves pos past it.
// On failure pos stays where it was. Brackets allow blanks, as in [Crop Num], but an empty pair,
// quotes, semicolons and parentheses inside them are refused.
bool ReadName(std::string_view text, std::size_t& pos) {
    if (pos < text.size() && text[pos] == '[') {
        const auto close = text.find(']', pos + 1);
        if (close == std::string_view::npos || close == pos + 1) return false;
        if (text.substr(pos + 1, close - pos - 1).find_first_of("[;'\"()") != std::string_view::npos) return false;
        pos = close + 1;
        return true;
    }
    if (pos >= text.size() || !(std::isalpha(static_cast<unsigned char>(text[pos])) || text[pos] == '_')) return false;
    while (pos < text.size() && IsWordChar(text[pos])) ++pos;
    return true;
}

void SkipBlanks(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
}

}  // namespace

// The result is carried by the reason: an empty one means the text was accepted. Whatever the
// caller had in reason is overwritten in both cases.
bool IsReadOnlyCondition(std::string_view text, std::string& reason) {
    reason = db::JetConditionProblem(text);
    return reason.empty();
}

// Tells a fault of the user's text from a fault of one data file. OpenBatchQuery stops the whole
// batch on the first kind and leaves out just the one season on the second.
bool IsConditionFault(const ErrorInfo& error) {
    switch (error.number) {
        case dberr::TooFewParameters:
        case dberr::SyntaxError:
        case dberr::SyntaxInExpression:
        case dberr::BudgetSpent: return true;
        // This fault is recognised by the wording of its description, so the test depends on that
        // text staying as it is.
        default: return error.description.find("too big") != std::string::npos;
    }
}

// Accepts a comma-separated list of names, each with an optional table before a dot and an
// optional ASC or DESC after it. "Sites.Farm DESC, [Crop Num]" passes; "LEN(Name)" fails at the
// parenthesis, where a comma or the end is due. Blank text passes as no order at all.
bool IsOrderList(std::string_view text) {
    std::size_t pos = 0;
    SkipBlanks(text, pos);
    if (pos == text.size()) return true;
    while (true) {
        SkipBlanks(text, pos);
        if (!ReadName(text, pos)) return false;
        if (pos < text.size() && text[pos] == '.') {
            ++pos;
            if (!ReadName(text, pos)) return false;
        }
        SkipBlanks(text, pos);
        // A word after the name can only be a direction. It is compared in upper case, so "desc"
        // passes, while a second name without a comma between is refused.
        if (pos < text.size() && std::isalpha(static_cast<unsigned char>(text[pos]))) {
            const std::size_t start = pos;
            while (pos < text.size() && IsWordChar(text[pos])) ++pos;
            const std::string word = UpperAscii(text.substr(start, pos - start));
            if (word != "ASC" && word != "DESC") return false;
            SkipBlanks(text, pos);
        }
        if (pos == text.size()) return true;
        if (text[pos] != ',') return false;
        // After a comma the loop must find another name, so a trailing comma as in "Farm," is
        // refused by ReadName at the end of the text.
        ++pos;
    }
}

// ---------------------------------------------------------------- state

const BatchItem& CSeasons::Item() const {
    // Positions count from 1, while the vector counts from 0. Position 0 means that no item is
    // current, as before the first move and after BigLoopEnd, and asking for the item then raises
    // a subscript error.
    if (batch_.position < 1 || batch_.position > BigLoopCount()) Raise(vberr::Subscript);
    return batch_.items[static_cast<std::size_t>(batch_.position - 1)];
}

// An error counts as a cancel: the next BigLoopMoveNext asks the user before it goes on, and
// BigLoopEnd reports the run as stopped unless the flag was taken back.
bool CSeasons::BLError(std::string_view name) {
    batch_.cancel = true;
    return ErrorReport("BL:" + std::string(name));
}

// Sets the user's extra condition for the next BigLoopCreate, so it has to be called before it.
// Blank text removes the condition and also lifts an earlier refusal.
void CSeasons::BigLoopWhere(std::string_view condition) {
    const std::string text = Trim(condition, blanks::kSpaceTabLineEnds);
    std::string reason;
    if (!text.empty() && !IsReadOnlyCondition(text, reason)) {
        batch_.extraWhere.clear();
        // The refusal is remembered because an empty condition alone would make the batch run on
        // every site. BigLoopCreate returns false while this flag is set.
        batch_.whereRefused = true;
        // A newly given condition earns its own message box, even if one was already shown for an
        // earlier text.
        batch_.conditionShown = false;
        ConditionRefused(batch_, text, reason);
        return;
    }
    batch_.extraWhere = text;
    batch_.whereRefused = false;
}

// A blank first order drops the extra order altogether, whatever the second holds. Otherwise the
// two are joined and checked as one list: "Sites.Farm" and "SITES.SITE DESC" become
// "Sites.Farm,SITES.SITE DESC".
void CSeasons::BigLoopOrder(std::string_view order1, std::string_view order2) {
    if (Trim(order1, blanks::kSpaceTabLineEnds).empty()) {
        batch_.extraOrder.clear();
        return;
    }
    std::string order(order1);
    if (!Trim(order2, blanks::kSpaceTabLineEnds).empty()) order += "," + std::string(order2);
    if (!IsOrderList(order)) {
        // A wrong order loses no site: the batch keeps its own order.
        batch_.extraOrder.clear();
        MyMsgBox(
            GetLanguageText(kBatchOrderRefusedText) + " " + order + "\r\n" + GetLanguageText(kBatchNoFieldListText),
            vbExclamation);
        return;
    }
    batch_.extraOrder = order;
}

// The number picks the table that leads the join. The left joins keep a leading row without a
// match, so in source 1 a site with no farm or crop still appears, with nulls in those fields.
// Source 4 uses inner joins for the group, so a group item whose site is not there gives no row.
// An unknown number gives an empty text.
std::string CSeasons::FromClause(std::int16_t recordSource) {
    switch (recordSource) {
        case 1:
            return "(SITES LEFT JOIN FARMS ON SITES.FARM = FARMS.ID) LEFT JOIN CROPS ON SITES.CropNum = CROPS.CropID";
        case 2:
            return "(FARMS LEFT JOIN SITES ON FARMS.ID = SITES.FARM) LEFT JOIN CROPS ON SITES.CropNum = CROPS.CropID";
        case 3:
            return "(CROPS LEFT JOIN SITES ON CROPS.CropID = SITES.CropNum) LEFT JOIN FARMS ON SITES.FARM = FARMS.ID";
        case 4:
            return "(((GROUPNAMES INNER JOIN GROUPITEMS ON GROUPNAMES.ID = GROUPITEMS.GID) INNER JOIN SITES ON "
                   "(GROUPITEMS.GSEASONID = SITES.YEAR) AND (GROUPITEMS.GSiteID = SITES.SITE)) LEFT JOIN FARMS ON "
                   "SITES.FARM = FARMS.ID) LEFT JOIN CROPS ON SITES.CropNum = CROPS.CropID";
        default: return {};
    }
}

// ------------------------------------------------------------- building

bool CSeasons::BigLoopCreate(std::int16_t whichSeasons, std::int16_t whichSites, long id, bool loadReadings) {
    // Builds the item list and moves to its first item. whichSeasons is 0 for all, 1 for the
    // selected and 2 for the current season; whichSites is 0 for all, 1 for the selected, 2 for
    // the current site, 3 for a group, 4 for a farm and 5 for a crop, with id naming the last
    // three. After a true return BigLoopEnd must follow, to go back to the starting site and let
    // the kept queries go.
    BatchState& b = batch_;
    b.readingsKept = false;
    // Readings typed on the current site are settled before the batch
    // moves off it; a Cancel there keeps them, and the user, where they are.
    if (!b.counting && sites_ && !sites_->Readings().SaveReadingsUnlessCancelled()) {
        b.readingsKept = true;
        return false;
    }
    b.cancel = false;
    b.items.clear();
    b.items.reserve(50);
    b.position = 0;
    b.walked = false;
    b.reachedEnd = false;
    b.conditionShown = false;
    // The batch's window cancels rather than starts another while the
    // queries run.
    b.processing = true;
    loadReadings_ = loadReadings;
    // The current site belongs to the current season, so asking for it overrides the seasons
    // choice: 0 with 2 becomes 2 with 2, a batch of that one site.
    b.whichSeasons = whichSites == 2 ? std::int16_t{2} : whichSeasons;
    b.whichSites = whichSites;
    b.id = id;
    try {
        if (b.whereRefused) {
            b.processing = false;
            return false;
        }
        // Items of several seasons switch between their sites queries.
        sites_->KeepQueries(true);
        if (RefreshSeasons()) {
            // The starting place is noted before the first move takes the register elsewhere.
            // BigLoopEnd returns to it, with its readings as they were held.
            b.startSeason = RID();
            if (RefreshSites()) {
                b.startSite = sites_->CurrentRID();
                b.startReadings = sites_->Readings().HoldsCurrentSite();
                b.startJustProbes = sites_->Readings().JustProbes();
            }
            // The results of both builders are left aside here, because the test on the items
            // below decides. A stopped build empties the list, while seasons left out still leave
            // the others to work on.
            if (whichSites == 3) {
                AddGroupItems(b);
            } else {
                AddSeasonItems(b);
            }
        }
        // The order matters: the first move fails on an empty list or a site that cannot be found,
        // and the farm counts are made only for a batch that has a first item. Each failing way
        // out also undoes KeepQueries and the processing flag.
        if (b.items.empty() || !BigLoopMoveFirst() || !BigLoopInitialise()) {
            sites_->KeepQueries(false);
            b.processing = false;
            return false;
        }
        return true;
    } catch (...) {
        sites_->KeepQueries(false);
        b.processing = false;
        BLError("Create");
        return false;
    }
}

db::QueryLimits CSeasons::BatchQueryLimits(BatchState& b) {
    // The limits hold a reference to the given state, so they must not outlive it. They are made
    // anew for each query and used up within OpenBatchQuery.
    db::QueryLimits limits;
    limits.steps = b.querySteps;
    // The message loop runs now and then, so that the batch window's Cancel
    // reaches a long query.
    limits.keepGoing = [this, &b] {
        if (windowHooks_.eventPump) windowHooks_.eventPump();
        return !b.cancel;
    };
    return limits;
}

void CSeasons::BigLoopQueryBudget(std::int64_t steps) {
    // Zero or a negative number restores the default number of steps rather than allowing none.
    batch_.querySteps = steps > 0 ? steps : db::QueryLimits{}.steps;
}

void CSeasons::ConditionRefused(BatchState& b, std::string_view condition, const std::string& reason) {
    // The log gets every refusal, but the message box appears once until conditionShown is
    // cleared, by BigLoopCreate or by a refused new condition.
    const std::string text =
        GetLanguageText(kBatchConditionRefusedText) + " " + std::string(condition) + "\r\n(" + reason + ")";
    Trace(text, TraceLog);
    if (!b.conditionShown) MyMsgBox(text, vbExclamation);
    b.conditionShown = true;
}

// An empty result means the file can be used; otherwise it is the reason for leaving the season
// out. outside becomes true only for a file beyond the data folder that the user agreed to.
std::string CSeasons::BatchFileProblem(BatchState& b, const std::string& seasonName, const std::string& file,
                                       bool& outside) {
    outside = false;
    const std::string all = AppFullPath(databaseName_);
    // A season without a file of its own keeps its sites in the register's.
    if (SameFile(file, all)) return {};
    // The cheap tests come before the question, so the user is not asked about a file that is
    // missing, reserved or without a SITES table.
    if (!FileThere(file)) return GetLanguageText(kBatchNotFoundText);
    if (std::string reserved = SeasonDataFileProblem(file); !reserved.empty()) return reserved;
    // Nothing is linked into a file that is no season's.
    if (!HoldsSites(file)) return GetLanguageText(kBatchNoSitesTableText);
    if (!InFolder(file, DataFolder())) {
        // The answer is kept under the file's path, so several seasons in one file, or a later
        // batch, bring the question only once. A refusal is remembered in the same way.
        const std::string key = NativePath(file);
        auto answer = b.outsideFiles.find(key);
        if (answer == b.outsideFiles.end()) {
            const bool use =
                AskYesNo(GetLanguageText(kBatchSeasonText) + " " + seasonName + ": " +
                         GetLanguageText(kBatchItsFileText) + " " + file + " " + GetLanguageText(kBatchOutsideText) +
                         " " + DataFolder() + "\r\n" + GetLanguageText(kBatchUseItText));
            answer = b.outsideFiles.emplace(key, use).first;
        }
        if (!answer->second) return GetLanguageText(kBatchLeftOutsideText);
        outside = true;
    }
    return {};
}

CSeasons::SeasonQuery CSeasons::OpenBatchQuery(BatchState& b, const std::string& seasonName, const std::string& file,
                                               const std::string& sql, const std::string& sitesOnlySql,
                                               RecordsetPtr& rs) {
    // Gives one of three outcomes: rs is open, this file alone is to be left out, or the whole
    // batch must stop. The caller reads rs only after Opened.
    bool outside = false;
    if (const std::string problem = BatchFileProblem(b, seasonName, file, outside); !problem.empty()) {
        Trace("Batch: season " + seasonName + " left out: " + file + ": " + problem, TraceLog);
        return SeasonQuery::FileLeftOut;
    }
    // A query of the program's own text is bounded by the season; one with
    // the user's runs within the batch's limits.
    const bool userText = !b.extraWhere.empty() || !b.extraOrder.empty();
    // The shared tables the query joins, linked when this run has not yet.
    // An outside file the user took is only read: the program's own query
    // needs nothing of the shared tables, and the user's runs on the file's
    // links as they stand.
    if (!outside) CheckVQDataBase(file, 2, 0);
    // The short query reads SITES alone, since the farm and crop tables may not be linked in an
    // outside file. Both queries list the same fields in the same order, so the callers read the
    // rows alike.
    const std::string& query = outside && !userText ? sitesOnlySql : sql;
    try {
        const db::QueryLimits limits = BatchQueryLimits(b);
        rs = OpenReadOnlyQuery(file, query, userText ? &limits : nullptr);
        return SeasonQuery::Opened;
    } catch (...) {
        const ErrorInfo error = CurrentError();
        Trace("Batch: " + file + ": " + error.description + " :SQL=" + sql, TraceLog);
        // A cancel has to be told apart from a bad file, or the loop would simply go on to the
        // next season.
        if (error.number == dberr::Cancelled) return SeasonQuery::Stopped;
        if (userText && IsConditionFault(error)) {
            // Condition and order are shown together because either may be at fault, for example
            // "SITES.FARM=3 ORDER BY SITES.NAME". With an order alone the text begins at ORDER BY.
            std::string condition = b.extraWhere;
            if (!b.extraOrder.empty()) condition += (condition.empty() ? "ORDER BY " : " ORDER BY ") + b.extraOrder;
            ConditionRefused(b, condition, error.description);
            return SeasonQuery::Stopped;
        }
        return SeasonQuery::FileLeftOut;
    }
}

// Lists the seasons from the register, then queries the sites of each season's file with one and
// the same SQL text. False means that the season list could not be opened or that the batch was
// stopped; true may still come with no items.
bool CSeasons::AddSeasonItems(BatchState& b) {
    std::string seasonWhere;
    if (b.whichSites == 2 || b.whichSeasons == 2) {
        seasonWhere = "ID=" + std::to_string(b.startSeason);
    } else if (b.whichSeasons == 1) {
        seasonWhere = "SELECTED";
    }
    long count = 0;
    RecordsetPtr seasons;
    const std::string all = AppFullPath(databaseName_);
    if (!OpenRecordset(all, BuildSQLText("ID,NAME,DATABASENAME", "YEARS", seasonWhere, "SEASONNUMBER"),
                       db::dbOpenSnapshot, count, seasons)) {
        return false;
    }
    // The site condition starts empty for choice 0, which takes all sites. Groups do not come this
    // way; they are built by AddGroupItems.
    std::string where;
    switch (b.whichSites) {
        case 1: where = "SELECTED"; break;
        case 2: where = "SITES.SITE=" + std::to_string(b.startSite); break;
        case 4: where = "SITES.FARM=" + std::to_string(b.id); break;
        case 5: where = "SITES.CROPNUM=" + std::to_string(b.id); break;
        default: break;
    }
    // The parentheses keep an OR in the user's text from escaping the batch's own condition.
    // "SELECTED" with "A=1 OR B=2" becomes "(SELECTED) AND (A=1 OR B=2)"; without them AND would
    // bind first and let unselected sites in.
    if (!b.extraWhere.empty()) where = where.empty() ? b.extraWhere : "(" + where + ") AND (" + b.extraWhere + ")";
    // The default order puts the sites of one farm next to each other within a season. The farm
    // headers, footers and counts work on such neighbouring runs, so an extra order that mixes
    // farms splits them.
    const std::string order = b.extraOrder.empty() ? "Sites.Farm, SITES.SITE" : b.extraOrder;
    // The rows are read by position below: 0 site, 1 name, 2 selected, 3 farm. A change of this
    // order has to be made there too.
    const char* const fields = "SITES.SITE, SITES.NAME, SITES.SELECTED, Sites.Farm, Sites.CropNum";
    const std::string sql = BuildSQLText(fields, FromClause(1), where, order);
    const std::string sitesOnly = BuildSQLText(fields, "SITES", where, order);
    std::string skipped;
    AttachMessageBatch once;
    for (long s = 0; s < count; ++s) {
        seasons->SetAbsolutePosition(s);
        const long seasonID = static_cast<long>(Num(seasons->Value(0)));
        const std::string seasonName = TextOrEmpty(seasons->Value(1));
        // A season without a datafile of its own keeps its sites in the
        // all-seasons file, as the register reads it.
        const std::string stored = TextOrEmpty(seasons->Value(2));
        const std::string file = stored.empty() ? all : DataFullPath(stored);
        RecordsetPtr rs;
        const SeasonQuery opened = OpenBatchQuery(b, seasonName, file, sql, sitesOnly, rs);
        if (opened == SeasonQuery::Stopped) {
            // The condition fails in every season alike, and a Cancel stops all.
            b.items.clear();
            return false;
        }
        if (opened == SeasonQuery::FileLeftOut) {
            Trace("cannot open SITES recordset: " + file, TraceLog);
            // The seasons left out are gathered and shown in one message after the loop, rather
            // than one box for each.
            skipped += "\r\n" + seasonName + ": " + file;
            continue;
        }
        const long rows = rs->RecordCount();
        for (long i = 0; i < rows; ++i) {
            rs->SetAbsolutePosition(i);
            BatchItem item;
            item.seasonID = seasonID;
            item.siteID = static_cast<long>(Num(rs->Value(0)));
            item.farmID = static_cast<long>(Num(rs->Value(3)));
            item.selected = Num(rs->Value(2)) != 0;
            const std::string site = TextOrEmpty(rs->Value(1)) + " [" + std::to_string(item.siteID) + "]";
            // The season's name is put in front only when the batch may span several: "North [12]"
            // within one season, "2019: North [12]" otherwise.
            item.name = b.whichSeasons == 2 ? site : seasonName + ": " + site;
            b.items.push_back(std::move(item));
        }
    }
    if (!skipped.empty()) MyMsgBox(GetLanguageText(kBatchSeasonsLeftOutText) + skipped, vbExclamation);
    return true;
}

// An empty optional means the group could not be read, while an empty vector is a group without
// members. The order is the group's own output order, then the site number.
std::optional<std::vector<GroupMember>> CSeasons::GroupMembers(long groupID) {
    std::vector<GroupMember> members;
    long count = 0;
    RecordsetPtr rs;
    const std::string sql = "SELECT GSiteID, GSeasonID FROM GROUPITEMS WHERE GID=" + std::to_string(groupID) +
                            " ORDER BY OutputOrder, GSiteID";
    if (!OpenRecordset(GroupsDatabaseName(), sql, db::dbOpenSnapshot, count, rs)) return std::nullopt;
    for (long i = 0; i < count; ++i) {
        rs->SetAbsolutePosition(i);
        // The query gives the site first, but GroupMember takes the season first, so the two
        // values are swapped here.
        members.push_back({static_cast<long>(Num(rs->Value(1))), static_cast<long>(Num(rs->Value(0)))});
    }
    return members;
}

bool CSeasons::AddGroupItems(BatchState& b) {
    // Works in three passes: the group's members, then the name and file of each season, then the
    // sites of every season the group uses. Only after that are the members matched with their
    // sites and turned into items.
    const std::string all = AppFullPath(databaseName_);
    const std::optional<std::vector<GroupMember>> listed = GroupMembers(b.id);
    if (!listed) return false;
    const std::vector<GroupMember>& members = *listed;
    struct SeasonInfo {
        std::string name, file;
    };
    std::map<long, SeasonInfo> seasons;
    {
        long count = 0;
        RecordsetPtr rs;
        if (!OpenRecordset(all, "SELECT ID, NAME, DATABASENAME FROM YEARS", db::dbOpenSnapshot, count, rs))
            return false;
        for (long i = 0; i < count; ++i) {
            rs->SetAbsolutePosition(i);
            const std::string stored = TextOrEmpty(rs->Value(2));
            // As with single seasons, an empty file name means that the sites are kept in the
            // register's own file.
            seasons[static_cast<long>(Num(rs->Value(0)))] = {TextOrEmpty(rs->Value(1)),
                                                             stored.empty() ? all : DataFullPath(stored)};
        }
    }
    // Each item takes its name, farm and tick from its own season's sites.
    struct SiteRow {
        Variant name;
        long farm = 0;
        bool selected = false;
    };
    // Sites are looked up by season and then by number, since the same site number can occur in
    // several seasons.
    std::map<long, std::map<long, SiteRow>> sitesOf;
    std::map<long, std::vector<long>> orderOf;
    // Holds the seasons in the order in which the group first mentions them; an extra order sorts
    // the sites inside a season, not the seasons themselves.
    std::vector<long> seasonOrder;
    std::string skipped;
    AttachMessageBatch once;
    const std::string order = b.extraOrder.empty() ? "SITES.SITE" : b.extraOrder;
    const char* const fields = "SITES.SITE, SITES.NAME, SITES.SELECTED, Sites.Farm";
    const std::string sql = BuildSQLText(fields, FromClause(1), "", order);
    const std::string sitesOnly = BuildSQLText(fields, "SITES", "", order);
    for (const GroupMember& m : members) {
        // Each season is opened once, however many members it has. The entry is made before the
        // file is tried, so a season that fails is neither tried nor reported again for its next
        // member.
        if (sitesOf.count(m.season) != 0) continue;
        seasonOrder.push_back(m.season);
        auto& rows = sitesOf[m.season];
        const auto info = seasons.find(m.season);
        RecordsetPtr rs;
        // The season's rows stay empty, so its members add no items; only the log mentions it.
        if (info == seasons.end()) {
            Trace("group item of a season not in the register: " + std::to_string(m.season), TraceLog);
            continue;
        }
        const SeasonQuery opened = OpenBatchQuery(b, info->second.name, info->second.file, sql, sitesOnly, rs);
        if (opened == SeasonQuery::Stopped) {
            b.items.clear();
            return false;
        }
        if (opened == SeasonQuery::FileLeftOut) {
            skipped += "\r\n" + info->second.name + ": " + info->second.file;
            continue;
        }
        const long count = rs->RecordCount();
        for (long i = 0; i < count; ++i) {
            rs->SetAbsolutePosition(i);
            const long site = static_cast<long>(Num(rs->Value(0)));
            // If a site comes in more than one row, the first one counts, and the site stands once
            // in orderOf.
            if (rows.count(site) != 0) continue;
            rows[site] = {rs->Value(1), static_cast<long>(Num(rs->Value(3))), Num(rs->Value(2)) != 0};
            orderOf[m.season].push_back(site);
        }
    }
    // Turns one member into an item. A member whose site was not found in its season's rows is
    // passed over without a message.
    auto add = [&](long season, long site) {
        const auto& rows = sitesOf[season];
        const auto row = rows.find(site);
        if (row == rows.end()) return;
        BatchItem item;
        item.seasonID = season;
        item.siteID = site;
        item.farmID = row->second.farm;
        item.selected = row->second.selected;
        const std::string seasonName = seasons[season].name;
        // A site without a name is shown by its number: "S:12 (2019)", against "12 North (2019)"
        // for a named one.
        item.name = row->second.name.IsNull()
                        ? "S:" + std::to_string(site) + " (" + seasonName + ")"
                        : std::to_string(site) + " " + row->second.name.ToText() + " (" + seasonName + ")";
        b.items.push_back(std::move(item));
    };
    // Without an extra order the group's own order rules, and items of different seasons may
    // alternate.
    if (b.extraOrder.empty()) {
        for (const GroupMember& m : members) add(m.season, m.site);
    } else {
        // Within each season the sites follow the extra order.
        for (long season : seasonOrder) {
            // A multiset, because a group may list a site more than once and each listing gives an
            // item. With members 4, 9, 4 and the extra order 9, 4, the items are 9, 4, 4.
            std::multiset<long> wanted;
            for (const GroupMember& m : members) {
                if (m.season == season) wanted.insert(m.site);
            }
            for (long site : orderOf[season]) {
                for (auto n = wanted.count(site); n > 0; --n) add(season, site);
            }
        }
    }
    if (!skipped.empty()) MyMsgBox(GetLanguageText(kBatchSeasonsLeftOutText) + skipped, vbExclamation);
    return true;
}

bool CSeasons::BigLoopInitialise() {
    try {
        // Gives each item the length of the run of neighbouring items with the same farm. Farms 7,
        // 7, 3, 7 get the counts 2, 2, 1, 1: the last 7 is a run of its own, just as the header
        // and footer tests see it. A run may cross from one season into the next.
        auto& items = batch_.items;
        std::size_t runStart = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i == 0 || items[i].farmID != items[i - 1].farmID) runStart = i;
            if (i + 1 == items.size() || items[i].farmID != items[i + 1].farmID) {
                for (std::size_t j = runStart; j <= i; ++j)
                    items[j].farmSiteCount = static_cast<long>(i - runStart + 1);
            }
        }
        BLShowProgress(0, 0, BigLoopCount());
        return true;
    } catch (...) {
        BLError("BigLoopInitialise");
        return false;
    }
}

std::string CSeasons::BigLoopSiteCount(std::int16_t whichSeasons, std::int16_t whichSites, long id) {
    // The count is taken by building the real batch, so it replaces the present items and moves to
    // the first one. The counting flag keeps BigLoopCreate from asking about unsaved readings.
    batch_.counting = true;
    const bool made = BigLoopCreate(whichSeasons, whichSites, id, false);
    batch_.counting = false;
    // Counting is not a run: the window may still close.
    batch_.processing = false;
    return GetLanguageText(kBatchSitesText) + " " + std::to_string(made ? BigLoopCount() : 0);
}

std::vector<BatchItem> CSeasons::BatchItemsOf(std::int16_t whichSeasons, std::int16_t whichSites, long id) {
    // Builds the same list in a state of its own, so the running batch keeps its items and
    // position, and nothing moves through the sites. The batch's extra condition and order are not
    // carried over.
    BatchState look;
    look.whichSeasons = whichSites == 2 ? std::int16_t{2} : whichSeasons;
    look.whichSites = whichSites;
    look.id = id;
    // What the user said of a data file outside the data folder holds here too.
    look.outsideFiles = batch_.outsideFiles;
    try {
        if (RefreshSeasons()) {
            look.startSeason = RID();
            if (RefreshSites()) look.startSite = sites_->CurrentRID();
            if (whichSites == 3) {
                AddGroupItems(look);
            } else {
                AddSeasonItems(look);
            }
        }
    } catch (...) {
        ErrorReport("BL:ItemsOf");
        // After an error the list is given back empty rather than half filled.
        look.items.clear();
    }
    // Answers given during this look are passed on to the batch, so a later run does not ask
    // again. insert leaves the entries already there as they are.
    batch_.outsideFiles.insert(look.outsideFiles.begin(), look.outsideFiles.end());
    return std::move(look.items);
}

// Only a group, a farm or a crop needs an id, and just the control that belongs to the choice is
// read. The other choices get 0.
long CSeasons::BigLoopID(std::int16_t whichSites, IControl& farms, IControl& groups, IControl& crops) {
    switch (whichSites) {
        case 3: return Get_Value(groups);
        case 4: return Get_Value(farms);
        case 5: return Get_Value(crops);
        default: return 0;
    }
}

std::string CSeasons::BigLoopMessage() {
    // The names of a single season and site come from the register's current place, not from the
    // items, so the text fits once BigLoopCreate has moved there.
    const BatchState& b = batch_;
    std::string seasons, sites;
    if (b.whichSeasons == 2) {
        seasons = GetLanguageText(kBatchOneSeasonText) + " " + RName();
    } else {
        seasons = GetLanguageText(kBatchSeasonsText) + " ";
        if (b.whichSeasons == 0) seasons += GetLanguageText(kBatchAllText);
        if (b.whichSeasons == 1) seasons += GetLanguageText(kBatchSelectedText);
    }
    if (b.whichSites == 2) {
        sites = GetLanguageText(kBatchOneSiteText) + " " + sites_->RName();
    } else {
        sites = GetLanguageText(kBatchSitesText) + " ";
        switch (b.whichSites) {
            case 0: sites += GetLanguageText(kBatchAllText); break;
            case 1: sites += GetLanguageText(kBatchSelectedText); break;
            case 3: sites += GetLanguageText(kBatchInGroupText) + " " + GroupName(b.id); break;
            case 4: sites += GetLanguageText(kBatchOnFarmText) + " " + FarmName(b.id); break;
            case 5: sites += GetLanguageText(kBatchWithCropText) + " " + CropName(b.id); break;
            default: break;
        }
    }
    return seasons + "\r\n" + sites + "\r\n" + GetLanguageText(kBatchTotalSitesText) + " " +
           std::to_string(BigLoopCount());
}

// -------------------------------------------------------------- lists

void CSeasons::BigLoopLoadListBox(IListControl& list) { LoadBatchItems(list, batch_.items); }

void CSeasons::LoadBatchItems(IListControl& list, const std::vector<BatchItem>& items) {
    try {
        list.Clear();
        list.SetBackColor(StandardBackColour);
        RedrawOff frozen(list);
        // Ticks are set only in a list box of style 1; in other lists the selected flag is
        // ignored.
        const bool ticks = list.Kind() == ListKind::ListBox && list.Style() == 1;
        for (const BatchItem& item : items) {
            const int at = list.AddItem(item.name);
            // The row data holds the site number alone. In a batch of several seasons two rows can
            // carry the same number, so the season cannot be told from it.
            list.SetItemData(at, static_cast<std::int32_t>(item.siteID));
            if (ticks && item.selected) list.SetSelected(at, true);
        }
    } catch (...) {
        ErrorReport("BigLoopLoadListBox");
    }
}

void CSeasons::BigLoopLoadNames(ITextControl* label, IListControl* names) {
    try {
        // Both pointers are kept beyond this call and used on every later move. A null names list
        // is allowed and leaves just the label to follow the moves.
        batch_.statusLabel = label;
        batch_.names = names;
        if (names == nullptr) return;
        names->Clear();
        names->SetBackColor(StandardBackColour);
        // The rows are added in item order, so row n shows position n + 1. BLPositionCombo relies
        // on this.
        for (const BatchItem& item : batch_.items) names->AddItem(item.name);
    } catch (...) {
        BLError("LoadNames");
    }
}

// -------------------------------------------------------------- moving

bool CSeasons::BLFindSeasonSite() {
    try {
        // The common end of every move: takes the register to the item at the current position,
        // then brings the names list and progress up to date. The position has to be set first. On
        // failure it stays at the item that could not be reached.
        const BatchItem& item = Item();
        if (!FindYS(item.seasonID, item.siteID, 1)) return false;
        BLPositionCombo();
        if (batch_.progressKind == 2 && LiveProgress() != nullptr) {
            batch_.progress->Status(item.name, static_cast<std::int32_t>(batch_.position));
        } else {
            // A label given with the names list (the preview's) follows the
            // moves too, not only one given with a progress bar.
            BLStatus(BigLoopName2());
            // The bar shows the sites already finished, so it stands at 0 while the first of 40 is
            // current and at 39 on the last.
            if (batch_.progressKind == 1) BLShowProgress(1, batch_.position - 1, 0);
        }
        return true;
    } catch (...) {
        ErrorReport("BLFindSeasonSite");
        return false;
    }
}

void CSeasons::BLPositionCombo() {
    if (batch_.names == nullptr) return;
    try {
        // The list belongs to a window and may hold fewer rows than the batch has items; the
        // selection then stays as it is.
        if (batch_.position <= batch_.names->ListCount())
            batch_.names->SetListIndex(static_cast<int>(batch_.position - 1));
    } catch (...) {
        // The window that showed the names has gone: forget its list.
        if (CurrentError().number != kObjectGone) throw;
        batch_.names = nullptr;
    }
}

bool CSeasons::BigLoopMoveFirst() {
    if (batch_.items.empty()) return false;
    batch_.position = 1;
    return BLFindSeasonSite();
}

bool CSeasons::BigLoopMovePrevious() {
    // A step back from the first item puts the position on 1 again and returns false, without
    // loading the site a second time.
    --batch_.position;
    if (batch_.position >= 1) return BLFindSeasonSite();
    if (!batch_.items.empty()) batch_.position = 1;
    return false;
}

bool CSeasons::BigLoopMoveNext() {
    // Moves the batch one item on and returns false when the walk should stop: at the end, after a
    // confirmed cancel, or when the next site cannot be found. Only the end sets reachedEnd, and
    // with walked it lets BigLoopEnd tell a finished run from a stopped one.
    batch_.walked = true;
    if (batch_.cancel) {
        // Asked plainly: the language question would put "Add to the
        // language file" before it.
        if (!AskYesNo(GetLanguageText(134) + " " + GetLanguageText(210))) return false;
        // The user chose to go on, so the cancel is taken back. Otherwise it stays set and the
        // position does not change, which gives BigLoopEnd the place where the run stopped.
        batch_.cancel = false;
    }
    bool result = false;
    ++batch_.position;
    if (batch_.position > BigLoopCount()) {
        // The position stays on the last item rather than beyond it, so Item() and the counts
        // remain valid after the walk.
        batch_.position = BigLoopCount();
        batch_.reachedEnd = true;
    } else {
        result = BLFindSeasonSite();
    }
    // Waiting window messages are handled between sites. A Cancel pressed here is seen at the
    // start of the next call.
    if (windowHooks_.eventPump) windowHooks_.eventPump();
    return result;
}

bool CSeasons::BigLoopMoveLast() {
    if (batch_.items.empty()) return false;
    batch_.position = BigLoopCount();
    return BLFindSeasonSite();
}

void CSeasons::BigLoopFindRID(long index) {
    // The index is a position in the batch, counted from 1, not a database id. A position out of
    // range is caught by Item(), and the error is reported in BLFindSeasonSite.
    batch_.position = index;
    BLFindSeasonSite();
}

// There is one saved place, so a second save replaces the first. Restoring moves the register and
// its sites too, not just the number.
void CSeasons::BigLoopSaveCurrentPosition() { batch_.savedPosition = batch_.position; }

void CSeasons::BigLoopRestoreCurrentPosition() { BigLoopFindRID(batch_.savedPosition); }

std::string CSeasons::BigLoopName2() const {
    // Gives for example "3/40:North [12]". It needs a current item, since Item() raises an error
    // without one.
    return std::to_string(batch_.position) + "/" + std::to_string(BigLoopCount()) + ":" + Item().name;
}

bool CSeasons::BigLoopDoGrowerHeader() const {
    // True on the first item and wherever the farm differs from the item before. With farms 7, 7,
    // 3 the header comes at positions 1 and 3. A position outside the batch also gives true.
    const long p = batch_.position;
    if (p <= 1 || p > BigLoopCount()) return true;
    return batch_.items[static_cast<std::size_t>(p - 1)].farmID != batch_.items[static_cast<std::size_t>(p - 2)].farmID;
}

bool CSeasons::BigLoopDoGrowerFooter() const {
    // The counterpart of the header, looking one item ahead: position p is at index p - 1 and its
    // follower at index p. With farms 7, 7, 3 the footer comes at positions 2 and 3.
    const long p = batch_.position;
    if (p >= BigLoopCount() || p < 1) return true;
    return batch_.items[static_cast<std::size_t>(p - 1)].farmID != batch_.items[static_cast<std::size_t>(p)].farmID;
}

long CSeasons::BigLoopGrowerSiteCount() const {
    const long p = batch_.position;
    if (p < 1 || p > BigLoopCount()) return 0;
    return batch_.items[static_cast<std::size_t>(p - 1)].farmSiteCount;
}

void CSeasons::BigLoopButtonEnable(std::vector<bool>& enabled) const {
    // The first three flags go off on the first item and the last three on the last one, so a
    // batch with one item turns off all six. For the current site alone everything is off at once.
    if (enabled.size() < 6) enabled.resize(6);
    const bool single = batch_.whichSites == 2 && batch_.whichSeasons == 2;
    std::fill(enabled.begin(), enabled.end(), !single);
    if (single) return;
    if (batch_.position == 1) enabled[0] = enabled[1] = enabled[2] = false;
    if (batch_.position == BigLoopCount()) enabled[3] = enabled[4] = enabled[5] = false;
}

bool CSeasons::BigLoopInGroup(long siteID, long seasonID) const {
    return std::any_of(batch_.items.begin(), batch_.items.end(), [&](const BatchItem& item) {
        // A season of 0 or less matches any season, so the site number alone decides.
        return item.siteID == siteID && (seasonID <= 0 || item.seasonID == seasonID);
    });
}

void CSeasons::BigLoopEnd() {
    BatchState& b = batch_;
    try {
        // A start that was never noted holds no place to return to. The return comes before the
        // state is reset below, as it needs the noted values.
        if (b.startSeason > 0 && b.startSite > 0)
            ReturnToSeasonSite(b.startSeason, b.startSite, b.startReadings, b.startJustProbes);
        sites_->KeepQueries(false);
        BLShowProgress(2, 0, 0);
        const long count = BigLoopCount();
        // Texts of their own: the posting window's "finished" and the
        // questions' "Continue" read wrong at the end of an update.
        const std::string sites = std::to_string(count) + " " + GetLanguageText(148) + PluralS(count);
        // A stop asked and not taken back, or a walk left before its last
        // site: "Stopped after 577 of 1000 sites". Only a walk that reached
        // its end finished.
        if (count > 0 && (b.cancel || (b.walked && !b.reachedEnd))) {
            BLStatus(GetLanguageText(149) + " " + std::to_string(b.position) + " " + GetLanguageText(150) + " " +
                     sites);
        } else {
            BLStatus(GetLanguageText(147) + ": " + sites);
        }
    } catch (...) {
        BLError("End");
    }
    // This stands outside the try block, so an error while going back or showing the status cannot
    // leave the batch marked as running. With the start set to -1, a second call does not move the
    // user again.
    b.position = 0;
    b.processing = false;
    b.startSeason = -1;
    b.startSite = -1;
    b.startReadings = false;
    b.startJustProbes = false;
    // The extra condition lasts for one batch; the next one has to set it again before
    // BigLoopCreate.
    b.extraWhere.clear();
    b.whereRefused = false;
}

// ------------------------------------------------------------- progress

void CSeasons::BigLoopProgressBar(IProgressBar* bar) {
    // Kind 1 covers the plain controls: a bar and a label can be given in either order and are
    // used together. Kind 2 is a CProgress object, which then gets all the output in their place.
    batch_.progressBar = bar;
    batch_.progressKind = 1;
}

void CSeasons::BigLoopStatusLabel(ITextControl* label) {
    batch_.statusLabel = label;
    batch_.progressKind = 1;
}

void CSeasons::BigLoopProgress(CProgress* progress) {
    batch_.progress = progress;
    // The object belongs to its window. The weak pointer expires when it goes, which shows that
    // the raw pointer may no longer be used; LiveProgress makes this test before each use.
    batch_.progressAlive = progress ? progress->Alive() : std::weak_ptr<const void>();
    batch_.progressKind = 2;
}

CProgress* CSeasons::LiveProgress() const {
    return batch_.progress != nullptr && !batch_.progressAlive.expired() ? batch_.progress : nullptr;
}

void CSeasons::BLStatus(const std::string& text) {
    try {
        if (batch_.progressKind == 2) {
            // When the progress object is gone the text is dropped; it does not fall back to a
            // label.
            if (LiveProgress() != nullptr) batch_.progress->Status(text, 0);
        } else if (batch_.statusLabel != nullptr) {
            SetLabelStatus(*batch_.statusLabel, text);
        }
    } catch (...) {
        if (CurrentError().number == kObjectGone) {
            // The label's window was closed during the run. Forgetting it lets the batch go on
            // without a status text instead of being cancelled by BLError.
            batch_.statusLabel = nullptr;
            return;
        }
        BLError("BLStatus");
    }
}

void CSeasons::BLShowProgress(int action, long value, long maximum) {
    try {
        // Action 0 sets the range, 1 shows a value and 2 clears the display. A maximum of 0, from
        // an empty batch, leaves the range as it was.
        if (batch_.progressKind == 1 && batch_.progressBar != nullptr) {
            IProgressBar& bar = *batch_.progressBar;
            if (action == 0 && maximum > 0) {
                bar.SetMin(0);
                bar.SetMax(static_cast<std::int32_t>(maximum));
            } else if (action == 1) {
                // The value is held to the bar's maximum, which may still be that of an earlier
                // range.
                bar.SetValue(static_cast<std::int32_t>(std::min<long>(value, bar.Max())));
            } else if (action == 2) {
                bar.SetValue(bar.Min());
            }
        } else if (batch_.progressKind == 2 && LiveProgress() != nullptr) {
            CProgress& progress = *batch_.progress;
            if (action == 0 && maximum > 0) {
                progress.Min(0);
                progress.Max(static_cast<std::int32_t>(maximum));
                progress.Value(0);
            } else if (action == 1) {
                progress.Value(static_cast<std::int32_t>(value));
            } else if (action == 2) {
                progress.Clear();
            }
        }
    } catch (...) {
        if (CurrentError().number == kObjectGone) {
            batch_.progressBar = nullptr;
            return;
        }
        BLError("BLShowProgress");
    }
}

// ------------------------------------------------------------- readings

bool CSeasons::UpdateReadings(bool wholeSeason) {
    try {
        // The season and site are noted before the update, so the redraw at the end names the
        // place whose readings were changed.
        const long season = RID();
        const long site = sites_->CurrentRID();
        if (!RefreshReadings()) return false;
        ISiteReadings& readings = sites_->Readings();
        // Changes the user kept unsaved stay so, with the update's, and are
        // not asked about again.
        const bool kept = readings.ChangesKept();
        // The kept state was read before this call, since the update itself makes changes. What
        // was unsaved by the user's choice must not be written to the file along with them.
        if (!readings.Update(wholeSeason)) return false;
        if (kept) {
            readings.KeepChanges();
        } else if (!readings.SaveReadings()) {
            return false;
        }
        // The hook gets the season and site so that a window showing another place can leave its
        // display alone. It runs for kept changes as well as saved ones, but not after a failed
        // save.
        if (windowHooks_.redrawReadingsIfThisSeasonSite) windowHooks_.redrawReadingsIfThisSeasonSite(season, site);
        return true;
    } catch (...) {
        ErrorReport("UpdateReadings");
        return false;
    }
}

}  // namespace terva
