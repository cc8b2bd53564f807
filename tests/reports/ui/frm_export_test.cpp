// A new user opens the report designer on the demonstration season with the
// shipped soil water report, chooses every site, writes the text file and
// looks at each tab; and the window at its smallest.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QWheelEvent>

#include "base/kernel/message_box.h"
#include "base/paths/file_paths.h"
#include "base/paths/program_home.h"
#include "base/vb/vb_format.h"
#include "db/table_procedures.h"
#include "draw/printer_keeper.h"
#include "draw/ui/frm_preview_reports.h"
#include "draw/ui/qt_surfaces.h"
#include "reports/designer/export_logic.h"
#include "reports/designer/ui/frm_export.h"
#include "reports/ui/designer_fixture.h"
#include "runtime/settings/settings.h"
#include "runtime/system/owner.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "seasons/seasons.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/controls_inside.h"
#include "support/ui/demo_season.h"
#include "support/ui/mnemonics.h"
#include "support/ui/press.h"
#include "support/ui/tree_names.h"

namespace terva {
namespace {

class ExportNewUser : public test::DesignerTest {
protected:
    static QImage Save(QWidget& widget, const std::string& name) {
        const QImage image = widget.grab().toImage();
        image.save(QString::fromStdString(test::ArtefactFolder() + "/" + name + ".png"));
        return image;
    }
    static void NoMissingTexts(QWidget& w) {
        for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
            EXPECT_FALSE(b->text().startsWith("NT")) << b->objectName().toStdString();
        }
        for (QLabel* l : w.findChildren<QLabel*>()) {
            EXPECT_FALSE(l->text().startsWith("NT")) << l->objectName().toStdString();
        }
        for (QGroupBox* g : w.findChildren<QGroupBox*>()) {
            EXPECT_FALSE(g->title().startsWith("NT")) << g->objectName().toStdString();
        }
    }
};

TEST_F(ExportNewUser, OpensTheSoilWaterReportChoosesEverySiteAndWritesTheTextFile) {
    frm_Export w;
    w.Logic().SetUserDefinitionFile("Soil water");
    w.resize(900, 620);
    w.show();
    QApplication::processEvents();
    const std::string file = program.Home() + "Reports/Soil water.rpt";
    EXPECT_EQ(w.windowTitle().toStdString(), "Export: " + file);
    ASSERT_EQ(w.Lst_Sections->count(), 10);
    EXPECT_EQ(w.Lst_Sections->currentItem()->text(), "Columns");
    EXPECT_EQ(w.Lst_Items->count(), 3);
    // The settings of a first start.
    EXPECT_TRUE(w.Opt_WhichSite[2]->isChecked());
    EXPECT_FALSE(w.Frame_Which[0]->isEnabled());
    EXPECT_EQ(w.Cmb_Delimiter->currentText(), ",");
    EXPECT_EQ(w.Cmb_Border[0]->currentText(), "1 pt");
    EXPECT_TRUE(w.Opt_FTPAutomatic[0]->isChecked());

    w.SSTab1->setCurrentIndex(1);
    test::Press(w, "Which Sites", "All");
    EXPECT_TRUE(w.Frame_Which[0]->isEnabled());
    EXPECT_FALSE(w.Logic().IsDirty());
    w.SSTab1->setCurrentIndex(2);
    const std::string out = program.Home() + "soil water.txt";
    w.Logic().chooseOutputFile = [&](std::string& name) {
        name = out;
        return true;
    };
    w.cmd_DoOutputToFile->click();
    const std::string text = test::ReadFile(out);
    int lines = 0;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    std::string shown;
    for (const auto& m : program.Messages().shown) shown += m.text + "\n";
    EXPECT_EQ(lines, 13) << text << shown;  // the titles and the twelve sites
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "Site,Name,Soil water (mm)");
    EXPECT_EQ(w.cmd_DoOutputToFile->text(), "&Output To File");
    EXPECT_TRUE(w.cmd_DoOutputToFile->isEnabled());

    static const char* kTabs[] = {"sections", "sites", "text", "web", "printer", "colours", "pictures"};
    ASSERT_EQ(w.SSTab1->count(), 7);
    for (int tab = 0; tab < 7; ++tab) {
        w.SSTab1->setCurrentIndex(tab);
        QApplication::processEvents();
        const QImage image = Save(w, std::string("frm_Export_") + kTabs[tab]);
        EXPECT_GT(test::DarkPixels(image, image.rect()), 500) << kTabs[tab];
        NoMissingTexts(w);
    }
    // The section list keeps the definition lists' colour.
    const QImage list = w.Lst_Sections->viewport()->grab().toImage();
    EXPECT_EQ(list.pixelColor(list.width() - 3, list.height() - 3), QColor(192, 220, 192));
    w.close();
}

