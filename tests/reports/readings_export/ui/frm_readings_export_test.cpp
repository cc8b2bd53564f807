// The readings export window offscreen on the demonstration season of a
// first start: what a new user sees, the sample page, a previewed page of
// the demo sites, the current site as text on the clipboard and in a file,
// and the window at its smallest size.
#include "reports/readings_export/ui/frm_readings_export.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <regex>

#include "base/paths/file_paths.h"
#include "base/vb/locale_profile.h"
#include "draw/printer_keeper.h"
#include "draw/program_printer.h"
#include "draw/recording_device.h"
#include "draw/ui/qt_printer_keeper.h"
#include "draw/ui/qt_surfaces.h"
#include "reports/readings_export/readings_export.h"
#include "runtime/controls/progress.h"
#include "runtime/ui/qt_picture_box.h"
#include "runtime/units/units.h"
#include "seasons/season_register_source.h"
#include "seasons/seasons.h"
#include "seasons/sites/site_source.h"
#include "support/decimal_comma.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/controls_inside.h"
#include "support/ui/cups_daemon.h"
#include "support/ui/demo_season.h"
#include "support/ui/press.h"

namespace terva {
namespace {

// The print box answered with the PDF queue, one copy.
void AnswerThePdfPrinter(test::ScriptedDialogs& dialogs) {
    test::DialogAnswer answer;
    PrinterDialogSettings chosen;
    chosen.deviceName = "Terva-PDF";
    chosen.copies = 1;
    answer.printer = chosen;
    dialogs.answers.push_back(answer);
}

class FrmReadingsExportTest : public test::ProgramTest {
protected:
    void SetUp() override {
        // As the program's start does before it opens a season: the depth
        // rows are named through the format codes and the depth unit.
        LoadFormatCodes();
        InitialiseUnits();
        ASSERT_TRUE(test::UseDemoSeason(program));
        BindProgramSeasonRegister();
        auto keeper = std::make_unique<MemoryPrinterKeeper>();
        keeper->printerName = "Laser1";
        SetPrinterKeeper(std::move(keeper));
        window = std::make_unique<Frm_ReadingsExport>();
        window->show();
        QApplication::processEvents();
        program.Messages().shown.clear();
    }
    void TearDown() override {
        window.reset();
        ReleaseProgramPrinter();
        SetPrinterKeeper(nullptr);
        BindSeasonRegister({});
    }
    QImage Grab(QWidget& w, const std::string& name) {
        QApplication::processEvents();
        const QImage shot = w.grab().toImage();
        shot.save(QString::fromStdString(test::ArtefactFolder() + "/readings-export-" + name + ".png"));
        return shot;
    }

    std::unique_ptr<Frm_ReadingsExport> window;
};

TEST_F(FrmReadingsExportTest, FirstLookShowsTheDefaultsAndTheSample) {
    EXPECT_TRUE(window->windowTitle().endsWith("ReadingsExport")) << window->windowTitle().toStdString();
    EXPECT_NE(window->lbl_CurrentSeason->text().toStdString().find("Demo season 2025-26"), std::string::npos)
        << window->lbl_CurrentSeason->text().toStdString();
    EXPECT_EQ(window->SSTab1->tabText(0).toStdString(), "Sites");
    EXPECT_EQ(window->SSTab1->tabText(3).toStdString(), "Text");
    EXPECT_TRUE(window->Opt_WhichSite->button(2)->isChecked());
    EXPECT_TRUE(window->Opt_WhichColumn->button(0)->isChecked());
    EXPECT_FALSE(window->Opt_WhichColumn->button(1)->isEnabled());
    EXPECT_EQ(window->Cmb_Delimiter->currentText().toStdString(), ",");
    EXPECT_EQ(window->txt_File->text().toStdString(), "readings.csv");
    EXPECT_EQ(window->txt_Font->text().toStdString(), "l");
    EXPECT_DOUBLE_EQ(window->Logic().ColWidth(1).ValueD(), 1.2);
    EXPECT_TRUE(window->chk_PrintOption[9]->isChecked());
    EXPECT_FALSE(window->Chk_ShowPWP->isChecked());
    EXPECT_GT(window->TV_Sites->topLevelItemCount(), 0);
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        EXPECT_FALSE(b->text().startsWith("NT")) << b->objectName().toStdString();
    for (QLabel* l : window->findChildren<QLabel*>()) EXPECT_FALSE(l->text().startsWith("NT"));
    EXPECT_FALSE(program.Shown("Cannot find form ID"));

    // Picking a farm chooses "&Farm".
    ASSERT_GT(window->Cmb_Farms->count(), 0);
    window->Cmb_Farms->setCurrentIndex(0);
    emit window->Cmb_Farms->activated(0);
    EXPECT_TRUE(window->Opt_WhichSite->button(4)->isChecked());

    window->SSTab1->setCurrentIndex(2);
    const QImage shot = Grab(*window, "page-tab");
    const QRect sample(window->Pic_Sample->mapTo(window.get(), QPoint(0, 0)),
                       window->Pic_Sample->size() * shot.devicePixelRatio());
    EXPECT_GT(test::DarkPixels(shot, sample), 100) << "the sample's lines";
    // The page header's foot is drawn in blue.
    const QImage& image = static_cast<draw::QtPictureSurface*>(window->Pic_Sample)->grab().toImage();
    int blue = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            blue += c.blue() > 200 && c.red() < 80 && c.green() < 80 ? 1 : 0;
        }
    }
    EXPECT_GT(blue, 20);
}

