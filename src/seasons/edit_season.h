#pragma once
// "Edit Seasons": the season register's records one at a time, a new season
// with its datafile made empty or from an earlier season's sites, and the
// upkeep of a season's datafile. The window shows what this holds.
#include <array>
#include <functional>
#include <string>

#include "db/quillon.h"

namespace terva {

class IListControl;

// Record boxes by their index in the window.
enum EditSeasonBox : int {
    kBoxSeasonNumber = 0,
    kBoxName = 1,
    kBoxComment = 2,
    kBoxDatafile = 3,
    kBoxConnect = 4,
    kBoxCurrentSite = 9,
    kBoxFarmFile = 11,
    kBoxID = 12,
};

// Modes of the window.
enum EditSeasonMode : int { kEditViewing = 0, kEditEdited = 1, kEditNew = 2 };

// The choices of the "New season" frame.
struct NewSeasonChoices {
    int copy = 0;      // 0 copy a datafile, 1 an empty one, 2 none
    int readings = 1;  // see SiteCopyReadings
    bool adjustDates = true;
    bool setLastSeason = true;
    std::string startDate;
};

class EditSeasonLogic {
public:
    struct View {
        // Every record box from Box(); the mode's layout from Mode().
        std::function<void()> showRecord;
        std::function<void()> displayStatus;
        std::function<void(const std::string& text)> status;
        std::function<void(const std::string& text, long value, long maximum)> progress;
        std::function<void()> focusName, focusStartDate, focusSource, focusDatafile, focusNumber;
        std::function<void()> hide;
        // The "New season" choices as the controls show them, and back.
        std::function<void()> showChoices;
        // Shows the message-log window when the operation traced problems;
        // true when it was shown.
        std::function<bool()> showTraceIfMessages;
    };

    EditSeasonLogic(IListControl& seasons, IListControl& source, View view);
    ~EditSeasonLogic();

    // --- What the window shows ----------------------------------------------
    const std::string& Box(int index) const { return boxes_.at(static_cast<std::size_t>(index)); }
    int Mode() const { return mode_; }
    bool Advanced() const { return advanced_; }
    bool Loading() const { return loading_; }
    // Twips: 7020 while adding or with the advanced frames, else 4615.
    int HeightTwips() const { return mode_ == kEditNew || advanced_ ? 7020 : 4615; }
    static constexpr int kWidthTwips = 8115;
    NewSeasonChoices& Choices() { return choices_; }

    // --- Members the other windows call --------------------------------------
    void Status(const std::string& text);
    bool SaveRecordIfDirty();
    bool SaveRecord();
    void LoadRecord();
    int WindowType() const { return 0; }
    void AddMode() { addModeRequested_ = true; }

    // --- Events ------------------------------------------------------------
    void Activate();
    void BoxChanged(int index, const std::string& text);
    void SeasonClicked();
    void Command(int index);
    void ImportClicked();
    void SortClicked();
    void SourceChosen(int listIndex);
    void SourceBrowsed(const std::string& fullPath);
    // The close box: false keeps the window open.
    bool QueryUnload();

    // --- The operations on the season's datafile ------------------------------
    void CreateNewSeason();
    bool CreateDatabaseFile();
    void CopyVQDatabase();
    void AdjustedSeasonDates();

private:
    // The season's datafile, as its box names it, full.
    std::string DatafilePath() const;
    void ControlsSave();
    void ControlsLoad();
    void RefreshListBox();
    void AddNewSeason();
    void UpdateListItemText();
    void MarkEdited();
    void Trace(const std::string& text, int lineType);
    // The year's datafile name that no season and no file has yet.
    std::string FreeDatafileName(const std::string& year);
    static std::string FreeSeasonNumber(const std::string& year);
    // True, told, when the datafile box names another season's file.
    bool DatafileOfAnotherSeason();
    // True, told, when the number box holds another season's number.
    bool NumberOfAnotherSeason();
    // The file at the path may be made: nothing is there, or the user said
    // Yes twice to replacing it (replace then true).
    bool MayMakeDatafile(const std::string& path, bool& replace);
    bool MakeDatafile(const std::string& path, bool replace);
    // The datafile, and with "Copy" its sites, once the questions are answered.
    void MakeSeasonFiles(bool replace);
    void Show(const std::string& text);

    IListControl& seasons_;
    IListControl& source_;
    View view_;
    std::array<std::string, 13> boxes_{};
    NewSeasonChoices choices_;
    int mode_ = kEditViewing;
    bool loading_ = false;
    bool advanced_ = false;
    bool addModeRequested_ = false;
    bool returningFromLog_ = false;
    long returnSeasonID_ = 0;
    Database destination_;
};

}  // namespace terva
