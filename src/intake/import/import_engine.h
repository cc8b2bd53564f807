#pragma once
// The data-file import engine: an import definition (.ipt) says how a
// logger's, weather station's or meter's delimited text file is read, and a
// run turns its lines (or periods of lines) into reading columns of one site.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formulas/rpn_level.h"
#include "readings/vcr_data.h"

namespace terva {

class CProgress;
class IImportSite;

// Import format codes of an item's column text.
enum ImportFormatCode : int {
    ImportNumeric = 0,
    ImportText = 1,
    ImportDate = 2,
    ImportTime = 3,
    ImportDateTime = 4,
    ImportYYYYMMDD = 5,
    ImportHHMM = 6,
    ImportMMMM = 7,
};

// How the lines of one period give one value.
enum ImportProcess : int {
    ProcessLast = 0,
    ProcessAverage = 1,
    ProcessTotal = 2,
    ProcessCount = 3,
    ProcessMaximum = 4,
    ProcessMinimum = 5
};

enum ImportDateStyle : int {
    StyleDateTime = 0,
    StyleDateAndTime = 1,
    StyleYMDHM = 2,
    StyleCampbell = 3,
    StyleCIMIS = 4,
    StyleGemini = 5,
    StyleDecagon = 6,
    StyleNumeric = 7
};

// A formula the run works out per record: a variable, a number or an
// expression.
struct CalculatedValue {
    std::string formula;
    int scope = 0;
    VarRef slot;
    int kind = 0;  // 1 variable, 2 number, 3 expression
    double value = 0;
};

// The fields of one definition, as the file holds them.
struct ImportSettings {
    std::int16_t ParseType = 0;
    std::string ParseCharacter;
    std::int16_t LatestDate = 0;
    std::int16_t SaveOrphan = 0;
    std::int16_t SaveSameDay = 0;
    std::int16_t DoFrequency = 0;
    std::string FrequencyIncrement;
    std::string StartingAt;
    std::string Where;
    std::string ArrayID;
    std::int16_t ArrayIDColumn = 0;
    std::int16_t FirstDataLine = 0;
    std::int16_t DateStyle = 0;
    std::int16_t DateColumn[7] = {0, 0, 0, 0, 0, 0, 0};  // 1 to 6 used
    std::int16_t AutomaticPostGain = 0;
    std::int16_t AutomaticGainType = 0;
    std::int16_t AutomaticPostEstimate = 0;
    std::int16_t AutomaticEffectiveMethod = 0;
    std::string AutomaticThresholdFormula;
    std::string AutomaticEffectiveFormula;
    std::int16_t AutomaticWhichDWU = 0;
    std::string DefinitionOptions;
    std::int16_t DateLimit = 0;
    std::string StartDate;
    std::string EndDate;
};

// One item: a source carried into a destination field of a reading.
struct ImportItem {
    std::int16_t Active = 0;
    std::string Source;
    std::string Destination;
    std::int16_t ImportFormat = 0;
    std::string Comment;
    std::int16_t Process = 0;
    std::string Options;  // one character per option, "G" is 0
    double MinValue = 0;
    std::string ScaleFactor;

    // What a run works out once.
    enum class Kind { Column, Date, SiteGDWU, Constant, Variable, Formula };
    bool nonReadings = false;
    Kind kind = Kind::Column;
    int sourceColumn = 0;
    VarRef sourceSlot;
    VarRef destinationSlot;
    double constant = 0;
    bool minimumFlag = false;
    double scale = 1;
    bool applyScale = false;
    int meterMode = 0;
    // The period's accumulators.
    double value = 0;
    double total = 0;
    double totalOffset = 0;
    std::int32_t count = 0;
    double maximum = -99999;
    double minimum = 99999;
};

// An item's period figures as they stood before a line, put back when the
// line fails part way so that no part of it is kept.
struct ImportAccumulators {
    double value = 0;
    double total = 0;
    double totalOffset = 0;
    std::int32_t count = 0;
    double maximum = 0;
    double minimum = 0;
};

// The full path of a definition name: a relative name in the shared folder,
// a full one as it stands; empty, with the reason, for a name that leads out
// of the shared folder.
std::string ConfinedDefinitionPath(std::string_view name, std::string& why);

class CImport {
public:
    // The longest data line read: far beyond any logger's, short of a runaway.
    static constexpr std::size_t kMaxDataLine = std::size_t{4} << 20;

    CImport();
    ~CImport();
    CImport(const CImport&) = delete;
    CImport& operator=(const CImport&) = delete;

