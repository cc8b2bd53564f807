// "Import" on the demonstration season: a site pointed at a small data file
// and a definition, the coloured preview, a new item, an import into the
// site's readings, and every tab at its smallest size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWheelEvent>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/paths/file_paths.h"
#include "base/paths/program_home.h"
#include "base/vb/locale_profile.h"
#include "base/vb/rgb_colours.h"
#include "draw/ui/qt_surfaces.h"
#include "intake/import/import_window.h"
#include "intake/import/ui/frm_import.h"
#include "options/system_options.h"
#include "readings/site_readings_store.h"
#include "readings/vcr_data.h"
#include "runtime/controls/progress.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/ui/qt_picture_box.h"
#include "seasons/season_register_source.h"
#include "seasons/seasons.h"
#include "seasons/sites/site_source.h"
#include "seasons/sites/sites.h"
#include "support/decimal_comma.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/clicks.h"
#include "support/ui/controls_inside.h"
#include "support/ui/demo_season.h"
#include "support/ui/mnemonics.h"
#include "support/ui/press.h"

namespace terva {
namespace {

// Two header lines, then hourly rows of eight fields: date, time and six values.
std::string DataFile() {
    std::string text = "Station 7,export\r\nDate,Time,T1,T2,T3,Rain,Soil,Flow\r\n";
    for (int h = 0; h < 30; ++h) {
        char line[120];
        std::snprintf(line, sizeof line, "2026-02-%02d,%02d:00,1%d.5,2%d.0,3,0.%d,44,%d\r\n", 21 + h / 24, h % 24,
                      h % 10, h % 10, h % 10, 100 + h);
        text += line;
    }
    return text;
}

QColor ColourOf(std::int32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

class ImportWindowTest : public test::ProgramTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::UseDemoSeason(program));
        ASSERT_GE(InstallResources(program.Home(), ResourcesFolder()), 0);
        BindProgramSeasonRegister();
        std::filesystem::create_directories(SystemOptions().FullSharedPath());
        std::ofstream(SharedFullPath("station.ipt"), std::ios::binary)
            << "DELIMIT~0~,\r\nLATEST~0~1\r\nSAMEDAY~0\r\nFREQ1~0~24:00~FreqUnits~00:00\r\nWHERE~\r\n"
               "ARRAYID~~Col0\r\nDATATYPE~3~1~Col1~Col2\r\nPOSTGAIN~0\r\nDATELIMIT~0\r\n"
               "O1~1~DATE~DATE~0~~G~0~0\r\nO2~1~1~TYPE~0~~G~0~0\r\nO3~1~9999~SN~0~~G~0~0\r\n"
               "O4~1~Col7~R1~0~~G~0~0\r\n";
        std::filesystem::create_directories(SeasonFolder());
        site = Seasons().Sites().CurrentRID();
        dataName = "site" + std::to_string(site) + ".csv";
        std::ofstream(SeasonFullPath(dataName), std::ios::binary) << DataFile();
        Seasons().Sites().SetImportDefinition("station.ipt");
        Seasons().Sites().SetImportDataFile(dataName);
        ImportWindowHooksOf().reConfigureReadings = [this] { ++reconfigured; };
        window = std::make_unique<Frm_Import>();
        window->resize(1000, 760);
        window->show();
        QApplication::processEvents();
        window->Activate();
        QApplication::processEvents();
    }
    void TearDown() override {
        ImportWindowHooksOf().reConfigureReadings = nullptr;
        window.reset();
        BindSeasonRegister({});
    }
    // The preview picture's pixel at a place given in twips.
    QColor PreviewPixel(double xTwips, double yTwips) {
        const QImage& image = window->Pic_Preview->Image();
        const double scale = window->Pic_Preview->logicalDpiX() / 1440.0 * image.devicePixelRatio();
        return image.pixelColor(static_cast<int>(xTwips * scale), static_cast<int>(yTwips * scale));
    }
    // A point well inside column k, on line n, clear of its text.
    QColor Cell(int k, int n) {
        const ImportPreview& p = window->Logic().Preview();
        return PreviewPixel(p.ColumnRight(k) - p.RowHeight() / 3, (n + 0.5) * p.RowHeight());
    }
    void Grab(const char* name) {
        QApplication::processEvents();
        const QImage shot = window->grab().toImage();
        shot.save(QString::fromStdString(test::ArtefactFolder() + "/" + name));
        EXPECT_GT(test::DarkPixels(shot, shot.rect()), 800) << name;
    }

    std::unique_ptr<Frm_Import> window;
    long site = 0;
    std::string dataName;
    int reconfigured = 0;
};