// Print Setup turned to landscape lays the sample page on its side, and back
// to portrait stands it up again; the box kept its portrait shape before.
TEST_F(FrmReadingsExportTest, TheSampleTurnsWithThePrintersOrientation) {
    window->SSTab1->setCurrentIndex(2);
    test::ScriptedDialogs dialogs;
    const auto setUp = [&](std::int16_t orientation) {
        dialogs.answers.push_back(test::DialogAnswer::Printer("Laser1", orientation));
        test::Press(*window, "Print Setup");
        QApplication::processEvents();
    };
    const QSize portrait = window->Pic_Sample->size();
    ASSERT_GT(portrait.height(), portrait.width());
    setUp(2);
    ASSERT_EQ(PrinterKeeper().Orientation(), 2);
    EXPECT_EQ(window->Pic_Sample->size(), portrait.transposed());
    Grab(*window, "landscape-sample");
    setUp(1);
    EXPECT_EQ(window->Pic_Sample->size(), portrait);
}

TEST_F(FrmReadingsExportTest, APreviewedPageOfTheDemoSites) {
    window->Opt_WhichSite->button(0)->click();
    window->Chk_SitePerPage->setChecked(false);
    draw::QtImageSurface page("Pic_HiddenPicture", 794, 1123);
    window->Logic().Choices().whichSite = 0;
    window->Logic().Choices().sitePerPage = false;
    window->Logic().PrintReport(page, 1, 3);
    EXPECT_EQ(window->Logic().PageDetails(), "Page 1");
    const QImage& image = page.Image();
    image.save(QString::fromStdString(test::ArtefactFolder() + "/readings-export-preview-page1.png"));
    EXPECT_GT(test::DarkPixels(image, image.rect()), 5000);
    window->Logic().PrintReport(page, 3, 3);
    EXPECT_EQ(window->Logic().PageDetails(), "Page 2");
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown[0].text;
}

// The label column names each depth row by its depth in the depth unit, as
// the readings window does; not the depth read as a date.
TEST_F(FrmReadingsExportTest, ThePreviewNamesTheDepthRowsByTheirDepths) {
    draw::RecordingSurface page("Pic_HiddenPicture", 794, 1123);
    window->Logic().PrintReport(page, 1, 3);
    std::vector<std::string> labels;
    const std::string left = "flags=" + std::to_string(draw::DtWordBreak | draw::DtExpandTabs | draw::DtLeft) + " ";
    for (const draw::DeviceCall& call : page.Recorder().Calls()) {
        if (call.op != "DrawText" || call.args.find(left) == std::string::npos) continue;
        const auto open = call.args.find('"');
        labels.push_back(call.args.substr(open + 1, call.args.find('"', open + 1) - open - 1));
    }
    for (const char* depth : {"10 cm", "20 cm", "30 cm", "40 cm", "60 cm", "80 cm", "100 cm"}) {
        EXPECT_NE(std::find(labels.begin(), labels.end(), depth), labels.end()) << depth;
    }
    for (const std::string& label : labels) EXPECT_EQ(label.find("EPT"), std::string::npos) << label;
}