    // --- The definition ----------------------------------------------------
    ImportSettings& Settings() { return def_; }
    const ImportSettings& Settings() const { return def_; }
    const std::string& ImportDefinitionFile();
    // A relative name is taken in the shared folder; a name that leads out
    // of it is refused (told once), and nothing is then loaded or saved.
    void SetImportDefinitionFile(std::string_view file);
    bool DefinitionRefused() const { return !refusedDefinition_.empty(); }
    const std::string& DataFile() const { return inputFile_; }
    void SetInputFile(std::string_view file);
    void SetStartingAt(std::string_view text) { def_.StartingAt = std::string(text); }
    const std::vector<std::string>& CommentLines() const { return commentLines_; }
    std::vector<std::string>& CommentLines() { return commentLines_; }

    bool LoadImportDefinition();
    bool SaveImportDefinition();
    bool AddNewIPT();
    void DebugData(std::string_view, bool) {}
    void DebugItems(std::string_view, bool) {}

    // --- Items (numbered from 1) --------------------------------------------
    int NumItems() const { return numItems_; }
    bool ItemOK(int n) const { return n >= 0 && n <= numItems_; }
    std::int16_t Active(int n) const;
    void SetActive(int n, std::int16_t value);
    std::string Source(int n) const;
    void SetSource(int n, std::string_view value);
    std::string Destination(int n) const;
    void SetDestination(int n, std::string_view value);
    std::string Comment(int n) const;
    void SetComment(int n, std::string_view value);
    std::int16_t ImportFormat(int n) const;
    void SetImportFormat(int n, std::int16_t value);
    std::int16_t Process(int n) const;
    void SetProcess(int n, std::int16_t value);
    std::string ScaleFactor(int n) const;
    void SetScaleFactor(int n, std::string_view value);
    std::string MinValue(int n) const;
    // A text that is not a number raises a conversion error.
    void SetMinValue(int n, std::string_view text);
    int ItemOption(int position, int n) const;
    void SetItemOption(int position, int n, int value);
    std::string ScaleFactorText(int n);
    std::string ListBoxText(int n) const;
    void InsertItem(int position);
    void RemoveItem(int n);
    void SwapItems(int a, int b);
    // The whole record, for the tests and the window.
    const ImportItem& Item(int n) const { return items_[static_cast<std::size_t>(ItemOK(n) ? n : 0)]; }

    // --- Fixed lists ----------------------------------------------------------
    // In the language file's words: the list keeps the format's code, not its name.
    static std::vector<std::string> ImportFormatNames();
    static const std::vector<std::string>& ReadingsFieldNames();
    static const std::vector<std::string>& FrequencyChoices();
    static const std::vector<std::string>& DateStyleNames();
    // The index of a readings field name (any case); -1 when none.
    static int ReadingsFieldIndex(std::string_view name);
    // The column list of the data file (special: the source list of an
    // item), each entry with its item data.
    std::vector<std::pair<std::string, int>> FieldNameEntries(bool special);

    void CalculateInitialise(CalculatedValue& v, std::string_view formula, int scope);
    double CalculateValue(CalculatedValue& v);

    // --- Lines and dates ---------------------------------------------------
    bool SplitLine(std::string_view line);
    std::string FieldText(int column) const;
    // FieldText as a view of the line's field, valid until the next line.
    std::string_view FieldView(int column) const;
    // The column's text converted by the format of the item that reads it.
    Variant ConvertField(int column);
    bool AnalyseDate();
    double CurrentDate() const { return currentDate_; }
    int FieldCount() const { return fieldCount_; }
    bool GetLastDate();
    double LastDateInCSV();
    std::string LineCount() const;
    std::int32_t FileLineCount() const { return fileLineCount_; }
    const std::vector<std::string>& HeaderNames() const { return headerNames_; }
    bool InitialiseDateStuff();
    double LongTime(std::string_view text);
    double NextLogDate(double date);
    double LatestThreshold() const { return latestThreshold_; }
    bool Aggregating() const { return aggregating_; }

    // --- The run --------------------------------------------------------------
    // Where records go; the current site of the register when none is set.
    void SetSite(IImportSite* site) { site_ = site; }
    void SetProgress(CProgress* progress) { progress_ = progress; }
    void ImportClear();
    void SetLastDateInReadings(double date) { lastDateInReadings_ = date; }
    // Only records newer than the readings, whatever the definition says
    // (the automatic import on every readings load).
    void ForceLatestDate(bool on) { forceLatest_ = on; }
    bool InitialiseImport();
    bool Import();
    void SetCancel(bool on) { cancel_ = on; }
    bool Cancelled() const { return cancel_; }
    std::int32_t SavedCount() const { return savedCount_; }
    std::int32_t GainsPosted() const { return gainsPosted_; }
    std::int32_t LinesRead() const { return linesRead_; }
    std::string Message() const;

