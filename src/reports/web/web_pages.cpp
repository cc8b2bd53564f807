// The web build and its page run: the graph page names and map centres of
// a run, whether pictures are wanted, the page loop with its grower pages,
// footers and grower messages, and the addresses every output shares.
#include <ctime>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/bool_text.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "formulas/evaluate.h"
#include "platform/ini/safe_file.h"
#include "reports/web/web_build.h"
#include "runtime/language/language.h"
#include "runtime/units/text_conversions.h"
#include "schedule/outbox.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {

// Numbers of texts for GetLanguageText. Some are pieces of one sentence: GrowerRefused joins the
// grower text, the name, the left-out text, the folder in quotes and the last piece, so they must
// be worded to fit together.
constexpr std::int32_t kPageText = 23700;
constexpr std::int32_t kNotWrittenText = 23701;
constexpr std::int32_t kGrowerText = 23702;
constexpr std::int32_t kLeftOutText = 23703;
constexpr std::int32_t kNotOneFolderText = 23704;
constexpr std::int32_t kLocalFolderText = 23705;
constexpr std::int32_t kNothingBuiltText = 23706;
constexpr std::int32_t kPassedOverText = 23707;
constexpr std::int32_t kNoPageWriterText = 23708;
// Words the page's reader sees in its footer.
constexpr std::int32_t kMapText = 23709;
constexpr std::int32_t kLogoutText = 23710;

}  // namespace

// One object for the whole program, made on the first call. It is returned by reference, so a hook
// set through one call is seen by the next.
WebBuildHooks& WebBuildHooksOf() {
    static WebBuildHooks hooks;
    return hooks;
}

// The writer is held by reference and must outlive the build. It also gets a pointer back, which
// the destructor clears so that it does not point to a build that is gone.
WebBuild::WebBuild(ReportWriter& writer) : writer_(writer) { writer_.AttachWebRun(this); }

WebBuild::~WebBuild() { writer_.AttachWebRun(nullptr); }

// The range is tested before the array is read, so an unknown kind counts as not ticked.
bool WebBuild::Ticked(int kind) const {
    return kind >= 0 && kind < kWebOutputKinds && Def().WebOutput[static_cast<std::size_t>(kind)] != 0;
}

// The page writer's folder wins while there is a writer; the run's own folder serves without one.
std::string WebBuild::PageFolder() const { return Run().PageWriter ? Run().PageWriter->Folder() : Run().PageFolder; }

// A fixed time in the options replaces the clock, which makes the footer date repeatable.
std::time_t WebBuild::NowTime() const { return options_.fixedTime ? *options_.fixedTime : std::time(nullptr); }

// The trace may raise the message count, and the rise is kept so that ProblemsTold can mark those
// messages as told. This happens before the search for duplicates: a text noted for 30 records is
// traced 30 times but listed once.
void WebBuild::NoteProblem(const std::string& text) {
    const int before = MessageCount();
    Trace(text, TraceError);
    problemMessages_ += MessageCount() - before;
    for (const std::string& p : problems_) {
        if (p == text) return;
    }
    problems_.push_back(text);
}

// The flag makes BuildWeb return false and skip the question about sending. NoteProblem alone does
// not, so a build with a grower left out can still be sent.
void WebBuild::NoteWriteFailure(const std::string& text) {
    writeFailed_ = true;
    NoteProblem(text);
}

// Runs one step of the page writer with its messages held back, and turns a failure into problems
// of the build.
bool WebBuild::HeldPageStep(IPageWriter& page, const std::function<bool()>& step) {
    std::vector<std::string> said;
    bool ok = false;
    const int before = MessageCount();
    {
        // The texts are copied while the holder is alive. The block then ends it, so what
        // NoteWriteFailure traces below is not held as well.
        HeldMessages held;
        ok = step();
        said = held.Texts();
    }
    // What the page writer traced goes in the build's box with the rest.
    problemMessages_ += MessageCount() - before;
    if (ok) return true;
    // A step can fail without a word. Without this text the loop below would have nothing to note,
    // and the write failure flag would stay unset.
    if (said.empty()) {
        said.push_back(GetLanguageText(kPageText) + " " + page.RemoteRelativeFileName() + " " +
                       GetLanguageText(kNotWrittenText));
    }
    for (const std::string& text : said) NoteWriteFailure(text);
    return false;
}

