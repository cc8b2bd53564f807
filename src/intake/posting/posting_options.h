#pragma once
// The choices that steer posting, the Diviner conversion and the post-file
// names, as kept in the local settings file: one key per option, read in one
// order and written in another. The Post Readings window binds its controls
// to this model; the posting run reads it.
#include <cstdint>
#include <string>
#include <string_view>

namespace terva {

struct PostingOptions {
    // Files.
    std::string lookup = "SAMPLE.LKP";
    std::string reject = "REJECT.DAT";
    std::string outputFile = "SORTED.DAT";
    std::string auditFile = "AUDIT.AUD";
    std::string traceFile = "TRACE.TXT";
    // Option groups: the index of the selected button.
    int average = 1;       // 0 separate columns, 1 averaged
    int keyDataTotal = 1;  // 0 averaged, 1 totalled
    int bottomToTop = 0;   // 0 "Bottom-to-Top", 1 "Top-to-bottom"
    int automaticPostGain = 0;
    int irriType = 0;
    int units = 0;
    int auditFileName = 0;  // 0 beside the post file, 1 the fixed audit file
    // Check boxes.
    bool tubeAtK1 = true;
    bool pause = false;
    bool closeAfterPosting = true;
    bool stripLineNumbers = false;
    bool reformatDate = false;
    bool postStandardCount = false;
    bool changeId = false;
    bool outer = false;
    bool sort = false;
    // "Sort ascending (1- 99)": a window choice, not kept.
    bool ascending = false;
    bool postNumberOfTubes = false;
    bool automaticPause = true;
    bool incrementPostTime = false;
    bool audit = false;
    bool sameColumn = false;
    bool newFileName = true;
    bool postRain = false;
    bool postIrri = false;
    // Kept as the whole number stored, as the box shows it.
    int ibisTube2K1 = 0;
    std::string postNumberOfTubesKey = "K1";
    std::string postFileFormat = "ddmmmyy";
    std::string file = "POST.DAT";
    std::string dateFormat = "d mmm yyyy hh:nn";
    // Value boxes, in standard units (times of day as fractions of a day).
    double automaticDwu = 0;
    double rainAmount = 10;
    double irriAmount = 10;
    double rainGap = 3;
    double irriGap = 3;
    double defaultTime = 0.25;
    double timeIncrement = 20.0 / 1440.0;
    // Diviner conversion.
    std::string divinerSerialNumber = "7777";
    std::string divinerDirectory;
    std::string divinerLookup;
    int divinerLookupSortBy = 0;
    std::string divinerLastPostDate = "Never";
    std::string divinerUpload = "C:\\Program Files\\Sentek\\DIVINE~1\\DIVINE~1.EXE";
    // Folders (written only; the window reads them at its load).
    std::string postFileFolder;
    std::string currentPostFolder;
    // The automatic groups: "Latest", "New Group for every upload", "To Do", "Today".
    bool createGroup[4] = {true, false, true, true};

    bool Averaging() const { return average == 1; }
    bool TotallingKeys() const { return keyDataTotal == 1; }
    bool BottomToTopOrder() const { return bottomToTop == 0; }
    bool Ibis() const { return ibisTube2K1 != 0; }
};

// Fills the model from the settings file, in the window's load order; a key
// that is missing takes its default. Each key is a step of its own: a failed
// step is reported under "FPostReadings:Controls_Load" and ends the load.
bool LoadPostingOptions(PostingOptions& options);
// Writes every key, in the window's save order; a failed write is reported
// under "FPostReadings:ControlsSave" and ends the save, keeping the keys
// already written.
bool SavePostingOptions(const PostingOptions& options);

// One automatic-group box: key "CreateGroup" + index; default "1" but for
// box 1.
bool CreateGroup(int index);
void SetCreateGroup(int index, bool value);

// The folder for all post files when none is stored: "PostFile" in the
// program folder.
std::string DefaultPostFileFolder();

// The folder new post files go to, from the stored options: the current
// post-file folder within the folder for all post files, relative names
// taken against the program folder.
std::string NewPostFilesFolder();

}  // namespace terva