    // The engine's own error, trace and message routines.
    bool ErrorReport(std::string_view where);
    void Trace(std::string_view text, int level = 4) const;
    void ShowMessage(std::string_view text);

private:
    enum class LineState { Accumulate, Save };

    // Definition file.
    void ApplyLine(const std::vector<std::string>& fields, const std::string& comment);
    int AddItemSlot();

    // Lines.
    bool LoadNextRecord();
    // "file, line n" of the line being read.
    std::string ReadingAt() const;
    // A date and time of a line; 0, told with the file and line, when it
    // does not read.
    double LineDateTime(const std::string& text);
    bool CheckArrayID() const;
    double ConvertToNumber(int column);
    // The value of an item's column on the current line. A "Numeric" item
    // takes an empty text as 0, counted for the summary, and fails on a text
    // that is no number; other formats read the number at the start.
    double ColumnValue(const ImportItem& item);

    // Run.
    void NoteProblem(const std::string& text);
    bool PlainFile(const std::string& path);
    bool CheckLatestDate();
    bool CheckDateLimits() const;
    LineState CheckFrequency();
    bool LoadRecord(LineState state);
    bool SaveRecord(int which);
    void ClearTotalling();
    bool DoImportWhere();
    void ShowStatus(std::string_view text, std::int32_t value);
    void ShowProgressDate();
    IImportSite* Site();

    // Output configuration.
    bool CheckItems();
    bool ConfigureSpeedUpOutput();
    bool ScalingConfigure(int n);
    void ConfigureSpeedUpOutputClearUp();

    ImportSettings def_;
    std::string importDefinitionFile_;
    std::string inputFile_;
    std::vector<std::string> commentLines_;
    std::vector<ImportItem> items_;
    std::vector<ImportAccumulators> beforeLine_;
    int numItems_ = 0;
    // The file whose last load failed (read part way, or no definition at
    // all) and why: never saved over.
    std::string partlyReadFile_;
    std::string partlyReadWhy_;
    // A definition name given that leads out of the shared folder.
    std::string refusedDefinition_;

    // Current line.
    std::vector<std::string> fields_;
    int fieldCount_ = 0;
    int fieldShift_ = 0;
    double currentDate_ = 0;
    std::string delimiter_;
    std::string delimiterSource_;

    // File scan.
    std::vector<std::string> headerNames_;  // from 1
    std::int32_t fileLineCount_ = 0;
    double lastDateInCSV_ = 0;

    // Date values of the run.
    double startValue_ = 0, endValue_ = 0;
    double frequencyIncrement_ = 0;
    double startingTime_ = 0;
    bool aggregating_ = false;
    double nextLogDate_ = 0;
    bool arrayIdFilter_ = false;
    double latestThreshold_ = 0;

    // The data file being read and its line, for the messages of a line.
    std::string readingFile_;
    std::int32_t readingLine_ = 0;
    // Why runs of the batch could not start (files missing or unreadable).
    std::vector<std::string> problems_;
    // Values of "Numeric" items that held no number and were taken as 0,
    // and where the first of them was.
    std::int32_t notRead_ = 0;
    std::string firstNotRead_;

    // Run state.
    IImportSite* site_ = nullptr;
    std::unique_ptr<IImportSite> ownSite_;
    CProgress* progress_ = nullptr;
    double lastDateInReadings_ = 0;
    bool forceLatest_ = false;
    bool cancel_ = false;
    int dataFile_ = 0;
    std::int32_t dataPresent_ = 0;
    double lastProgressDate_ = 0;
    ReadingRecord output_;
    std::int32_t sitesImported_ = 0, sitesChecked_ = 0, linesRead_ = 0, savedCount_ = 0, gainsPosted_ = 0;
    std::int32_t iptOk_ = 0, iptNotNamed_ = 0, iptMissing_ = 0;
    std::int32_t csvOk_ = 0, csvNotNamed_ = 0, csvMissing_ = 0;
    std::int32_t automaticImports_ = 0, automaticLacking_ = 0;

    // Output configuration.
    int dateItem_ = 0;
    int nonReadingsCount_ = 0;
    bool hasWhere_ = false;
    CalculatedValue threshold_;
    // Destination names that were formula variables before the run, with
    // their values, put back by the clear-up.
    struct KeptVariable {
        std::string name, value, format;
    };
    std::vector<KeptVariable> keptVariables_;
    std::vector<std::string> madeVariables_;
};

}  // namespace terva