TEST_F(ImportWindowTest, FirstLookPreviewNewItemAndImport) {
    // What a new user sees: the demonstration season's sites, the site's files.
    EXPECT_EQ(window->TV_Sites->topLevelItemCount() > 0, true);
    EXPECT_EQ(window->Cmb_IPTFile->currentText().toStdString(), "station.ipt");
    EXPECT_EQ(window->Cmb_ImportDatafile->currentText().toStdString(), dataName);
    EXPECT_EQ(window->Lbl_FullFile->text().toStdString(), SeasonFullPath(dataName));
    EXPECT_EQ(window->Lbl_LastDate[0]->text().toStdString(), "22 Feb 2026 05:00");
    EXPECT_EQ(window->Lbl_LineCount[0]->text().toStdString(), "32 lines");
    EXPECT_EQ(window->txt_FirstDataLine->text().toStdString(), "3");
    EXPECT_EQ(window->Lst_Items->count(), 4);
    EXPECT_FALSE(window->Lbl_Editstatus->isVisible());
    EXPECT_EQ(window->Cmd_Import[1]->text().toStdString(), "&Import");
    EXPECT_EQ(window->SSTab1->tabText(TabDataFormat).toStdString(), "Data format");
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) EXPECT_FALSE(b->text().startsWith("NT"));
    for (QLabel* l : window->findChildren<QLabel*>()) EXPECT_FALSE(l->text().startsWith("NT"));
    EXPECT_FALSE(program.Shown("Cannot find form ID"));
    Grab("import_first_look.png");

    // Items: the fourth item reads column 7, filled from the first data line
    // down; the line above is not.
    window->SSTab1->setCurrentIndex(TabItems);
    window->Lst_Items->setCurrentRow(3);
    QApplication::processEvents();
    EXPECT_EQ(window->Cmb_SourceField->currentText().toStdString(), "Col7");
    EXPECT_EQ(Cell(7, 3), ColourOf(preview_colours::Source));
    EXPECT_EQ(Cell(7, 20), ColourOf(preview_colours::Source));
    EXPECT_NE(Cell(7, 2), ColourOf(preview_colours::Source));
    EXPECT_TRUE(window->Shape_Column[0]->isVisible());
    EXPECT_EQ(window->Shape_Column[0]->palette().color(QPalette::Window), ColourOf(preview_colours::Source));
    // The grid scrolled sideways until column 7 shows whole.
    const ImportPreview& p = window->Logic().Preview();
    const double viewport = window->Pic_ViewPort->width() * 1440.0 / window->logicalDpiX();
    if (p.ColumnRight(7) > viewport) {
        EXPECT_GE(window->HScroll1->value(), static_cast<int>(p.ColumnRight(7) - viewport) - 1);
    }
    // The first data line is framed.
    EXPECT_EQ(PreviewPixel(p.ColumnRight(3) - 40, 3 * p.RowHeight()), ColourOf(preview_colours::FirstLine));
    Grab("import_items.png");

    // A new item goes in above the selected one and marks the definition.
    test::Press(*window, "Insert a new item");
    EXPECT_EQ(window->Lst_Items->count(), 5);
    EXPECT_EQ(window->Lst_Items->item(3)->text().toStdString(), "New");
    EXPECT_TRUE(window->Lbl_Editstatus->isVisible());
    EXPECT_TRUE(window->cmd_IPTCommand[4]->isEnabled());
    test::Press(*window, "Save");
    EXPECT_FALSE(window->Lbl_Editstatus->isVisible());

    // Data format, style 1: the date and time columns in their colours.
    window->SSTab1->setCurrentIndex(TabDataFormat);
    QApplication::processEvents();
    EXPECT_TRUE(window->Opt_DateStyle[1]->isChecked());
    EXPECT_TRUE(window->Cmb_Column[2]->isVisible());
    EXPECT_FALSE(window->Cmb_Column[3]->isVisible());
    EXPECT_EQ(window->Lbl_DateField[2]->text().toStdString(), "Time:");
    EXPECT_EQ(Cell(1, 4), ColourOf(preview_colours::DateColumn(1)));
    EXPECT_EQ(Cell(2, 4), ColourOf(preview_colours::DateColumn(2)));
    EXPECT_EQ(Cell(3, 4), ColourOf(StandardBackColour));
    Grab("import_data_format.png");

    // Import: the summary box, the new columns, the readings window told.
    CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
    ASSERT_NE(store, nullptr);
    const long before = store->RecordCount();
    test::Press(*window, "Import");
    ASSERT_FALSE(program.Messages().shown.empty());
    const std::string summary = program.Messages().shown.back().text;
    EXPECT_NE(summary.find("Records saved: 30"), std::string::npos) << summary;
    EXPECT_EQ(reconfigured, 1);
    EXPECT_EQ(store->RecordCount(), before + 30);
    EXPECT_EQ(window->Cmd_Import[1]->text().toStdString(), "&Import");
    // The labels tell the readings as the import left them.
    EXPECT_EQ(window->Lbl_LastDate[1]->text().toStdString(), "22 Feb 2026 05:00");
    EXPECT_EQ(window->Lbl_LineCount[1]->text().toStdString(), std::to_string(before + 30) + " columns");

    for (int tab : {TabFrequency, TabPostGains, TabOptions}) {
        window->SSTab1->setCurrentIndex(tab);
        Grab(("import_tab" + std::to_string(tab) + ".png").c_str());
    }
}

