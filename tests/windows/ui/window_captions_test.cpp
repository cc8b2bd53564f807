// Windows show the captions and tooltips of the language file: a file with
// changed texts changes the buttons, option buttons, frames, labels, combo
// boxes and menu items that carry their IDs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "draw/ui/frm_graph_style.h"
#include "draw/ui/frm_preview.h"
#include "draw/ui/frm_print_setup.h"
#include "editors/crops/ui/frm_crops_editor.h"
#include "editors/farms/ui/frm_farms_editor.h"
#include "editors/site_editor/ui/frm_edit_site.h"
#include "editors/site_editor/ui/frm_get_season_site.h"
#include "gps/ui/frm_gps.h"
#include "graphs/ui/frm_edit_gpt_file.h"
#include "graphs/ui/frm_graph_reports.h"
#include "graphs/ui/frm_summary.h"
#include "layouts/ui/frm_edit_spt.h"
#include "options/ui/frm_about.h"
#include "options/ui/frm_graph_global_options.h"
#include "options/ui/frm_graph_options.h"
#include "options/ui/frm_international.h"
#include "options/ui/frm_system_options_window.h"
#include "seasons/ui/frm_edit_season.h"
#include "seasons/ui/frm_sites_order.h"
#include "support/test_program.h"
#include "support/ui/demo_season.h"
#include "transfer/ui/frm_transfer.h"

