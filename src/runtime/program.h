#pragma once
// The one owner of the program-wide objects. Each is created on first use and
// released when the program ends; tests start a fresh set in a temporary folder.
#include <functional>
#include <memory>
#include <string>

#include "runtime/locale_profile.h"

namespace terva {

class CApplication;
class CGraphOptions;
class CEvaluate;
class CGlobalFormulas;
class CLookups;
class CSeasons;
struct CodeTables;
struct FileLineBuffer;
struct LanguageState;
struct ReportColourTable;
struct ChecksState;
struct FormatCodeTable;
class frm_SystemOptions;
class IMessageUi;
class ITraceSink;
class ISeasonRegister;

class ProgramObjects {
public:
    explicit ProgramObjects(std::string home);
    ~ProgramObjects();
    ProgramObjects(const ProgramObjects&) = delete;
    ProgramObjects& operator=(const ProgramObjects&) = delete;

    // The program folder: writable home of settings, trace and fixed files.
    const std::string& Home() const { return home_; }

    CApplication& App();
    frm_SystemOptions& SystemOptions();
    CSeasons& Seasons();
    CGraphOptions& GOptions();
    // The one line buffer of buffered file reading.
    FileLineBuffer& LineBuffer();
    // The language table, the report colour table, and the coordinate
    // accumulator and spelling services.
    LanguageState& Language();
    ReportColourTable& ReportColours();
    ChecksState& Checks();
    CEvaluate& VQ();
    // The user's global formulas.
    CGlobalFormulas& GlobalFormulas();
    // The format-code table with the display units, and the code tables.
    FormatCodeTable& FormatCodes();
    CodeTables& Codes();
    // The set of numeric lookup tables that formulas use.
    CLookups& Lookups();

    IMessageUi& Ui();
    void SetUi(std::unique_ptr<IMessageUi> ui);

    ITraceSink& TraceSink();
    void SetTraceSink(std::unique_ptr<ITraceSink> sink);

    const LocaleProfile& Locale() const { return locale_; }
    void SetLocale(const LocaleProfile& profile) { locale_ = profile; }

    // The clock (a date-time serial); tests may fix it.
    double Now() const;
    void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }

    // "Season=...[..] :Site=.." of the current season and site; set by the
    // season register once it exists.
    std::function<std::string()> seasonSiteText;

    // The season register as the readings and the layers above move it;
    // none until the register is plugged in (not owned).
    ISeasonRegister* SeasonRegister() const { return seasonRegister_; }
    void SetSeasonRegister(ISeasonRegister* seasons) { seasonRegister_ = seasons; }

private:
    std::string home_;
    LocaleProfile locale_;
    std::function<double()> clock_;
    ISeasonRegister* seasonRegister_ = nullptr;
    std::unique_ptr<CApplication> app_;
    std::unique_ptr<frm_SystemOptions> systemOptions_;
    std::unique_ptr<CSeasons> seasons_;
    std::unique_ptr<CGraphOptions> graphOptions_;
    std::unique_ptr<FileLineBuffer> lineBuffer_;
    std::unique_ptr<LanguageState> language_;
    std::unique_ptr<ReportColourTable> reportColours_;
    std::unique_ptr<ChecksState> checks_;
    std::unique_ptr<CLookups> lookups_;
    std::unique_ptr<CEvaluate> vq_;
    std::unique_ptr<CGlobalFormulas> globalFormulas_;
    std::unique_ptr<FormatCodeTable> formatCodes_;
    std::unique_ptr<CodeTables> codes_;
    std::unique_ptr<IMessageUi> ui_;
    std::unique_ptr<ITraceSink> trace_;
};

// Starts the program-wide objects with a program folder; any earlier set is
// released first.
ProgramObjects& StartProgram(const std::string& home);
// Releases them.
void EndProgram();
// The current set; started in a temporary folder when none was.
ProgramObjects& Program();
bool ProgramStarted();

CApplication& App();
frm_SystemOptions& SystemOptions();
CSeasons& Seasons();
CGraphOptions& GOptions();
// The formula parser.
CEvaluate& VQ();
CLookups& Lookups();

}  // namespace terva
