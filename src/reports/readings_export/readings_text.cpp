// The readings as delimited text: one line per printed column of a site,
// one field per admitted row, to one file for the run, a file per site, or
// the clipboard.
#include <algorithm>
#include <cctype>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/paths/file_paths.h"
#include "base/text/bool_text.h"
#include "base/vb/locale_profile.h"
#include "base/vb/vb_format.h"
#include "reports/readings_export/readings_export.h"
#include "runtime/controls/choosers.h"
#include "runtime/system/questions.h"
#include "runtime/system/run_hold.h"

namespace terva {

namespace {

// Works byte by byte; the cast to unsigned char is needed because toupper is undefined for a
// negative char, which a letter outside ASCII can be.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace

// Builds the per-site name from the chosen one: "out/data.txt" for site 42 gives
// "data_0000042.TXT". The folder part is dropped, so OpenOutput places the file in the season
// folder. The zero padding keeps the files in site order when listed by name.
std::string ReadingsExportLogic::SiteFileName(const std::string& file, long siteID) {
    const auto slash = file.find_last_of("/\\");
    std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    std::string extension;
    const auto dot = name.find_last_of('.');
    if (dot != std::string::npos) {
        extension = Upper(name.substr(dot + 1));
        name.erase(dot);
    }
    return name + "_" + Format(static_cast<double>(siteID), "0000000") + "." + extension;
}

// Runs one export from start to end: MyFileOpen(0) opens what the sites share, DoStrippedOutput
// writes a loaded site, CloseOutput puts the text in place. Mode 2 is the clipboard and mode 4 a
// file. running_ is the stop signal: setting it to zero, here or in OutputFailed, ends the site
// loop at its next test.
void ReadingsExportLogic::StrippedReadingsOutput(int outputMode) {
    // A second run started from the window while one goes on is refused.
    if (running_ != 0) return;
    const RunHold hold(this, kRunCommand, [this] { running_ = 0; });
    if (!hold) return;
    // Kept because DoStrippedOutput may switch the display mode; it is put back after the guarded
    // block, which the early return below also reaches.
    const int displayMode = seasons_.DisplayMode();
    Guarded("FReadingsExport:StrippedReadingsOutput", [&] {
        outputMode_ = static_cast<std::int16_t>(outputMode);
        textRun_ = true;
        sitesWritten_ = 0;
        filesWritten_ = 0;
        writeFailed_ = false;
        summary_.clear();
        if (!InitialiseReadingsExport()) {
            // A batch built before the answer No is ended, so the program
            // goes back to the season and site it was on.
            if (running_ == 1) seasons_.BigLoopEnd();
            return;
        }
        if (MyFileOpen(0)) {
            do {
                // A Close handled while moving to this site stops here.
                if (running_ == 0) break;
                // A site without loaded readings writes nothing. The user may go on to the next
                // site; the answer No clears running_, which the test below picks up.
                if (LoadReadingsData()) {
                    DoStrippedOutput();
                } else if (!AskContinue()) {
                    running_ = 0;
                }
                // Tested again because a failed write inside DoStrippedOutput clears running_;
                // without it the loop would move to another site first.
                if (running_ == 0) break;
            } while (seasons_.BigLoopMoveNext());
        }
        seasons_.BigLoopEnd();
        // Must come before the summary: a failed close sets sitesWritten_ to zero, and the text
        // below reports that count.
        CloseOutput();
        if (outputMode_ == 2) {
            summary_ = "Readings from " + std::to_string(sitesWritten_) + " sites on the clipboard";
        } else if (fileOption_ == 0) {
            summary_ = "Readings from " + std::to_string(sitesWritten_) +
                       " sites in: " + FullPath(choices_.file, seasons_.SeasonFolder());
        } else {
            summary_ = std::to_string(filesWritten_) + " file(s) in " + seasons_.SeasonFolder();
        }
        Status(summary_);
        MyMsgBox(summary_);
    });
    if (sink_ != nullptr && sink_->IsOpen()) {
        std::string why;
        sink_->Close(why);
    }
    sink_.reset();
    seasons_.SetDisplayMode(displayMode);
    running_ = 0;
    SetButtons();
}

// Called once with 0 before the loop and with 1 at each loaded site. The clipboard and the single
// file open at 0, and the call with 1 then just confirms the sink is there. With a file per site,
// 0 does nothing and 1 opens that site's file.
bool ReadingsExportLogic::MyFileOpen(int which) {
    Trace("MyFileOpen():START:which=" + std::to_string(which) + ":FileOption=" + std::to_string(fileOption_) +
              ":fi_Output=" + std::to_string(outputMode_),
          1);
    const bool ok = Guarded("FReadingsExport:MyFileOpen", false, [&] {
        if (outputMode_ == 2) {
            if (which != 0) return sink_ != nullptr;
            sink_ = clipboardSink ? clipboardSink() : nullptr;
            if (sink_ == nullptr) return false;
            std::string why;
            if (!sink_->Open("", why)) {
                OutputFailed(why);
                return false;
            }
            return true;
        }
        if (fileOption_ == 0) {
            if (which == 1) return sink_ != nullptr && sink_->IsOpen();
            // The dialog works on a copy, so a false return leaves the stored file name as it was.
            std::string name = choices_.file;
            if (!BrowseRelativeFile(1, name, "Readings export", "txt;csv", seasons_.SeasonFolder())) return false;
            choices_.file = name;
            // The window must show the new name, since it copies its file box back into the
            // choices before the next command.
            if (showChoices) showChoices();
            return OpenOutput(name);
        }
        if (which == 0) return true;
        return OpenOutput(SiteFileName(choices_.file, seasons_.SiteID()));
    });
    Trace(std::string("\\MyFileOpen():EXIT:ok=") + TrueFalse(ok), 2);
    return ok;
}

bool ReadingsExportLogic::OpenOutput(const std::string& name) {
    // The store and its row numbers are set before the header goes out, because HeaderLine reads
    // both.
    store_ = &seasons_.Readings();
    if (!store_->RefreshReadings()) return false;
    rows_ = store_->Rows();
    outputName_ = FullPath(name, seasons_.SeasonFolder());
    sink_ = std::make_unique<FileTextSink>();
    std::string why;
    if (!sink_->Open(outputName_, why)) {
        OutputFailed(why);
        return false;
    }
    Trace("RID=" + std::to_string(seasons_.SiteID()) + ":numfields=" + std::to_string(store_->FieldCount()), 4);
    if (choices_.printOption[kFieldNamesFirst]) OutputText(HeaderLine() + "\r\n");
    return true;
}

// Clearing running_ is what stops the run: the site loop sees it at its next test. An empty output
// name stands for the clipboard, which has no path.
void ReadingsExportLogic::OutputFailed(const std::string& why) {
    writeFailed_ = true;
    running_ = 0;
    MyMsgBox("Cannot write " + (outputName_.empty() ? std::string("the clipboard") : outputName_) + ": " + why,
             vbExclamation);
}

std::string ReadingsExportLogic::HeaderLine() {
    // The header names the fields the lines of this site carry, in order.
    std::string line;
    // Empty until a field is written, so no line starts with a delimiter: with the site number on
    // and ";" between, fields A and B give "SITE;A;B".
    std::string separator;
    if (choices_.printOption[kSiteNumber]) {
        line = "SITE";
        separator = delimiter_;
    }
    const int fields = store_->FieldCount();
    for (int row = 1; row <= fields; ++row) {
        if (!IsRowPrinted(row)) continue;
        std::string name = store_->FieldName(row);
        if (row == rows_.deficit) name = "Deficit";
        line += separator + name;
        separator = delimiter_;
    }
    return line;
}

void ReadingsExportLogic::DoStrippedOutput() {
    Guarded("FReadingsExport:DoStrippedOutput", [&] {
        if (!choices_.printOption[kFormattedNumbers]) seasons_.SetDisplayMode(6);
        if (!MyFileOpen(1)) return;
        // Columns -2 to 0 come before the first record and are the fixed ones.
        const int first = choices_.printOption[kFixedColumns] ? -2 : 1;
        const int records = store_->RecordCount();
        const int fields = store_->FieldCount();
        const std::string site = std::to_string(seasons_.SiteID());
        std::string line;
        for (int column = first; column <= records; ++column) {
            if (!IsColumnPrinted(column)) continue;
            line.clear();
            std::string separator;
            if (choices_.printOption[kSiteNumber]) {
                line = site;
                separator = delimiter_;
            }
            for (int row = 1; row <= fields; ++row) {
                if (!IsRowPrinted(row)) continue;
                line += separator;
                line += StrippedText(row, column);
                separator = delimiter_;
            }
            line += "\r\n";
            OutputText(line);
        }
        // Counted before the close, because CloseSiteFile takes the site off again when its file
        // cannot be written.
        ++sitesWritten_;
        CloseSiteFile(1);
    });
}

bool ReadingsExportLogic::TextQuoted(int row) const {
    return (choices_.printOption[kQuotesAroundText] && row == rows_.type) ||
           (choices_.printOption[kQuotesAroundDate] && row == rows_.date);
}

std::string ReadingsExportLogic::StrippedText(int row, int column) {
    return Guarded("FReadingsExport:StrippedText", std::string(), [&] {
        // Raw numbers or not, the date is written as its row shows it: as
        // a bare day number it would lose its time of day.
        const std::string shown = row == rows_.date ? store_->DateText(column) : store_->Text(row, column);
        // Commas go (thousands marks, a comment's), except a decimal comma
        // between digits: "31001,0" without it reads as ten times the serial.
        const bool decimalComma = Locale().decimal == ',';
        const auto digit = [&shown](std::size_t i) {
            return i < shown.size() && std::isdigit(static_cast<unsigned char>(shown[i])) != 0;
        };
        std::string text;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            // With a decimal point, "1,234.5" becomes "1234.5". With a decimal comma "12,5" stays,
            // while "wet, dry" still loses its comma. Testing i > 0 first keeps i - 1 from
            // wrapping round.
            if (shown[i] == ',' && !(decimalComma && i > 0 && digit(i - 1) && digit(i + 1))) continue;
            text += shown[i];
        }
        // A quote, a line break or the delimiter inside a field would split
        // or end it for a reader: such a field is quoted, its quotes doubled.
        const bool awkward = text.find_first_of("\"\r\n") != std::string::npos ||
                             (!delimiter_.empty() && text.find(delimiter_) != std::string::npos);
        // A text of a"b comes out as "a""b". A decimal comma kept above also matters here: with
        // "," as delimiter, 12,5 is quoted and stays one field.
        if (!TextQuoted(row) && !awkward) return text;
        std::string quoted = "\"";
        for (char ch : text) {
            if (ch == '"') quoted += '"';
            quoted += ch;
        }
        return quoted + "\"";
    });
}

void ReadingsExportLogic::OutputText(std::string_view text) {
    if (sink_ != nullptr && sink_->IsOpen()) sink_->Write(text);
}

// Acts only for file output with a file per site; the single file and the clipboard stay open
// across sites until CloseOutput.
void ReadingsExportLogic::CloseSiteFile(int which) {
    if (outputMode_ != 4 || fileOption_ != 1 || which != 1) return;
    if (sink_ == nullptr || !sink_->IsOpen()) return;
    std::string why;
    if (sink_->Close(why)) {
        ++filesWritten_;
    } else {
        --sitesWritten_;
        OutputFailed(why);
    }
}

// With a file per site the sink is already closed after a written site, so nothing is counted
// twice.
void ReadingsExportLogic::CloseOutput() {
    if (sink_ == nullptr || !sink_->IsOpen()) return;
    std::string why;
    if (!sink_->Close(why)) {
        // Nothing of the run reached its place.
        sitesWritten_ = 0;
        OutputFailed(why);
    } else if (outputMode_ == 4) {
        ++filesWritten_;
    }
}

}  // namespace terva
