// A season made from nothing: a grower, a calibration, a paddock read four
// times with a rain and an irrigation, and a drip site beside it. What the
// grower is shown of it (the schedule, the reports, the web pages, the
// outbox) must carry the same figures and dates as the readings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "base/vb/locale_profile.h"
#include "base/vb/vb_date.h"
#include "comms/outbox/internet_outbox.h"
#include "comms/outbox/outbox_service.h"
#include "comms/outbox/web_settings.h"
#include "draw/image_codec.h"
#include "draw/ui/qt_image_codec.h"
#include "editors/farms/farms_window.h"
#include "editors/farms/frm_farms.h"
#include "editors/farms/ui/frm_farms_editor.h"
#include "editors/site_editor/ui/frm_edit_site.h"
#include "predict/predictions/ui/frm_predictions.h"
#include "readings/site_readings_store.h"
#include "readings/ui/frm_calibrations.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"
#include "reports/designer/export_logic.h"
#include "reports/designer/ui/frm_export.h"
#include "schedule/ui/frm_schedule.h"
#include "schedule/ui/frm_schedule_output.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"
#include "support/decimal_comma.h"
#include "support/demo_season_open.h"
#include "support/month_names.h"
#include "support/program_trace_file.h"
#include "support/test_program.h"
#include "support/ui/clicks.h"
#include "support/ui/new_season.h"
#include "support/ui/press.h"
#include "support/ui/typed_entries.h"
#include "windows/readings/ui/frm_column_dialogs.h"
#include "windows/readings/ui/frm_readings.h"

namespace terva::season_outputs {
namespace {

namespace fs = std::filesystem;

// Builds a small season by driving the program's own windows, then compares what it writes out
// with figures worked out by hand. The fixture's MakeSeason enters the grower, calibration, sites,
// columns, readings and drip settings in that order, each step relying on the season or site the
// one before left current. Both tests start from it and then run the schedule window or the report
// designer. They read the resulting files back through small helpers and look into the shared
// outbox. The clock is fixed at the start, so dates and the mail's subject can be compared
// exactly.
constexpr long kSerial = 4242;
const std::vector<double> kDepths = {20, 40, 60, 80};

// A null button is a fatal failure, but it ends this helper only; the calling test goes on. Events
// are processed so that whatever the click queued has run before the caller looks at the result.
void Click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    button->click();
    QApplication::processEvents();
}

class SeasonOutputs : public test::ProgramTest {
protected:
    // The clock stands at noon on 27 Jan 2027, the half being half a day. That is a day after the
    // last reading of 26 Jan 08:00, and it is the time the mail's subject must carry. Messages are
    // cleared last but one, so that those found later come from building the season and not from
    // opening the demonstration one.
    void SetUp() override {
        test::TraceAsTheProgramDoes();
        ASSERT_TRUE(test::StartOnTheDemoSeason(program.Home()));
        program.SetNow(DateSerial(2027, 1, 27) + 0.5);
        UpdateSettings().SetEffectiveMethod(0, 1);
        UpdateSettings().SetEffectiveMethod(1, 1);
        program.Messages().shown.clear();
        draw::SetImageCodec(std::make_unique<draw::QtImageCodec>());
    }
    // The readings window is destroyed while the picture codec is still installed, so it cannot
    // outlive it.
    void TearDown() override {
        readings.reset();
        draw::SetImageCodec(nullptr);
    }
    CSites& Sites() { return Seasons().Sites(); }