// One box lists all problems under the heading, one to a line. The list is not emptied here;
// BuildWeb does that when it starts.
void WebBuild::ShowProblems(const std::string& heading) {
    if (problems_.empty()) return;
    std::string text = heading;
    for (const std::string& p : problems_) text += "\r\n" + p;
    MyMsgBox(text, vbExclamation);
    ProblemsTold();
}

// Set back to zero so that a second call does not report the same messages again.
void WebBuild::ProblemsTold() {
    MessagesTold(problemMessages_);
    problemMessages_ = 0;
}

// A recordset, if the run has one, decides here and in the next methods; otherwise the season loop
// does. The page loop asks this before its first record, since its body runs before any move.
bool WebBuild::HasRecord() const {
    if (const RecordsetPtr& rs = Run().Recordset) return rs->RecordCount() > 0 && !rs->Eof() && !rs->Bof();
    const CSeasons& seasons = Seasons();
    return seasons.BigLoopPosition() >= 1 && seasons.BigLoopPosition() <= seasons.BigLoopCount();
}

// An SQL run is one grower: its records do not move the batch.
bool WebBuild::GrowerHeader() const {
    // The recordset counts from 0. With three records the header falls at position 0 and the
    // footer at position 2; a position below 0 also counts as the header.
    if (const RecordsetPtr& rs = Run().Recordset) return rs->AbsolutePosition() <= 0;
    return Seasons().BigLoopDoGrowerHeader();
}

bool WebBuild::GrowerFooter() const {
    if (const RecordsetPtr& rs = Run().Recordset) return rs->AbsolutePosition() + 1 >= rs->RecordCount();
    return Seasons().BigLoopDoGrowerFooter();
}

long WebBuild::RecordPosition() const {
    // One is added so that both sources count from 1.
    if (const RecordsetPtr& rs = Run().Recordset) return static_cast<long>(rs->AbsolutePosition()) + 1;
    return Seasons().BigLoopPosition();
}

std::string WebBuild::RecordDescription() const {
    if (const RecordsetPtr& rs = Run().Recordset) {
        return std::to_string(rs->AbsolutePosition() + 1) + "/" + std::to_string(rs->RecordCount());
    }
    return Seasons().BigLoopName2();
}

// Asked for every record of the page loop. A refused record opens no page and prints nothing, but
// the loop still moves past it.
bool WebBuild::GrowerRefused() {
    const std::string folder = Seasons().Sites().Folder();
    if (web_text::IsSingleFolderName(folder)) return false;
    // The insert succeeds once for each folder name, so a grower with many sites is reported a
    // single time.
    if (refusedFolders_.insert(folder).second) {
        NoteProblem(GetLanguageText(kGrowerText) + " " + Seasons().Sites().GetFieldS("FarmName") + " " +
                    GetLanguageText(kLeftOutText) + " \"" + folder + "\" " + GetLanguageText(kNotOneFolderText));
    }
    return true;
}

// Must match the way InitialiseHTML fills the slots: one for each grower, counted from 1, or slot
// 1 for the whole run.
int WebBuild::MapSlot() const { return PerGrower() ? Run().GrowerCount : 1; }

// Slot 0 is not used, and a slot outside the list gives 0, as it does for runs whose lists
// InitialiseHTML cleared.
double WebBuild::MapLongitude(int slot) const {
    return slot >= 1 && slot < static_cast<int>(mapLongitude_.size()) ? mapLongitude_[static_cast<std::size_t>(slot)]
                                                                      : 0;
}

double WebBuild::MapLatitude(int slot) const {
    return slot >= 1 && slot < static_cast<int>(mapLatitude_.size()) ? mapLatitude_[static_cast<std::size_t>(slot)] : 0;
}

bool WebBuild::MapCentreValid() const {
    return web_text::UsableCoordinate(MapLongitude(MapSlot()), MapLatitude(MapSlot()));
}