namespace terva {
namespace {

// Gives chosen entries of the language file a text that exists nowhere else, builds the windows,
// and checks that the control tied to each entry shows that text. One table drives both halves:
// the fixture uses a row's ID to rewrite the file, and the test uses the same row to find the
// control and read it back. The kind of showing decides which field of the entry is changed and
// which property is read, so the two sides have to agree on it. The file must be written before a
// window is constructed. A second test leaves the entries out and expects the texts built into the
// windows.
enum class ShownBy { Caption, ToolTip, FirstTab };

// One expectation, used twice: for writing the entry and for looking up the control. A new row
// needs an ID present in the shipped file and a window that the test constructs.
struct CaptionCase {
    // The key into the test's map of windows. A name that is not in that map makes its at() throw
    // instead of failing an expectation.
    const char* window;
    const char* object;  // "" for a control found by its ID alone
    // With -1 a control that has a valid Index property of 0 or more is passed over, so a member
    // of a control array needs its real index here.
    int index;           // within its control array; -1 for none
    // The number that starts the entry's line in the language file. For a row without an object
    // name it is also compared with the control's Tag property.
    int id;
    ShownBy shown;
};

// A Caption row such as 4112 turns its line into "4112~kind~Zz&4112~", and a ToolTip row such as
// 4107 into "4107~kind~~Zz&4107", with the kind kept from the shipped line. Give an ID one row
// only: the rewriting keeps the last row for an ID, so an earlier row that reads the other field
// would fail.
const CaptionCase kCaptionCases[] = {
    {"frm_EditSeason", "cmd_doit", 11, 4112, ShownBy::Caption},  // &Advanced...
    {"frm_EditSeason", "cmd_doit", 12, 4113, ShownBy::Caption},  // &Refresh
    {"frm_EditSeason", "cmd_doit", 7, 4108, ShownBy::Caption},   // Delete
    {"frm_EditSeason", "cmd_doit", 6, 4107, ShownBy::ToolTip},   // Create a new season
    {"frm_EditSeason", "cmd_doit", 16, 4117, ShownBy::Caption},  // Copy  Sites (maintenance)
    {"frm_EditSeason", "cmd_Import", -1, 4121, ShownBy::Caption},
    {"frm_EditSeason", "Opt_Copy", 0, 4143, ShownBy::Caption},   // C&opy an existing season datafile
    {"frm_EditSeason", "Opt_Copy", 2, 4145, ShownBy::Caption},   // &Do not create season datafile
    {"frm_EditSeason", "Opt_Empty", 0, 4146, ShownBy::Caption},  // &Empty
    {"frm_EditSeason", "Opt_Empty", 1, 4147, ShownBy::Caption},  // &Full and Refill
    {"frm_EditSeason", "Frame_Readings", -1, 4141, ShownBy::Caption},
    {"frm_EditSeason", "Chk_SetLastSeason", -1, 4150, ShownBy::Caption},
    {"frm_EditSeason", "SSTab1", -1, 4131, ShownBy::FirstTab},
    {"frm_EditSeason", "txt_Seasons", 11, 4161, ShownBy::ToolTip},
    {"frm_SortOptions", "cmd_Sort", -1, 4201, ShownBy::Caption},
    {"frm_SortOptions", "opt_Order1", 17, 4217, ShownBy::Caption},  // Probe dwu, second level
    {"frm_SortOptions", "Opt_Asc", 3, 4209, ShownBy::Caption},      // Descending
    {"frm_WhereOptions", "opt_And", 2, 4309, ShownBy::Caption},     // Any data item
    {"frm_WhereOptions", "cmd_ok", -1, 4313, ShownBy::Caption},
    {"Frm_EditSite", "mnu_Sites", -1, 21052, ShownBy::Caption},
    {"Frm_EditSite", "mnu_SitesItem", 2, 21056, ShownBy::Caption},  // Save &as crop...
    {"Frm_EditSite", "mnu_SitesItem", 7, 21054, ShownBy::Caption},  // &Delete...
    {"Frm_EditSite", "mnu_HelpItem", 10, 21058, ShownBy::Caption},
    {"Frm_EditSite", "Opt_MethodID", 0, 21061, ShownBy::ToolTip},  // Flood, not drip
    {"Frm_EditSite", "Opt_Create", 1, 21069, ShownBy::Caption},    // Copy template site
    {"Frm_EditSite", "cmd_FindAssociated", 2, 21070, ShownBy::ToolTip},
    {"Frm_GetSeasonSite", "chk_userchoice", 23, 21133, ShownBy::Caption},      // Current - Previous
    {"Frm_GetSeasonSite", "opt_PlotWhichColumn", 2, 21156, ShownBy::Caption},  // Latest
    {"Frm_GetSeasonSite", "Frame_select", 1, 21141, ShownBy::Caption},         // Plot
    {"Frm_GetSeasonSite", "SSTab1", -1, 21161, ShownBy::FirstTab},             // Season and site
    {"Frm_GPS", "mnu_File_2", -1, 49186, ShownBy::Caption},                    // E&xport
    {"Frm_GPS", "mnu_Export_1", -1, 49187, ShownBy::Caption},                  // &KML
    {"Frm_GPS", "mnu_Help_0", -1, 49191, ShownBy::Caption},                    // &GPS
    {"frm_Preview", "mnu_File", 0, 35005, ShownBy::Caption},                   // Print &Setup...
    {"frm_Preview", "mnu_Edit", 0, 35010, ShownBy::Caption},                   // &Copy to clipboard
    {"frm_Preview", "Cmd_DoCommand", 1, 35012, ShownBy::Caption},              // &Refresh
    {"frm_Preview", "Cmd_DoCommand", 9, 35020, ShownBy::ToolTip},              // Last site
    {"frm_Preview", "Chk_Margins", -1, 35022, ShownBy::Caption},
    {"frm_Preview", "Cmb_Report", -1, 35024, ShownBy::ToolTip},
    {"Frm_PrintSetupz", "Opt_Printer_1", 1, 35103, ShownBy::Caption},  // Specific Printer:
    {"Frm_GraphStyle", "cmd_Doit", 1, 27003, ShownBy::Caption},        // &Ok
    {"Frm_GraphStyle", "cmd_Doit", 5, 27007, ShownBy::ToolTip},
    {"Frm_GraphStyle", "cmd_LoadStyle", -1, 27009, ShownBy::Caption},
    {"Frm_PrintSetupz", "Chk_Monochrome", -1, 35108, ShownBy::Caption},
    {"Frm_PrintSetupz", "Command1_1", -1, 35110, ShownBy::Caption},  // &Cancel
    {"Frm_Summary", "cmd_Command", 0, 29002, ShownBy::Caption},      // Refresh
    {"Frm_Summary", "chk_OnTop", -1, 29004, ShownBy::Caption},
    {"Frm_GraphReports", "cmd_Doit", 4, 25605, ShownBy::Caption},          // Pre&view
    {"Frm_GraphReports", "cmd_Move", 6, 25616, ShownBy::ToolTip},          // Pause the stepping
    {"Frm_GraphReports", "mnu_File_2", -1, 25623, ShownBy::Caption},       // Print &Setup...
    {"Frm_GraphReports", "mnu_Help_0", -1, 25627, ShownBy::Caption},       // &Topic
    {"Frm_GraphReports", "Opt_WhichSite", 5, 25638, ShownBy::Caption},     // C&rop
    {"Frm_GraphReports", "Frame_Which", 1, 25651, ShownBy::Caption},       // &Which Site
    {"Frm_GraphReports", "lbl_GraphReport", -1, 25660, ShownBy::Caption},  // Graph R&eport:
    {"Frm_EditSPT", "Cmd_DoCommand", 9, 23929, ShownBy::Caption},          // &Save
    {"Frm_EditSPT", "Cmd_DoCommand", 7, 23927, ShownBy::ToolTip},          // Move the column up
    {"Frm_EditSPT", "Chk_ColumnOption", 2, 23932, ShownBy::Caption},       // Negative in red
    {"Frm_EditSPT", "lbl_Field", 2, 23944, ShownBy::Caption},              // H&eading:
    {"Frm_EditSPT", "lbl_Misc", 1, 23953, ShownBy::Caption},               // Farm Colour:
    {"Frm_EditSPT", "Opt_Gauge", 1, 23959, ShownBy::Caption},              // Full-PWP
    {"frm_EditGPTFile", "Cmd_DoCommand", 4, 57005, ShownBy::Caption},      // Up
    {"Frm_CropsEditor", "Chk_CopyDepth", 3, 54041, ShownBy::ToolTip},
    {"frm_FarmsEditor", "cmd_BrowseFolder", -1, 19023, ShownBy::ToolTip},
    {"frm_Transfer", "Cmb_Scenario", -1, 46544, ShownBy::ToolTip},
    {"Frm_CropsEditor", "Chk_Option", 59, 54049, ShownBy::Caption},   // Use Forecast rain
    {"Frm_CropsEditor", "Opt_CropType", 0, 54052, ShownBy::ToolTip},  // Crop is stressed below Refill
    {"Frm_CropsEditor", "cmd_GetMDBFile", -1, 54061, ShownBy::ToolTip},
    {"frm_EditGPTFile", "Chk_Option", 4, 57014, ShownBy::Caption},        // NegInRed
    {"frm_EditGPTFile", "mnu_ReportsItem", -1, 57026, ShownBy::Caption},  // &New...
    {"frm_EditGPTFile", "mnu_alignItem", -1, 57034, ShownBy::Caption},    // &Left
    {"frm_SystemOptions", "cmd_LanguageTest", -1, 2013, ShownBy::Caption},
    {"frm_SystemOptions", "lbl_SharedFolder", -1, 2008, ShownBy::Caption},
    {"frm_SystemOptions", "tab_Options", -1, 2002, ShownBy::FirstTab},  // Folders
    {"frm_SystemOptions", "Frame_NavigationLists", -1, 2043, ShownBy::Caption},
    {"frm_SystemOptions", "opt_SitesDblClick1", -1, 2056, ShownBy::Caption},  // Graphs
    {"frm_SystemOptions", "cmd_OK", -1, 2063, ShownBy::Caption},
    {"frm_International", "lbl_Places", -1, 2103, ShownBy::Caption},
    {"frm_International", "lbl_GraphDateFormat6", -1, 2112, ShownBy::Caption},  // Graph axes
    {"frm_About", "cmd_Ok", -1, 2201, ShownBy::Caption},
    {"frm_GraphGlobalOptions", "chk_TimeScaleMode", -1, 2324, ShownBy::Caption},
    {"frm_GraphGlobalOptions", "lbl_LegendPosition3", -1, 2334, ShownBy::Caption},    // Legend: Depth (both)
    {"frm_GraphGlobalOptions", "chk_Option_20", -1, 2365, ShownBy::Caption},          // Full
    {"frm_GraphGlobalOptions", "opt_PlotWhichColumns2", -1, 2382, ShownBy::Caption},  // Latest
    {"frm_GraphGlobalOptions", "chk_PrinterShading0", -1, 2322, ShownBy::Caption},
    {"Frm_GraphOptions", "chk_Option_63", -1, 2373, ShownBy::Caption},   // Ksoil
    {"Frm_GraphOptions", "opt_TimeLocal1", -1, 2404, ShownBy::Caption},  // Local
    {"Frm_GraphOptions", "lbl_ListID", -1, 2405, ShownBy::Caption},
    {"Frm_GraphOptions", "Frame_PrinterShading", -1, 2321, ShownBy::Caption},
    {"Frm_EditSite", "", -1, 21213, ShownBy::Caption},       // Monitoring position in site
    {"Frm_EditSite", "", -1, 21268, ShownBy::Caption},       // the depths page's horizon note
    {"Frm_EditSite", "", -1, 21248, ShownBy::Caption},       // Depth graphs:
    {"Frm_CropsEditor", "", -1, 54090, ShownBy::Caption},    // Schedule amount units:
    {"Frm_CropsEditor", "", -1, 54094, ShownBy::Caption},    // Depths
    {"Frm_CropsEditor", "", -1, 21229, ShownBy::Caption},    // Effective Irrigation:
    {"Frm_GetSeasonSite", "", -1, 21167, ShownBy::Caption},  // Horizontal:
};

// The ID inside the text makes it differ from entry to entry, so a control wired to a neighbouring
// ID fails. The "&" is expected back unchanged, in tooltips as well as captions.
std::string ChangedText(const CaptionCase& c) { return "Zz&" + std::to_string(c.id); }

// Reads the text by the object's real type. The object must suit the row: FirstTab needs a
// QTabWidget, and anything else must be an action or a widget, because the results of those casts
// are used without a check.
QString ShownText(QObject& o, ShownBy shown) {
    if (shown == ShownBy::FirstTab) return qobject_cast<QTabWidget*>(&o)->tabText(0);
    // Menu items are QActions, which are not widgets, so they have to be answered before the cast
    // to QWidget below.
    if (auto* a = qobject_cast<QAction*>(&o)) return shown == ShownBy::ToolTip ? a->toolTip() : a->text();
    auto* w = qobject_cast<QWidget*>(&o);
    if (shown == ShownBy::ToolTip) return w->toolTip();
    // This base class covers push buttons, option buttons and check boxes alike.
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    // A widget of some other type gives an empty text. That never equals a changed text, so a row
    // asking for its caption fails rather than passing unnoticed.
    return {};
}

// Returns the first match among all descendants of the window, or null. It searches for QObject
// rather than QWidget so that menu actions are found too.
QObject* FindControl(QWidget& window, const CaptionCase& c) {
    // The Tag is compared as text. A control without one gives an empty string, which matches no
    // number.
    if (*c.object == '\0') {
        for (QObject* o : window.findChildren<QObject*>()) {
            if (o->property("Tag").toString() == QString::number(c.id)) return o;
        }
        return nullptr;
    }
    // The members of a control array share one object name, so the name alone can bring several
    // candidates and the Index property picks among them.
    for (QObject* o : window.findChildren<QObject*>(QString::fromLatin1(c.object))) {
        const QVariant index = o->property("Index");
        // Validity is tested first because a missing property converts to 0: without that test, a
        // row for index 0 would accept a control that has no index.
        if ((c.index < 0 && !index.isValid()) || (index.isValid() && index.toInt() == c.index)) return o;
    }
    return nullptr;
}

class WindowCaptions : public test::ProgramTest {
protected:
    void SetUp() override {
        // A skip here keeps the test body from running, but GoogleTest still calls TearDown.
        if (!test::StartAsNewUser(program)) GTEST_SKIP() << "no demonstration season in this build";
    }
    // Runs after the test's local windows are destroyed, and also after a skipped SetUp, so it
    // must cope with no window having been made.
    void TearDown() override { UnregisterSeasonSiteChooser(); }