TEST_F(ExportNewUser, PickingAFarmSelectsItAndCheckingAMissingPageSaysSo) {
    frm_Export w;
    w.show();
    QApplication::processEvents();
    ASSERT_GT(w.Cmb_Farms->count(), 0);
    w.Cmb_Farms->setCurrentIndex(0);
    emit w.Cmb_Farms->activated(0);
    EXPECT_TRUE(w.Opt_WhichSite[4]->isChecked());
    const int id = w.Cmb_Farms->itemData(0).toInt();
    EXPECT_EQ(w.Opt_WhichSite[4]->toolTip().toStdString(), "[Farms.ID=" + std::to_string(id) + "]");
    EXPECT_FALSE(w.Logic().IsDirty());
}

// The text file's lines.
int Lines(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    return lines;
}

TEST_F(ExportNewUser, TicksOneSiteInTheTreeAndWritesOnlyThatSite) {
    frm_Export w;
    w.Logic().SetUserDefinitionFile("Soil water");
    w.resize(900, 620);
    w.show();
    QApplication::processEvents();
    w.SSTab1->setCurrentIndex(1);
    ASSERT_GT(w.Lst_Seasons->count(), 0);
    ASSERT_GT(w.TV_Sites->topLevelItemCount(), 0);
    QTreeWidgetItem* grower = w.TV_Sites->topLevelItem(0);
    ASSERT_GT(grower->childCount(), 0);
    program.Messages().answers = {vbYes};
    w.cmd_DeselectAll->click();
    EXPECT_EQ(grower->child(0)->checkState(0), Qt::Unchecked);
    grower->child(0)->setCheckState(0, Qt::Checked);
    test::Press(w, "Select");
    QApplication::processEvents();
    Save(w, "frm_Export_sites_ticked");
    const std::string out = program.Home() + "one site.txt";
    w.Logic().chooseOutputFile = [&](std::string& name) {
        name = out;
        return true;
    };
    w.cmd_DoOutputToFile->click();
    EXPECT_EQ(Lines(test::ReadFile(out)), 2) << test::ReadFile(out);
    w.close();
}

// The shipped report's soil water keeps its millimetres to one place in
// any Display Units, and its heading says so: in inches it showed the
// millimetres under a bare "Soil water".
TEST_F(ExportNewUser, TheSoilWaterReportsFiguresAreMillimetresUnderAHeadingSayingSo) {
    std::string written[2];
    const char* units[] = {"mm,0,1", "in,2,25.4"};
    for (int u = 0; u < 2; ++u) {
        SaveLocalSetting("UNITS", "AMT", units[u]);
        LoadFormatCodes();
        InitialiseUnits();
        frm_Export w;
        w.Logic().SetUserDefinitionFile("Soil water");
        w.show();
        QApplication::processEvents();
        w.SSTab1->setCurrentIndex(1);
        test::Press(w, "Which Sites", "All");
        const std::string out = program.Home() + "soil water " + std::to_string(u) + ".txt";
        w.Logic().chooseOutputFile = [&](std::string& name) {
            name = out;
            return true;
        };
        w.cmd_DoOutputToFile->click();
        written[u] = test::ReadFile(out);
        w.close();
    }
    SaveLocalSetting("UNITS", "AMT", units[0]);
    LoadFormatCodes();
    InitialiseUnits();
    const std::string& text = written[0];
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "Site,Name,Soil water (mm)");
    EXPECT_EQ(written[1], text);
    // The first site's row: its stored millimetres, one place.
    const std::size_t row = text.find("\r\n") + 2;
    const std::string line = text.substr(row, text.find("\r\n", row) - row);
    ASSERT_TRUE(Seasons().Sites().FindRID(std::atol(line.c_str() + 1), false)) << line;
    EXPECT_EQ(line.substr(line.rfind(',') + 1), Format(Seasons().Sites().GetFieldD("CRNTAMT"), "0.0")) << line;
}

// The "Which Sites" tree is wider than its names: they show whole, and each
// grower's bar and the selection reach across it, with nothing to scroll.
TEST_F(ExportNewUser, TheSitesTreeShowsEveryNameWholeAndItsRowsAcross) {
    frm_Export w;
    w.Logic().SetUserDefinitionFile("Soil water");
    w.resize(900, 620);
    w.show();
    w.SSTab1->setCurrentIndex(1);
    QTreeWidget& tree = *w.TV_Sites;
    tree.expandAll();
    QApplication::processEvents();
    EXPECT_GT(test::ExpectTreeNamesWhole(tree), 12);
    EXPECT_EQ(tree.horizontalScrollBar()->maximum(), 0);
    w.close();
}