// ------------------------------------------------------------------ build

bool WebBuild::BuildWeb() {
    // State from an earlier build is cleared first; otherwise its problems would be shown again
    // and its write failure would block sending.
    Trace("BuildWeb()", TraceStart);
    problems_.clear();
    problemMessages_ = 0;
    refusedFolders_.clear();
    writeFailed_ = false;
    kmzWanted_ = true;
    bool done = false;
    try {
        // Every picture of a grower lands in one folder: each folder is
        // listed once for the build, not once for each new file, both to
        // find a name and to sweep what killed writers left there.
        const FolderListingScope listings;
        const ini::StaleTemporariesScope sweeps;
        const ReportDefinition& d = Def();
        // Nothing can be written without the local root, so the build stops before the writer is
        // initialised and tells the user here instead of in the closing box.
        if (d.LocalDataRoot.empty() || !CreateLocalDirectoriesIfNotExist(d.LocalDataRoot)) {
            const int before = MessageCount();
            Trace("BuildWeb():cannot make the local root:" + d.LocalDataRoot, TraceError);
            MyMsgBox(GetLanguageText(kLocalFolderText) + " \"" + d.LocalDataRoot + "\" " +
                         GetLanguageText(kNothingBuiltText),
                     vbExclamation);
            MessagesTold(MessageCount() - before);
            webBuilt_ = true;
            return false;
        }
        // The outbox may be absent. Its roots are set before any output, because DoCloseHTMLFile
        // adds files to it during the run.
        if (IOutbox* outbox = Outbox()) {
            outbox->SetWebDataRoot(d.WebDataRoot);
            outbox->SetLocalDataRoot(d.LocalDataRoot);
            outbox->SetLocalCSSFile(d.CSSFile);
        }
        if (writer_.ReportsInitialise(destination::Web)) {
            // Must come before DoHTMLOutput, which reads the picture tick that this sets.
            DoImagesRequired();
            Run().ActiveRun = 3;
            DoHTMLOutput();
            XMLOutput();
            Run().ActiveRun = 0;
            done = !Run().RunError && !writeFailed_;
        }
    } catch (...) {
        writer_.FormErrorReport("BuildWeb");
    }
    // The register goes back to the season and site it stood on.
    writer_.EndBatch();
    // Repeated here because an exception skips the reset inside the try block.
    Run().ActiveRun = 0;
    webBuilt_ = true;
    // Shown before the question about sending, so the user knows what was passed over when
    // answering.
    ShowProblems(GetLanguageText(kPassedOverText));
    IOutbox* outbox = Outbox();
    // The tests run from left to right, so the question is asked only after a build without errors
    // that left files to send.
    if (done && outbox != nullptr && outbox->FileCount() > 0 &&
        writer_.ConfirmSendFiles(SendEverythingQuestion(*outbox))) {
        outbox->DoSendFiles();
        outbox->ShowModal();
    }
    Trace("/BuildWeb()", TraceExit);
    return done;
}

// --------------------------------------------------------------- set-up