// "Import" pressed a second time on the same file: the site's readings as
// the first press left them, no reading twice.
// The lists that keep a code or a count, not their words, show the language
// file's words; the format chosen is still its code.
TEST_F(ImportWindowTest, ListsKeptByTheirCodeReadTheLanguageFile) {
    window.reset();
    const std::pair<const char*, const char*> words[] = {
        {"42181~0~Numeric", "42181~0~Nombre"}, {"42188~0~MMMM", "42188~0~Mois"},
        {"42189~0~all", "42189~0~toutes"},     {"42190~0~last", "42190~0~les dernieres"},
        {"42191~0~[none]", "42191~0~[aucun]"},
    };
    ASSERT_TRUE(test::ReplaceLanguageEntries(program.Home() + "ENG.LNG", words));
    ASSERT_TRUE(LoadLanguageFile());
    window = std::make_unique<Frm_Import>();
    window->show();
    window->Activate();
    QApplication::processEvents();
    const auto items = [](const QComboBox* combo) {
        std::vector<std::string> texts;
        for (int i = 0; i < combo->count(); ++i) texts.push_back(combo->itemText(i).toStdString());
        return texts;
    };
    const std::vector<std::string> formats = items(window->Cmb_ImportFormats);
    ASSERT_EQ(formats.size(), 8u);
    EXPECT_EQ(formats.front(), "Nombre");
    EXPECT_EQ(formats[1], "Text");
    EXPECT_EQ(formats.back(), "Mois");
    const std::vector<std::string> deletes = items(window->Cmb_DeleteColumns);
    ASSERT_GE(deletes.size(), 6u);
    EXPECT_EQ(deletes[0], "toutes");
    EXPECT_EQ(deletes[1], "les dernieres 1");
    EXPECT_EQ(deletes[5], "les dernieres 5");
    EXPECT_EQ(items(window->Cmb_ItemOption2).front(), "[aucun]");
    EXPECT_EQ(window->Cmb_ImportFormats->itemData(7).toInt(), 7);
}

TEST_F(ImportWindowTest, ImportPressedTwiceLeavesTheReadingsAsOncePressed) {
    // Every record of the file, not only those after the site's last reading.
    if (window->Chk_LatestDate->isChecked()) window->Chk_LatestDate->click();
    ASSERT_FALSE(window->Chk_LatestDate->isChecked());
    CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
    ASSERT_NE(store, nullptr);
    const long before = store->RecordCount();
    test::Press(*window, "Import");
    store = StoreOfSiteReadings(Seasons().Sites().Readings());
    ASSERT_NE(store, nullptr);
    const long once = store->RecordCount();
    ASSERT_EQ(once, before + 30);
    test::Press(*window, "Import");
    store = StoreOfSiteReadings(Seasons().Sites().Readings());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->RecordCount(), once);
}

// The status line as it shows the text at the bar's place: a box of the
// same size and font given the text through a progress object, as the
// window's own is.
QImage StatusShowing(const QtPictureBox& like, const std::string& text, std::int32_t value) {
    QtPictureBox box;
    box.setFont(like.font());
    box.setFixedSize(like.size());
    box.show();
    QApplication::processEvents();
    CProgress progress;
    progress.Initialise(&box, 0, 100);
    progress.Status(text, value);
    return box.Image();
}

// An import tells its end in its own words, in the summary box and on the
// status line, not in the posting window's "Posting finished".
TEST_F(ImportWindowTest, AnImportEndsSayingImportFinished) {
    test::Press(*window, "Import");
    QApplication::processEvents();
    ASSERT_FALSE(program.Messages().shown.empty());
    const std::string summary = program.Messages().shown.back().text;
    EXPECT_EQ(summary.rfind("Import finished...\r\n", 0), 0u) << summary;
    const std::int32_t value = window->Logic().Progress().Value();
    const QImage shown = window->Pic_Status->Image();
    EXPECT_TRUE(shown == StatusShowing(*window->Pic_Status, "Import finished...", value));
    EXPECT_FALSE(shown == StatusShowing(*window->Pic_Status, "Posting finished...", value));
}

// With "ask before saving readings" chosen, the import asks once whether to
// save the site's readings, and the answer is the user's: Yes writes the
// imported columns to the season file, No leaves them out of it.
TEST_F(ImportWindowTest, AnImportAsksWhetherToSaveWhenTheOptionsSayAsk) {
    SaveLocalSetting("GENERAL", "ReadingsSave", Variant(1));
    const auto stored = [this]() -> long {
        CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
        if (!store) return -1;
        store->SetLoaded(false);
        if (!store->FindYSAndLoadReadings(Seasons().RID(), static_cast<std::int32_t>(site))) return -1;
        return store->RecordCount();
    };
    const long before = stored();
    ASSERT_GE(before, 0);
    const struct {
        int answer;
        bool written;
    } cases[] = {{vbNo, false}, {vbYes, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer == vbYes ? "Yes" : "No");
        test::ScriptedMessages& messages = program.Messages();
        messages.shown.clear();
        messages.whileShown = [&messages, &c] {
            if ((messages.shown.back().buttons & 7) == vbYesNoCancel) messages.answers.push_front(c.answer);
        };
        test::Press(*window, "Import");
        QApplication::processEvents();
        messages.whileShown = nullptr;
        std::vector<std::string> asked;
        for (const test::ShownMessage& m : messages.shown)
            if ((m.buttons & 7) == vbYesNoCancel) asked.push_back(m.text);
        ASSERT_EQ(asked.size(), 1U);
        EXPECT_EQ(asked[0].rfind("Save changes: ", 0), 0U) << asked[0];
        if (c.written)
            EXPECT_GT(stored(), before);
        else
            EXPECT_EQ(stored(), before);
    }
}

