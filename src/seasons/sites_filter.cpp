// The sites filter and sort of the season register: which sites the sites
// window and the navigation lists show, and in what order.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <utility>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_number.h"
#include "db/build_sql.h"
#include "db/data_hooks.h"
#include "options/system_options.h"
#include "platform/db/recordset.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "seasons/batch_loop.h"
#include "seasons/season_keys.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

constexpr std::int32_t kFilterSortText = 25024;
constexpr std::int32_t kFilterNoFieldListText = 25025;

constexpr const char* kDefaultSitesSort = "Farm, Site";

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// One name: a plain identifier or a bracketed one; pos moves past it.
bool ReadName(std::string_view text, std::size_t& pos) {
    if (pos < text.size() && text[pos] == '[') {
        const auto close = text.find(']', pos + 1);
        if (close == std::string_view::npos || close == pos + 1) return false;
        const auto inner = text.substr(pos + 1, close - pos - 1);
        if (inner.find_first_of("[;'\"") != std::string_view::npos) return false;
        pos = close + 1;
        return true;
    }
    if (pos >= text.size() || !IsNameStart(text[pos])) return false;
    while (pos < text.size() && IsNameChar(text[pos])) ++pos;
    return true;
}

void SkipBlanks(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
}

// A sort goes into ORDER BY as it stands, so it may only be a list of
// (table.)column names, each with ASC or DESC.
bool IsColumnList(std::string_view text) {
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
        if (pos < text.size() && IsNameStart(text[pos])) {
            const std::size_t start = pos;
            while (pos < text.size() && IsNameChar(text[pos])) ++pos;
            const std::string word = UpperAscii(text.substr(start, pos - start));
            if (word != "ASC" && word != "DESC") return false;
            SkipBlanks(text, pos);
        }
        if (pos == text.size()) return true;
        if (text[pos] != ',') return false;
        ++pos;
    }
}

}  // namespace

void CSeasons::SaveFilter() {
    SaveLocalSetting(keys::SitesWhichSites, Variant(static_cast<long>(whichSites_)));
    SaveLocalSetting(keys::SitesWhereID, Variant(whereID_));
}

void CSeasons::ClearFilter() {
    whichSites_ = 0;
    whereID_ = 0;
    SaveFilter();
}

void CSeasons::LoadFilter() {
    const std::string sort = GetLocalSetting(keys::SitesSort).ToText();
    if (IsColumnList(sort)) {
        sitesSort_ = sort;
    } else {
        Trace("Sort setting is not a list of fields, default used: " + sort, TraceLog);
    }
    try {
        const std::string which = GetLocalSetting(keys::SitesWhichSites).ToText();
        const std::string id = GetLocalSetting(keys::SitesWhereID).ToText();
        if (!IsNumericText(which)) Raise(vberr::TypeMismatch, "WhichSites=" + which);
        if (!IsNumericText(id)) Raise(vberr::TypeMismatch, "WhereID=" + id);
        const std::int16_t kind = CInt(CDbl(Variant(which)));
        whereID_ = CLng(CDbl(Variant(id)));
        whichSites_ = kind;
    } catch (...) {
        whichSites_ = 0;
        whereID_ = 0;
        ErrorReport("Initialize()");
    }
    // A run starts with all sites rather than a named group.
    if (whichSites_ == 3 && whereID_ >= 2) ClearFilter();
}

void CSeasons::LetWhereID(std::int16_t whichSites, long id) {
    try {
        std::int16_t kind = whichSites;
        // A farm, crop or selected filter without an ID means all sites;
        // group 0 is the latest-readings group.
        if (id == 0 && kind != 0 && kind != 3) kind = 0;
        whichSites_ = kind;
        whereID_ = id;
        SaveFilter();
        SelectRID("LetWhereID");
        Sites().SynchroniseAllForms("LetWhereID");
    } catch (...) {
        ErrorReport("LetWhereID");
    }
}