bool WebBuild::InitialiseHTML() {
    // Walks the season loop twice, first for graph page names and then for map centres, and leaves
    // it on the first record. Other record sources get empty centre lists.
    Trace("InitialiseHTML()", TraceStart);
    try {
        if (Def().RecordSourceType == 1) {
            CSeasons& seasons = Seasons();
            const auto n = static_cast<std::size_t>(seasons.BigLoopCount());
            // One place more than there are records, so a loop position from 1 to n is the index
            // itself.
            graphPageNames_.assign(n + 1, std::string());
            graphPageTitles_.assign(n + 1, std::string());
            reportNumbers_.clear();

            int graphItem = 0;
            // The loop ends at the first graph with a page of its own; that item alone names the
            // graph pages.
            for (int i = 1; i <= Def().ItemCount && graphItem == 0; ++i) {
                const ReportItem& it = Def().Item(i);
                if (it.OpCode == 45 && GetItemOption(it.Options, item_option::SeparateImage) == 1) graphItem = i;
            }
            const std::string extension = Def().RequireLogin != 0 ? ".php" : ".htm";
            if (graphItem > 0 && seasons.BigLoopMoveFirst()) {
                do {
                    const auto p = static_cast<std::size_t>(seasons.BigLoopPosition());
                    if (p < graphPageNames_.size()) {
                        // The name is asked for while the loop stands on the record, so it can
                        // depend on the site.
                        graphPageNames_[p] = FileNameWithoutExtension(ObjectFileName(graphItem, 3)) + extension;
                        graphPageTitles_[p] = seasons.BigLoopName();
                    }
                } while (seasons.BigLoopMoveNext());
            }

            Run().GrowerCount = 0;
            if (seasons.BigLoopMoveFirst()) {
                // Places 0 to 20, enough for 20 growers before the lists must grow.
                mapLongitude_.assign(21, 0.0);
                mapLatitude_.assign(21, 0.0);
                GPSAverage(1);
                // Only points on the globe count towards a centre.
                auto accumulate = [](double lon, double lat) {
                    if (web_text::UsableCoordinate(lon, lat)) GPSAccumulate(Variant(lon), Variant(lat));
                };
                do {
                    CSites& sites = seasons.Sites();
                    accumulate(sites.GetFieldD("longitude"), sites.GetFieldD("latitude"));
                    // The grower's own point is added once, after the last site. A grower with
                    // three usable sites and a usable point of its own is averaged over four
                    // points.
                    if (seasons.BigLoopDoGrowerFooter()) {
                        accumulate(sites.GetFieldD("flongitude"), sites.GetFieldD("flatitude"));
                        if (PerGrower()) {
                            // Counted up before use, so the first grower gets slot 1.
                            const int slot = ++Run().GrowerCount;
                            // The lists grow with room to spare: slot 21 does not fit 21 places,
                            // so they are resized to 42.
                            if (slot >= static_cast<int>(mapLongitude_.size())) {
                                mapLongitude_.resize(static_cast<std::size_t>(slot) + 21, 0.0);
                                mapLatitude_.resize(static_cast<std::size_t>(slot) + 21, 0.0);
                            }
                            mapLongitude_[static_cast<std::size_t>(slot)] = GPSAverage(0);
                            mapLatitude_[static_cast<std::size_t>(slot)] = GPSAverage(1);
                        }
                    }
                } while (seasons.BigLoopMoveNext());
                // No average was taken at the growers' footers, so this one covers the points of
                // all of them.
                if (!PerGrower()) {
                    Run().GrowerCount = 1;
                    mapLongitude_[1] = GPSAverage(0);
                    mapLatitude_[1] = GPSAverage(1);
                }
                // The count served as a slot number during this walk. MapSlot reads the same field
                // later, so it must not keep the final total.
                Run().GrowerCount = 0;
            }
            // Back to the first record, since the walk above ended on the last.
            seasons.BigLoopMoveFirst();
        } else {
            mapLongitude_.clear();
            mapLatitude_.clear();
        }
    } catch (...) {
        writer_.FormErrorReport("InitialiseHTML");
        return false;
    }
    Trace("/InitialiseHTML()", TraceExit);
    return true;
}

// Zero means that the kind has no item option of its own, and DoImagesRequired then passes it
// over.
int WebBuild::ItemOptionForKind(int kind) {
    switch (kind) {
        case web_output::WebPages: return item_option::Web;
        case web_output::Rss: return item_option::Rss;
        case web_output::Wap: return item_option::Wap;
        case web_output::GoogleMap: return item_option::Kml;
        case web_output::EmailToGrower:
        case web_output::EmailEachSite: return item_option::Email;
        case web_output::SmsToGrower:
        case web_output::SmsEachSite: return item_option::Sms;
        default: return 0;
    }
}