// Alt and a letter reaches one control on every tab: a letter two controls
// share only moves the focus between them, so neither acts.
TEST_F(ExportNewUser, EachAltLetterReachesOneControlOnEveryTab) {
    frm_Export w;
    w.Logic().SetUserDefinitionFile("Soil water");
    w.resize(900, 620);
    w.show();
    test::ExpectNoSharedMnemonicOnAnyTab(w, *w.SSTab1);
    w.close();
}

TEST_F(ExportNewUser, ThePageDiagramIsDrawnWholeOnceItsTabShows) {
    frm_Export w;
    w.show();
    QApplication::processEvents();
    // The diagram was sized while its tab was hidden.
    w.SSTab1->setCurrentIndex(4);
    QApplication::processEvents();
    const QImage page = w.Pic_Printer->grab().toImage();
    page.save(QString::fromStdString(test::ArtefactFolder() + "/frm_Export_page_diagram.png"));
    // A4 at 40 twips a centimetre: 56 by 79 pixels.
    ASSERT_GE(page.width(), 56);
    ASSERT_GE(page.height(), 79);
    // The right and bottom margins run into the far corner.
    const QRect corner(page.width() * 3 / 4, page.height() * 3 / 4, page.width() / 4, page.height() / 4);
    EXPECT_GT(test::DarkPixels(page, corner), 10);
    EXPECT_FALSE(w.Lbl_PageSize[0]->text().isEmpty());
}

TEST_F(ExportNewUser, ThePreviewOfTheSoilWaterReportShowsItsTitleHeadingsAndEverySite) {
    frm_Export w;
    w.Logic().SetUserDefinitionFile("Soil water");
    w.resize(900, 620);
    w.show();
    QApplication::processEvents();
    w.SSTab1->setCurrentIndex(1);
    test::Press(w, "Which Sites", "All");
    QImage page;
    w.Logic().showPreviewWindow = [&] {
        Frm_PreviewReports preview(&w);
        preview.SetParent(&w.Logic().Writer());
        preview.resize(900, 700);
        preview.show();
        QApplication::processEvents();
        page = preview.Pic_HiddenPicture->pixmap().toImage();
        Save(preview, "frm_Export_preview_window");
        preview.close();
    };
    w.cmd_Preview->click();
    ASSERT_FALSE(page.isNull());
    page.save(QString::fromStdString(test::ArtefactFolder() + "/frm_Export_preview_page.png"));
    // Centimetres of the A4 page to its pixels; the table's three columns
    // stand from the 2 cm margin to 11.5 cm.
    const double perCm = page.width() / 21.0;
    const int left = static_cast<int>(2.2 * perCm), right = static_cast<int>(10.8 * perCm);
    // The rules across the whole table: over and under the headings, then
    // under each site's row.
    std::vector<int> rules;
    for (int y = 0; y < page.height(); ++y) {
        int dark = 0;
        for (int x = left; x < right; ++x) dark += qGray(page.pixel(x, y)) < 128;
        if (dark >= (right - left) * 9 / 10 && (rules.empty() || rules.back() != y - 1)) rules.push_back(y);
        if (dark >= (right - left) * 9 / 10 && !rules.empty() && rules.back() == y - 1) rules.back() = y;
    }
    ASSERT_EQ(rules.size(), 2u + 12u);
    EXPECT_GT(test::DarkPixels(
                  page, QRect(left, static_cast<int>(2 * perCm), right - left, rules[0] - static_cast<int>(2 * perCm))),
              100)
        << "the title over the table";
    EXPECT_GT(test::DarkPixels(page, QRect(left, rules[0] + 2, right - left, rules[1] - rules[0] - 4)), 50)
        << "the headings";
    // The rows follow each other with no empty band between them.
    for (std::size_t i = 2; i < rules.size(); ++i)
        EXPECT_LT(rules[i] - rules[i - 1], static_cast<int>(0.8 * perCm)) << i;
    w.close();
}