TEST_F(ImportWindowTest, SmallestSizeKeepsEveryControlWhole) {
    window->resize(window->minimumSizeHint());
    for (int tab = 0; tab < window->SSTab1->count(); ++tab) {
        window->SSTab1->setCurrentIndex(tab);
        QApplication::processEvents();
        test::ExpectControlsInsideWithWholeCaptions(*window);
    }
}

// Every grower and site of the tree reads whole with its number, at the
// window's first size and at its smallest; the tree cut "Riverbend Pear Row
// [3]" short of its number.
TEST_F(ImportWindowTest, TheSiteTreeShowsEveryNameWithItsNumber) {
    for (const bool smallest : {false, true}) {
        SCOPED_TRACE(smallest ? "smallest" : "first size");
        if (smallest) window->resize(window->minimumSizeHint());
        QApplication::processEvents();
        QTreeWidget& tree = *window->TV_Sites;
        int rows = 0;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
            const QRect place = tree.visualItemRect(*it);
            if (place.isEmpty()) continue;
            ++rows;
            const int text = tree.fontMetrics().horizontalAdvance((*it)->text(0));
            EXPECT_LE(place.left() + text, tree.viewport()->width()) << (*it)->text(0).toStdString();
        }
        EXPECT_GE(rows, 15);
    }
}