    // The shipped language file with each case's ID given its changed text:
    // the caption, or the help for a tooltip.
    void WriteChangedLanguageFile() {
        // Rows still waiting for their line in the file. Each is removed once written, so what
        // remains at the end are the IDs the shipped file lacks.
        std::map<int, const CaptionCase*> changed;
        for (const CaptionCase& c : kCaptionCases) changed[c.id] = &c;
        std::ifstream in(std::string(TERVA_RESOURCES_DIR) + "/ENG.LNG");
        std::ostringstream out;
        std::string line;
        // The heading line is copied without being searched for an ID.
        std::getline(in, line);
        out << line << "\n";
        while (std::getline(in, line)) {
            const auto tilde = line.find('~');
            // atoi stops at the first character that is no digit, so "4100~2~Edit Seasons" gives
            // 4100. A line without a tilde is never taken for an entry, even if it starts with a
            // number.
            const auto at = tilde == std::string::npos ? changed.end() : changed.find(std::atoi(line.c_str()));
            if (at == changed.end()) {
                out << line << "\n";
                continue;
            }
            const CaptionCase& c = *at->second;
            // The field between the first two tildes, kept as shipped: "2" in "4100~2~Edit
            // Seasons".
            const std::string kind = line.substr(tilde + 1, line.find('~', tilde + 1) - tilde - 1);
            const bool tip = c.shown == ShownBy::ToolTip;
            // The field not under test is left empty, so a control that reads the caption where
            // the help belongs, or the reverse, cannot show the expected text.
            out << c.id << "~" << kind << "~" << (tip ? "" : ChangedText(c)) << "~" << (tip ? ChangedText(c) : "")
                << "\n";
            // Only the first line with an ID is changed; a later one with the same ID would be
            // copied as it stands. The row stays usable until here because it lives in the table,
            // not in the map.
            changed.erase(at);
        }
        // Does not stop the run, so every missing ID is named at once and the file is still
        // written.
        for (const auto& [id, c] : changed) ADD_FAILURE() << "the shipped file has no ID " << id;
        // The temporary stream closes at the end of this statement, so the whole file is on disk
        // before the caller builds a window.
        std::ofstream(program.Home() + "ENG.LNG", std::ios::trunc) << out.str();
    }
};

TEST_F(WindowCaptions, EachControlShowsItsTextFromTheLanguageFile) {
    // Has to come first: nothing later in the test asks a window to read its texts again.
    WriteChangedLanguageFile();
    // Keeps all the windows alive together for the loop below. None is shown; the texts are read
    // from the controls directly.
    std::map<std::string, std::unique_ptr<QWidget>> windows;
    windows["frm_EditSeason"] = std::make_unique<frm_EditSeason>();
    windows["frm_SortOptions"] = std::make_unique<frm_SortOptions>();
    windows["frm_WhereOptions"] = std::make_unique<frm_WhereOptions>();
    windows["Frm_EditSite"] = std::make_unique<Frm_EditSite>();
    windows["Frm_GetSeasonSite"] = std::make_unique<Frm_GetSeasonSite>();
    windows["Frm_GPS"] = std::make_unique<Frm_GPS>();
    windows["frm_Preview"] = std::make_unique<frm_Preview>();
    windows["Frm_PrintSetupz"] = std::make_unique<Frm_PrintSetupz>();
    windows["Frm_GraphStyle"] = std::make_unique<Frm_GraphStyle>();
    windows["Frm_Summary"] = std::make_unique<Frm_Summary>();
    windows["Frm_GraphReports"] = std::make_unique<Frm_GraphReports>();
    windows["frm_EditGPTFile"] = std::make_unique<frm_EditGPTFile>();
    windows["Frm_CropsEditor"] = std::make_unique<Frm_CropsEditor>();
    windows["frm_FarmsEditor"] = std::make_unique<frm_FarmsEditor>();
    windows["frm_Transfer"] = std::make_unique<frm_Transfer>();
    // The key is the name used in the table, which here differs from the class name.
    windows["frm_SystemOptions"] = std::make_unique<frm_SystemOptionsWindow>();
    windows["frm_International"] = std::make_unique<frm_International>();
    windows["frm_About"] = std::make_unique<frm_About>();
    windows["frm_GraphGlobalOptions"] = std::make_unique<frm_GraphGlobalOptions>();
    windows["Frm_GraphOptions"] = std::make_unique<Frm_GraphOptions>();
    windows["Frm_EditSPT"] = std::make_unique<Frm_EditSPT>();
    for (const CaptionCase& c : kCaptionCases) {
        // Names the row in a failure, for example "frm_EditSeason.cmd_doit(11)".
        const std::string name = std::string(c.window) + "." + c.object + "(" + std::to_string(c.index) + ")";
        QObject* o = FindControl(*windows.at(c.window), c);
        // A missing control ends the test, since the next line dereferences it. A wrong text only
        // records a failure, and the remaining rows are still checked.
        ASSERT_NE(o, nullptr) << name;
        EXPECT_EQ(ShownText(*o, c.shown).toStdString(), ChangedText(c)) << name;
    }
}

// Without the language file's entries the windows keep their own English.
TEST_F(WindowCaptions, TheWindowsOwnTextsStandForMissingEntries) {
    // A valid heading and one entry that none of the checks below read, so the IDs 4112, 4147 and
    // 21056 have no text in the file.
    std::ofstream(program.Home() + "ENG.LNG", std::ios::trunc) << "Terva language file~English\n4100~2~Edit Seasons\n";
    frm_EditSeason seasons;
    Frm_EditSite sites;
    EXPECT_EQ(seasons.cmd_doit[11]->text().toStdString(), "&Advanced...");
    EXPECT_EQ(seasons.Opt_Empty[1]->text().toStdString(), "&Full and Refill");
    // For a named control only the object name and index take part in the search; the other values
    // just complete the row.
    QObject* crop = FindControl(sites, {"Frm_EditSite", "mnu_SitesItem", 2, 21056, ShownBy::Caption});
    ASSERT_NE(crop, nullptr);
    EXPECT_EQ(ShownText(*crop, ShownBy::Caption).toStdString(), "Save &as crop...");
}

}  // namespace
}  // namespace terva
