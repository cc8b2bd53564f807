// Setting a run up: record source, parser, items, canvas or page writer,
// columns, break levels, page fit, report variables and the lookup join,
// then the first record.
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "db/quillon.h"
#include "formulas/evaluate.h"
#include "options/system_options.h"
#include "platform/db/db_errors.h"
#include "reports/report_writer.h"
#include "reports/sql_source.h"
#include "runtime/language/language.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

// The run's refusals, around the reasons and files they name.
constexpr std::int32_t kSqlRefusedText = 23260;
constexpr std::int32_t kOnlyReadsText = 23261;
constexpr std::int32_t kRecordsUnreadText = 23262;
constexpr std::int32_t kNoSitesMatchText = 23263;
constexpr std::int32_t kBreakNeedsSortText = 23264;

// The batch's moves load no readings while it lives.
class ReadingsOff {
public:
    explicit ReadingsOff(CSeasons& seasons) : seasons_(seasons), load_(seasons.LoadReadings()) {
        seasons_.SetLoadReadings(false);
    }
    ~ReadingsOff() { seasons_.SetLoadReadings(load_); }
    ReadingsOff(const ReadingsOff&) = delete;
    ReadingsOff& operator=(const ReadingsOff&) = delete;

private:
    CSeasons& seasons_;
    bool load_;
};

}  // namespace

bool ReportWriter::OpenSQLSource() {
    const std::string database =
        def_.DatabaseName.empty() ? Seasons().RDatabaseNameFull() : DataFullPath(def_.DatabaseName);
    std::string reason;
    if (!IsReadingQuery(def_.SQL, reason)) {
        // The record source only reads: a text that would change the file
        // is not run at all.
        FormTrace("straight SQL:refused:" + reason + ":sql=" + def_.SQL, TraceError);
        MyMsgBox(GetLanguageText(kSqlRefusedText) + " " + reason + "\r\n" + GetLanguageText(kOnlyReadsText),
                 vbExclamation);
        return false;
    }
    long count = 0;
    run_.Recordset.reset();
    // Anyone may have written the query: it runs within the bounds of a
    // batch's condition (steps, time, length of a value), and the run's Stop
    // reaches it while it runs.
    db::QueryLimits limits;
    limits.keepGoing = [this] {
        if (!inEvents_) {
            inEvents_ = true;
            try {
                if (const auto& pump = Seasons().WindowHooks().eventPump) pump();
            } catch (...) {
                inEvents_ = false;
                throw;
            }
            inEvents_ = false;
        }
        return !run_.RunError;
    };
    try {
        run_.Recordset = OpenReadOnlyQuery(database, def_.SQL, &limits);
        count = run_.Recordset->RecordCount();
    } catch (...) {
        const ErrorInfo error = CurrentError();
        run_.Recordset.reset();
        FormTrace(
            "straight SQL:OpenRecordset():fail:Databasename=" + database + ":sql=" + def_.SQL + ":" + error.description,
            TraceError);
        // Stopped by the user: nothing more to tell.
        if (error.number != dberr::Cancelled) {
            MyMsgBox(GetLanguageText(kRecordsUnreadText) + " " + database + ":\r\n" + error.description, vbExclamation);
        }
        return false;
    }
    run_.Progress.Initialise(view_->StatusPicture(), 0, static_cast<std::int32_t>(count));
    ActiveReportWriter() = this;
    VQ().SetScope(scope::Dictionary | scope::Export, "-");
    return true;
}

