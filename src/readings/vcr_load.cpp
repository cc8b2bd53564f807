// The row layout built from the site record, the load of the readings table
// and the refresh that decides when to load again.
#include <algorithm>
#include <atomic>
#include <cctype>

#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/trim_text.h"
#include "base/vb/vb_number.h"
#include "formulas/global_formulas.h"
#include "options/graph_options.h"
#include "options/system_options.h"
#include "readings/calibrations.h"
#include "readings/vcr_data.h"
#include "runtime/controls/progress.h"
#include "runtime/files/file_lists.h"
#include "runtime/language/language.h"
#include "runtime/units/text_conversions.h"
#include "runtime/units/value_formats.h"
#include "seasons/sites/site_source.h"

namespace terva {

namespace {

// Language text numbers that TellMissingTable joins, around the site, table and database names,
// into one message.
constexpr std::int32_t kNoTableSiteText = 26125;
constexpr std::int32_t kNoTableHasText = 26126;
constexpr std::int32_t kNoTableNamedText = 26127;
constexpr std::int32_t kNoTableThereText = 26128;
constexpr std::int32_t kNoTableInText = 26129;
constexpr std::int32_t kNoTableMakeText = 26130;
// The site editor's button that makes the table.
constexpr std::int32_t kCreateTableCaption = 21013;

// The fields of a "~" or ":" list, from element 1.
int Split(std::string_view text, char separator, FieldArray& fields) {
    // An array that already has elements is reused as it is, so callers read no further than the
    // returned count.
    if (fields.empty()) fields.resize(11);
    int count = 0;
    Parse(text, separator, fields, count);
    return count;
}

// Rounds a half to the even number and holds the result in the 16-bit range: 2.5 gives 2, 40000
// gives 32767.
std::int16_t SmallInteger(double value) {
    return static_cast<std::int16_t>(std::clamp(RoundHalfEven(value), -32768.0, 32767.0));
}

}  // namespace

// ------------------------------------------------------------------ layout

void CVCRData::AddToSQLlist(std::string_view name, std::string_view alias, std::string_view formula,
                            std::string_view format) {
    // Appends one field row and leaves fieldCount_ pointing at it, which SetNPFields relies on to
    // fill in the rest of the row. An empty name, or one already in the list, adds nothing.
    try {
        if (name.empty()) return;
        const std::string key = UpperAscii(Trim(name, blanks::kWhite));
        // The key is trimmed and upper case but the stored names are kept as given, so names have
        // to be passed in upper case for a duplicate to be noticed.
        for (int r = 1; r <= fieldCount_; ++r) {
            if (rows_[static_cast<std::size_t>(r)].Name == key) return;
        }
        ++fieldCount_;
        // Row 0 is not used, so the 51 rows made at the start hold 50 fields; the 51st grows the
        // array to 61. Growing can move the rows, so a reference to a row must not be held across
        // this call.
        if (rows_.size() <= static_cast<std::size_t>(fieldCount_))
            rows_.resize(static_cast<std::size_t>(fieldCount_) + 10);
        CGraphLine& line = rows_[static_cast<std::size_t>(fieldCount_)];
        line = CGraphLine();
        // Rows count from 1 and the recordset's fields from 0, so row 5 reads field 4.
        line.DataRow = static_cast<std::int16_t>(fieldCount_ - 1);
        line.Name = name;
        line.SetFormula(formula);
        line.Alias = alias;
        line.SetVOMAFormat(format);
    } catch (...) {
        Report("AddToSQLlist");
    }
}

void CVCRData::TakeReadingsDateFormat() {
    if (dateRow_ > 0 && static_cast<std::size_t>(dateRow_) < rows_.size())
        RowAt(dateRow_).SetVOMAFormat(SystemOptions().ReadingsDateFormat());
}

// Rewrites the labels that depend on the display units, and the date format, without loading
// again. The stored depths and zones_ stay unchanged; the labels are formatted afresh from them.
void CVCRData::TakeDisplayUnits() {
    try {
        TakeReadingsDateFormat();
        const auto rows = static_cast<int>(rows_.size());
        if (firstProbeRow_ > 0)
            for (int row = firstProbeRow_; row <= lastProbeRow_ && row < rows; ++row) {
                CGraphLine& line = RowAt(row);
                line.Alias = FormatTimeOrValue(line.Depth, Variant("DEPTH"), true);
            }
        // SetNPFields adds the RZ rows only for a site with depths, so there may be none to label.
        if (rz1Row_ <= 0) return;
        FieldArray fields;
        const int count = Split(zones_, '~', fields);
        // A zone past the end of the site's list gets an empty label, as it does when the layout
        // is first built.
        for (int k = 1; k <= 3 && rz1Row_ + k - 1 < rows; ++k)
            RowAt(rz1Row_ + k - 1).Alias =
                k <= count ? FormatDepthLabel(fields[static_cast<std::size_t>(k)], true) : std::string();
    } catch (...) {
        Report("TakeDisplayUnits");
    }
}

// Puts the global formulas' rows straight after the field rows without raising fieldCount_, so
// they are neither selected from the table nor filled from a record. With 20 fields and 3 formulas
// they are rows 21 to 23, and the array is cut or grown to 24.
void CVCRData::SetGlobalFormulaRows() {
    const CGlobalFormulas& globals = GlobalFormulas();
    rows_.resize(static_cast<std::size_t>(fieldCount_ + globals.Count()) + 1);
    for (int g = 1; g <= globals.Count(); ++g) {
        CGraphLine& line = rows_[static_cast<std::size_t>(fieldCount_ + g)];
        line = CGraphLine();
        line.Name = "G" + std::to_string(g);
        line.Alias = globals.Formula(g);
        line.SetVOMAFormat(globals.VOMAFormat(g));
        line.SetStyleNumber(Variant(static_cast<int>(globals.StyleNumber(g))));
    }
}

void CVCRData::TakeGlobalFormulas() {
    try {
        // No readings loaded has no rows to give them.
        if (fieldCount_ <= 0) return;
        SetGlobalFormulaRows();
        // A site's own styles of the graph rows stand over the formulas' ones.
        FieldArray fields;
        const int count = Split(gstyles_, '~', fields);
        // The style list is numbered by row, so the entries for the graph rows begin after the
        // field rows; the field rows keep the styles they have.
        for (int i = fieldCount_ + 1; i <= count && static_cast<std::size_t>(i) < rows_.size(); ++i) {
            rows_[static_cast<std::size_t>(i)].SetStyleNumber(
                Variant(NumberOrZero(fields[static_cast<std::size_t>(i)])));
        }
    } catch (...) {
        Report("TakeGlobalFormulas");
    }
}

// Builds the rows from the site strings that LoadParentData copied, so that has to run first. The
// order of the calls is the order of the fields in the query and in each cell column, and the
// site's style list goes by row number: a row added in the middle shifts the styles of those after
// it.
bool CVCRData::SetNPFields() {
    try {
        rows_.assign(51, CGraphLine());
        fieldCount_ = 0;
        FieldArray fields;
        AddToSQLlist("TYPE", "TYPE", "", "0");
        AddToSQLlist("ID", "ID", "", "0");
        AddToSQLlist("SELECTED", "SELECTED", "", "0");
        AddToSQLlist("DATE", "DATE", "", SystemOptions().ReadingsDateFormat());

        int count = Split(depths_, '~', fields);
        // The site's list is written with a decimal point under every language.
        while (count >= 2 && Val(fields[static_cast<std::size_t>(count)]) == 0) --count;
        // Drops trailing depths that read as 0, so 10~20~0~0 leaves two. The first entry is never
        // dropped, whatever it holds.
        numDepths_ = static_cast<std::int16_t>(count);
        if (numDepths_ > 0) {
            std::vector<double> depthValues(static_cast<std::size_t>(numDepths_) + 1, 0.0);
            for (int i = 1; i <= numDepths_; ++i)
                depthValues[static_cast<std::size_t>(i)] = Val(fields[static_cast<std::size_t>(i)]);
            for (int i = 1; i <= numDepths_; ++i) {
                AddToSQLlist("R" + std::to_string(i), "", "", "VSW");
                CGraphLine& line = rows_[static_cast<std::size_t>(fieldCount_)];
                // The depth goes through single precision before it is stored, so a depth of 0.1
                // is kept as about 0.1000000015; compare depths with that in mind.
                const float depth = static_cast<float>(depthValues[static_cast<std::size_t>(i)]);
                line.Depth = Variant(static_cast<double>(depth));
                line.Alias = FormatTimeOrValue(line.Depth, Variant("DEPTH"), true);
                line.CalType = -1;
                // Every depth row selects its own depth's calibration, whether
                // or not the site names a soil type for it.
                line.DepthRow = static_cast<std::int16_t>(i);
                // Only the first 17 depths are copied here; a deeper one still has its row with
                // Depth and DepthRow.
                if (i <= 17) depth_[static_cast<std::size_t>(i)] = depth;
            }
            AddToSQLlist("SN", "SN", "", "0");

            count = Split(horizons_, '~', fields);
            // Depths past the site's horizons have none, whatever the site
            // loaded before gave them.
            soilTypes_.fill(0);
            for (int i = 1; i <= count; ++i) {
                // At most 16 soil types are taken. A 17th entry shows the message and ends the
                // loop, with the first 16 kept.
                if (i >= 17) {
                    ShowAndTrace("Too many soil types", true, true);
                    break;
                }
                soilTypes_[static_cast<std::size_t>(i)] =
                    SmallInteger(NumberOrZero(fields[static_cast<std::size_t>(i)]));
            }
            // The counter is shared by all stores in the process, so no two loads get the same
            // number, even in different stores.
            static std::atomic<std::uint64_t> loads{0};
            soilTypesLoad_ = ++loads;
            OwnCalibrations();

            count = Split(zones_, '~', fields);
            // Four elements so that zones 1 to 3 can be indexed directly. All three rows are added
            // even when the site lists fewer zones; the missing ones have an empty label.
            std::vector<std::string> zoneAliases(4);
            for (int k = 1; k <= 3; ++k) {
                if (k <= count)
                    zoneAliases[static_cast<std::size_t>(k)] =
                        FormatDepthLabel(fields[static_cast<std::size_t>(k)], true);
            }
            for (int k = 1; k <= 3; ++k)
                AddToSQLlist("RZ" + std::to_string(k), zoneAliases[static_cast<std::size_t>(k)], "", "AMT");
            LoadDepthIncrements();
            AddToSQLlist("DEFICIT", "Deficit", "", "AMT");
            AddToSQLlist("PDWU", "ProbeDWU", "", "DWU");
            AddToSQLlist("EDWU", "EstimatedDWU", "", "DWU");
        }

        // Empty entries at the end are not keys and are cut off, but an empty one between two
        // others keeps its place, so the K numbers still match the positions in the site's list.
        count = Split(keys_, '~', fields);
        while (count >= 2 && fields[static_cast<std::size_t>(count)].empty()) --count;
        numKeys_ = static_cast<std::int16_t>(count);
        const std::vector<std::string> items(fields.begin() + 1, fields.begin() + 1 + count);
        std::string alias, format;
        FieldArray parts;
        // An item is a formula, or formula:format, or formula:alias:format. So A+B:Total:0 gives
        // formula A+B, alias Total and format 0, while A+B:0 uses the formula itself as alias. A
        // global formula, when one matches, decides alias and format instead.
        for (int i = 1; i <= numKeys_; ++i) {
            const int p = Split(items[static_cast<std::size_t>(i - 1)], ':', parts);
            std::string formula = p >= 1 ? parts[1] : std::string();
            // Handed over as copies, so that alias and format change only when the replacement
            // succeeds.
            std::string globalAlias = alias, globalFormat = format;
            if (GlobalFormulas().ReplaceWithGlobalFormula(formula, globalAlias, globalFormat)) {
                alias = globalAlias;
                format = globalFormat;
            } else if (p == 1) {
                alias = parts[1];
                format.clear();
            } else if (p == 2) {
                alias = parts[1];
                format = parts[2];
            } else if (p == 3) {
                alias = parts[2];
                format = parts[3];
            }
            AddToSQLlist("K" + std::to_string(i), alias, formula, format);
        }
        AddToSQLlist("COMMENT3", "COMMENT3", "", "");

        // Has to follow the last AddToSQLlist call: these rows start at fieldCount_ + 1, and a
        // field added later would overwrite the first of them.
        SetGlobalFormulaRows();
        SetFieldNumbers();

        // Runs last because it covers the global formulas' rows as well, and the site's styles
        // replace the ones just set there.
        count = Split(gstyles_, '~', fields);
        for (int i = 1; i <= count && static_cast<std::size_t>(i) < rows_.size(); ++i) {
            rows_[static_cast<std::size_t>(i)].SetStyleNumber(
                Variant(NumberOrZero(fields[static_cast<std::size_t>(i)])));
        }
        return true;
    } catch (...) {
        Report("SetNPFields");
        return false;
    }
}

// Names the fields in row order, giving TYPE,ID,SELECTED As RSELECTED,DATE and so on.
// LoadReadingsData copies values by position, so this order must stay that of the rows' DataRow.
void CVCRData::BuildFieldList() {
    fieldList_.clear();
    for (int r = 1; r <= fieldCount_; ++r) {
        const std::string& name = rows_[static_cast<std::size_t>(r)].Name;
        if (r == 1) {
            fieldList_ = name;
            continue;
        }
        if (name.empty()) continue;
        fieldList_ += ",";
        fieldList_ += name == "SELECTED" ? std::string("SELECTED As RSELECTED") : name;
    }
}

bool CVCRData::TableRef(std::string& ref) const {
    // The name comes from the site record: it is only ever a quoted name,
    // and one that could leave its brackets is refused.
    if (table_.empty()) return false;
    // Control characters are refused along with brackets. On false, ref is left untouched and
    // LoadReadingsData stops before opening the database.
    for (const char c : table_) {
        if (c == '[' || c == ']' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    ref = "[" + table_ + "]";
    return true;
}

// ------------------------------------------------------------------ loading

bool CVCRData::LoadParentData() {
    // Takes copies of the site's fields instead of reading them when needed: the layout is built
    // from them, and HoldsParentSite later compares them with the site to see whether it has
    // changed.
    try {
        if (!parent_) return false;
        siteNumber_ = parent_->GetFieldL("SITE");
        depths_ = parent_->GetFieldS("DEPTHS");
        horizons_ = parent_->GetFieldS("HORIZONS");
        keys_ = parent_->GetFieldS("KEYS");
        zones_ = parent_->GetFieldS("ZONES");
        gstyles_ = parent_->GetFieldS("GSTYLES");
        name_ = parent_->RName();
        SetDatabaseName(Variant(parent_->RDatabaseName()));
        SetTable(Variant(parent_->RFrom()));
        return true;
    } catch (...) {
        Report("LoadParentData");
        return false;
    }
}

void CVCRData::TellMissingTable() {
    // No site is current (the season's last one deleted): there is no table to ask for.
    if (siteNumber_ <= 0) return;
    // Every window asks for the readings as it opens: the first asking tells.
    const std::string key = databaseName_ + "|" + table_ + "|" + std::to_string(siteNumber_);
    if (key == missingTableTold_) return;
    // Remembers database, table and site together, so another site or a renamed table is told
    // anew. A successful load clears it, and a table lost after that is reported again.
    missingTableTold_ = key;
    const std::string site = name_ + " [" + std::to_string(siteNumber_) + "]";
    // Without a table name the message says that none is named; otherwise it gives the table and
    // the database it was looked for in.
    const std::string what = table_.empty() ? GetLanguageText(kNoTableNamedText)
                                            : GetLanguageText(kNoTableThereText) + " " + table_ + " " +
                                                  GetLanguageText(kNoTableInText) + " " + databaseName_;
    MyMsgBox(GetLanguageText(kNoTableSiteText) + " " + site + " " + GetLanguageText(kNoTableHasText) + " " + what +
                 ".\r\n" + GetLanguageText(kNoTableMakeText) + " \"" + GetLanguageText(kCreateTableCaption) + "\".",
             vbExclamation);
}

// Always returns false, so a failing step can clear the store and leave the load in one statement.
bool CVCRData::LoadFailed(std::string_view step) {
    Trace(TraceSynchronise, TraceLog, std::string(step) + ":fail");
    // Nothing half-built stays behind: the store is empty until a load succeeds.
    ClearContents();
    loaded_ = false;
    return false;
}

// Copies the site's fields, builds the rows, reads the records, then resets the change marks and
// navigation. A step that fails leaves through LoadFailed, so a false result means an empty store.
bool CVCRData::LoadReadingsData(int special) {
    CMousePointer pointer;
    pointer.MousePointer(vbHourglass);
    try {
        DropPassColumns();
        Trace(TraceSynchronise, TraceLog, "LoadReadingsData():ai_Special=" + std::to_string(special));
        if (!LoadParentData()) return LoadFailed("LoadParentData()");
        fieldCount_ = 0;
        rows_.assign(51, CGraphLine());
        if (!Calibrations().Initialise()) return LoadFailed("Calibrations.Initialise()");
        if (!SetNPFields()) return LoadFailed("SetNPFields()");
        // Units come from the store of the season's current sites when there is one, and from this
        // store otherwise.
        const std::int16_t units = [&] {
            ISeasonRegister* seasons = SeasonRegister();
            CVCRData* currentStore = seasons ? StoreOf(seasons->Sites()) : nullptr;
            return currentStore ? currentStore->Units() : units_;
        }();
        for (int r = 1; r <= fieldCount_; ++r) rows_[static_cast<std::size_t>(r)].InitialiseField(units);
        // Needs the finished field rows, and the query below is made from it.
        BuildFieldList();

        std::string table;
        if (!TableRef(table)) {
            TellMissingTable();
            return LoadFailed("OpenRecordset()");
        }
        // The columns and the fixed records in one read: the fixed records
        // are told apart by their type.
        const std::string sql = "SELECT " + fieldList_ + " FROM " + table + " WHERE TYPE <> 0 ORDER BY " + order_;
        Database db;
        if (!OpenDatabase(databaseName_, db)) return LoadFailed("OpenDatabase()");
        // A site saved without its table: the user is told how to make it,
        // not shown the query that could not run.
        if (!db->IsLocalTable(table_) && db->FindLink(table_) == nullptr) {
            TellMissingTable();
            return LoadFailed("no readings table");
        }
        long count = 0;
        RecordsetPtr rs;
        if (!OpenRecordsetDB(db, sql, db::dbOpenDynaset, count, rs)) return LoadFailed("OpenRecordset()");
        // Two passes over the records: this one sorts bookmarks into columns and fixed records,
        // which gives the column count that the arrays are sized by; the second copies the values.
        std::vector<db::Bookmark> columns, fixed;
        // The save's comparison after a pass finds its records here.
        RecordIndex index;
        index.rows = rs->RowsStamp();
        index.withIds = true;
        index.byId.reserve(static_cast<std::size_t>(count));
        for (; count > 0 && !rs->Eof(); rs->MoveNext()) {
            // A negative type marks a fixed record. Anything else, including a type that is not a
            // number, becomes a column, in the order of the query.
            const Variant type = rs->Value(typeDataRow_);
            (type.IsNumber() && type.Number() < 0 ? fixed : columns).push_back(rs->GetBookmark());
            IndexRecord(rs, index);
        }
        index_ = std::move(index);

        // Set before RedimArrays and the loops below, and counts only the columns, not the fixed
        // records.
        recordCount_ = static_cast<long>(columns.size());
        RedimArrays(false);
        // Each column starts out mapped to itself. The offset of 3 makes room for the fixed
        // columns: column -3 is at index 0 and column 1 at index 4.
        for (long c = -3; c <= recordCount_; ++c)
            columnIndex_[static_cast<std::size_t>(c + 3)] = static_cast<std::int32_t>(c);
        const int width = std::min<int>(fieldCount_, rs->FieldCount());
        for (long c = 1; c <= recordCount_; ++c) {
            rs->SetBookmark(columns[static_cast<std::size_t>(c - 1)]);
            // When the record gives no block of values, d stays 0 and the last loop fetches each
            // field singly.
            const Variant* values = rs->CurrentValues();
            int d = 0;
            for (; values && d < width; ++d) Put(d, c, values[d]);
            // A field the recordset lacks raises as a field look-up does.
            for (; d < fieldCount_; ++d) Put(d, c, rs->ValueRef(d));
        }

        const bool fixedLoaded = LoadFixedData(rs, fixed);
        // The recordset is closed here because on success it is handed to Keep instead of being
        // closed.
        if (!fixedLoaded) {
            rs->Close();
            return LoadFailed("LoadFixedData()");
        }
        // Every cell as its record holds it.
        Keep(std::move(rs), stampCounter_);
        // The cells now equal the table, so nothing is waiting to be saved.
        readingsDirty_ = false;
        fixedDirty_ = false;
        firstDirty_ = kNoneDirty;
        ++cleanStamp_;
        seasonId_ = parent_->Season();
        // Replaces the number read from the SITE field, since HoldsParentSite compares siteNumber_
        // with CurrentRID.
        siteNumber_ = parent_->CurrentRID();
        PredictionsInitialised = UpdateInitialised = GraphInitialised = GraphScreenInitialised = GridInitialised = 0;
        loaded_ = true;
        missingTableTold_.clear();
        SetLatest(GOptions().NumLatest());
        // Comes before the navigation is set, so that the search for the last probe column covers
        // whatever columns the store has after the import.
        RunAutomaticImport(special);
        SetNavigationAfterLoad();

        // A store loaded for sites other than the register's own does not take over as the current
        // readings.
        ISeasonRegister* seasons = SeasonRegister();
        if (!seasons || SameSites(seasons->Sites(), parent_)) MakeCurrentReadings();
        Trace(TraceSynchronise, TraceLog, "/LoadReadingsData():RecordCount=" + std::to_string(recordCount_));
        return true;
    } catch (...) {
        Report("LoadReadingsData");
        return LoadFailed("LoadReadingsData()");
    }
}

// Does nothing unless the site has automatic import switched on, the site allows it and special is
// not 1. Past those tests Update runs even if no import could be made or initialised.
void CVCRData::RunAutomaticImport(int special) {
    if (!parent_ || parent_->SiteOption(SiteOptAutoImport) == 0) return;
    if (!parent_->OkToImport() || special == 1) return;
    if (ReadingsHooks().makeImport) {
        std::unique_ptr<IReadingsImport> import = ReadingsHooks().makeImport(*this);
        if (import && import->InitialiseImport(parent_->ImportDefinition(), parent_->ImportDataFile())) {
            double lastDate = 0;
            GetLastProbeDate(lastDate);
            import->Import(lastDate, true);
        }
    }
    Update(false);
    SetLatest(GOptions().NumLatest());
}

// Searches from the last column back for a probe-like one, which becomes the user's current
// column. With none, or with no columns at all, userCurrent_ stays 0 while current_ is still 1.
void CVCRData::SetNavigationAfterLoad() {
    current_ = 1;
    userCurrentSet_ = false;
    userCurrent_ = 0;
    for (long c = recordCount_; c >= 1; --c) {
        if (IsProbeLikeColumnType(TypeOf(c))) {
            userCurrent_ = c;
            break;
        }
    }
    userPrevious_ = 0;
}

// True while the loaded readings still belong to the parent's current site and its layout strings
// are unchanged. GSTYLES is not compared, so a change of styles alone does not cause a reload.
bool CVCRData::HoldsParentSite() const {
    return loaded_ && parent_ && parent_->RDatabaseName() == databaseName_ && parent_->RFrom() == table_ &&
           parent_->CurrentRID() == siteNumber_ && parent_->GetFieldS("DEPTHS") == depths_ &&
           parent_->GetFieldS("HORIZONS") == horizons_ && parent_->GetFieldS("KEYS") == keys_ &&
           parent_->GetFieldS("ZONES") == zones_;
}

// Settles pending changes first, then loads only if the store no longer holds the parent's site.
// When it does, the call returns true without reading the table.
bool CVCRData::RefreshReadings(int special) {
    try {
        // Taken before the save, because it decides both whether to ask again and what a cancelled
        // save returns.
        const bool held = loaded_ && parent_ && HoldsParentSite();
        // Once cancelled, the same changes are not asked about again while
        // nothing would be reloaded over them.
        const bool asked = held && keptAtStamp_ == stampCounter_;
        if (!asked && !SaveReadingsUnlessCancelled()) {
            // A failed save reloads nothing either, but is a failure.
            if (!saveCancelled_) return false;
            // Cancel keeps the changes pending and the readings as they are:
            // nothing is reloaded over them.
            keptAtStamp_ = stampCounter_;
            // After a cancel the call succeeds only if the readings kept are those of the parent's
            // site.
            return held;
        }
        // Must come after the save: LoadFailed clears the store, and pending changes would go with
        // it.
        if (!parent_) return LoadFailed("LoadParentData()");
        // Compared afresh instead of using held, which dates from before the save.
        if (!HoldsParentSite()) loaded_ = false;
        if (loaded_) return true;
        return LoadReadingsData(special);
    } catch (...) {
        Report("RefreshReadings");
        loaded_ = false;
        return false;
    }
}

}  // namespace terva