// Printed to a PDF queue of a private print server: a run stopped by Close
// after its first site leaves no document open, and a whole run makes one.
TEST_F(FrmReadingsExportTest, CloseDuringPrintingLeavesNoDocumentInTheQueue) {
    std::string why;
    test::CupsDaemon* cups = test::CupsDaemon::Get(&why);
    if (cups == nullptr) GTEST_SKIP() << "no print server: " << why;
    static const bool added = cups->AddQueue("Terva-PDF");
    ASSERT_TRUE(added);
    const std::string pdf = cups->Output("Terva-PDF");
    SetPrinterKeeper(std::make_unique<QtPrinterKeeper>());
    PrinterKeeper().SetPrinter("Terva-PDF");
    ASSERT_EQ(PrinterKeeper().PrinterName(), "Terva-PDF");
    window->Opt_WhichSite->button(0)->click();
    test::ScriptedDialogs dialogs;
    auto print = [&] {
        AnswerThePdfPrinter(dialogs);
        test::Press(*window, "Print");
    };

    std::filesystem::remove(pdf);
    int moves = 0;
    Seasons().WindowHooks().eventPump = [&] {
        if (++moves == 1) test::Press(*window, "Cancel");
    };
    print();
    Seasons().WindowHooks().eventPump = nullptr;
    EXPECT_FALSE(PrinterKeeper().DocumentOpen());
    EXPECT_EQ(moves, 1);
    EXPECT_TRUE(window->isVisible()) << "Close stopped the run, not the window";

    print();
    EXPECT_TRUE(cups->WaitForOutput("Terva-PDF")) << "the queue wrote no document";
}

// A site whose readings run over several pages: each page after its first
// names it in the page header, as its first does over its readings.
TEST_F(FrmReadingsExportTest, APrintedSitesLaterPagesNameTheSite) {
    if (test::CommandOutput("command -v pdftotext").empty()) GTEST_SKIP() << "pdftotext is not installed";
    const std::string pdf = program.Home() + "readings.pdf";
    SetPrinterKeeper(
        std::make_unique<QtPrinterKeeper>(std::vector<std::pair<std::string, std::string>>{{"Terva-PDF", pdf}}));
    const std::string site = Seasons().Sites().RName();
    ASSERT_FALSE(site.empty());
    test::ScriptedDialogs dialogs;
    AnswerThePdfPrinter(dialogs);
    test::Press(*window, "Print");
    ASSERT_TRUE(std::filesystem::exists(pdf));
    int pages = 0;
    for (int p = 1;; ++p) {
        const std::string text = test::CommandOutput("pdftotext -f " + std::to_string(p) + " -l " + std::to_string(p) +
                                                     " '" + pdf + "' - 2>/dev/null");
        if (text.empty()) break;
        pages = p;
        EXPECT_NE(text.find(site), std::string::npos) << "page " << p << " does not name " << site << ":\n" << text;
        if (p > 1) {
            EXPECT_NE(text.find(site + " (continued)"), std::string::npos) << "page " << p << ":\n" << text;
        }
    }
    EXPECT_GE(pages, 2) << "the demonstration site's season fits on one page";
}

// Printed under French the reading dates are longer ("13 sept."): each
// stands whole on its one line, where one that only just fitted its cell
// was wrapped, its day alone on the row and its month cut off below.
TEST_F(FrmReadingsExportTest, PrintedUnderFrenchEveryDateKeepsItsMonthBesideItsDay) {
    if (test::CommandOutput("command -v pdftotext").empty()) GTEST_SKIP() << "pdftotext is not installed";
    const LocaleProfile before = Locale();
    LocaleProfile french = before;
    if (!TakeTimeNamesOfLocale("fr_FR.UTF-8", french)) GTEST_SKIP() << "fr_FR.UTF-8 is not installed";
    french.decimal = ',';
    SetLocale(french);
    const test::LocaleRestored restore(before);
    const std::string pdf = program.Home() + "french.pdf";
    SetPrinterKeeper(
        std::make_unique<QtPrinterKeeper>(std::vector<std::pair<std::string, std::string>>{{"Terva-PDF", pdf}}));
    test::ScriptedDialogs dialogs;
    AnswerThePdfPrinter(dialogs);
    test::Press(*window, "Print");
    ASSERT_TRUE(std::filesystem::exists(pdf));
    struct Word {
        double x1, y, x2;
        std::string text;
    };
    std::vector<Word> words;
    const std::string boxes = test::CommandOutput("pdftotext -f 1 -l 1 -bbox '" + pdf + "' - 2>/dev/null");
    const std::regex word("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word); it != std::sregex_iterator(); ++it) {
        words.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), (*it)[4]});
    }
    int months = 0;
    for (const Word& month : words) {
        if (month.text != "sept.") continue;
        ++months;
        const bool besideItsDay = std::any_of(words.begin(), words.end(), [&](const Word& day) {
            return std::isdigit(static_cast<unsigned char>(day.text[0])) && std::abs(day.y - month.y) < 0.5 &&
                   day.x2 <= month.x1 && month.x1 - day.x2 < 6;
        });
        EXPECT_TRUE(besideItsDay) << "a month alone at " << month.x1 << "," << month.y;
    }
    EXPECT_GE(months, 5);
}