// The mouse wheel over the grid scrolls it as its bars do: down, back up, and
// sideways; it did nothing.
TEST_F(ImportWindowTest, TheWheelOverThePreviewScrollsIt) {
    // A logger of thirty columns.
    std::string wide = "Station 7\r\nDate,Time";
    for (int k = 1; k <= 28; ++k) wide += ",Sensor" + std::to_string(k);
    wide += "\r\n";
    for (int h = 0; h < 30; ++h) {
        wide += "2026-02-21," + std::to_string(10 + h % 10) + ":00";
        for (int k = 1; k <= 28; ++k) wide += "," + std::to_string(k) + "." + std::to_string(h % 10);
        wide += "\r\n";
    }
    std::ofstream(SeasonFullPath(dataName), std::ios::binary) << wide;
    window->resize(window->minimumSizeHint());
    window->SSTab1->setCurrentIndex(TabItems);
    QApplication::processEvents();
    window->Logic().RefreshAfterFileChange();
    QApplication::processEvents();
    ASSERT_TRUE(window->VScroll1->isEnabled()) << "the grid is meant to be taller than its place";
    ASSERT_TRUE(window->HScroll1->isEnabled()) << "the grid is meant to be wider than its place";
    window->HScroll1->setValue(0);
    const auto wheel = [&](QWidget& over, QPoint turn) {
        const QPointF at(over.width() / 2.0, over.height() / 2.0);
        QWheelEvent e(at, over.mapToGlobal(at), QPoint(), turn, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&over, &e);
        QApplication::processEvents();
    };
    const struct {
        const char* what;
        QWidget* over;
        QPoint turn;
        QScrollBar* bar;
        int sign;
    } cases[] = {{"down over the grid", window->Pic_Preview, {0, -240}, window->VScroll1, 1},
                 {"back up beside it", window->Pic_ViewPort, {0, 120}, window->VScroll1, -1},
                 {"across", window->Pic_Preview, {-240, 0}, window->HScroll1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = c.bar->value();
        wheel(*c.over, c.turn);
        EXPECT_EQ(c.bar->value() > before ? 1 : (c.bar->value() < before ? -1 : 0), c.sign);
        // The grid stands where its bars say (they count twips).
        const auto pixels = [&](int twips) { return static_cast<int>(twips * window->logicalDpiX() / 1440.0 + 0.5); };
        EXPECT_EQ(window->Pic_Preview->y(), -pixels(window->VScroll1->value()));
        EXPECT_EQ(window->Pic_Preview->x(), -pixels(window->HScroll1->value()));
    }
}

// A data file located with "..." has its format guessed, and the guess is
// what the grid is split by, what the definition holds and what Save writes;
// the grid stayed split by the old delimiter, and Import read the old format
// from the file while the boxes showed the guess.
TEST_F(ImportWindowTest, AGuessedFormatIsTheDefinitionsAndTheGrids) {
    std::string tabs = "Station 7\texport\r\nDate\tTime\tT1\tT2\tT3\tRain\r\n";
    for (int h = 0; h < 5; ++h) tabs += "2026-02-21\t0" + std::to_string(h) + ":00\t1.5\t2\t3\t0\r\n";
    std::ofstream(SeasonFullPath("tabs.txt"), std::ios::binary) << tabs;
    window->SSTab1->setCurrentIndex(TabDataFormat);
    window->txt_FirstDataLine->setText("1");
    test::ScriptedDialogs dialogs;
    test::DialogAnswer answer;
    answer.fileName = SeasonFullPath("tabs.txt");
    dialogs.answers.push_back(answer);
    window->cmd_LocateDataFile->click();
    QApplication::processEvents();
    EXPECT_EQ(window->Cmb_ImportDatafile->currentText().toStdString(), "tabs.txt");
    EXPECT_EQ(window->Cmb_ParseCharacter->currentText().toStdString(), "{tab}");
    EXPECT_EQ(window->txt_FirstDataLine->text().toStdString(), "3");
    EXPECT_EQ(window->Logic().Preview().Delimiter(), "\t") << "the grid is split at the guessed delimiter";
    EXPECT_EQ(window->Logic().Engine().Settings().ParseCharacter, "{tab}");
    EXPECT_EQ(window->Logic().Engine().Settings().FirstDataLine, 3);
    EXPECT_TRUE(window->Lbl_Editstatus->isVisible());
    test::Press(*window, "Save");
    EXPECT_FALSE(window->Lbl_Editstatus->isVisible());
    EXPECT_NE(test::ReadFile(SharedFullPath("station.ipt")).find("~{tab}\r\n"), std::string::npos)
        << test::ReadFile(SharedFullPath("station.ipt"));
}

// Alt and a letter reaches one control on every tab: a letter two controls
// share only moves the focus between them, so neither acts.
TEST_F(ImportWindowTest, EachAltLetterReachesOneControlOnEveryTab) {
    test::ExpectNoSharedMnemonicOnAnyTab(*window, *window->SSTab1);
}

// The arrow keys in the site tree move the window to the site they reach, as
// a click does: that site's files show, and back on the first site its data
// file shows again.
TEST_F(ImportWindowTest, ArrowKeysInTheSiteTreeMoveTheWindowToTheSite) {
    QTreeWidget& tree = *window->TV_Sites;
    const auto siteOf = [](const QTreeWidgetItem* item) {
        const QString key = item != nullptr ? item->data(0, Qt::UserRole).toString() : QString();
        return key.size() > 1 ? key.mid(1).toLong() : 0L;
    };
    QTreeWidgetItem* start = nullptr;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        if (siteOf(*it) == site) start = *it;
    }
    ASSERT_NE(start, nullptr);
    tree.setCurrentItem(start);
    tree.setFocus();
    QApplication::processEvents();
    ASSERT_EQ(window->Cmb_ImportDatafile->currentText().toStdString(), dataName);
    const auto press = [&](Qt::Key key) { test::PressKey(tree, key); };
    // Down to the next site, over any grower's row between.
    for (int i = 0; i < 5 && (siteOf(tree.currentItem()) == 0 || siteOf(tree.currentItem()) == site); ++i)
        press(Qt::Key_Down);
    const long other = siteOf(tree.currentItem());
    ASSERT_NE(other, 0L);
    ASSERT_NE(other, site);
    EXPECT_EQ(Seasons().Sites().CurrentRID(), other);
    EXPECT_NE(window->Cmb_ImportDatafile->currentText().toStdString(), dataName)
        << "the data file of the site left still shows";
    while (tree.currentItem() != start && tree.currentItem() != tree.topLevelItem(0)) press(Qt::Key_Up);
    ASSERT_EQ(tree.currentItem(), start);
    EXPECT_EQ(Seasons().Sites().CurrentRID(), site);
    EXPECT_EQ(window->Cmb_ImportDatafile->currentText().toStdString(), dataName);
}

// A box left as a Tab leaves it.
void Leave(QWidget* box) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
}

// The deliver factor is stored as the box shows and the user types it: a
// lone comma for the decimal point, and under a decimal comma the "1,50"
// the box shows, which any other site setting's edit writes back.
TEST_F(ImportWindowTest, TheDeliverFactorIsStoredAsTheBoxReadsIt) {
    const LocaleProfile english = Locale();
    LocaleProfile comma = test::DecimalComma(english);
    struct Case {
        bool decimalComma;
        const char* typed;  // empty: the box as shown, another setting edited
        const char* shown;
        double stored;
    };
    const Case cases[] = {
        {false, "1,5", "1.50", 1.5}, {false, "2.25", "2.25", 2.25},
        {false, "wet", "1.00", 1.0},  // no number: 0, shown as the default 1
        {true, "", "1,50", 1.5},     {true, "0,75", "0,75", 0.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.decimalComma ? " under a decimal comma" : ""));
        SetLocale(english);
        Seasons().Sites().SetFactor2("1.5");
        SetLocale(c.decimalComma ? comma : english);
        window->Activate();
        QApplication::processEvents();
        window->SSTab1->setCurrentIndex(TabPostGains);
        if (*c.typed) {
            window->Txt_Factor2->setText(c.typed);
            Leave(window->Txt_Factor2);
        } else {
            window->SSTab1->setCurrentIndex(TabImport);
            window->chk_AutoImportTextFile->click();
            window->chk_AutoImportTextFile->click();
        }
        EXPECT_DOUBLE_EQ(Seasons().Sites().Factor2D(), c.stored);
        window->Activate();
        QApplication::processEvents();
        EXPECT_EQ(window->Txt_Factor2->text().toStdString(), c.shown);
    }
    SetLocale(english);
}