// Why the site lists could not use the sort, or nothing when they can (or
// when there are no sites to try it on).
std::string CSeasons::SortProblem(std::string_view sort) {
    // A name the sites do not have is refused now, not at every refresh
    // of the list. A group sort outside a group filter is not used.
    const bool groups = UpperAscii(sort).find("GROUP") != std::string::npos;
    if (!RecordsetOK() || count_ <= 0 || (whichSites_ != 3 && groups)) return {};
    try {
        // The season's own connection: the text is only field names, and a
        // connection of its own would read the file's schema, a table a
        // site, again.
        Database db;
        if (OpenDatabase(RDatabaseNameFull(), db)) {
            db::Recordset::Open(db,
                                "SELECT SITES.SITE FROM " + FromClause(whichSites_ == 3 ? 4 : 1) +
                                    " WHERE 1=0 ORDER BY " + std::string(sort),
                                db::dbOpenSnapshot);
        }
    } catch (...) {
        const ErrorInfo error = CurrentError();
        // A name the crops or farms have too cannot be told apart in the
        // lists' joins: stored, it would break every list.
        if (IsConditionFault(error) || error.description.find("ambiguous column") != std::string::npos)
            return error.description;
    }
    return {};
}

// Whether the current season's lists use the default in place of the sort,
// each season file being tried once. A name the crops or farms have too
// fails in every season: stored by an earlier run, it is told once and
// replaced. A field only some seasons' sites have is told once for each
// season without it, whose lists use the default; the others keep the sort.
bool CSeasons::SortRefusedHere() {
    if (!RecordsetOK() || count_ <= 0 || RID() <= 0) return false;
    if (sortCheckedText_ != sitesSort_) {
        sortCheckedText_ = sitesSort_;
        sortRefusedIn_.clear();
    }
    const std::string file = RDatabaseNameFull();
    if (const auto it = sortRefusedIn_.find(file); it != sortRefusedIn_.end()) return it->second;
    const std::string problem = SortProblem(sitesSort_);
    sortRefusedIn_[file] = !problem.empty();
    if (problem.empty()) return false;
    MyMsgBox(GetLanguageText(kFilterSortText) + " " + sitesSort_ + "\r\n(" + problem + ")", vbExclamation);
    if (problem.find("ambiguous column") == std::string::npos) {
        Trace("Sort not used in " + file + ", default used: " + sitesSort_ + ": " + problem, TraceLog);
        return true;
    }
    Trace("Stored sort refused, default used: " + sitesSort_ + ": " + problem, TraceLog);
    sitesSort_ = kDefaultSitesSort;
    SaveLocalSetting(keys::SitesSort, Variant(sitesSort_));
    return false;
}

void CSeasons::SetSitesSort(std::string_view sort) {
    try {
        if (!IsColumnList(sort)) {
            MyMsgBox(GetLanguageText(kFilterSortText) + " " + std::string(sort) + "\r\n" +
                         GetLanguageText(kFilterNoFieldListText),
                     vbExclamation);
            return;
        }
        if (const std::string problem = SortProblem(sort); !problem.empty()) {
            MyMsgBox(GetLanguageText(kFilterSortText) + " " + std::string(sort) + "\r\n(" + problem + ")",
                     vbExclamation);
            return;
        }
        sitesSort_ = std::string(sort);
        SaveLocalSetting(keys::SitesSort, Variant(sitesSort_));
        // Tried on this season's sites just now.
        if (RecordsetOK() && count_ > 0 && RID() > 0) {
            sortCheckedText_ = sitesSort_;
            sortRefusedIn_ = {{RDatabaseNameFull(), false}};
        }
        Sites().SynchroniseAllForms("LetSitesSort");
    } catch (...) {
        ErrorReport("LetSitesSort():" + std::string(sort));
    }
}

std::string CSeasons::SortUsed() {
    try {
        std::string text = SortRefusedHere() ? std::string(kDefaultSitesSort) : sitesSort_;
        if (whichSites_ == 3 && SystemOptions().GroupFilterWhichOrder() == 0) {
            text = SystemOptions().GroupItemsOrder() + ", SITES.SITE";
        }
        // Only a group filter joins the group tables.
        if (UpperAscii(text).find("GROUP") != std::string::npos && whichSites_ != 3)
            text = SystemOptions().FarmsSitesOrder();
        return text;
    } catch (...) {
        ErrorReport("SortUsed()");
        return {};
    }
}

std::string CSeasons::Criteria() {
    CheckFilter();
    const std::string id = std::to_string(whereID_);
    switch (whichSites_) {
        case 0: whichSitesText_ = ":All"; return {};
        case 1: whichSitesText_ = ":Selected sites"; return " SELECTED = True";
        case 3: whichSitesText_ = ":" + GroupName(whereID_); return " GROUPITEMS.GID=" + id;
        case 4: whichSitesText_ = ":" + FarmName(whereID_); return " SITES.FARM=" + id;
        case 5: whichSitesText_ = ":" + CropName(whereID_); return " SITES.CROPNUM=" + id;
        default: whichSitesText_ = "?"; return {};
    }
}