bool ReportWriter::OpenBatchSource() {
    CSeasons& seasons = Seasons();
    seasons.BigLoopProgress(&run_.Progress);
    seasons.BigLoopWhere(def_.Where);
    // "Z-A" sorts its level's field from the highest value down.
    auto order = [this](std::size_t level) {
        const std::string& field = def_.SortField[level];
        const bool named = field.find_first_not_of(" \t") != std::string::npos;
        return named && def_.SortOrder[level] == 1 ? field + " DESC" : field;
    };
    seasons.BigLoopOrder(order(1), order(2));
    long id = 0;
    switch (def_.WhichSite) {
        case 3: id = static_cast<long>(NumberOrZero(def_.SiteGroup)); break;
        case 4: id = static_cast<long>(NumberOrZero(def_.SiteFarm)); break;
        case 5: id = static_cast<long>(NumberOrZero(def_.SiteCrop)); break;
        default: break;
    }
    if (!seasons.BigLoopCreate(static_cast<std::int16_t>(def_.WhichSeason), static_cast<std::int16_t>(def_.WhichSite),
                               id, true)) {
        FormTrace("BigLoopCreate():fail, so Exit Function", TraceError);
        // A refused condition was told by the batch; an empty one is told here.
        if (seasons.Batch().items.empty() && !seasons.Batch().whereRefused) {
            MyMsgBox(GetLanguageText(kNoSitesMatchText));
        }
        return false;
    }
    run_.BatchOpen = true;
    // The web set-up walks every site for its own fields (map centres, graph
    // page names) and ends back on the first, whose readings the batch has
    // loaded already: at 5,000 sites a load a site was most of a preview's
    // wait for its first page.
    bool prepared = false;
    {
        const ReadingsOff off(seasons);
        prepared = InitialiseHTML();
    }
    if (!prepared) {
        FormTrace("InitialiseHTML():fail", TraceError);
        return false;
    }
    VQ().SetScope(scope::Dictionary | scope::Site, "-");
    return true;
}

void ReportWriter::SetPageWriterSettings() {
    PageWriterSettings& s = run_.PageSettings;
    s.canDoTables = def_.CanDoTables != 0;
    s.handHeld = def_.HandHeld != 0;
    s.requireLogin = def_.RequireLogin != 0;
    s.cssFile = RelativePath(def_.CSSFile, def_.LocalDataRoot);
    s.localWebDataRoot = def_.LocalDataRoot;
    s.baseName = def_.WebBase;
    s.htmlFileMode = run_.HTMLFileMode;
    s.linkFeed = def_.WebOutput[web_output::Rss] != 0;
    if (!run_.PageWriter && ReportsHooksOf().makePageWriter) run_.PageWriter = ReportsHooksOf().makePageWriter();
    if (run_.PageWriter) {
        run_.PageWriter->Configure(s);
        run_.PageWriter->SetHTMLFileMode(run_.HTMLFileMode);
    }
}

bool ReportWriter::LoadJoin() {
    const std::string join =
        def_.JoinField[0] + "," + def_.JoinField[1] + "," + def_.JoinField[2] + "," + def_.JoinField[3];
    const std::string file = SharedFullPath(def_.LookupFile);
    const int headers = CInt(RoundHalfEven(NumberOrZero(def_.LookupHeaderLines)));
    if (!run_.LookupTable) run_.LookupTable = std::make_unique<CLookupText>();
    if (!run_.LookupTable->LoadJoin(file, join, headers)) {
        FormTrace("LoadJoin(" + def_.LookupFile + "):fail:join=" + join + ", so Exit Function", TraceError);
        return false;
    }
    return true;
}

void ReportWriter::EndBatch() {
    // The feeds walk the sites after the pages' batch has ended: each walk
    // tells its end.
    if (sitesShowing_) {
        sitesShowing_ = false;
        const CSeasons& seasons = Seasons();
        view_->ShowSitesProgress(sitesNotWalked_ ? 0 : seasons.BigLoopPosition(), seasons.BigLoopCount(), true,
                                 run_.RunError, run_.PageWantedReached ? run_.PageNumber : 0);
    }
    sitesNotWalked_ = false;
    if (!run_.BatchOpen) return;
    run_.BatchOpen = false;
    Seasons().BigLoopEnd();
}