// "Use DWU:" is the definition's: a choice marks it changed, Save writes
// it, and the definition read again shows it.
TEST_F(ImportWindowTest, AUseDWUChosenIsAnEditSaved) {
    window->SSTab1->setCurrentIndex(TabPostGains);
    const QString before = window->Cmb_WhichDWU->currentText();
    const QString chosen = before == "ProbeDWU" ? "EstimatedDWU" : "ProbeDWU";
    const int at = window->Cmb_WhichDWU->findText(chosen);
    ASSERT_GE(at, 0);
    window->Cmb_WhichDWU->setCurrentIndex(at);
    emit window->Cmb_WhichDWU->activated(at);
    QApplication::processEvents();
    EXPECT_TRUE(window->Lbl_Editstatus->isVisible());
    EXPECT_TRUE(window->cmd_IPTCommand[4]->isEnabled());
    test::Press(*window, "Save");
    EXPECT_FALSE(window->Lbl_Editstatus->isVisible());
    window->Activate();
    QApplication::processEvents();
    EXPECT_EQ(window->Cmb_WhichDWU->currentText(), chosen);
}

// Another site clicked with the definition edited, and Cancel answered at
// the save question: the window stays on its site, and so does its tree.
TEST_F(ImportWindowTest, CancelAtTheSaveQuestionKeepsTheTreeOnTheSite) {
    QTreeWidget& tree = *window->TV_Sites;
    QTreeWidgetItem* shown = nullptr;
    QTreeWidgetItem* other = nullptr;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        const QString key = (*it)->data(0, Qt::UserRole).toString();
        if (!key.startsWith('S')) continue;
        if (key.mid(1).toLong() == site) {
            shown = *it;
        } else if (!other) {
            other = *it;
        }
    }
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(tree.currentItem(), shown);
    window->Chk_SaveSameDay->click();
    ASSERT_TRUE(window->Lbl_Editstatus->isVisible());
    program.Messages().answers = {vbCancel};
    tree.setCurrentItem(other);
    emit tree.itemClicked(other, 0);
    QApplication::processEvents();
    EXPECT_TRUE(program.Shown("Save changes to: station.ipt ?"));
    EXPECT_EQ(Seasons().Sites().CurrentRID(), site);
    EXPECT_EQ(tree.currentItem(), shown) << "the tree shows the site clicked, the window another's settings";
    EXPECT_EQ(window->Cmb_ImportDatafile->currentText().toStdString(), dataName);
    EXPECT_TRUE(window->Lbl_Editstatus->isVisible());
}

// The site rows of the tree, by site number.
std::vector<long> TreeSites(QTreeWidget& tree) {
    std::vector<long> sites;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        const QString key = (*it)->data(0, Qt::UserRole).toString();
        if (key.startsWith('S')) sites.push_back(key.mid(1).toLong());
    }
    return sites;
}

// "Which sites" filters the tree, and the window made active again, which
// lists every site, shows "All" chosen rather than the filter it dropped.
TEST_F(ImportWindowTest, WhichSitesSaysWhatTheTreeLists) {
    QTreeWidget& tree = *window->TV_Sites;
    const std::size_t all = TreeSites(tree).size();
    ASSERT_GT(all, 1U);
    if (!window->chk_AutoImportTextFile->isChecked()) window->chk_AutoImportTextFile->click();
    window->Opt_WhichSites[1]->click();
    QApplication::processEvents();
    EXPECT_EQ(TreeSites(tree), std::vector<long>{site}) << "\"Ok to Import\": the site set to import by itself";
    window->Activate();
    QApplication::processEvents();
    EXPECT_EQ(TreeSites(tree).size(), all);
    EXPECT_TRUE(window->Opt_WhichSites[0]->isChecked()) << "\"Ok to Import\" shown over a tree of every site";
}