// Works out the picture tick from the other outputs and overwrites whatever was there. Web pages
// need pictures in any case; another kind needs them if an active column item is a picture with
// that kind's option set.
void WebBuild::DoImagesRequired() {
    Trace("DoImagesRequired()", TraceStart);
    bool required = false;
    try {
        if (Ticked(web_output::WebPages)) {
            required = true;
        } else {
            // The search stops at the first picture found, as one is enough.
            for (int kind = web_output::Rss; kind <= web_output::Map && !required; ++kind) {
                if (!Ticked(kind)) continue;
                const int n = ItemOptionForKind(kind);
                Trace("XMLType=" + std::to_string(kind) + " :firo_Option=" + std::to_string(n), TraceDetail2);
                if (n == 0) continue;
                for (int i = 1; i <= Def().ItemCount; ++i) {
                    const ReportItem& it = Def().Item(i);
                    if (it.Section != report_section::Columns || !it.Active) continue;
                    if (it.OptionValue[static_cast<std::size_t>(n)] == 0) continue;
                    Trace(XMLEscape(it.Title) + ":active=" + (it.Active ? "1" : "0"), TraceDetail2);
                    // These are the four codes that OutputHTMLObject draws.
                    if (it.OpCode == 36 || it.OpCode == 41 || it.OpCode == 45 || it.OpCode == 52) {
                        required = true;
                        break;
                    }
                }
            }
        }
        // The definition and the view are set together so that the tick on show agrees with the
        // one Ticked reads.
        Def().WebOutput[web_output::PngFiles] = required ? 1 : 0;
        view_->ShowOutputTicked(web_output::PngFiles, required);
    } catch (...) {
        writer_.FormErrorReport("DoImagesRequired");
    }
    Trace(std::string("/DoImagesRequired():required=") + TrueFalse(required), TraceExit);
}

// ------------------------------------------------------------- page loop

void WebBuild::DoHTMLOutput() {
    Trace("DoHTMLOutput()", TraceStart);
    try {
        // Pictures alone are reason enough to walk the records, because they are drawn while the
        // page items are put out.
        if (!Ticked(web_output::WebPages) && !Ticked(web_output::PngFiles)) {
            writer_.SitesNotWalked();
            Trace("/DoHTMLOutput():nothing wanted", TraceExit);
            return;
        }
        for (int kind = 0; kind <= 3; ++kind) {
            if (Ticked(kind)) view_->MarkOutput(kind, true);
        }
        if (Run().PageWriter) Run().PageWriter->SetDoingTable(0);
        // A single page opens before the records are looked at and closes after the loop, so a
        // report without records still gets its page.
        if (!PerGrower()) DoOpenHTMLFile();
        if (HasRecord()) {
            CEvaluate& vq = VQ();
            for (;;) {
                Trace("BLposition=" + std::to_string(RecordPosition()), TraceDetail2);
                const bool refused = GrowerRefused();
                if (!refused) {
                    // The page must be open before the group headers below are printed on it.
                    if (GrowerHeader() && PerGrower()) DoOpenHTMLFile();
                    for (int level = 1; level <= 2; ++level) {
                        if (!writer_.GroupBreak(level)) continue;
                        // A header already printed on this page means that its group is still
                        // open, so its footer goes out before the next header. DoOpenHTMLFile
                        // clears the flags, so the first group of a page gets no stray footer.
                        if (Def().Section(writer_.GroupHeaderSectionNumber(level)).PrintedOnce) {
                            DoHTMLSection(writer_.GroupFooterSectionNumber(level));
                        }
                        DoHTMLSection(writer_.GroupHeaderSectionNumber(level));
                    }
                    writer_.DoDespatch(1);
                }
                if (!refused && GrowerFooter()) {
                    // The page is closed and the messages are made before MoveNext, while the
                    // fields still belong to this grower.
                    if (PerGrower()) DoCloseHTMLFile();
                    const long farm = static_cast<long>(NumberOrZero(Seasons().Sites().Farm()));
                    IOutbox* outbox = Outbox();
                    if (Ticked(web_output::SendEmail) && outbox != nullptr) {
                        // Bars are converted after the expansion, so a bar that comes in with a
                        // value is converted too.
                        const std::string message = BarToCRLF(vq.Expand(Def().EmailMessage));
                        const std::string subject = BarToCRLF(vq.Expand(Def().EmailSubject));
                        outbox->AddEmail(farm, -1, subject, message);
                    }
                    if (Ticked(web_output::SendSms) && outbox != nullptr) {
                        outbox->AddSMS(farm, -1, BarToCRLF(vq.Expand(Def().SMSMessage)));
                    }
                }
                if (!writer_.MoveNext()) break;
            }
        }
        IPageWriter* page = Run().PageWriter.get();
        // After a run error an open page is closed directly, without the footers and the outbox
        // entry that DoCloseHTMLFile would add.
        if (Run().RunError && page != nullptr && page->HTMLFileOpen()) page->CloseHTMLFile();
        if (!PerGrower()) DoCloseHTMLFile();
        for (int kind = 0; kind <= 3; ++kind) view_->MarkOutput(kind, false);
    } catch (...) {
        writer_.FormErrorReport("DoHTMLOutput");
    }
    Trace("/DoHTMLOutput()", TraceExit);
}