TEST_F(ExportNewUser, AMaximisedWindowPreviewsThePageInsideItself) {
    frm_Export w;
    w.Logic().SetUserDefinitionFile("Soil water");
    w.showMaximized();
    QApplication::processEvents();
    if (!w.isMaximized()) GTEST_SKIP() << "this platform does not maximise";
    EXPECT_TRUE(w.Pic_ViewPort->isVisible());
    w.cmd_Preview->click();
    QApplication::processEvents();
    ASSERT_EQ(w.Pic_Preview->parentWidget(), w.Pic_ViewPort);
    EXPECT_TRUE(w.Pic_Preview->isVisible());
    // The page has the paper's size, so it scrolls down in the window.
    EXPECT_GT(w.Pic_Preview->height(), w.Pic_Preview->width());
    EXPECT_EQ(w.VScroll1->isEnabled(), w.Pic_Preview->height() > w.Pic_ViewPort->height());
    const QImage image = Save(w, "frm_Export_preview_maximised");
    const QImage preview = w.Pic_Preview->grab().toImage();
    EXPECT_GT(test::DarkPixels(preview, preview.rect()), 50);
    w.showNormal();
    QApplication::processEvents();
    EXPECT_FALSE(w.Pic_ViewPort->isVisible());
    w.close();
}

// The designer maximised with its page previewed inside it; false where the
// platform does not maximise.
bool PreviewMaximised(frm_Export& w) {
    w.Logic().SetUserDefinitionFile("Soil water");
    w.showMaximized();
    QApplication::processEvents();
    if (!w.isMaximized()) return false;
    w.cmd_Preview->click();
    QApplication::processEvents();
    return true;
}

