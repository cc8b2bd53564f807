// The options windows on the shipped language file: titles and every caption
// read from it (but for the names of settings), and the combo items it holds.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <fstream>
#include <functional>
#include <memory>
#include <set>

#include "options/ui/frm_about.h"
#include "options/ui/frm_graph_global_options.h"
#include "options/ui/frm_graph_options.h"
#include "options/ui/frm_international.h"
#include "options/ui/frm_owner_details.h"
#include "options/ui/frm_system_options_window.h"
#include "support/test_program.h"
#include "support/ui/shipped_captions.h"

namespace terva {
namespace {

// One row of the table. make is a factory rather than a finished widget because the table is built
// during static initialisation, when a QWidget cannot be constructed yet: Qt needs its
// QApplication first.
struct OptionsWindow {
    const char* name;
    const char* title;
    std::function<std::unique_ptr<QWidget>()> make;
};

// Names and titles are compared exactly, letter case included, so Frm_ in the last row and frm_ in
// the others must match what each window sets.
const OptionsWindow kWindows[] = {
    {"frm_SystemOptions", "Terva: System Options", [] { return std::make_unique<frm_SystemOptionsWindow>(); }},
    {"frm_OwnerDetails", "Terva: Owner details", [] { return std::make_unique<frm_OwnerDetails>(); }},
    {"frm_International", "Terva: Display Units", [] { return std::make_unique<frm_International>(); }},
    {"frm_About", "About Veldamo", [] { return std::make_unique<frm_About>(); }},
    {"frm_GraphGlobalOptions", "Terva: Global Graph Options",
     [] { return std::make_unique<frm_GraphGlobalOptions>(); }},
    {"Frm_GraphOptions", "Terva: Graph Options", [] { return std::make_unique<Frm_GraphOptions>(); }},
};

// Labels the windows fill from the settings, the sites and the program's
// identity.
bool WrittenAtRunTime(const QObject& o, const QString& text) {
    // Either test excuses a control by itself: its object name is in this set, built on the first
    // call, or its text is just three dots, whatever its name.
    static const std::set<QString> names = {
        "lbl_TraceSection", "lbl_UnitKey",   "lbl_GraphResetKey", "lbl_ColourUse",       "lbl_Title",
        "lbl_Version",      "lbl_Copyright", "lbl_Status",        "opt_TimeLocal_Count", "opt_DepthLocal_Count"};
    return names.count(o.objectName()) > 0 || text == QStringLiteral("...");
}

class OptionsCaptions : public test::ProgramTest {};

TEST_F(OptionsCaptions, EveryWindowReadsItsCaptionsFromTheShippedFile) {
    for (const OptionsWindow& w : kWindows) {
        std::unique_ptr<QWidget> window = w.make();
        EXPECT_EQ(window->objectName().toStdString(), w.name);
        EXPECT_EQ(window->windowTitle().toStdString(), w.title) << w.name;
        // The helpers give one text per fault, so an empty result adds nothing, and ADD_FAILURE
        // lets the loop go on to the remaining windows.
        for (const std::string& fault : test::ShippedCaptionFaults(*window, program)) ADD_FAILURE() << fault;
        for (const std::string& fault : test::UntaggedCaptions(*window, WrittenAtRunTime)) ADD_FAILURE() << fault;
    }
}

// Texts outside the controls' captions come from the file too: with the
// entries changed, the combo items show the changed words.
TEST_F(OptionsCaptions, NavigationChoicesReadTheFileAndKeepTheirValues) {
    std::ifstream in(std::string(TERVA_RESOURCES_DIR) + "/ENG.LNG");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An entry is found from its number on and the mark goes in right behind its words, so
    // 2049~0~All sites becomes 2049~0~All sites (changed).
    for (const char* line : {"2046~0~As the sites window", "2049~0~All sites"}) {
        const auto at = text.find(line);
        // Must stop here on a missing entry: npos plus the 16 characters of the second line wraps
        // round to 15, and the mark would land among the file's first characters.
        ASSERT_NE(at, std::string::npos) << line;
        text.insert(at + std::string(line).size(), " (changed)");
    }
    program.WriteFile("ENG.LNG", text);
    frm_SystemOptionsWindow w;
    auto* order = w.findChild<QComboBox*>("cmb_ListBoxNavigationSort");
    auto* where = w.findChild<QComboBox*>("cmb_ListBoxNavigationWhere");
    ASSERT_TRUE(order && where);
    EXPECT_EQ(order->itemText(1).toStdString(), "As the sites window (changed)");
    EXPECT_EQ(order->itemData(1).toInt(), 1);
    EXPECT_EQ(where->itemText(0).toStdString(), "All sites (changed)");
    // Entry 2046 serves both combos: it is item 1 here and in the sort list, and the value 1 stays
    // with it in each.
    EXPECT_EQ(where->itemText(1).toStdString(), "As the sites window (changed)");
    EXPECT_EQ(where->itemData(1).toInt(), 1);
    EXPECT_TRUE(program.Messages().shown.empty());
}

}  // namespace
}  // namespace terva