bool WebBuild::DoOpenHTMLFile() {
    Trace("DoOpenHTMLFile()", TraceStart);
    try {
        // Each page starts with no group open and no former group value, so groups of the previous
        // page do not close on this one.
        for (int s = 1; s <= kReportSections; ++s) Def().Section(s).PrintedOnce = false;
        for (int level = 1; level <= 2; ++level)
            Run().Breaks[static_cast<std::size_t>(level)].LastValue = Variant::Null();
        // The web items of each section are counted before the first section is printed.
        for (int s = 1; s <= kReportSections; ++s) {
            int count = 0;
            for (int i = 1; i <= Run().TotalObjects; ++i)
                count += writer_.ItemOptionActive(s, i, item_option::Web) ? 1 : 0;
            webItemCount_[static_cast<std::size_t>(s)] = count;
        }
        IPageWriter* page = Run().PageWriter.get();
        // Every attempt to open a page comes here, but NoteProblem lists the text once.
        if (page == nullptr) {
            NoteProblem(GetLanguageText(kNoPageWriterText));
            return false;
        }
        // A page that cannot be opened has been noted by HeldPageStep, and no section is printed
        // for it.
        if (!HeldPageStep(*page, [page] { return page->OpenHTMLFile(); })) return false;
        pageIds_.clear();
        // The table opens before the page header and DoCloseHTMLFile ends it after the page
        // footer, so all sections lie inside it. Both test the same column count and must stay a
        // pair.
        if (Run().ColumnCount > 0) page->StartTable();
        DoHTMLSection(report_section::PageHeader);
        DoHTMLSection(report_section::ReportHeader);
    } catch (...) {
        writer_.FormErrorReport("DoOpenHTMLFile");
        return false;
    }
    Trace("/DoOpenHTMLFile()", TraceExit);
    return true;
}

// A page ends the groups still open on it, as a printed report does.
void WebBuild::CloseGroupFooters() {
    // The inner level closes before the outer one.
    for (int level = 2; level >= 1; --level) {
        // A level that does not break on change has no group to close.
        if (!Run().Breaks[static_cast<std::size_t>(level)].BreakOnChange) continue;
        if (Def().Section(writer_.GroupHeaderSectionNumber(level)).PrintedOnce) {
            DoHTMLSection(writer_.GroupFooterSectionNumber(level));
        }
    }
}

// The logout link of a page footer: the login script lies in the "login"
// folder of the web root, and brings the user back to this page.
std::string WebBuild::LogoutLink() const {
    const std::string base = Def().WebBase + writer_.OutputFileSuffix(web_output::WebPages);
    const std::string prefix = PerGrower() ? "../" : "";
    // The caller is given as seen from the login folder: folder "north" and page "web.htm" give
    // "../north/web.htm", or "../web.htm" with one page for all. It is URL-encoded as a query
    // value first and then escaped for the attribute.
    const std::string caller = PerGrower() ? "../" + PageFolder() + "/" + base : "../" + base;
    return "<a href=" + Quote(prefix + "/login/login.php?logout&caller=" + XMLEscape(URLEncode(caller))) + ">" +
           XMLEscape(GetLanguageText(kLogoutText)) + "</a>";
}

