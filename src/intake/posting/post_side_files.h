#pragma once
// The two side files of a posting run: the audit file, one line for every
// column posted, and the reject file, itself a post file of the lines whose
// site is unknown. Each opens at its first line in a run and stays open
// until the run closes it.
#include <string>
#include <string_view>

namespace terva {

struct AuditChoice {
    bool keep = false;
    // 0: the post file's name with ".AUD"; 1: the fixed audit file.
    int fileName = 0;
    std::string fixedFile = "AUDIT.AUD";
    std::string postFilePath;
    std::string folder;
};

struct RejectHead {
    std::string postFileName;  // as the post-file list shows it
    std::string folder;
    std::string headerLine;
    int numCalibrations = 16;
    std::string owner;
    double now = 0;
};

class PostSideFiles {
public:
    PostSideFiles() = default;
    ~PostSideFiles();
    PostSideFiles(const PostSideFiles&) = delete;
    PostSideFiles& operator=(const PostSideFiles&) = delete;

    // Writes "start,  d mmm yyyy,  HH:NN,  date value". Folders that cannot
    // be made write nothing (traced) and answer true; a write error is
    // reported and answers false.
    bool AuditData(std::string_view lineStart, double postDate, const AuditChoice& choice);
    // Writes one rejected line; a new reject file first gets the header and
    // the placeholder calibration lines.
    bool RejectData(std::string_view line, const RejectHead& head);
    // Closes both files; the summary lines that name them, each ended by
    // CR LF.
    std::string Close();

    bool AuditOpen() const { return audit_ != 0; }
    bool RejectOpen() const { return reject_ != 0; }
    const std::string& AuditPath() const { return auditPath_; }
    const std::string& RejectName() const { return rejectName_; }

private:
    int audit_ = 0;
    int reject_ = 0;
    std::string auditPath_;
    std::string rejectName_;
};

// The audit line's date, time and date value, with their separators.
std::string AuditLineTail(double postDate);

}  // namespace terva
