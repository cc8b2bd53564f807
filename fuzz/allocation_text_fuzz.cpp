// The allocation report's delimited text from outside data: site names and
// season totals as the season file holds them, a typed delimiter, the quote
// and number options, and an existing file appended to. Every line must read
// back as one record of the same number of fields, and the appended file must
// keep its old bytes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "options/system_options.h"
#include "reports/allocation/allocation_text.h"

namespace {

using namespace terva;
using namespace terva::allocation;

// One site as the input gives it. The defaults stand for amounts the input leaves out, so a short
// input still makes a full row.
struct Site {
    std::string name;
    long farm = 0;
    double delivered = 0, effective = 0, date = 0;
};

// A register of the sites the input names.
class Source : public IAllocationSource {
public:
    std::vector<Site> sites;
    // Counts from 1, with 0 meaning before the first site. Every accessor that goes through Now()
    // needs a successful BigLoopMoveNext first.
    long position = 0;
    bool RefreshSeasons() override { return true; }
    bool RefreshSites() override { return true; }
    // Rewinds, so the same sites can be walked again. The arguments don't filter anything.
    bool BigLoopCreate(int, int, long) override {
        position = 0;
        return true;
    }
    // Steps only while a site is left, and the second test is then true. With two sites it answers
    // true, true, false, and position stays at 2, so Now() still gives the last site.
    bool BigLoopMoveNext() override { return position < static_cast<long>(sites.size()) && ++position > 0; }
    // A header is due when the farm differs from the previous site's, at index position - 2. The
    // test for position 1 must come first, or the index would be -1.
    bool BigLoopDoGrowerHeader() override { return position == 1 || Now().farm != sites[position - 2].farm; }
    // The mirror of the header test: sites[position] is the next site, so the last site must be
    // caught before it is read.
    bool BigLoopDoGrowerFooter() override {
        return position == static_cast<long>(sites.size()) || Now().farm != sites[position].farm;
    }
    long BigLoopCount() override { return static_cast<long>(sites.size()); }
    void BigLoopEnd() override {}
    void SetBigLoopProgress(CProgress*) override {}
    bool DoCurrentSeasonSite(int, int, long, long) override { return true; }
    std::string SiteName() override { return Now().name; }
    // Goes through FieldD so that both forms of a field agree; a name not known there gives 0.
    Variant Field(std::string_view name) override { return Variant(FieldD(name)); }
    double FieldD(std::string_view name) override {
        if (name == "DelivIrri") return Now().delivered;
        if (name == "EffIrri") return Now().effective;
        return 0;
    }
    bool Drip() override { return false; }
    int SiteOption(int) override { return 0; }
    std::string ScheduleName(int) override { return {}; }
    // Gives the site name again, so outside text reaches the report by a second way.
    std::string ScheduleDWU(int) override { return Now().name; }
    double ScheduleDate(int) override { return Now().date; }
    double ScheduleAmount(int) override { return Now().delivered; }
    double DisplayFactor(int) override { return 1; }
    // The end is the date itself and the start lies before it in proportion to the amount: 255
    // delivered starts 2.55 earlier.
    bool GetIrrigationStartEnd(double delivered, double date, double& start, double& end) override {
        end = date;
        start = date - delivered / 100;
        return true;
    }
    double MaxDeliveryVolume() override { return 0; }
    double SeasonStart() override { return 0; }
    bool RefreshReadings() override { return true; }
    bool UpdateReadings() override { return true; }
    long ColumnCount() override { return 1; }
    int ColType(long) override { return ColumnIrrigation; }
    double ColumnDate(long) override { return Now().date; }
    Variant DeliveredCell(long) override { return Variant(Now().delivered); }
    Variant EffectiveCell(long) override { return Variant(Now().effective); }
    double KeyRowGain(int, long) override { return 0; }

private:
    // At position 0 the index wraps to a huge value and at() throws instead of reading outside the
    // vector.
    Site& Now() { return sites.at(static_cast<std::size_t>(position - 1)); }
};

// Splits a line as a strict CSV reader does: a quoted field may hold the
// delimiter, quotes doubled and line breaks; nothing may follow its closing
// quote but the delimiter.
bool Fields(const std::string& text, std::size_t& at, const std::string& delimiter, std::size_t& count) {
    // On success, at is left at the start of the next record, so the caller can call again with
    // the same variable.
    count = 0;
    for (;;) {
        // Counted before it is read, so empty fields count: with a comma, "a," and a line end give
        // 2.
        ++count;
        if (at < text.size() && text[at] == '"') {
            ++at;
            for (;;) {
                if (at >= text.size()) return false;
                if (text[at] == '"') {
                    if (at + 1 < text.size() && text[at + 1] == '"') {
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                ++at;
            }
        } else {
            while (at < text.size() && text.compare(at, 2, "\r\n") != 0 &&
                   text.compare(at, delimiter.size(), delimiter) != 0) {
                // A proper CR LF has already ended the loop, so a CR or LF seen here stands alone
                // and the record is refused.
                if (text[at] == '"' || text[at] == '\r' || text[at] == '\n') return false;
                ++at;
            }
        }
        if (text.compare(at, 2, "\r\n") == 0) {
            at += 2;
            return true;
        }
        // Text that ends without CR LF fails here too. An empty delimiter would match without
        // moving at, and the loop would never end.
        if (delimiter.empty() || text.compare(at, delimiter.size(), delimiter) != 0) return false;
        at += delimiter.size();
    }
}

// Cuts the next text from the input: up to a zero byte, the limit or the end, moving data and size
// past it.
std::string Take(const std::uint8_t*& data, std::size_t& size, std::size_t most) {
    std::size_t n = 0;
    while (n < size && n < most && data[n] != 0) ++n;
    std::string text(reinterpret_cast<const char*>(data), n);
    // One byte after the text is used up as well, zero or not: with a limit of 4, six nonzero
    // bytes give four and leave one. Any call with bytes left therefore moves on.
    const std::size_t used = n < size ? n + 1 : n;
    data += used;
    size -= used;
    return text;
}

}  // namespace

// The input is a flag byte, the delimiter, the old file's text, then a name and an amounts text
// for each site.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Runs on the first call only; later inputs share the started program and its folder.
    static const std::filesystem::path home = [] {
        const auto folder = terva::fuzz::FuzzHome("allocation_text", true);
        std::filesystem::create_directories(folder);
        ProgramContext& p = StartProgram(folder.string());
        terva::fuzz::EndProgramAtExit(folder);
        p.SetUi(std::make_unique<terva::fuzz::SilentUi>());
        p.SetTraceSink(std::make_unique<terva::fuzz::DroppedTrace>(false));
        return folder;
    }();
    if (size < 2) return 0;
    const std::uint8_t flags = data[0];
    data += 1;
    size -= 1;
    AllocationChoices choices;
    // Each flag bit sets one choice: 67 (64 + 2 + 1) gives a historical report with Option2[2]
    // set, appended to the file.
    choices.ReportType = (flags & 1) ? Historical : Prediction;
    choices.FromDate = {"1 Mar 2026", "1 Mar 2026"};
    choices.ToDate = {"9 Mar 2026", "9 Mar 2026"};
    choices.DeltaDate = {"1", "2"};
    choices.Option2.fill(false);
    choices.Option2[2] = (flags & 2) != 0;
    choices.Option2[3] = (flags & 4) != 0;
    choices.Option2[4] = (flags & 8) != 0;
    choices.Option2[5] = (flags & 16) != 0;
    choices.Option[8] = (flags & 32) != 0;
    choices.Append = (flags & 64) != 0;
    choices.Delimiter = Take(data, size, 8);
    // No delimiter, or one that is itself a quote or a line break, makes no
    // records to read back.
    const std::string delimiter = frm_SystemOptions::ExpandControl(choices.Delimiter);
    if (delimiter.empty() || delimiter.find_first_of("\"\r\n") != std::string::npos) return 0;
    const std::string old = Take(data, size, 64);
    Source source;
    // Take uses at least one byte each round, so this ends even when every text is empty.
    while (size > 0 && source.sites.size() < 8) {
        Site site;
        site.name = Take(data, size, 40);
        // Sites go to farms in pairs (0, 0, 1, 1), so farm headers and footers fall between sites
        // as well as at the ends.
        site.farm = static_cast<long>(source.sites.size() / 2);
        const std::string amounts = Take(data, size, 4);
        // The cast keeps bytes above 127 positive where char is signed. Bytes 200, 50, 24 give 200
        // delivered, 50 effective and a date 1.5 past the base.
        site.delivered = amounts.empty() ? 0 : static_cast<unsigned char>(amounts[0]);
        site.effective = amounts.size() < 2 ? 0 : static_cast<unsigned char>(amounts[1]);
        site.date = 46082 + (amounts.size() < 3 ? 0 : static_cast<unsigned char>(amounts[2]) / 16.0);
        source.sites.push_back(site);
    }
    AllocationState state;
    AllocationModel model(state, choices, source);
    AllocationTextRun run(model, choices, source);
    const std::string file = (home / "out.txt").string();
    {
        std::string why;
        // The file outlasts each input, so it is removed first. With no old text it stays absent.
        std::filesystem::remove(file);
        if (!old.empty()) WriteOrAppendText(file, old, false, why);
    }
    // Read back from disk, so the last check compares file bytes with file bytes.
    std::string before;
    {
        std::string why;
        terva::whole_file::ReadRegularFile(file, 1 << 20, before, why);
    }
    // Answers the choice of file with the prepared path; it must be set before the output runs.
    run.chooseFile = [&](int, std::string& name) {
        name = file;
        return true;
    };
    if (!run.DoStrippedAllocationOutput(OutputFile)) return 0;
    const std::string& text = run.Text();
    std::size_t at = 0, first = 0;
    while (at < text.size()) {
        std::size_t count = 0;
        if (!Fields(text, at, delimiter, count)) __builtin_trap();
        // Site, header and farm lines all carry the same fields; the two
        // rate headings and the rate lines are shorter.
        if (count > 3) {
            // The first record of more than three fields sets the count that later ones must
            // match.
            if (first == 0) first = count;
            if (count != first) __builtin_trap();
        }
    }
    std::string after, why;
    terva::whole_file::ReadRegularFile(file, 1 << 20, after, why);
    // A file that came out shorter than before also fails this comparison.
    if (choices.Append && after.compare(0, before.size(), before) != 0) __builtin_trap();
    return 0;
}