// A scale factor is read as the other typed figures are: "0,5" is half,
// not the 0 that made every imported value 0. The definition keeps it in
// its plain form, shown with the user's decimal sign. So is the minimum:
// "0,5" is 0.5, not 5.
TEST_F(ImportWindowTest, AScaleFactorOrMinimumTypedWithACommaIsItsFigure) {
    const LocaleProfile english = Locale();
    LocaleProfile comma = test::DecimalComma(english);
    struct Case {
        bool decimalComma;
        const char* typed;
        const char* shown;
        const char* scale;
        const char* stored;   // the item's line in the definition file
        const char* minimum;  // "Only import if value greater than", typed
        const char* minimumShown;
    };
    const Case cases[] = {
        {false, "0,5", "0.5", "0.50000", "O4~1~Col7~R1~0~0.5~", "0,5", "0.5"},
        {false, "2", "2", "2.00000", "O4~1~Col7~R1~0~2~", "1,250", "1250"},
        {true, "0,25", "0,25", "0,25000", "O4~1~Col7~R1~0~0.25~", "0,75", "0,75"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.decimalComma ? " under a decimal comma" : ""));
        SetLocale(c.decimalComma ? comma : english);
        window->SSTab1->setCurrentIndex(TabItems);
        window->Lst_Items->setCurrentRow(3);
        QApplication::processEvents();
        ASSERT_EQ(window->Cmb_SourceField->currentText().toStdString(), "Col7");
        window->Txt_ScaleFactor->setText(c.typed);
        emit window->Txt_ScaleFactor->textEdited(c.typed);
        window->Txt_MinValue->setText(c.minimum);
        Leave(window->Txt_MinValue);
        test::Press(*window, "Save");
        std::ifstream file(SharedFullPath("station.ipt"), std::ios::binary);
        const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_NE(written.find(c.stored), std::string::npos) << written;
        // The definition read again, as a site shown again reads it.
        window->Activate();
        window->Lst_Items->setCurrentRow(0);
        window->Lst_Items->setCurrentRow(3);
        QApplication::processEvents();
        EXPECT_EQ(window->Txt_ScaleFactor->text().toStdString(), c.shown);
        EXPECT_EQ(window->Lbl_ScaleFactor->text().toStdString(), c.scale);
        EXPECT_EQ(window->Txt_MinValue->text().toStdString(), c.minimumShown);
    }
    SetLocale(english);
}

