/*
 * Writes two side files, one for audit lines and one for rejected data, each opened only when its
 * first line arrives. A file number of 0 means not opened yet; once it is set, later calls append
 * to the same file and no longer look at the name or folder they are given. Close ends both and
 * returns the text that tells the user where they are. The audit file grows from run to run, while
 * the reject file is started afresh.
 */
#include "intake/posting/post_side_files.h"

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/vb/date_words.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "intake/posting/post_file.h"
#include "runtime/files/file_numbers.h"
#include "runtime/files/file_ops.h"

namespace terva {
namespace {

// The caller's line start must supply the first three columns; AuditLineTail adds the last three.
constexpr const char* kAuditHeader = "Year, Farm, Site, PostDate, PostTime, JulianPostDate";

void SideTrace(std::string_view text, int lineType) { ProcedureTraceL(10, "PostReadings", lineType, text); }

// A date value in general number form with "." as decimal mark, as a
// comma-separated file needs it whatever the locale.
std::string DateValueText(double value) {
    std::string text = StrText(value);
    // StrText keeps a blank for the sign of a number that is not negative; a minus stays.
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

}  // namespace

PostSideFiles::~PostSideFiles() {
    // An exception must not leave a destructor, as that would end the program, so a failed close
    // is only traced.
    try {
        Close();
    } catch (...) {
        SideTrace("side files could not be closed", 11);
    }
}

// One audit file may gather the posts of computers of other languages:
// English months, so each line reads the same way.
std::string AuditLineTail(double postDate) {
    return ",  " + FormatDateTimeInEnglish(postDate, "d mmm yyyy") + ",  " + FormatDateTime(postDate, "HH:NN") + ",  " +
           DateValueText(postDate);
}

bool PostSideFiles::AuditData(std::string_view lineStart, double postDate, const AuditChoice& choice) {
    if (!choice.keep) return true;
    SideTrace("AuditData():ID=" + std::string(lineStart) + ":chk_audit=1", 1);
    try {
        if (audit_ == 0) {
            const std::string name =
                choice.fileName == 0 ? FileNameWithoutExtension(choice.postFilePath) + ".AUD" : choice.fixedFile;
            const std::string path = FullPath(name, choice.folder);
            SideTrace("audit file=" + path, 4);
            // Without its folder the audit line is dropped, yet the result is true, as for a line
            // written. The file number stays 0, so the next call tries again.
            if (!CreateLocalDirectoriesIfNotExist(DriveAndFolder(path))) {
                SideTrace("AuditData():CreateLocalDirectoriesIfNotExist('" + path + "'):fail", 3);
                SideTrace("/AuditData()", 2);
                return true;
            }
            // Asked before opening, because opening creates the file; only a new file gets the
            // column names.
            const bool exists = FileExistsAPI(path);
            if (!OpenFile(path, audit_, exists ? OpenAppend : OpenOverwrite)) {
                SideTrace("/AuditData()", 2);
                return false;
            }
            auditPath_ = path;
            if (!exists) PrintLine(audit_, kAuditHeader);
            SideTrace("AuditData():file=" + path + " opened", 4);
        }
        PrintLine(audit_, std::string(lineStart) + AuditLineTail(postDate));
        SideTrace("/AuditData()", 2);
        return true;
    } catch (...) {
        ErrorReport("FPostReadings:AuditData:file:" + auditPath_);
        return false;
    }
}

bool PostSideFiles::RejectData(std::string_view line, const RejectHead& head) {
    try {
        if (reject_ == 0) {
            rejectName_ = "REJECT_" + head.postFileName;
            const std::string path = FullPath(rejectName_, head.folder);
            if (!OpenFile(path, reject_, OpenOverwrite)) return false;
            // The head is laid out like a post file's, so that the rejected lines fall where data
            // lines are expected: the header first, then the owner line in place of calibration 1.
            PrintLine(reject_, "  " + head.headerLine);
            const std::string owner =
                " " + head.owner + " (rejected data)  Date: " + FormatDateTime(head.now, "ddd, dd mmm yyyy HH:NN");
            PrintLine(reject_, owner);
            // An owner naming "id", "cal" or "model" ("Ridge Farms") makes
            // that line one the reader skips: one more stand-in keeps the
            // first rejected line out of the calibration lines.
            if (IsSkippedPostLine(owner)) PrintLine(reject_, StrText(1) + " , *.*");
            for (int i = 2; i <= head.numCalibrations; ++i) PrintLine(reject_, StrText(i) + " , *.*");
        }
        PrintLine(reject_, line);
        SideTrace("/RejectData():" + std::string(line), 4);
        return true;
    } catch (...) {
        ErrorReport("FPostReadings:RejectData");
        return false;
    }
}

// The result is empty when neither file was opened; otherwise it begins with a line break, so it
// can be added to the end of another message.
std::string PostSideFiles::Close() {
    std::string summary;
    if (reject_ != 0) {
        CloseFileNumber(reject_);
        summary += "Reject data in: " + rejectName_ + "\r\n";
    }
    if (audit_ != 0) {
        CloseFileNumber(audit_);
        summary += "Audit data in: " + auditPath_ + "\r\n";
    }
    if (!summary.empty()) summary = "\r\n" + summary;
    return summary;
}

}  // namespace terva