bool CSeasons::CheckFilter() {
    try {
        const long season = RID();
        bool reset = false;
        if (season != lastSeason_ || databaseName_ != lastFile_) {
            if (lastSeason_ > 0 && whichSites_ == 3 && whereID_ >= 2) {
                ClearFilter();
                reset = true;
            }
        }
        lastFile_ = databaseName_;
        lastSeason_ = season;
        return reset;
    } catch (...) {
        ErrorReport("CheckFilter()");
        return false;
    }
}

// A batch comes back to the same season files at every other move: a
// file's filtered sites are read again only when its data or the query
// changed.
const std::vector<long>* CSeasons::FilteredSites(const std::string& file, const std::string& sql) {
    Database db;
    std::optional<db::Connection::Stamp> stamp;
    if (OpenDatabase(file, db)) stamp = db->ChangeStamp();
    if (const auto it = filteredSites_.find(file);
        it != filteredSites_.end() && stamp && it->second.sql == sql && it->second.stamp == *stamp) {
        return &it->second.sites;
    }
    filteredSites_.erase(file);
    long count = 0;
    RecordsetPtr rs;
    if (!OpenRecordset(file, sql, db::dbOpenSnapshot, count, rs)) return nullptr;
    FilteredSitesRead read;
    read.sql = sql;
    for (long i = 0; i < count; ++i) {
        rs->SetAbsolutePosition(i);
        read.sites.push_back(static_cast<long>(CDbl(rs->Value(0))));
    }
    if (!stamp) {
        lastFilteredSites_ = std::move(read.sites);
        return &lastFilteredSites_;
    }
    read.stamp = *stamp;
    // A run over many seasons keeps only the latest few.
    if (filteredSites_.size() >= kKeptFilteredFiles) filteredSites_.clear();
    return &filteredSites_.emplace(file, std::move(read)).first->second.sites;
}

bool CSeasons::SelectRID(std::string_view calledFrom) {
    try {
        // A register without seasons: no season file to hold sites.
        if (RID() <= 0) {
            siteCount_ = 0;
            return false;
        }
        CBuildSQL sql;
        sql.ClearAll();
        sql.AddToSelect("SITE,FARM,FarmName,Sites.Name");
        sql.AddToFrom("", "SITES");
        sql.AddToFrom("LEFT", "FARMS ON SITES.Farm = FARMS.ID");
        sql.AddToFrom("LEFT", "CROPS ON SITES.CropNum = CROPS.CropID");
        if (whichSites_ == 3) {
            sql.AddToSelect("GroupNames.GName");
            sql.AddToFrom("INNER", "GROUPITEMS ON SITES.SITE = GROUPITEMS.GSiteID");
            sql.AddToFrom("INNER", "GROUPNAMES ON GROUPITEMS.GID = GROUPNAMES.ID");
            sql.AddToWhere("GROUPITEMS.GSEASONID=" + std::to_string(RID()));
        }
        sql.AddToWhere(Criteria());
        sql.AddToOrder(SortUsed());
        const std::vector<long>* sites = FilteredSites(RDatabaseNameFull(), sql.SQL());
        if (!sites) return false;
        const auto count = static_cast<long>(sites->size());
        siteCount_ = count;
        if (count < 1) return false;

        const long current = Sites().CurrentRID();
        const bool move = current == 0 || std::find(sites->begin(), sites->end(), current) == sites->end();
        if (!move) return false;
        // The site last shown in this season, kept in its record, comes back
        // before the list's first; the find may read the filter again, so
        // the site is taken first.
        long site = sites->front();
        const long stored = std::lround(NumberOrZero(GetField("CurrentSite")));
        if (stored > 0 && std::find(sites->begin(), sites->end(), stored) != sites->end()) site = stored;
        if (!Sites().FindRID(site, true)) {
            Trace("SelectRID():" + std::string(calledFrom) + ":not found:" + std::to_string(site), TraceLog);
        }
        return true;
    } catch (...) {
        ErrorReport("SelectRID():");
        return false;
    }
}

}  // namespace terva