bool ReportWriter::ReportsInitialise(int destination) {
    if (inEvents_) {
        // A click handled while a run lets events through starts nothing.
        FormTrace("ReportsInitialise():refused: a run is in progress", TraceError);
        return false;
    }
    FormTrace("ReportsInitialise():Destination=" + std::to_string(destination), TraceStart);
    // A run that fails after its batch was built ends the batch, so the
    // register goes back to the season and site it stood on.
    auto fail = [this] {
        EndBatch();
        return false;
    };
    try {
        view_->SaveCurrentEdits();
        EndBatch();
        run_.RunError = false;
        run_.RecordsDone = false;
        run_.Destination = destination;
        run_.AbsoluteLinks = false;
        run_.HTMLFileMode = def_.HTMLFileMode;

        if (def_.RecordSourceType == 0) {
            if (!OpenSQLSource()) return fail();
        } else {
            run_.Recordset.reset();
            if (!OpenBatchSource()) return fail();
        }
        if (!VQ().InitialiseParser()) {
            FormTrace("VQ.InitialiseParser():fail, so Exit Function", TraceError);
            return fail();
        }
        ConfigureObjects();

        bool web = false;
        switch (destination) {
            case destination::TextFile:
            case destination::Printer:
            case destination::Preview: break;
            case destination::TempPreview: view_->ConfigureTempPreview(); break;
            case destination::Web: web = true; break;
            default: FormAssert("ReportsInitialise Destination:" + std::to_string(destination)); break;
        }
        if (web) {
            SetPageWriterSettings();
            ConfigureColumns(item_option::Web);
            if (def_.WebOutput[web_output::GoogleMap]) AddIconObject();
        } else {
            CMiniCanvas& canvas = run_.MiniCanvas;
            auto margin = [this](int n) { return def_.Margin[static_cast<std::size_t>(n)].value_or(0.0F); };
            canvas.SetMargins(margin(0), margin(1), margin(2), margin(3));
            if (!canvas.Initialise()) {
                if (!canvas.DocumentDeclined()) FormTrace("f_Canvas.Initialise():fail, so Exit Function", TraceError);
                return fail();
            }
            canvas.SetDefaults();
            ConfigureColumns(item_option::Printer);
        }

        for (std::size_t level = 1; level <= 2; ++level) {
            BreakLevel& b = run_.Breaks[level];
            b.BreakOnChange = def_.BreakOnChange[level];
            b.BreakFormat = def_.BreakFormat[level];
            b.SortField = def_.SortField[level];
            b.SortOrder = def_.SortOrder[level];
            if (b.SortField.find_first_not_of(" \t") == std::string::npos && b.BreakOnChange) {
                MyMsgBox(GetLanguageText(kBreakNeedsSortText));
                continue;
            }
            if (!b.BreakOnChange) continue;
            b.Slot = VQ().GetSlot(b.SortField);
            if (!b.Slot.Found()) {
                const std::string text = "Cannot find Group Break: " + b.SortField;
                FormTrace(text, TraceError);
                MyMsgBox(text);
            }
            b.LastValue = Variant::Null();
        }

        if (!web && !CheckSectionHeights(true)) {
            FormTrace("CheckSectionHeights(true):fail, so Exit Function", TraceError);
            return fail();
        }
        run_.WebRootURL = ToForwardSlashes(WebFolderURL(def_.WebAddress, def_.WebDataRoot));
        InitialiseMiscellaneous();
        if (def_.JoinLookup == 1) {
            if (!LoadJoin()) return fail();
            // The lookup file's columns became variables only now.
            for (int n = 1; n <= def_.ItemCount; ++n) FindItemSlot(def_.Item(n));
        }
        MoveFirst();
        FormTrace("/ReportsInitialise()", TraceExit);
        return true;
    } catch (...) {
        FormErrorReport("ReportsInitialise()");
        return fail();
    }
}

void ReportWriter::InitialiseMiscellaneous() {
    try {
        run_.PageNumber = 0;
        run_.Delimiter = frm_SystemOptions::ExpandControl(def_.Delimiter);
        CEvaluate& vq = VQ();
        const double now = Now();
        vq.AssignText("SORT", run_.Breaks[1].SortField);
        vq.AssignText("WHERE", def_.Where);
        vq.AssignText("FILE", def_.OutputFile);
        vq.AssignText("JOIN", def_.LookupFile);
        vq.AssignText("PAGE", std::to_string(run_.PageNumber));
        vq.AssignText("D1", GeneralDateText(now));
        vq.AssignText("D2", Format(Variant::Date(now), "d mmm yyyy"));
        vq.AssignText("D3", Format(Variant::Date(now), "d mmm yyyy hh:nn"));
        vq.AssignText("home", def_.WebAddress);
    } catch (...) {
        FormErrorReport("InitialiseMiscellaneous()");
    }
}

bool ReportWriter::GetFieldNumber(std::string_view name, int& number) {
    try {
        if (!run_.Recordset) return false;
        const int found = run_.Recordset->FieldIndex(name);
        if (found < 0) return false;
        number = found;
        return true;
    } catch (...) {
        FormErrorReport("GetFieldNumber: " + std::string(name));
        return false;
    }
}

Variant ReportWriter::GetFieldByNumber(int number) {
    try {
        if (!run_.Recordset) return Variant();
        return run_.Recordset->Value(number);
    } catch (...) {
        FormErrorReport("GetFieldByNumber: " + std::to_string(number));
        return Variant();
    }
}

}  // namespace terva