// Save as and New make the file they write the site's definition, as the
// box names it: Import runs it, and the window shown again shows it. The
// site kept the definition before, which the next activation showed again.
TEST_F(ImportWindowTest, SaveAsAndNewMakeTheNewFileTheSitesDefinition) {
    // The definition's New, beside the item list's.
    const struct {
        QPushButton* button;
        const char* file;
    } cases[] = {{window->cmd_IPTCommand[5], "copy.ipt"}, {window->cmd_IPTCommand[6], "fresh.ipt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        window->SSTab1->setCurrentIndex(TabFrequency);
        window->txt_Where->setText("R1 > 2");
        emit window->txt_Where->textEdited("R1 > 2");
        window->SSTab1->setCurrentIndex(TabImport);
        test::ScriptedDialogs dialogs;
        test::DialogAnswer answer;
        answer.fileName = SharedFullPath(c.file);
        dialogs.answers.push_back(answer);
        c.button->click();
        ASSERT_TRUE(std::filesystem::exists(SharedFullPath(c.file)));
        EXPECT_EQ(Seasons().Sites().ImportDefinition(), c.file);
        window->Activate();
        QApplication::processEvents();
        EXPECT_EQ(window->Cmb_IPTFile->currentText().toStdString(), c.file);
    }
}

// Every other site of the season reads another definition: a check walks
// them all, and the window's definition is its own again after it, so an
// edit saved then goes into the file the window names and no other.
TEST_F(ImportWindowTest, AfterACheckASaveWritesTheWindowsOwnDefinition) {
    std::filesystem::copy_file(SharedFullPath("station.ipt"), SharedFullPath("other.ipt"));
    const auto read = [](const std::string& name) {
        std::ifstream file(SharedFullPath(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    };
    const std::string other = read("other.ipt");
    for (const long each : TreeSites(*window->TV_Sites)) {
        if (each == site) continue;
        ASSERT_TRUE(Seasons().Sites().FindRID(each, true));
        Seasons().Sites().SetImportDefinition("other.ipt");
    }
    ASSERT_TRUE(Seasons().Sites().FindRID(site, true));
    window->Activate();
    QApplication::processEvents();
    test::Press(*window, "Check");
    ASSERT_EQ(Seasons().Sites().CurrentRID(), site);
    window->SSTab1->setCurrentIndex(TabFrequency);
    window->txt_Where->setText("R1 > 2");
    emit window->txt_Where->textEdited("R1 > 2");
    test::Press(*window, "Save");
    EXPECT_NE(read("station.ipt").find("WHERE~R1 > 2"), std::string::npos);
    EXPECT_EQ(read("other.ipt"), other) << "the last site checked had its definition written over";
}

// While a check walks the sites, the site current is the run's: the tree,
// the site's boxes and "Delete..." are off, and a box left or a site
// clicked then moves nothing and writes to no site.
TEST_F(ImportWindowTest, DuringACheckTheSitesAndTheirSettingsWait) {
    Seasons().WindowHooks().eventPump = [] { QCoreApplication::processEvents(); };
    QTreeWidget& tree = *window->TV_Sites;
    const std::vector<long> sites = TreeSites(tree);
    ASSERT_GT(sites.size(), 1U);
    QTreeWidgetItem* other = nullptr;
    for (QTreeWidgetItemIterator it(&tree); *it && !other; ++it) {
        const QString key = (*it)->data(0, Qt::UserRole).toString();
        if (key.startsWith('S') && key.mid(1).toLong() != site) other = *it;
    }
    ASSERT_NE(other, nullptr);
    bool during = false;
    bool treeOn = true, factorOn = true, deleteOn = true;
    QTimer::singleShot(0, window.get(), [&] {
        during = window->Logic().fi_Mode == 2;
        treeOn = tree.isEnabled();
        factorOn = window->Txt_Factor2->isEnabled();
        deleteOn = window->Cmd_DeleteReadings->isEnabled();
        window->Txt_Factor2->setText("3");
        Leave(window->Txt_Factor2);
        tree.setCurrentItem(other);
        emit tree.itemClicked(other, 0);
    });
    test::Press(*window, "Check");
    QApplication::processEvents();
    Seasons().WindowHooks().eventPump = nullptr;
    ASSERT_TRUE(during) << "the press came after the check";
    EXPECT_FALSE(treeOn);
    EXPECT_FALSE(factorOn);
    EXPECT_FALSE(deleteOn);
    EXPECT_EQ(Seasons().Sites().CurrentRID(), site);
    EXPECT_EQ(window->Cmb_ImportDatafile->currentText().toStdString(), dataName);
    EXPECT_TRUE(tree.isEnabled());
    for (const long each : sites) {
        ASSERT_TRUE(Seasons().Sites().FindRID(each, true));
        EXPECT_NE(Seasons().Sites().Factor2D(), 3.0) << "site " << each;
    }
    ASSERT_TRUE(Seasons().Sites().FindRID(site, true));
}

// A site that names no definition keeps the one shown: an edit saved there
// goes into that file, under its name in the question, rather than failing
// on a definition of no name.
TEST_F(ImportWindowTest, ASiteNamingNoDefinitionKeepsTheOneShownForSave) {
    QTreeWidget& tree = *window->TV_Sites;
    QTreeWidgetItem* other = nullptr;
    for (QTreeWidgetItemIterator it(&tree); *it && !other; ++it) {
        const QString key = (*it)->data(0, Qt::UserRole).toString();
        if (key.startsWith('S') && key.mid(1).toLong() != site) other = *it;
    }
    ASSERT_NE(other, nullptr);
    tree.setCurrentItem(other);
    emit tree.itemClicked(other, 0);
    QApplication::processEvents();
    ASSERT_NE(Seasons().Sites().CurrentRID(), site);
    ASSERT_EQ(Seasons().Sites().ImportDefinition(), "");
    EXPECT_EQ(window->Cmb_IPTFile->currentText().toStdString(), "");
    EXPECT_EQ(window->Lst_Items->count(), 4);
    window->SSTab1->setCurrentIndex(TabFrequency);
    window->txt_Where->setText("R1 > 2");
    emit window->txt_Where->textEdited("R1 > 2");
    program.Messages().shown.clear();
    test::Press(*window, "Save");
    EXPECT_FALSE(window->Lbl_Editstatus->isVisible());
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    std::ifstream file(SharedFullPath("station.ipt"), std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(written.find("WHERE~R1 > 2"), std::string::npos) << written;
}

// "edit" beside the data file box opens the named file in the season folder;
// with no name it says what is missing and starts no editor on the folder.
TEST_F(ImportWindowTest, EditOpensTheNamedDataFileAndWithNoNameSaysSo) {
    const std::string editor = program.WriteFile("ed.sh", "#!/bin/sh\necho \"$1\" > \"$0.out\"\n");
    std::filesystem::permissions(editor, std::filesystem::perms::owner_all);
    SaveLocalSetting("GENERAL", "TextEditor", editor);
    struct Case {
        std::string typed;
        std::string opened;  // empty: no editor started
    };
    for (const Case& c : {Case{dataName, SeasonFullPath(dataName)}, Case{"", ""}, Case{"  ", ""}}) {
        std::filesystem::remove(editor + ".out");
        window->Cmb_ImportDatafile->setCurrentText(QString::fromStdString(c.typed));
        QApplication::processEvents();
        program.Messages().shown.clear();
        window->cmd_Edit[1]->click();
        QApplication::processEvents();
        std::ifstream in(editor + ".out");
        const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (c.opened.empty()) {
            EXPECT_EQ(got, "") << "'" << c.typed << "'";
            ASSERT_EQ(program.Messages().shown.size(), 1U) << "'" << c.typed << "'";
            EXPECT_EQ(program.Messages().shown[0].text, GetLanguageText(17054));
            EXPECT_NE(program.Messages().shown[0].text.find("No data file"), std::string::npos);
        } else {
            EXPECT_EQ(got, c.opened + "\n");
            EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
        }
    }
}

}  // namespace
}  // namespace terva