    void MakeGrower() {
        Farms().SetAddMode(true);
        frm_FarmsEditor w;
        w.show();
        QApplication::processEvents();
        const auto box = [&](int i) { return qobject_cast<QLineEdit*>(w.txt_farms[i]); };
        for (const auto& [i, text] :
             std::vector<std::pair<int, const char*>>{{kFarmBoxName, "Kowhai Kiwifruit"}, {kFarmBoxFolder, "kowhai"}}) {
            // setText does not emit textEdited, which Qt keeps for typing by the user, so the
            // signal is sent by hand for the form to take the text as an entry.
            box(i)->setText(text);
            emit box(i)->textEdited(text);
        }
        auto* email = qobject_cast<QPlainTextEdit*>(w.txt_farms[13]);
        ASSERT_NE(email, nullptr);
        // The e-mail box is a QPlainTextEdit, which has no textEdited signal, so it is given focus
        // and real key presses. The first test expects this address on the mail.
        email->setFocus();
        test::TypeKeys(*email, "ana@kowhai.example");
        test::Press(w, "Save");
        growerNumber = box(kFarmBoxNumber)->text();
        w.reject();
    }
    // Adds columns of one type to the current site, so the right site has to be current before the
    // call. The increment is in hours: 168 is 7 days, which puts four probe columns from 5 Jan
    // 08:00 on 5, 12, 19 and 26 Jan.
    void InsertColumns(const char* type, const char* start, int number) {
        Frm_InsertColumns w;
        w.show();
        QApplication::processEvents();
        const int at = w.cmbColumnTypes->findText(type, Qt::MatchStartsWith);
        ASSERT_GE(at, 0) << type;
        w.cmbColumnTypes->setCurrentIndex(at);
        // setCurrentIndex emits no activated signal, so a user's choice from the list is completed
        // by hand.
        emit w.cmbColumnTypes->activated(at);
        w.txtStartDate->setText(start);
        w.txtIncrement->setText("168");
        w.txtNumber->setText(QString::number(number));
        w.Command(1)->click();
    }
    // The store counts its columns from 1, and the numbers returned come in column order. Callers
    // can thus address the r-th probe reading even where rain or irrigation columns lie between
    // the probes.
    std::vector<long> Columns(std::int16_t type) {
        std::vector<long> out;
        for (long c = 1; c <= test::CurrentSiteStore().RecordCount(); ++c)
            if (test::CurrentSiteStore().ColType(c) == type) out.push_back(c);
        return out;
    }
    // The first site starts as a copy of the current one, later ones from the New button. Every
    // field the hand figures depend on is then typed over, and both sites are given to the same
    // grower, which is why a single mail is expected later.
    void MakeSite(const char* name, bool first) {
        Frm_EditSite w;
        if (first) {
            test::ShowTheSiteEditorCopyingTheCurrentSite(w);
        } else {
            w.resize(1100, 640);
            w.show();
            QApplication::processEvents();
            test::Press(w, "New");
        }
        test::TypeInto(w.Txt_EditSite[kSiteBoxName], name);
        test::ChooseEntry(w.Cmb_Farms, "Kowhai");
        for (std::size_t k = 0; k < kDepths.size(); ++k) {
            // The depth and horizon boxes are numbered from 1, the depths from 0.
            test::TypeInto(w.txt_Depth[k + 1], QString::number(kDepths[k]));
            test::TypeInto(w.txt_Horizon[k + 1], "1");
        }
        test::TypeInto(w.txt_RootZone[1], "0");
        // The root zone from 0 to 70 decides the millimetres. The hand figures follow when the
        // readings at 20, 40 and 60 stand for 300, 200 and 200 mm of soil and the one at 80 adds
        // nothing: Full 35, 33, 30 % gives 105 + 66 + 60 = 231 mm, Refill 25, 23, 20 % gives 75 +
        // 46 + 40 = 161 mm.
        test::TypeInto(w.txt_RootZone[4], "70");
        test::Press(w, "Save");
        ASSERT_EQ(w.Logic().EditMode(), kSiteViewing);
        test::Press(w, "Close");
    }
    // One window serves both sites. It is made on the first call, but Activate runs on each one,
    // because another site has become current in the meantime.
    void OpenReadings() {
        if (!readings) {
            readings = std::make_unique<Frm_Readings>();
            readings->popUp = [] {};
            readings->resize(1000, 600);
            readings->show();
        }
        readings->Activate();
        QApplication::processEvents();
    }
    // Types one reading downwards from the first depth row. Counts need the probe's serial number
    // in the column first, as it ties them to the calibration entered for that serial; water
    // contents are typed without one.
    void TypeColumn(long column, const std::vector<int>& values, bool counts) {
        if (counts) test::TypeReadingsCell(*readings, readings->Logic().SNRow(), column, std::to_string(kSerial));
        for (std::size_t k = 0; k < values.size(); ++k)
            test::TypeReadingsCell(*readings, Frm_ReadingsLogic::fi_FirstScrollRow + static_cast<int>(k), column,
                                   std::to_string(values[k]));
    }
    // Full goes into column -2 and Refill into column -1, left of the readings, one row for each
    // depth. Both vectors must hold at least as many values as kDepths, since they are indexed
    // without a check.
    void FullAndRefill(const std::vector<int>& full, const std::vector<int>& refill) {
        for (std::size_t k = 0; k < kDepths.size(); ++k) {
            const int row = Frm_ReadingsLogic::fi_FirstScrollRow + static_cast<int>(k);
            test::TypeReadingsCell(*readings, row, -2, std::to_string(full[k]));
            test::TypeReadingsCell(*readings, row, -1, std::to_string(refill[k]));
        }
    }
    void Update() {
        readings->Logic().Command(2);
        readings->Logic().Command(4);
    }
    // An ASSERT that fails in one of the helpers leaves that helper only, and the steps after it
    // still run. Tests therefore check HasFatalFailure after this call before they trust the
    // season.
    void MakeSeason() {
        season = test::MakeEmptySeasonCurrent("Kowhai 2027");
        ASSERT_NE(season, 0);
        MakeGrower();
        {
            frm_Calibrations w;
            w.show();
            QApplication::processEvents();
            // The serial number is queued before the click, because the click asks for it.
            program.Messages().inputs = {std::to_string(kSerial)};
            w.cmd_NewSerial->click();
            QAbstractItemModel* model = w.TDBGridCalibrations->model();
            ASSERT_EQ(model->rowCount(), 1);
            // These two cells turn counts into water content as 0.01 x count - 5, so a count of
            // 3300 becomes 28 %.
            ASSERT_TRUE(model->setData(model->index(0, 2), "0.01"));
            ASSERT_TRUE(model->setData(model->index(0, 3), "-5"));
            test::Press(w, "Close");
        }
        MakeSite("North paddock", true);
        // The columns and cells that follow go to the current site, so North paddock is made
        // current explicitly.
        ASSERT_TRUE(Sites().FindRidAndSynchronise(1, "test"));
        InsertColumns("Probe", "5 Jan 2027 08:00", 4);
        // The rain falls between the first and second readings and the irrigation between the
        // second and third. Nothing is added between the last two, so the fall between them is
        // water use alone.
        InsertColumns("Rain", "9 Jan 2027 12:00", 1);
        InsertColumns("Irrigation", "15 Jan 2027 12:00", 1);
        OpenReadings();
        FullAndRefill({35, 33, 30, 28}, {25, 23, 20, 18});
        CVCRData& s = test::CurrentSiteStore();
        // at() throws if the column was not inserted, where a plain index would read past the end.
        s.SetCell(s.DeliveredRow(), Columns(3).at(0), Variant(12.0));
        s.SetCell(s.DeliveredRow(), Columns(2).at(0), Variant(25.0));
        // The grid must show counts while counts are typed; it is set back to 0 before the update
        // and stays so for the second site, whose values are water contents.
        test::SetReadingsDisplay(1);
        // The last two rows give the schedule. 31, 29, 26 % make 93 + 58 + 52 = 203 mm and 28, 26,
        // 24 % make 84 + 52 + 48 = 184 mm: 19 mm in 7 days, or 2.71 mm/day. The 23 mm left above
        // Refill last 8.47 days from 26 Jan 08:00, which is 3 Feb 19:22, and refilling from 161 to
        // 231 takes 70 mm.
        const std::vector<std::vector<int>> counts = {
            {3800, 3600, 3300, 3100}, {3400, 3200, 3000, 2900}, {3600, 3400, 3100, 2900}, {3300, 3100, 2900, 2800}};
        for (std::size_t r = 0; r < 4; ++r) TypeColumn(Columns(1)[r], counts[r], true);
        test::SetReadingsDisplay(0);
        Update();

        MakeSite("Vine rows", false);
        ASSERT_EQ(Sites().CurrentRID(), 2);
        InsertColumns("Probe", "5 Jan 2027 08:00", 4);
        OpenReadings();
        FullAndRefill({40, 38, 35, 30}, {30, 28, 26, 22});
        // Typed directly as percentages. The last row gives 32 x 3 + 31 x 2 + 29 x 2 = 216 mm,
        // with the same layer weights as the first site.
        const std::vector<std::vector<int>> water = {
            {38, 36, 33, 29}, {34, 33, 31, 28}, {33, 32, 30, 27}, {32, 31, 29, 26}};
        for (std::size_t r = 0; r < 4; ++r) TypeColumn(Columns(1)[r], water[r], false);
        {
            Frm_Predictions w;
            w.resize(1200, 800);
            w.show();
            QApplication::processEvents();
            w.Group("Opt_AllowEdit")->button(1)->click();
            w.Group("Opt_IrrigationMode")->button(2)->click();
            for (const auto& [box, text] : std::vector<std::pair<int, const char*>>{
                     {0, "1"}, {1, "6:00"}, {3, "300"}, {4, "50"}, {5, "2"}, {7, "60"}}) {
                auto* e = qobject_cast<QLineEdit*>(w.Control("txt_Irrigation", box));
                e->setFocus();
                // The old text is selected so that the keys replace it. editingFinished is sent by
                // hand, as no Return is typed to end the entry.
                e->selectAll();
                test::TypeKeys(*e, text);
                emit e->editingFinished();
            }
            qobject_cast<QPushButton*>(w.Control("cmd_doit", 1))->click();
            QApplication::processEvents();
            w.reject();
        }
        // The second site is updated only after its drip settings are entered, so that its
        // schedule is worked out with them.
        Update();
    }