void WebBuild::DoCloseHTMLFile() {
    try {
        IPageWriter* page = Run().PageWriter.get();
        // Also covers a page that failed to open: it gets no footers and does not reach the
        // outbox.
        if (page == nullptr || !page->HTMLFileOpen()) return;
        // Sections close in the reverse of their opening order: groups, then the report footer,
        // then the page footer.
        CloseGroupFooters();
        DoHTMLSection(report_section::ReportFooter);
        DoHTMLSection(report_section::PageFooter);
        if (Run().ColumnCount > 0) page->EndTable();
        const bool login = Def().RequireLogin != 0;
        if (Ticked(web_output::Rss) || Ticked(web_output::Wap) || Ticked(web_output::GoogleMap) || login) {
            // Stays empty until a link has been printed, so the first link has no bar before it,
            // whichever outputs are ticked.
            std::string separator;
            page->DoPrint("<p class=" + Quote("footer") + ">");
            page->DoPrint("<span class=\"right\">" + FooterDateText() + "</span>");
            if (Ticked(web_output::Rss)) {
                page->DoPrint(writer_.XMLLink(web_output::Rss, true));
                separator = " | ";
            }
            if (Ticked(web_output::Wap)) {
                page->DoPrint(separator + writer_.XMLLink(web_output::Wap, true));
                separator = " | ";
            }
            if (Ticked(web_output::Map)) {
                // Without a usable centre the footer shows the map word as plain text instead of a
                // link.
                page->DoPrint(separator + (MapCentreValid() ? writer_.XMLLink(web_output::Map, false)
                                                            : XMLEscape(GetLanguageText(kMapText))));
                separator = " | ";
            }
            if (login) page->DoPrint(separator + LogoutLink());
            page->DoPrint("</p> <!-- footer -->");
        }
        // Taken while the page is still open, for use after it has been closed.
        const std::string name = page->RemoteRelativeFileName();
        const bool written = HeldPageStep(*page, [page] { return page->CloseHTMLFile(); });
        // A page goes to the outbox only if it was closed without failure and web pages are
        // wanted; a run for pictures alone does not queue it.
        if (written && Ticked(web_output::WebPages)) {
            if (IOutbox* outbox = Outbox()) outbox->AddFile(name);
        }
    } catch (...) {
        writer_.FormErrorReport("DoCloseHTMLFile");
    }
}

// -------------------------------------------------------------- addresses

std::string WebBuild::OutputURL(int kind, bool full) const {
    // The base name and the suffix of the kind make the file name; the full form puts the folder
    // address in front.
    std::string url = Def().WebBase + writer_.OutputFileSuffix(kind);
    if (full) url = OutputFolderURL(true) + url;
    return ToForwardSlashes(url);
}

std::string WebBuild::OutputFolderURL(bool full) const {
    // Empty for a relative address, so a caller can put it before a name without a test.
    if (!full) return {};
    std::string url = WebFolderURL(Def().WebAddress, Def().WebDataRoot);
    // Grower folder "north" adds "north/" to the web folder, so the result is ready for a file
    // name.
    if (PerGrower()) url = WithTrailingSlash(url) + WithTrailingSlash(Seasons().Sites().Folder());
    return ToForwardSlashes(url);
}

std::string WebBuild::WebURL(std::string_view name, bool full) const {
    if (!full) return ToForwardSlashes(name);
    // Unlike OutputFolderURL this adds no grower folder; a name that lies in one must bring it
    // along.
    return ToForwardSlashes(WebFolderURL(Def().WebAddress, Def().WebDataRoot) + std::string(name));
}

std::string WebBuild::RelativeToWebRoot(std::string_view name) const {
    // Grower pages lie one folder below the web root, so "style.css" becomes "../style.css" for
    // them.
    return PerGrower() ? "../" + std::string(name) : std::string(name);
}

// Goes through NowTime, so a fixed time reaches the footer as well.
std::string WebBuild::FooterDateText() const { return web_text::FooterDate(NowTime()); }

}  // namespace terva