TEST_F(FrmReadingsExportTest, TheCurrentSiteAsTextOnTheClipboardAndInAFile) {
    const long site = Seasons().Sites().CurrentRID();
    QApplication::clipboard()->setText("earlier");
    test::Press(*window, "Clipboard");
    const std::string text = QApplication::clipboard()->text().toStdString();
    EXPECT_EQ(text.rfind(std::to_string(site) + ",\"Full\"", 0), 0U) << text.substr(0, 80);
    EXPECT_EQ(text.find("earlier"), std::string::npos);
    EXPECT_TRUE(program.Shown("Readings from 1 sites on the clipboard"));

    test::ScriptedDialogs dialogs;
    std::filesystem::create_directories(SeasonFolder());
    test::DialogAnswer answer;
    answer.fileName = SeasonFullPath("demo.csv");
    dialogs.answers.push_back(answer);
    test::Press(*window, "File");
    const std::string file = test::ReadFile(SeasonFullPath("demo.csv"));
    EXPECT_EQ(file.rfind("SITE,TYPE,DATE,", 0), 0U) << file.substr(0, 80);
    EXPECT_EQ(window->txt_File->text().toStdString(), "demo.csv");
    EXPECT_EQ(window->cmd_docmd[0]->text().toStdString(), "&Close");
}

// The status line as it shows the text: a box of the same size and font
// given the text through a progress object, as the window's own is.
QImage StatusShowing(const QtPictureBox& like, const std::string& text) {
    QtPictureBox box;
    box.setFont(like.font());
    box.setFixedSize(like.size());
    box.show();
    QApplication::processEvents();
    CProgress progress;
    progress.Initialise(&box, 0, 100);
    progress.Status(text, 0);
    return box.Image();
}

// After a run the status line tells the report's end in its own words, not
// the posting window's.
TEST_F(FrmReadingsExportTest, AfterARunTheStatusLineSaysTheReportFinished) {
    std::filesystem::create_directories(SeasonFolder());
    for (const int command : {6, 5}) {
        SCOPED_TRACE(command == 6 ? "Clipboard" : "File");
        test::ScriptedDialogs dialogs;
        test::DialogAnswer answer;
        answer.fileName = SeasonFullPath("status.csv");
        dialogs.answers.push_back(answer);
        window->cmd_docmd[static_cast<std::size_t>(command)]->click();
        QApplication::processEvents();
        const QImage shown = window->Pic_Status->Image();
        EXPECT_TRUE(shown == StatusShowing(*window->Pic_Status, "Report finished..."));
        EXPECT_FALSE(shown == StatusShowing(*window->Pic_Status, "Posting finished..."));
    }
}

// Opened again after a season was made and made current, the window names
// that season and lists it, and a run asks about that season and keeps to
// it instead of going back to the season the window was first shown on.
TEST_F(FrmReadingsExportTest, OpenedAgainItFollowsTheSeasonMadeCurrentSince) {
    test::Press(*window, "Close");
    QApplication::processEvents();
    ASSERT_FALSE(window->isVisible());
    const long copied = test::CopyDemoSeasonEmpty();
    ASSERT_GT(copied, 1);
    const std::string name = Seasons().RName();
    window->show();
    QApplication::processEvents();
    EXPECT_NE(window->lbl_CurrentSeason->text().toStdString().find(name), std::string::npos)
        << window->lbl_CurrentSeason->text().toStdString();
    bool listed = false;
    for (int i = 0; i < window->Lst_Seasons->count(); ++i)
        listed = listed || window->Lst_Seasons->item(i)->data(Qt::UserRole).toInt() == copied;
    EXPECT_TRUE(listed) << "the new season is listed";
    program.Messages().shown.clear();
    test::Press(*window, "Clipboard");
    QApplication::processEvents();
    EXPECT_TRUE(program.Shown("Export Season: " + name));
    EXPECT_FALSE(program.Shown("Export Season: Demo season 2025-26"));
    EXPECT_EQ(Seasons().RID(), copied) << "the run stayed on the current season";
}

TEST_F(FrmReadingsExportTest, AtItsSmallestSizeEveryControlShows) {
    window->resize(window->minimumSizeHint());
    for (int tab = 0; tab < window->SSTab1->count(); ++tab) {
        window->SSTab1->setCurrentIndex(tab);
        Grab(*window, "smallest-" + std::to_string(tab));
        test::ExpectControlsInsideWithWholeCaptions(*window);
    }
    // The status line beside the buttons holds a run's summary whole.
    const QString summary = "Readings from 1 sites on the clipboard";
    EXPECT_GE(window->Pic_Status->width(), window->Pic_Status->fontMetrics().horizontalAdvance(summary))
        << window->Pic_Status->width();
}

}  // namespace
}  // namespace terva