    QString growerNumber;
    long season = 0;
    std::unique_ptr<Frm_Readings> readings;
};

// Binary mode keeps the \r\n line ends the tests compare. A file that cannot be opened gives an
// empty string, so a search for expected text fails instead of the test stopping.
std::string Dump(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The files below a folder, by their names inside it.
std::vector<std::string> Listing(const std::string& root) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(root, ec))
        out.push_back(e.path().string().substr(root.size()));
    std::sort(out.begin(), out.end());
    return out;
}

// Every src and href of a page that names a file of the site: each must be
// there, beside the page or where its "../" leads.
std::vector<std::string> MissingLinks(const fs::path& page, int& checked) {
    static const std::regex link(R"re((?:src|href)="([^"#]+)")re");
    const std::string text = Dump(page.string());
    std::vector<std::string> missing;
    for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) {
        const std::string target = (*it)[1];
        if (target.find("://") != std::string::npos) continue;
        ++checked;
        if (!fs::exists(page.parent_path() / target)) missing.push_back(page.filename().string() + " -> " + target);
    }
    return missing;
}

// The report designer on the shipped "Soil water" over every site, its pages,
// feed, Google map and the grower's e-mail ticked.
void SoilWaterOverEverySite(frm_Export& w) {
    w.Logic().SetUserDefinitionFile("Soil water");
    w.show();
    QApplication::processEvents();
    w.SSTab1->setCurrentIndex(1);
    Click(w.Opt_WhichSite[0]);
    for (int kind : {web_output::WebPages, web_output::Rss, web_output::GoogleMap, web_output::EmailToGrower}) {
        // setChecked emits toggled only on a change. Clearing the box first makes the tick a
        // change even where the definition had it ticked already.
        w.chk_Web[static_cast<std::size_t>(kind)]->setChecked(false);
        w.chk_Web[static_cast<std::size_t>(kind)]->setChecked(true);
    }
    QApplication::processEvents();
}

// What each output shows of the season is what the readings give by hand:
// North paddock 184 mm now (Full 231, Refill 161), water use 2.71 mm/day,
// 70 mm due 3 Feb 19:22; Vine rows 216 mm, drip every 7 days, 23 mm due
// 2 Feb 08:00.
TEST_F(SeasonOutputs, TheScheduleReportsWebPagesAndMailCarryTheReadingsFigures) {
    MakeSeason();
    ASSERT_FALSE(HasFatalFailure());
    for (const auto& box : program.Messages().shown) EXPECT_EQ(box.text.find("Error"), std::string::npos) << box.text;
    ASSERT_TRUE(Sites().RefreshSites());
    const struct {
        long site;
        double now, due, amount;
    } hand[] = {{1, 184, DateSerial(2027, 2, 3) + (19 + 22.0 / 60) / 24, 70},
                {2, 216, DateSerial(2027, 2, 2) + 8.0 / 24, 23}};
    for (const auto& h : hand) {
        ASSERT_TRUE(Sites().FindRID(h.site, false));
        EXPECT_NEAR(Sites().GetFieldD("CRNTAMT"), h.now, 0.05) << h.site;
        // The tolerance is a quarter of an hour, 1/96 of a day; the amounts may differ by 0.05 mm.
        EXPECT_NEAR(Sites().GetFieldD("SCHEDULEDATE"), h.due, 1.0 / 96) << h.site;
        EXPECT_NEAR(Sites().GetFieldD("SCHEDULEAMT"), h.amount, 0.05) << h.site;
    }
    std::string root;
    {
        frm_Schedule w;
        w.resize(1400, 800);
        w.show();
        w.Activate();
        QApplication::processEvents();
        ASSERT_EQ(w.Logic().RecordCount(), 2);
        program.Messages().answers = {vbNo};
        // The output dialog is worked from inside trigger(), so its clicks are queued beforehand
        // and run from the event loop that turns there. The lambda holds a reference to the window
        // and so has to run before this block ends.
        QTimer::singleShot(0, [&w] {
            Frm_ScheduleOutput& d = w.OutputDialog();
            d.Opt_ReportStyle->button(0)->setChecked(true);
            d.Cmd_DoIt[static_cast<std::size_t>(kOutputWeb)]->click();
        });
        w.MenuItem(kMenuFile, 1)->trigger();
        root = w.Logic().fs_LocalDataRoot;
    }
    // The schedule page lies in the folder typed for the grower in MakeGrower.
    const std::string schedule = Dump(root + "kowhai/sch.htm");
    for (const char* row : {"<td>North paddock</td>\r\n<td>3 Feb</td>\r\n<td>70</td>",
                            "<td>Vine rows</td>\r\n<td>2 Feb</td>\r\n<td>23</td>"})
        EXPECT_NE(schedule.find(row), std::string::npos) << row << "\n" << schedule;
    {
        frm_Export w;
        SoilWaterOverEverySite(w);
        const std::string out = program.Home() + "soil water.txt";
        // Stands in for the file dialog: it gives the path and returns true as if the user had
        // accepted.
        w.Logic().chooseOutputFile = [&](std::string& file) {
            file = out;
            return true;
        };
        Click(w.cmd_DoOutputToFile);
        EXPECT_EQ(Dump(out),
                  "Site,Name,Soil water (mm)\r\n\"1\",\"North paddock\",184.0\r\n\"2\",\"Vine rows\",216.0\r\n");
        program.Messages().answers = {vbNo};
        EXPECT_TRUE(w.Logic().BuildWeb());
        // The designer and the schedule must write below the same root, or the link check that
        // follows would cover the pages of only one of them.
        EXPECT_EQ(w.Logic().Definition().LocalDataRoot + "/", root);
    }
    const std::string page = Dump(root + "soil-water.htm");
    for (const char* row : {"<tr id=\"site1\"", ">North paddock</td>", ">184.0</td>", "<tr id=\"site2\"",
                            ">Vine rows</td>", ">216.0</td>"})
        EXPECT_NE(page.find(row), std::string::npos) << row;
    int links = 0;
    for (const std::string& name : Listing(root)) {
        const fs::path file(root + name);
        if (file.extension() != ".htm") continue;
        for (const std::string& missing : MissingLinks(file, links))
            ADD_FAILURE() << "a link to a missing file: " << missing;
    }
    // The schedule's pictures and style sheet, the report's script, style
    // sheet and feed, the map page's.
    EXPECT_GE(links, 12);
    const InternetOutbox& box = TheOutbox();
    ASSERT_EQ(box.Emails().size(), 1u);
    EXPECT_EQ(box.Emails()[0].to, "ana@kowhai.example");
    EXPECT_EQ(box.Emails()[0].subject, "soil-water: Kowhai Kiwifruit: 27 Jan 2027 12:00");
    for (const char* queued :
         {"kowhai/sch.htm", "kowhai/g1.png", "kowhai/sch2.png", "soil-water.htm", "soil-water.rss"}) {
        // Exactly one, so both a file left out of the queue and one queued twice fail.
        EXPECT_EQ(
            std::count_if(box.Files().begin(), box.Files().end(), [&](const auto& f) { return f.name == queued; }), 1)
            << queued;
    }
}

// Built again, under French and back under English, and with a site renamed
// between: the web folder holds the same files, the outbox each once and one
// e-mail, and the page and feed name the site by its new name only.
TEST_F(SeasonOutputs, BuildsAgainRenamedAndUnderFrenchLeaveOneOfEachFile) {
    MakeSeason();
    ASSERT_FALSE(HasFatalFailure());
    frm_Export w;
    SoilWaterOverEverySite(w);
    const std::string root = w.Logic().Definition().LocalDataRoot + "/";
    const InternetOutbox& box = TheOutbox();
    program.Messages().answers = {vbNo};
    // This first build sets the files and the queue length that each later build must reproduce.
    ASSERT_TRUE(w.Logic().BuildWeb());
    const std::vector<std::string> files = Listing(root);
    const std::size_t queued = box.Files().size();
    ASSERT_GT(queued, 0u);
    {
        // The site is renamed while the designer stays open, so the later builds also show that it
        // takes up a name changed behind it.
        Frm_EditSite e;
        e.resize(1100, 640);
        ASSERT_TRUE(Sites().FindRidAndSynchronise(1, "test"));
        e.show();
        QApplication::processEvents();
        test::TypeInto(e.Txt_EditSite[kSiteBoxName], "South paddock");
        test::Press(e, "Save");
        test::Press(e, "Close");
    }
    LocaleProfile french = test::DecimalComma(test::French(), ' ');
    const struct {
        const char* how;
        LocaleProfile language;
        const char* soilWater;
    } builds[] = {
        {"again", {}, ">184.0</td>"}, {"under French", french, ">184,0</td>"}, {"under English", {}, ">184.0</td>"}};
    for (const auto& b : builds) {
        SCOPED_TRACE(b.how);
        // The same 184 mm must read 184,0 under the decimal comma and 184.0 again afterwards,
        // while the file names stay as they were.
        SetLocale(b.language);
        program.Messages().answers = {vbNo};
        EXPECT_TRUE(w.Logic().BuildWeb());
        EXPECT_EQ(Listing(root), files);
        EXPECT_EQ(box.Files().size(), queued);
        EXPECT_EQ(box.Emails().size(), 1u);
        for (const std::string& name : {root + "soil-water.htm", root + "soil-water.rss"}) {
            const std::string text = Dump(name);
            EXPECT_EQ(text.find("North paddock"), std::string::npos) << name;
            // This also guards the check before it, which an absent and thus empty file would
            // pass.
            EXPECT_NE(text.find("South paddock"), std::string::npos) << name;
        }
        EXPECT_NE(Dump(root + "soil-water.htm").find(b.soilWater), std::string::npos);
    }
    // The checks in the loop are EXPECTs, which do not leave the test, so a failed one still lets
    // the locale be put back for the tests that follow.
    SetLocale(LocaleProfile{});
}

}  // namespace
}  // namespace terva::season_outputs