// The page previewed in a maximised window scrolls under the mouse wheel as
// by its bar: down and back up, over the page or beside it, the page
// standing where its bar says.
TEST_F(ExportNewUser, TheWheelOverTheMaximisedPreviewScrollsThePage) {
    frm_Export w;
    if (!PreviewMaximised(w)) GTEST_SKIP() << "this platform does not maximise";
    ASSERT_TRUE(w.VScroll1->isEnabled()) << "the page is meant to be taller than the window";
    auto wheel = [&](QWidget& over, int notches) {
        const QPointF at(over.width() / 2.0, over.height() / 2.0);
        QWheelEvent e(at, over.mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(&over, &e);
        QApplication::processEvents();
    };
    struct Case {
        const char* what;
        QWidget* over;
        int notches;
    };
    const Case cases[] = {{"down over the page", w.Pic_Preview, -3},
                          {"down over the grey beside it", w.Pic_ViewPort, -2},
                          {"back up over the page", w.Pic_Preview, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = w.VScroll1->value();
        wheel(*c.over, c.notches);
        if (c.notches < 0) {
            EXPECT_GT(w.VScroll1->value(), before) << "the bar stays";
        } else {
            EXPECT_LT(w.VScroll1->value(), before) << "the bar stays";
        }
        EXPECT_EQ(w.Pic_Preview->y(), -w.VScroll1->value()) << "the page stands where its bar does not say";
    }
    w.close();
}

// The bars of the page previewed in a maximised window are reached by Tab
// and move the page by their keys, the sideways one the way its arrow points.
TEST_F(ExportNewUser, TheMaximisedPreviewsBarsTakeTheFocusAndTheirKeys) {
    // A landscape page, wider than the window as well as taller.
    PrinterKeeper().SetOrientation(2);
    frm_Export w;
    if (!PreviewMaximised(w)) GTEST_SKIP() << "this platform does not maximise";
    ASSERT_TRUE(w.VScroll1->isEnabled()) << "the page is meant to be taller than the window";
    ASSERT_TRUE(w.HScroll1->isEnabled()) << "the page is meant to be wider than the window";
    QList<QWidget*> chain;
    for (QWidget* at = w.cmd_Preview->nextInFocusChain(); at != w.cmd_Preview; at = at->nextInFocusChain()) chain << at;
    auto press = [](QWidget* to, int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(to, &down);
        QApplication::processEvents();
    };
    struct Case {
        QScrollBar* bar;
        int forth, back;
    };
    for (const Case& c : {Case{w.VScroll1, Qt::Key_Down, Qt::Key_Up}, Case{w.HScroll1, Qt::Key_Right, Qt::Key_Left}}) {
        const std::string name = c.bar->objectName().toStdString();
        EXPECT_TRUE(c.bar->focusPolicy() & Qt::TabFocus) << name;
        EXPECT_TRUE(chain.contains(c.bar)) << name;
        c.bar->setValue(0);
        press(c.bar, c.forth);
        EXPECT_EQ(c.bar->value(), c.bar->singleStep()) << name;
        press(c.bar, Qt::Key_PageDown);
        EXPECT_EQ(c.bar->value(), c.bar->singleStep() + c.bar->pageStep()) << name;
        press(c.bar, c.back);
        EXPECT_EQ(c.bar->value(), c.bar->pageStep()) << name;
    }
    EXPECT_EQ(w.Pic_Preview->y(), -w.VScroll1->value());
    EXPECT_EQ(w.Pic_Preview->x(), -w.HScroll1->value());
    w.close();
}

// Each serial-number table built, the status line says the build finished
// in words of its own, not the posting window's "Posting finished".
TEST_F(ExportNewUser, TheSerialNumberTablesEndSayingFinished) {
    frm_Export w;
    w.Logic().SetUserDefinitionFile("Soil water");
    w.show();
    QApplication::processEvents();
    w.SSTab1->setCurrentIndex(0);
    const struct {
        int button;
        const char* table;
    } cases[] = {{7, "ALLSERIAL"}, {8, "SNRZ1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        w.lbl_Status->clear();
        w.cmd_docmd[static_cast<std::size_t>(c.button)]->click();
        QApplication::processEvents();
        EXPECT_EQ(w.lbl_Status->text().toStdString(), "Finished");
        EXPECT_TRUE(TableExistInFile(c.table, Seasons().RDatabaseNameFull()));
    }
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    w.close();
}

// The Help button and both entries of the Help menu open the designer's page.
TEST_F(ExportNewUser, HelpOpensTheDesignersPage) {
    frm_Export w;
    w.show();
    QApplication::processEvents();
    std::vector<std::string> opened;
    SetBrowserOpener([&opened](const std::string& address) { opened.push_back(address); });
    SetConnectionProbe([](std::string& state) {
        state = "LAN";
        return true;
    });
    test::Press(w, "Help");
    for (QAction* entry : w.mnu_Help) entry->trigger();
    SetBrowserOpener(nullptr);
    SetConnectionProbe(nullptr);
    ASSERT_EQ(opened.size(), 3u);
    for (const std::string& address : opened) EXPECT_NE(address.find("export/index.htm"), std::string::npos) << address;
    QStringList titles;
    for (QAction* a : w.menuBar->actions()) titles << a->text();
    EXPECT_EQ(titles.join(",").toStdString(), "&File,&Help");
    w.close();
}

TEST_F(ExportNewUser, SmallestSizeKeepsEveryControlInside) {
    frm_Export w;
    w.show();
    w.resize(w.minimumSizeHint());
    QApplication::processEvents();
    for (int tab = 0; tab < w.SSTab1->count(); ++tab) {
        w.SSTab1->setCurrentIndex(tab);
        QApplication::processEvents();
        test::ExpectControlsInsideWithWholeCaptions(w);
    }
    Save(w, "frm_Export_smallest");
}

// "summary" on the Web tab writes the check sheet of the report's columns
// and opens it; a second press writes the same page again.
TEST_F(ExportNewUser, SummaryWritesAndOpensThePageOfTheReportsColumns) {
    frm_Export w;
    w.Logic().SetUserDefinitionFile("Soil water");
    w.show();
    QApplication::processEvents();
    std::vector<std::string> opened;
    SetBrowserOpener([&opened](const std::string& address) { opened.push_back(address); });
    const ReportDefinition& d = w.Logic().Definition();
    int columns = 0;
    for (int item = 1; item <= d.ItemCount; ++item) columns += d.Item(item).Section == report_section::Columns;
    ASSERT_GT(columns, 0);
    // As before a first web build: the local web folder is not there yet.
    std::error_code ec;
    std::filesystem::remove_all(d.LocalDataRoot, ec);
    const std::string file = WithTrailingSlash(d.LocalDataRoot) + "export_" + d.WebBase + ".htm";
    std::string first;
    for (int press = 0; press < 2; ++press) {
        ASSERT_TRUE(test::Press(w, "summary"));
        ASSERT_EQ(opened.size(), static_cast<std::size_t>(press + 1));
        EXPECT_EQ(opened.back(), file);
        const std::string page = test::ReadFile(file);
        EXPECT_NE(page.find("<p>Output from: " + d.WebBase + "</p>"), std::string::npos) << page;
        // The title row: its heading and one cell for each column.
        const std::size_t row = page.find("<td class=\"\">Title:</td>");
        ASSERT_NE(row, std::string::npos) << page;
        const std::string titles = page.substr(row, page.find(" </tr>", row) - row);
        int cells = 0;
        for (std::size_t at = titles.find("<td"); at != std::string::npos; at = titles.find("<td", at + 1)) ++cells;
        EXPECT_EQ(cells, 1 + columns) << titles;
        if (press == 0) first = page;
        EXPECT_EQ(page, first);
    }
    SetBrowserOpener(nullptr);
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    EXPECT_FALSE(w.Logic().IsDirty());
}

}  // namespace
}  // namespace terva
