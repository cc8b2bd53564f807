/*
 * Holds the rows typed into the keydata grid and turns them into saved readings. The set keeps its
 * records in one list numbered from 1, and a row map of those numbers gives the filtered rows,
 * numbered from 0, through which cells are read, stored and copied. The register interface fills
 * in a record's site, farm and crop. Posting walks the shown rows, builds a reading from the
 * filled values of each and has the register append, update and save it. The walk moves the
 * register's current site, which is saved before it and restored after it.
 */
#include "intake/keydata/keydata_records.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/dates/date_helpers.h"
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/vb/date_words.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "runtime/controls/progress.h"
#include "runtime/language/language.h"
#include "runtime/system/questions.h"

namespace terva {
namespace {

// Numbers of language texts, turned into words by GetLanguageText. The copy question and the sort
// status are joined from several of them in a fixed order, so a changed text has to fit its
// neighbours.
constexpr std::int32_t kNoSitesText = 37076;
constexpr std::int32_t kSiteNotANumberText = 37077;
constexpr std::int32_t kDateTimeErrorText = 37078;
// The copy question: "Copy" label "=" value "to" count "site(s)".
constexpr std::int32_t kCopyText = 37079;
constexpr std::int32_t kCopyDateText = 37080;
constexpr std::int32_t kCopyTodayText = 37081;
constexpr std::int32_t kCopyToText = 37082;
constexpr std::int32_t kCopySitesText = 37083;
// The sort status and its keys.
constexpr std::int32_t kSortText = 37084;
constexpr std::int32_t kSortSiteText = 37085;
constexpr std::int32_t kSortSiteNameText = 37086;
constexpr std::int32_t kSortDateText = 37087;
constexpr std::int32_t kSortFarmNumberText = 37088;
constexpr std::int32_t kSortFarmNameText = 37089;
// Asked after a row that could not be posted and on a pending cancel: Yes goes on with the next
// row, No ends the walk.
constexpr std::int32_t kNextSiteText = 37090;

void KeydataTrace(std::string_view text, int lineType = 4) { ProcedureTraceL(7, "ImportKeydata", lineType, text); }

// Decides whether a cell counts as data. Null, Empty and zero-length text do not, so such a field
// is left out of the reading and a row with nothing else is passed over.
bool HasText(const Variant& value) { return !value.IsNull() && !value.IsEmpty() && !value.ToText().empty(); }

}  // namespace

// The shown count is reset together with the row map, because RowRecord checks a row against the
// count before it reads the map.
void KeydataSet::Clear() {
    records_.clear();
    records_.reserve(50);
    rowMap_.clear();
    activeCount_ = 0;
    dirty_ = false;
}

// Appends a blank record as the last shown row, whatever filter stands. With 5 records of which 2
// are shown, the new one is record 6 and rowMap_[2] becomes 6. References from Record or RowRecord
// may dangle afterwards, as the list can move when it grows.
void KeydataSet::AddRecord() {
    records_.emplace_back();
    // Shown until a filter says otherwise.
    records_.back().Active = true;
    // The map has a slot for every record, though only the first activeCount_ slots are in use;
    // the rest hold 0.
    rowMap_.resize(records_.size());
    ++activeCount_;
    rowMap_[static_cast<std::size_t>(activeCount_ - 1)] = RecordCount();
}

// Walks the season by moving the register's current site, so the site that was current is noted
// and found again on both ways out. Sites that already have a record keep it with its typed
// values; a second call adds only what is missing.
void KeydataSet::GenerateRecords(IKeydataSeason& season) {
    Guarded("FImportKeydadata:GenerateRecords()", [&] {
        const std::int32_t noted = season.CurrentSiteRID();
        if (!season.MoveFirstSite()) {
            MyMsgBox(GetLanguageText(kNoSitesText));
            season.FindSite(noted);
            return;
        }
        do {
            KeydataRecord site;
            season.FillSiteFields(site);
            // Checked against the records added in this walk too, so a site met twice still gets
            // one record.
            if (SiteIndex(site.SiteID) == 0) {
                AddRecord();
                // The record filled from the register replaces the one AddRecord made, and its own
                // flag starts as false.
                site.Active = true;
                records_.back() = std::move(site);
            }
        } while (season.MoveNextSite());
        season.FindSite(noted);
    });
}

// Dates the grid rows rather than the records. After Clear every added record is shown, so none is
// missed; undated ones would stay at day 0.
void KeydataSet::GenerateEmptyRecordsForAllSites(IKeydataSeason& season, double today) {
    Clear();
    GenerateRecords(season);
    for (int p = 0; p < activeCount_; ++p) RowRecord(p).PostDate = today;
}

// Linear search. The answer is a record number for Record, not a grid row, and is raised by one so
// that 0 can mean not found: the site in records_[0] answers 1.
int KeydataSet::SiteIndex(std::int32_t site) const {
    for (std::size_t i = 0; i < records_.size(); ++i)
        if (records_[i].SiteID == site) return static_cast<int>(i) + 1;
    return 0;
}

// Rebuilds the row map from nothing in the records' own order. If records 2 and 4 of four pass,
// rowMap_ becomes 2, 4, 0, 0 and activeCount_ 2, so grid row 1 is record 4. Hidden records keep
// their typed values.
void KeydataSet::ApplyFilter(int kind, std::int32_t id, IKeydataSeason& season) {
    Guarded("FImportKeydadata:ApplyFilter", [&] {
        // InGroup answers from the list built here, so this has to come before the loop.
        if (kind == FilterGroup) season.BuildGroupList(id);
        activeCount_ = 0;
        rowMap_.assign(records_.size(), 0);
        for (std::size_t i = 0; i < records_.size(); ++i) {
            KeydataRecord& r = records_[i];
            switch (kind) {
                case FilterAll: r.Active = true; break;
                case FilterGroup: r.Active = season.InGroup(r.SeasonID, r.SiteID); break;
                case FilterFarm: r.Active = r.FarmID == id; break;
                case FilterCrop: r.Active = r.CropID == id; break;
                // Records hold no selection flag nor a link to the current site.
                default: r.Active = false; break;
            }
            if (r.Active) rowMap_[static_cast<std::size_t>(activeCount_++)] = static_cast<int>(i) + 1;
        }
    });
}

// Gives the record itself, so callers write through it. Adding or clearing records can leave the
// reference dangling, and a sort puts another record behind it. Rows past the shown ones raise, as
// their map slots hold 0.
KeydataRecord& KeydataSet::RowRecord(int row) {
    if (row < 0 || row >= activeCount_) Raise(vberr::Subscript, "No grid row " + std::to_string(row));
    return Record(rowMap_[static_cast<std::size_t>(row)]);
}

// An error is reported with its row and column and the cell comes back empty.
Variant KeydataSet::GetUserData(int row, int column, std::string_view dateFormat) {
    try {
        if (column < 0 || column > 20) Raise(vberr::Subscript);
        const KeydataRecord& r = RowRecord(row);
        switch (column) {
            case 0: return Variant(r.FarmNumber);
            case 1: return Variant(r.FarmName);
            case 2: return Variant(r.SiteID);
            case 3: return Variant(r.SiteName);
            case 4: return Variant(Format(r.PostDate, dateFormat));
            // Item n stands in column n + 4 and in Values[n - 1]: column 5 reads Values[0], and
            // column 20, the last one accepted, Values[15].
            default: return column - 4 <= kMaxKeydataItems ? r.Values[static_cast<std::size_t>(column - 5)] : Variant();
        }
    } catch (...) {
        ErrorReport("FImportKeydadata:GetUserData:row=" + std::to_string(row) + ":col=" + std::to_string(column));
        return Variant();
    }
}

// Raises on a refused value instead of reporting it here, and the changed mark at the end is
// reached only when something was stored.
void KeydataSet::StoreUserData(int row, int column, const Variant& value, IKeydataSeason& season) {
    KeydataRecord& r = RowRecord(row);
    if (column == 2) {
        if (!IsNumeric(value)) Raise(vberr::TypeMismatch, GetLanguageText(kSiteNotANumberText) + " " + value.ToText());
        r.SiteID = CLng(CDbl(value));
        // FindYS makes the site current, and FillSiteFields reads the current site, so the order
        // matters.
        if (season.FindYS(r.SeasonID, r.SiteID, false)) season.FillSiteFields(r);
    } else if (column == 4) {
        // A text that reads as no date is refused and the row keeps its
        // date: as 0 its values would be posted on 30 Dec 1899. A date in
        // another language's months reads too.
        const std::string text = value.ToText();
        std::optional<double> date = value.IsDate() ? std::optional<double>(value.Number()) : ReadDateTime(text);
        if (!date) date = ReadDateTimeInAnyLanguage(text);
        if (!date) Raise(vberr::TypeMismatch, GetLanguageText(kDateTimeErrorText) + " " + text);
        r.PostDate = *date;
    } else if (column >= 5 && column - 4 <= kMaxKeydataItems) {
        // A number typed is kept as the number the user meant ("22,5" is
        // 22.5): its text would go into the readings for each reader to
        // read in its own way, 22 to one and 225 to another.
        const bool number = value.IsText() && IsNumericText(value.TextValue());
        // Text that is not numeric, and values that already have a type of their own, are kept as
        // they came.
        r.Values[static_cast<std::size_t>(column - 5)] = number ? Variant(ParseUserValue(value)) : value;
    } else {
        Raise(vberr::InvalidCall, "Column " + std::to_string(column) + " cannot be changed");
    }
    dirty_ = true;
}

// Fills one column in all shown rows and leaves hidden records alone. A No, an empty grid or an
// index outside 0 to 8 answers false with nothing changed. Index 2 to 8 takes Values[0] to
// Values[6], which are grid columns 5 to 11.
bool KeydataSet::Copy(int index, std::string_view dateFormat, std::string_view columnCaption, double today) {
    return Guarded("FImportKeydadata:Copy", false, [&] {
        if (activeCount_ == 0 || index < 0 || index > 8) return false;
        const KeydataRecord& first = RowRecord(0);
        std::string value, label;
        if (index == 0) {
            value = Format(first.PostDate, dateFormat);
            label = GetLanguageText(kCopyDateText);
        } else if (index == 1) {
            value = Format(today, dateFormat);
            label = GetLanguageText(kCopyTodayText);
        } else {
            value = first.Values[static_cast<std::size_t>(index - 2)].ToText();
            label = std::string(columnCaption);
        }
        // Today is read back from the text the format shows, week-day names
        // and all; a format that leaves no date to read is refused, where
        // every row was given day 0 and posted on 30 Dec 1899.
        double typedToday = 0;
        // With a format that shows only the date, a today of 45000.75 is stored as 45000, so no
        // time is posted that the user did not see.
        if (index == 1) {
            // The weekday is stripped from a copy, so the question and the message still show the
            // text as formatted.
            std::string shown = value;
            StripDayOfWeek(shown);
            const std::optional<double> read = ReadDateTimeInAnyLanguage(shown);
            if (!read) {
                MyMsgBox(GetLanguageText(kDateTimeErrorText) + " " + value);
                return false;
            }
            typedToday = *read;
        }
        if (!AskYesNo(GetLanguageText(kCopyText) + " " + label + " = " + value + " " + GetLanguageText(kCopyToText) +
                      " " + std::to_string(activeCount_) + " " + GetLanguageText(kCopySitesText)))
            return false;
        // Copied out before the loop, because row 0 is itself among the rows written.
        const double firstDate = first.PostDate;
        const Variant item = index >= 2 ? first.Values[static_cast<std::size_t>(index - 2)] : Variant();
        for (int p = 0; p < activeCount_; ++p) {
            KeydataRecord& r = RowRecord(p);
            if (index == 0)
                r.PostDate = firstDate;
            else if (index == 1)
                r.PostDate = typedToday;
            else
                r.Values[static_cast<std::size_t>(index - 2)] = item;
        }
        return true;
    });
}

// A key outside 0 to 3 sorts by date. Names compare without regard to case, so "adams" and "Adams"
// are equal and keep their order.
void KeydataSet::SortData(int key) {
    CMousePointer hourglass;
    hourglass.MousePointer(11);
    auto less = [key](const KeydataRecord& a, const KeydataRecord& b) {
        switch (key) {
            case 0: return a.FarmNumber < b.FarmNumber;
            case 1: return CompareNoCase(a.FarmName, b.FarmName) < 0;
            case 2: return a.SiteID < b.SiteID;
            case 3: return CompareNoCase(a.SiteName, b.SiteName) < 0;
            default: return a.PostDate < b.PostDate;
        }
    };
    // Must stay a stable sort: SortGrid gets its two-key order from two passes, and an unstable
    // second pass could mix the sites within a farm.
    std::stable_sort(records_.begin(), records_.end(), less);
}

// Options outside 0 to 2 are pulled to the nearest one. Farm option 1 with site option 2 sorts by
// date and then by farm name, so the farms stand in name order, each with its records by date.
std::string KeydataSet::SortGrid(int farmOption, int siteOption) {
    return Guarded("FImportKeydadata:SortGrid", std::string(), [&] {
        static const std::int32_t siteTexts[] = {kSortSiteText, kSortSiteNameText, kSortDateText};
        static const int siteKeys[] = {2, 3, 4};
        // The 0 stands for no grower sort: no text is fetched for it and the second pass is left
        // out.
        static const std::int32_t farmTexts[] = {kSortFarmNumberText, kSortFarmNameText, 0};
        const int s = std::clamp(siteOption, 0, 2), f = std::clamp(farmOption, 0, 2);
        // Stable sorts: the last one is the first key.
        SortData(siteKeys[s]);
        if (f < 2) SortData(f);
        const std::string farm = farmTexts[f] == 0 ? std::string() : GetLanguageText(farmTexts[f]);
        return GetLanguageText(kSortText) + " " + farm + "," + GetLanguageText(siteTexts[s]);
    });
}

// Answers only the rows really saved; rows without data are passed over and not counted. Each row
// is saved by itself, so a later failure or a No to the question leaves the earlier ones saved.
int PostKeydata(KeydataSet& set, const KeydataConfiguration& configuration, IKeydataSeason& season, bool postSameDay,
                const KeydataPostHooks& hooks) {
    int saved = 0;
    Guarded("FImportKeydadata:Posting", [&] {
        CMousePointer hourglass;
        hourglass.MousePointer(11);
        season.SaveCurrentSeasonSite();
        // Season and site pairs, each held once. Their update waits until the walk is over, as a
        // later row may still change the same table.
        std::vector<std::pair<std::int32_t, std::int32_t>> sharing;
        std::vector<std::int32_t> shown;
        const auto show = [&](std::int32_t site) {
            if (std::find(shown.begin(), shown.end(), site) == shown.end()) shown.push_back(site);
        };
        const int count = set.ActiveRecordCount();
        for (int p = 0; p < count; ++p) {
            KeydataRecord& r = set.RowRecord(p);
            if (!r.Active) continue;
            if (hooks.progress) hooks.progress(r.SiteName, p + 1, count);
            bool done = false;
            // EDWU has to stay the third item, since its value is filled in by position below,
            // once the row's site is current.
            ReadingRecord record{{"DATE", Variant::Date(r.PostDate)}, {"TYPE", Variant(12)}, {"EDWU", Variant()}};
            bool hasData = false;
            for (int n = 1; n <= configuration.ItemCount(); ++n) {
                const Variant& value = r.Values[static_cast<std::size_t>(n - 1)];
                if (!HasText(value)) continue;
                hasData = true;
                record.push_back({configuration.Item(n).ItemField, value});
            }
            // A row without data counts as done, so it brings up no question.
            if (!hasData) {
                done = true;
            } else if (!season.FindYS(r.SeasonID, r.SiteID, true)) {
                KeydataTrace("Seasons.FindYS():fail:SeasonID=" + std::to_string(r.SeasonID) +
                             ":SiteID=" + std::to_string(r.SiteID));
            } else if (!season.RefreshReadings()) {
                KeydataTrace("PostKeydata():RefreshReadings():fail:SeasonID=" + std::to_string(r.SeasonID) +
                             ":SiteID=" + std::to_string(r.SiteID));
            } else {
                // SiteDwu is given no site and works on the current one, so it has to follow
                // FindYS and RefreshReadings.
                record[2].value = Variant(season.SiteDwu(r.PostDate));
                if (!season.AppendRecord(r.SeasonID, r.SiteID, record, postSameDay)) {
                    KeydataTrace("PostKeydata():FindYSAndAppendRecord():fail:seasonID=" + std::to_string(r.SeasonID) +
                                 ":SiteID=" + std::to_string(r.SiteID));
                } else if (season.UpdateAndSave()) {
                    KeydataTrace("PostKeydata():Update(),SaveReadings():ok");
                    done = true;
                    ++saved;
                    show(r.SiteID);
                    for (const std::int32_t other : season.SitesSharingReadings()) {
                        const std::pair<std::int32_t, std::int32_t> site{r.SeasonID, other};
                        if (std::find(sharing.begin(), sharing.end(), site) == sharing.end()) sharing.push_back(site);
                    }
                }
            }
            // Asked once per row after its outcome is known, so a cancel takes effect between
            // records.
            const bool cancel = hooks.pumpAndCancelled ? hooks.pumpAndCancelled() : false;
            // Leaving here still runs the update of the sharing sites and the restore below, which
            // the rows already saved need.
            if ((!done || cancel) && !AskYesNo(GetLanguageText(kNextSiteText))) break;
        }
        // A site reading a table posted to shows what its own update works
        // out of it; the sites posted to among them too, as a later site's
        // record changed the table after their update.
        for (const auto& [seasonID, site] : sharing) {
            if (!season.FindYS(seasonID, site, false) || !season.RefreshReadings() || !season.UpdateAndSave())
                KeydataTrace("PostKeydata():sharing site not updated:SeasonID=" + std::to_string(seasonID) +
                             ":SiteID=" + std::to_string(site));
            else
                show(site);
        }
        season.RestoreCurrentSeasonSite();
        // The sites window's rows of the sites whose figures changed.
        for (const std::int32_t site : shown) season.ShowSiteFigures(site);
    });
    return saved;
}

}  // namespace terva
