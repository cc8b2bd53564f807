// The forecast window offscreen on the demonstration season of a first
// start, with a forecasts file whose every service address is on this
// machine and a scripted HTTP client: opened as the menu opens it, every
// tab looked at, a download cancelled by a second click, coordinates copied
// from the growers, what its view and help commands hand to the editor and
// the desktop, the period total under the events' values, its captions and
// its smallest size.
#include "forecast/ui/frm_forecast.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "base/paths/file_paths.h"
#include "base/vb/locale_profile.h"
#include "comms/weather/weather_downloads.h"
#include "db/quillon.h"
#include "forecast/forecast.h"
#include "forecast/forecast_window.h"
#include "options/graph_options.h"
#include "runtime/files/file_ops.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/monitors.h"
#include "runtime/system/owner.h"
#include "runtime/system/run_hold.h"
#include "seasons/seasons.h"
#include "support/decimal_comma.h"
#include "support/program_trace_file.h"
#include "support/recording_opener.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/clicks.h"
#include "support/ui/controls_inside.h"
#include "support/ui/demo_season.h"
#include "support/ui/mnemonics.h"
#include "support/ui/press.h"

namespace terva {
namespace {

const char* const kNorway =
    R"({"properties":{"timeseries":[{"time":"2025-11-20T22:00:00Z","data":{"instant":{"details":)"
    R"({"air_temperature":12.5}},"next_1_hours":{"details":{"precipitation_amount":0.4}}}}]}})";

// Two locations of two NorwayMet scenarios each; every method's address is
// on this machine.
std::string ForecastsFile() {
    std::string text = "LOCATION,1,2,Riverbend,-35.45,147.25\r\n";
    auto scenario = [](int n, int id, const std::string& file) {
        return "SCENARIO_" + std::to_string(n) + ",1," + std::to_string(id) + ",0,1," + file +
               ",0,1,2,0,1,0,0,1,6,,GGGGGGGGGGGGGGGGGG\r\n";
    };
    text += scenario(1, 1, "Riverbend_rain.csv") + scenario(2, 2, "Riverbend_more.csv");
    text += "LOCATION,1,3,Hilltop,-34.9,148.1\r\n";
    text += scenario(1, 1, "Hilltop_rain.csv") + scenario(2, 2, "Hilltop_more.csv");
    const std::pair<int, const char*> methods[] = {{1, "HTTP"},         {2, "IrriMax"},    {3, "OpenWeather"},
                                                   {4, "WeatherStack"}, {5, "WeatherAPI"}, {6, "NorwayMet"},
                                                   {7, "MeteoBlue"},    {8, "OpenMeteo"}};
    for (const auto& [id, name] : methods) {
        text += "METHOD," + std::to_string(id) + "," + name + ",K7,,GGGGGGGGGG,json,http://127.0.0.1:9" +
                (id == 6 ? "/weatherapi/locationforecast/2.0/compact" : "/w") + "\r\n";
    }
    return text;
}

class FrmForecastTest : public test::ProgramTest {
protected:
    void FirstStart() {
        test::TraceAsTheProgramDoes();
        ASSERT_TRUE(test::UseDemoSeason(program));
        std::filesystem::create_directories(program.Home() + "Shared");
        program.WriteFile("Shared/forecasts.txt", ForecastsFile());
        program.SetNow(45981.25);  // 20 Nov 2025 06:00
        CWeatherDownloads* run = ProgramWeatherDownloads();
        ASSERT_NE(run, nullptr);
        run->httpOptions = HttpOptions{};
        run->httpOptions.onlyHost = "127.0.0.1";
        run->httpGet = [this](const std::string& url, const HttpOptions&) {
            requests.push_back(url);
            if (onRequest) onRequest();
            HttpReply r;
            r.ok = true;
            r.status = 200;
            r.body = kNorway;
            return r;
        };
        Forecast().settings.LogDownloads = 0;
        program.Messages().shown.clear();
    }
    static QImage Grab(Frm_Forecast& w, int tab, const std::string& name) {
        w.SSTab1->setCurrentIndex(tab);
        QApplication::processEvents();
        QImage image = w.grab().toImage();
        EXPECT_TRUE(image.save(QString::fromStdString(test::ArtefactFolder() + "/forecast-" + name + ".png")));
        return image;
    }
    static QString TextOf(Frm_Forecast& w, const char* name, int index = -1) {
        QWidget* c = w.Control(name, index);
        if (auto* l = qobject_cast<QLabel*>(c)) return l->text();
        if (auto* e = qobject_cast<QLineEdit*>(c)) return e->text();
        if (auto* b = qobject_cast<QComboBox*>(c)) return b->currentText();
        if (auto* b = qobject_cast<QAbstractButton*>(c)) return b->text();
        return QStringLiteral("<none>");
    }
    // The colour in the middle of a control on the grab.
    static QRgb ColourAt(const QImage& image, Frm_Forecast& w, QWidget* control) {
        const qreal ratio = image.devicePixelRatio();
        const QPoint centre = control->mapTo(&w, QPoint(4, control->height() / 2)) * ratio;
        return image.pixel(centre);
    }
    // Shown in front with the keyboard's focus, as a user's click gives it.
    static void ShowWithTheKeyboard(QWidget& w) {
        w.show();
        w.activateWindow();
        QApplication::processEvents();
    }
    // A button pressed by its letter is seen pressed for a moment first.
    static void WaitForAPressedButton() {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    std::vector<std::string> requests;
    std::function<void()> onRequest;
};

TEST_F(FrmForecastTest, ANewUserOpensItFromTheMenuAndLooksAtEveryTab) {
    FirstStart();
    RegisterForecastWindow(nullptr);
    bool looked = false;
    QTimer::singleShot(0, [&] {
        Frm_Forecast* shown = Frm_Forecast::Loaded();
        ASSERT_NE(shown, nullptr);
        Frm_Forecast& w = *shown;
        auto* locations = qobject_cast<QListWidget*>(w.Control("Lst_Locations"));
        ASSERT_EQ(locations->count(), 2);
        EXPECT_EQ(locations->item(0)->text(), "Riverbend");
        EXPECT_EQ(TextOf(w, "Txt_Latitude"), "-35.45");
        EXPECT_EQ(qobject_cast<QListWidget*>(w.Control("Lst_Scenarios"))->count(), 2);
        const char* tabs[] = {"Locations", "Scenarios", "Values", "Download",
                              "Methods",   "Report",    "Files",  "Scheduling"};
        // A first start opens the download tab.
        EXPECT_EQ(w.SSTab1->currentIndex(), 3);
        for (int t = 0; t < 8; ++t) {
            EXPECT_EQ(w.SSTab1->tabText(t).toStdString(), tabs[t]);
            const QImage image = Grab(w, t, "tab-" + std::to_string(t));
            EXPECT_GT(test::DarkPixels(image, w.SSTab1->currentWidget()->geometry()), 500) << tabs[t];
        }
        // Four files are due, none fetched: one label across the list, in the help colour.
        const QImage download = Grab(w, 3, "download-status");
        QWidget* status = w.Control("Lbl_DownloadStatus", 1);
        EXPECT_EQ(TextOf(w, "Lbl_DownloadStatus", 1), "4 files need downloading");
        EXPECT_TRUE(w.Control("Lbl_DownloadStatus", 2)->isHidden());
        EXPECT_TRUE(w.Control("Lbl_DownloadStatus", 3)->isHidden());
        EXPECT_NEAR(status->width(), w.Control("Lst_Problems")->width(), 2);
        EXPECT_EQ(ColourAt(download, w, status), qRgb(255, 255, 224));
        // No file yet: the file status says so in the problem colour.
        EXPECT_EQ(TextOf(w, "Cmb_MethodID"), "NorwayMet");
        const QImage scenario = Grab(w, 1, "scenario");
        EXPECT_EQ(TextOf(w, "Lbl_FileDate", 1), "not exists");
        EXPECT_EQ(ColourAt(scenario, w, w.Control("Lbl_FileDate", 1)), qRgb(255, 192, 203));
        looked = true;
        qobject_cast<QPushButton*>(w.Control("cmd_Close"))->click();
    });
    ForecastWindow().ShowModal();
    EXPECT_TRUE(looked);
    // "Close" hides: the window stays loaded for the next showing.
    ASSERT_NE(Frm_Forecast::Loaded(), nullptr);
    EXPECT_FALSE(Frm_Forecast::Loaded()->isVisible());
    EXPECT_FALSE(program.Shown("Cannot find form ID"));
    UnregisterForecastWindow();
}

// A location's name typed and saved, then Close: the window goes at once,
// asking nothing, for nothing is left to save; it had asked again, the box
// leaving the name saving the record over, and stayed open after the Yes.
// The close box after a Save asks nothing either.
TEST_F(FrmForecastTest, ASavedWindowClosesAskingNothing) {
    FirstStart();
    RegisterForecastWindow(nullptr);
    const struct {
        const char* closing;
        const char* name;
    } cases[] = {{"cmd_Close", "Riverbend East"}, {"close box", "Riverbend West"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.closing);
        bool ran = false;
        const std::string name = c.name;
        QTimer::singleShot(0, [&] {
            Frm_Forecast* shown = Frm_Forecast::Loaded();
            ASSERT_NE(shown, nullptr);
            Frm_Forecast& w = *shown;
            w.SSTab1->setCurrentIndex(0);
            auto* box = qobject_cast<QLineEdit*>(w.Control("Txt_LocationName"));
            ASSERT_NE(box, nullptr);
            // A press on a button takes the focus from the box first.
            const auto press = [&](QWidget* button) {
                QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
                QApplication::sendEvent(box, &out);
                if (button) qobject_cast<QPushButton*>(button)->click();
            };
            box->setText(QString::fromStdString(name));
            program.Messages().shown.clear();
            program.Messages().answers = {vbYes};
            press(w.Control("Cmd_Save"));
            ASSERT_EQ(program.Messages().shown.size(), 1u) << "Save asks once";
            EXPECT_EQ(program.Messages().shown[0].text.rfind("Save ", 0), 0u) << program.Messages().shown[0].text;
            program.Messages().shown.clear();
            program.Messages().answers = {vbYes};
            if (std::string(c.closing) == "cmd_Close") {
                press(w.Control("cmd_Close"));
            } else {
                press(nullptr);
                w.reject();
            }
            QApplication::processEvents();
            for (const auto& m : program.Messages().shown) ADD_FAILURE() << "asked after Save: " << m.text;
            EXPECT_FALSE(w.isVisible()) << "still open";
            ran = true;
            if (w.isVisible()) w.hide();
        });
        ForecastWindow().ShowModal();
        EXPECT_TRUE(ran);
        EXPECT_NE(test::ReadFile(program.Home() + "Shared/forecasts.txt").find(name), std::string::npos) << "not saved";
    }
    UnregisterForecastWindow();
}

// Riverbend is ID 2 and Hilltop 3: "3,5" in the ID box is refused with one
// message and the box shows 2 again, not Hilltop's 3, whether the box is
// left by Tab or the window saved by Alt+S. Alt+S leaves the focus in the
// box, and the save kept the stored ID without a word and wrote the file.
TEST_F(FrmForecastTest, ALocationIDThatIsNoWholeNumberIsRefusedByLeavingTheBoxOrSaving) {
    FirstStart();
    for (const bool bySave : {false, true}) {
        SCOPED_TRACE(bySave ? "Alt+S" : "Tab");
        Frm_Forecast w;
        ShowWithTheKeyboard(w);
        w.SSTab1->setCurrentIndex(0);
        // A name typed first: there is something to save, so Save is on.
        auto* name = qobject_cast<QLineEdit*>(w.Control("Txt_LocationName"));
        name->setFocus(Qt::TabFocusReason);
        name->end(false);
        test::TypeKeys(*name, "s");
        auto* box = qobject_cast<QLineEdit*>(w.Control("Txt_LocationID"));
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->text(), "2");
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        test::TypeKeys(*box, "3,5");
        program.Messages().shown.clear();
        program.Messages().answers = {vbYes};
        if (bySave) {
            ASSERT_TRUE(w.Control("Cmd_Save")->isEnabled());
            test::AltKey(*box, Qt::Key_S, "s");
        } else {
            test::SendKey(*box, Qt::Key_Tab);
        }
        WaitForAPressedButton();
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_EQ(program.Messages().shown[0].text, "A location's ID must be a whole number: \"3,5\"");
        EXPECT_EQ(box->text(), "2");
        EXPECT_EQ(Forecast().LocationID(1), "2");
        EXPECT_EQ(test::ReadFile(program.Home() + "Shared/forecasts.txt"), ForecastsFile()) << "saved";
        program.Messages().answers = {vbNo};
        w.reject();
    }
}

// "3,5" typed and the focus taken by another program's window: nothing is
// said till the focus moves on within the window, where the message had come
// at the switch. Closed by its close box with the focus in the box, the
// window goes asking nothing; its box's check ran in the closing and the
// window then fell over as it was deleted.
TEST_F(FrmForecastTest, TheLocationIDIsCheckedOnlyWhenTheFocusMovesWithinTheWindow) {
    FirstStart();
    {
        Frm_Forecast w;
        ShowWithTheKeyboard(w);
        w.SSTab1->setCurrentIndex(0);
        auto* box = qobject_cast<QLineEdit*>(w.Control("Txt_LocationID"));
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        test::TypeKeys(*box, "3,5");
        QWidget other;
        ShowWithTheKeyboard(other);
        ASSERT_FALSE(w.isActiveWindow());
        EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown[0].text;
        EXPECT_EQ(box->text(), "3,5");
        ShowWithTheKeyboard(w);
        ASSERT_EQ(QApplication::focusWidget(), box);
        test::SendKey(*box, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_TRUE(program.Shown("A location's ID must be a whole number: \"3,5\""));
        EXPECT_EQ(box->text(), "2");
        w.reject();
    }
    program.Messages().shown.clear();
    RegisterForecastWindow(nullptr);
    QTimer::singleShot(0, [&] {
        Frm_Forecast& w = *Frm_Forecast::Loaded();
        ShowWithTheKeyboard(w);
        w.SSTab1->setCurrentIndex(0);
        w.Control("Txt_LocationID")->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        w.reject();
    });
    ForecastWindow().ShowModal();
    EXPECT_EQ(Frm_Forecast::Loaded(), nullptr);
    for (const auto& m : program.Messages().shown) ADD_FAILURE() << "asked: " << m.text;
    UnregisterForecastWindow();
}

// The scenario type's graph style picked again as it stands leaves nothing
// to save: Save stays off and Close asks nothing. The type's write marked
// the file changed whatever it wrote, so a window just saved asked at its
// close to save it again.
TEST_F(FrmForecastTest, ATypesStylePickedAgainLeavesNothingToSave) {
    FirstStart();
    Frm_Forecast w;
    ShowWithTheKeyboard(w);
    w.SSTab1->setCurrentIndex(4);
    auto* style = qobject_cast<QComboBox*>(w.Control("Cmb_GraphStyleID"));
    ASSERT_NE(style, nullptr);
    style->setFocus(Qt::TabFocusReason);
    const QString shown = style->currentText();
    ASSERT_FALSE(shown.isEmpty());
    ASSERT_FALSE(w.Control("Cmd_Save")->isEnabled());
    style->showPopup();
    QApplication::processEvents();
    test::SendKey(*style->view(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(style->currentText(), shown);
    EXPECT_FALSE(w.Control("Cmd_Save")->isEnabled());
    program.Messages().shown.clear();
    test::Press(w, "Close");
    for (const auto& m : program.Messages().shown) ADD_FAILURE() << "asked: " << m.text;
    EXPECT_EQ(test::ReadFile(program.Home() + "Shared/forecasts.txt"), ForecastsFile()) << "saved";
}

// A location, a scenario use or a scenario type renamed by typing is named
// so at once in the lists of the other tabs that offer it: the scenario's
// "Plus:", "Type:" and "Used:", the scheduling tab's location and "Use:"
// lists, and the scenarios list. They kept the old names till the window
// was opened again.
TEST_F(FrmForecastTest, ARenamedLocationUseOrTypeIsNamedSoInTheOtherTabsLists) {
    FirstStart();
    Frm_Forecast w;
    ShowWithTheKeyboard(w);
    const auto entries = [&w](const char* name, int index) {
        std::vector<std::string> texts;
        auto* combo = qobject_cast<QComboBox*>(w.Control(name, index));
        for (int i = 0; i < combo->count(); ++i) texts.push_back(combo->itemText(i).toStdString());
        return texts;
    };
    const auto has = [](const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    const struct {
        const char* box;
        int index;
        int tab;
        std::vector<std::pair<const char*, int>> lists;
    } cases[] = {{"Txt_LocationName", -1, 0, {{"Cmb_AssociatedLocation", -1}, {"Cmb_UseLocationID", -1}}},
                 {"Txt_Used", 0, 4, {{"Cmb_Used", -1}, {"Cmb_Use", 0}, {"Cmb_Use", 1}}},
                 {"Txt_ScenarioType", 0, 4, {{"Cmb_Type", -1}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        w.SSTab1->setCurrentIndex(c.tab);
        auto* box = qobject_cast<QLineEdit*>(w.Control(c.box, c.index));
        box->setFocus(Qt::TabFocusReason);
        box->end(false);
        const std::string renamed = box->text().toStdString() + "Q";
        test::TypeKeys(*box, "Q");
        for (const auto& [name, index] : c.lists) {
            EXPECT_TRUE(has(entries(name, index), renamed)) << name << "(" << index << ")";
        }
        // The scenarios list names each by its type (and a use other than
        // scheduling).
        if (std::string(c.box) == "Txt_ScenarioType") {
            auto* scenarios = qobject_cast<QListWidget*>(w.Control("Lst_Scenarios"));
            EXPECT_NE(scenarios->item(0)->text().toStdString().find(renamed), std::string::npos)
                << scenarios->item(0)->text().toStdString();
        }
    }
    program.Messages().answers = {vbNo};
    w.reject();
}

// Riverbend, ID 2, is the scheduling tab's one location; given the ID 7 it
// stays the one chosen there and in the stored choice. The list kept the ID
// 2, so the next save stored a location that no longer was.
TEST_F(FrmForecastTest, ALocationGivenAnotherIDStaysTheSchedulingChoice) {
    FirstStart();
    Forecast().settings.UseLocationID = 2;
    Frm_Forecast w;
    ShowWithTheKeyboard(w);
    auto* one = qobject_cast<QComboBox*>(w.Control("Cmb_UseLocationID"));
    ASSERT_EQ(one->currentText(), "Riverbend");
    w.SSTab1->setCurrentIndex(0);
    auto* box = qobject_cast<QLineEdit*>(w.Control("Txt_LocationID"));
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    test::TypeKeys(*box, "7");
    test::SendKey(*box, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(Forecast().LocationID(1), "7");
    EXPECT_EQ(one->currentText(), "Riverbend");
    EXPECT_EQ(one->currentData().toInt(), 7);
    EXPECT_EQ(Forecast().settings.UseLocationID, 7);
    program.Messages().answers = {vbNo};
    w.reject();
}

// A latitude typed and the window closed by Alt+C or its close box, the
// focus still in the box: the latitude is stored and, after the question,
// written to the file. Neither takes the focus from the box, so the
// latitude was dropped without a word.
TEST_F(FrmForecastTest, ALatitudeLeftInItsBoxIsSavedWhenTheWindowCloses) {
    FirstStart();
    RegisterForecastWindow(nullptr);
    const struct {
        const char* closing;
        const char* latitude;
    } cases[] = {{"Alt+C", "-35.5"}, {"close box", "-35.75"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.closing);
        QTimer::singleShot(0, [&] {
            Frm_Forecast& w = *Frm_Forecast::Loaded();
            ShowWithTheKeyboard(w);
            w.SSTab1->setCurrentIndex(0);
            auto* box = qobject_cast<QLineEdit*>(w.Control("Txt_Latitude"));
            box->setFocus(Qt::TabFocusReason);
            box->selectAll();
            test::TypeKeys(*box, c.latitude);
            program.Messages().shown.clear();
            program.Messages().answers = {vbYes};
            if (std::string(c.closing) == "Alt+C") {
                test::AltKey(*box, Qt::Key_C, "c");
                WaitForAPressedButton();
            } else {
                w.reject();
            }
            if (Frm_Forecast::Loaded() && Frm_Forecast::Loaded()->isVisible()) Frm_Forecast::Loaded()->hide();
        });
        ForecastWindow().ShowModal();
        EXPECT_EQ(Forecast().Latitude(1), c.latitude);
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_EQ(program.Messages().shown[0].text.rfind("Save ", 0), 0u) << program.Messages().shown[0].text;
        EXPECT_NE(test::ReadFile(program.Home() + "Shared/forecasts.txt").find(c.latitude), std::string::npos);
    }
    UnregisterForecastWindow();
}

TEST_F(FrmForecastTest, ASecondClickCancelsTheDownloadAndCloseWaitsForIt) {
    FirstStart();
    Frm_Forecast w;
    w.show();
    QApplication::processEvents();
    auto* all = qobject_cast<QPushButton*>(w.Control("cmd_DownLoad", 1));
    auto* one = qobject_cast<QPushButton*>(w.Control("cmd_DownLoad", 0));
    QStringList during;
    bool stillOpen = false;
    onRequest = [&] {
        if (requests.size() != 1) return;
        during << one->text() << all->text();
        // The user clicks again, then tries to close, while the first file comes.
        QTimer::singleShot(0, [&] {
            one->click();
            w.reject();
            stillOpen = w.isVisible();
        });
    };
    all->click();
    EXPECT_EQ(during, (QStringList{"Cancel", "Cancel"}));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_EQ(one->text(), "Download");
    EXPECT_EQ(all->text(), "Download All");
    EXPECT_FALSE(Forecast().settings.ShowTrace);
    w.reject();
    EXPECT_FALSE(w.isVisible());
}

// "{Test download}", the log and response boxes and the notice stayed on
// during a run, which reads them as it goes: a tick made mid-run changed
// how the rest of the files were fetched. The scheduling choices stayed on
// too, and one made mid-run was shown but not kept. They are off for the run and back
// once it ends, finished or cancelled.
TEST_F(FrmForecastTest, TheBoxesADownloadReadsAreOffWhileItRuns) {
    FirstStart();
    Frm_Forecast w;
    w.show();
    QApplication::processEvents();
    auto* all = qobject_cast<QPushButton*>(w.Control("cmd_DownLoad", 1));
    auto* one = qobject_cast<QPushButton*>(w.Control("cmd_DownLoad", 0));
    const std::pair<const char*, int> boxes[] = {{"Chk_TestDownload", -1},
                                                 {"Chk_LogDownloads", -1},
                                                 {"Chk_SaveResponse", -1},
                                                 {"Txt_NotifyEmail", -1},
                                                 {"Opt_NotificationEmail", 0},
                                                 {"Opt_NotificationEmail", 2},
                                                 {"Chk_DownloadAllways", -1},
                                                 {"Opt_UseWhichLocation", 0},
                                                 {"Opt_UseWhichLocation", 1},
                                                 {"Cmb_Use", 0},
                                                 {"Cmb_Use", 1},
                                                 {"Cmb_UseLocationID", -1},
                                                 {"Cmd_GetConfigureFile", -1},
                                                 {"cmd_CopyGPS", 0},
                                                 {"cmd_CopyGPS", 1},
                                                 {"Cmd_DoReport", -1},
                                                 {"Cmd_Generate", -1},
                                                 {"Cmd_AdjustDate", -1},
                                                 {"cmd_Load", 0}};
    for (const auto& [name, index] : boxes) ASSERT_NE(w.Control(name, index), nullptr) << name;
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "finished");
        requests.clear();
        std::vector<std::string> onDuring;
        onRequest = [&] {
            if (requests.size() != 1) return;
            for (const auto& [name, index] : boxes)
                if (w.Control(name, index)->isEnabled()) onDuring.push_back(name);
            if (cancel) QTimer::singleShot(0, [&] { one->click(); });
        };
        all->click();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.size() == 1, cancel);
        EXPECT_EQ(onDuring, std::vector<std::string>{});
        for (const auto& [name, index] : boxes) EXPECT_TRUE(w.Control(name, index)->isEnabled()) << name;
        EXPECT_EQ(all->text(), "Download All");
    }
    w.reject();
}

// A click on the status line while the first of four files comes counted
// the files due again, which refilled the queue the run walks without the
// file just fetched today: the run read past the queue's end. Every file
// comes once, and the line afterwards counts none due.
TEST_F(FrmForecastTest, AStatusClickDuringADownloadLeavesTheRunItsFiles) {
    FirstStart();
    // The day the files are written on, so that a file fetched is due no more.
    program.WriteFile("Shared/today.txt", "");
    const double today = FileModifiedDate(program.Home() + "Shared/today.txt");
    ProgramWeatherDownloads()->clock = [today] { return today; };
    Frm_Forecast w;
    w.show();
    QApplication::processEvents();
    QWidget* status = w.Control("Lbl_DownloadStatus", 1);
    ASSERT_NE(status, nullptr);
    ASSERT_EQ(TextOf(w, "Lbl_DownloadStatus", 1), "4 files need downloading");
    onRequest = [&] {
        if (requests.size() != 1) return;
        QTimer::singleShot(0, [&] { test::ClickAt(status, QPoint(4, 4)); });
    };
    qobject_cast<QPushButton*>(w.Control("cmd_DownLoad", 1))->click();
    EXPECT_EQ(requests.size(), 4u);
    EXPECT_EQ(TextOf(w, "Lbl_DownloadStatus", 1), "0 file need downloading");
    EXPECT_EQ(TextOf(w, "cmd_DownLoad", 1), "Download All");
    w.reject();
}

// While another window's run lets events through, a download fetches
// nothing and leaves the buttons as they were; once it is over it fetches.
TEST_F(FrmForecastTest, ADownloadPressedWhileAnotherWindowsRunGoesOnFetchesNothing) {
    FirstStart();
    Frm_Forecast w;
    w.show();
    QApplication::processEvents();
    auto* all = qobject_cast<QPushButton*>(w.Control("cmd_DownLoad", 1));
    ASSERT_NE(all, nullptr);
    {
        const int update = 0;
        const RunHold other(&update, "Update", {});
        all->click();
    }
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(all->text(), "Download All");
    EXPECT_TRUE(program.Messages().shown.empty());
    all->click();
    EXPECT_FALSE(requests.empty());
    w.reject();
}

TEST_F(FrmForecastTest, CopyGpsFromGrowersAveragesThoseOfEachLocation) {
    FirstStart();
    const std::string season = Seasons().Sites().DatabaseName().ToText();
    ASSERT_TRUE(DoActionQuery("UPDATE FARMS SET RegionID = 0, FLatitude = -30, FLongitude = 140", season));
    Frm_Forecast w;
    w.show();
    auto* fromGrowers = qobject_cast<QPushButton*>(w.Control("cmd_CopyGPS", 1));
    fromGrowers->click();
    EXPECT_TRUE(program.Shown("There are zero Grower(s) with GPS entered and allocated to a Location"));

    ASSERT_TRUE(
        DoActionQuery("UPDATE FARMS SET RegionID = 2, FLatitude = -35.2, FLongitude = 147.0 "
                      "WHERE ID = (SELECT MIN(ID) FROM FARMS)",
                      season));
    ASSERT_TRUE(
        DoActionQuery("UPDATE FARMS SET RegionID = 2, FLatitude = -35.6, FLongitude = 147.4 "
                      "WHERE ID = (SELECT MAX(ID) FROM FARMS)",
                      season));
    program.Messages().answers = {vbYes};
    fromGrowers->click();
    EXPECT_TRUE(program.Shown("Copy 1 Grower(s) with GPS entered and allocated to a Location ?"));
    EXPECT_EQ(Forecast().Latitude(1), "-35.4");
    EXPECT_EQ(Forecast().Longitude(1), "147.2");
    EXPECT_EQ(Forecast().Latitude(2), "-34.9");
    EXPECT_EQ(TextOf(w, "Txt_Latitude"), "-35.4");
    w.reject();
}

// The copy's box and question are in the words of the language file, the
// question asked once ("?" at its end, not two).
TEST_F(FrmForecastTest, CopyGpsBoxesReadTheLanguageFile) {
    FirstStart();
    const std::string season = Seasons().Sites().DatabaseName().ToText();
    ASSERT_TRUE(DoActionQuery("UPDATE FARMS SET RegionID = 0", season));
    ASSERT_TRUE(DoActionQuery("UPDATE SITES SET LocationID = 0", season));
    program.WriteFile("ENG.LNG",
                      "header~\r\n36198~0~Il n'y a aucun\r\n36199~0~Copier\r\n36200~0~site(s)\r\n"
                      "36201~0~producteur(s)\r\n36202~0~avec GPS et un lieu\r\n");
    ReLoadLanguage({});
    Frm_Forecast w;
    w.show();
    const auto press = [&](int index) { qobject_cast<QPushButton*>(w.Control("cmd_CopyGPS", index))->click(); };
    const test::SaysCase cases[] = {
        {"no site to copy from", [&] { press(0); }, "Il n'y a aucun site(s) avec GPS et un lieu"},
        {"no grower to copy from", [&] { press(1); }, "Il n'y a aucun producteur(s) avec GPS et un lieu"},
        {"one grower's location",
         [&] {
             ASSERT_TRUE(DoActionQuery(
                 "UPDATE FARMS SET RegionID = 2, FLatitude = -35.2, FLongitude = 147.0 WHERE ID = (SELECT MIN(ID) "
                 "FROM FARMS)",
                 season));
             program.Messages().answers = {vbNo};
             press(1);
         },
         "Copier 1 producteur(s) avec GPS et un lieu ?"},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::Only);
    w.reject();
}

using Starts = std::vector<test::RecordingOpener::Start>;

// The text editor of the system options and the desktop's opener are the
// recording stand-in; each view command hands it its file as one argument,
// a missing file is named to the user and opens nothing.
TEST_F(FrmForecastTest, ViewCommandsHandTheirFileToTheEditorAndHelpItsPageToTheDesktop) {
    FirstStart();
    const test::RecordingOpener opener(program);
    SaveLocalSetting("GENERAL", "TextEditor", "xdg-open");
    SaveLocalSetting("GENERAL", "AppURL", "http://127.0.0.1:8080\\docs");
    bool connected = true;
    SetConnectionProbe([&connected](std::string& state) {
        state = connected ? "LAN" : "";
        return connected;
    });
    Frm_Forecast w;
    w.show();
    QApplication::processEvents();
    auto click = [&w](const char* name) { qobject_cast<QAbstractButton*>(w.Control(name))->click(); };
    program.Messages().shown.clear();

    // The download log: none yet, then the one the downloads write.
    const std::string log = Forecast().LogFilename();
    click("Cmd_ViewLog");
    EXPECT_TRUE(program.Shown("File not found: " + log));
    EXPECT_TRUE(opener.Starts().empty());
    program.WriteFile(log.substr(program.Home().size()), "log\r\n");
    click("Cmd_ViewLog");
    EXPECT_EQ(opener.Starts(1), (Starts{{log}}));

    // The report, once written.
    opener.Clear();
    click("Cmd_DoReport");
    const std::string report = TextOf(w, "Lbl_ForecastsFilename", 1).toStdString();
    EXPECT_EQ(report, program.Home() + "Shared/forecasts_report.txt");
    click("Cmd_EditReport");
    EXPECT_EQ(opener.Starts(1), (Starts{{report}}));

    // The generated test file, in the shared folder.
    opener.Clear();
    click("Cmd_Generate");
    ASSERT_TRUE(w.Control("Cmd_ViewGenerateFile")->isEnabled());
    click("Cmd_ViewGenerateFile");
    const std::string generated = program.Home() + "Shared/" + TextOf(w, "Txt_GenerateFilename").toStdString();
    EXPECT_EQ(opener.Starts(1), (Starts{{generated}}));

    // The scenario's file: blanks and a dollar reach the editor as they are.
    opener.Clear();
    program.Messages().shown.clear();
    auto* file = qobject_cast<QComboBox*>(w.Control("Cmb_File"));
    auto type = [file](const QString& name) {
        file->lineEdit()->setText(name);
        emit file->lineEdit()->textEdited(name);
    };
    type("Riverbend rain $1.csv");
    click("Cmd_EditFile");
    const std::string scenarioFile = program.Home() + "Shared/Riverbend rain $1.csv";
    EXPECT_TRUE(program.Shown("File not found: " + scenarioFile));
    type("");
    click("Cmd_EditFile");
    EXPECT_TRUE(program.Shown("No file name was given"));
    EXPECT_TRUE(opener.Starts().empty());
    program.WriteFile("Shared/Riverbend rain $1.csv", "2025/11/20 06:00,1.5\r\n");
    type("Riverbend rain $1.csv");
    click("Cmd_EditFile");
    EXPECT_EQ(opener.Starts(1), (Starts{{scenarioFile}}));

    // Help: the help address of the system options and the topic's page;
    // without a connection the user is told the address instead.
    opener.Clear();
    click("cmd_Help");
    EXPECT_EQ(opener.Starts(1), (Starts{{"http://127.0.0.1:8080/docs/forecast/index.htm"}}));
    opener.Clear();
    connected = false;
    click("cmd_Help");
    EXPECT_TRUE(program.Shown("No internet connection for: http://127.0.0.1:8080/docs/forecast/index.htm"));
    EXPECT_TRUE(opener.Starts().empty());
    EXPECT_FALSE(program.Shown("FRain:"));
    SetConnectionProbe(nullptr);
    w.reject();
}

// The left edges of the words drawn in a row of the grab: columns that
// differ from the back colour after a gap of at least `gap` that do not.
std::vector<int> WordLefts(const QImage& image, const QRect& row, QRgb back, int gap = 3) {
    std::vector<int> lefts;
    int blank = gap;
    for (int x = row.left(); x <= row.right(); ++x) {
        bool ink = false;
        for (int y = row.top(); y <= row.bottom() && !ink; ++y) {
            ink = std::abs(qGray(image.pixel(x, y)) - qGray(back)) > 60;
        }
        if (ink && blank >= gap) lefts.push_back(x);
        blank = ink ? 0 : blank + 1;
    }
    return lefts;
}

// The test rain file starts at the date in the start box, written under any
// language; one that is no date is told and nothing is written, where a week
// of 1899 went into a file named for 30 Dec 1899.
TEST_F(FrmForecastTest, TheTestRainFileStartsAtTheStartDateOrIsNotWritten) {
    FirstStart();
    Frm_Forecast w;
    w.show();
    QApplication::processEvents();
    auto* start = qobject_cast<QLineEdit*>(w.Control("Txt_StartDate"));
    ASSERT_NE(start, nullptr);
    const struct {
        const char* typed;
        const char* file;  // "" when none is written
    } cases[] = {{"15 Apr 2027", "_GEN_15_Apr_2027.csv"},
                 {"15 avr. 2027", "_GEN_15_Apr_2027.csv"},
                 {"31/02/2027", ""},
                 {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        program.Messages().shown.clear();
        start->setText(QString::fromUtf8(c.typed));
        qobject_cast<QAbstractButton*>(w.Control("Cmd_Generate"))->click();
        QApplication::processEvents();
        const std::string name = TextOf(w, "Txt_GenerateFilename").toStdString();
        if (*c.file != 0) {
            EXPECT_TRUE(name.ends_with(c.file)) << name;
            EXPECT_TRUE(FileExistsAPI(program.Home() + "Shared/" + name)) << name;
            EXPECT_TRUE(w.Control("Cmd_ViewGenerateFile")->isEnabled());
        } else {
            EXPECT_TRUE(program.Shown(std::string("Date+Time Error with: ") + c.typed));
            EXPECT_EQ(name, "");
            EXPECT_FALSE(w.Control("Cmd_ViewGenerateFile")->isEnabled());
        }
    }
    for (const auto& entry : std::filesystem::directory_iterator(program.Home() + "Shared"))
        EXPECT_EQ(entry.path().filename().string().find("1899"), std::string::npos) << entry.path();
}

// The period total stands under the events' values; its help beside it,
// a row up beside a wide total, three rows tall above it for an
// explanation, never over another control and never cut.
TEST_F(FrmForecastTest, ThePeriodTotalStandsUnderTheEventValuesWithItsHelpBesideIt) {
    FirstStart();
    program.WriteFile("Shared/Riverbend_rain.csv",
                      "2025/11/18 06:00,9.5\r\n2025/11/20 06:00,1.5\r\n2025/11/22 18:00,12.25\r\n"
                      "2025/11/25 06:00,0.5\r\n2025/12/03 06:00,4\r\n");
    Frm_Forecast w;
    w.show();
    w.SSTab1->setCurrentIndex(TabValues);
    auto* events = qobject_cast<QListWidget*>(w.Control("Lst_Events"));
    auto* aggregate = qobject_cast<QComboBox*>(w.Control("Cmb_PeriodAggregate"));
    auto* date = qobject_cast<QLineEdit*>(w.Control("Txt_Date"));
    QWidget* amount = w.Control("Lbl_Amount", 0);
    auto* help = qobject_cast<QLabel*>(w.Control("Lbl_Help", 8));
    ASSERT_EQ(events->count(), 5);
    struct Case {
        const char* name;
        int aggregate;
        const char* from;
        int top;  // the help's top from the total's, in rows
        int rows;
        int widen;  // pixels the user widens the window by first
    };
    const Case cases[] = {
        {"total", 1, "20 Nov 2025", 0, 1, 0},
        {"maximum", 3, "20 Nov 2025", -1, 1, 0},
        {"before", 1, "1 Nov 2025", -3, 3, 0},
        {"wider", 1, "20 Nov 2025", 0, 1, 200},
    };
    for (const Case& c : cases) {
        aggregate->setCurrentIndex(c.aggregate);
        emit aggregate->activated(c.aggregate);
        date->setText(c.from);
        QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
        QApplication::sendEvent(date, &out);
        if (c.widen) w.resize(w.width() + c.widen, w.height());
        const QImage image = Grab(w, TabValues, std::string("values-") + c.name);
        // What the user sees has settled: nothing moves on.
        const QPoint listAt = events->mapTo(&w, QPoint(0, 0));
        const QPoint amountAt = amount->mapTo(&w, QPoint(0, 0));
        QApplication::processEvents();
        EXPECT_EQ(events->mapTo(&w, QPoint(0, 0)), listAt) << c.name;
        EXPECT_EQ(amount->mapTo(&w, QPoint(0, 0)), amountAt) << c.name;
        const qreal ratio = image.devicePixelRatio();

        // The total's text starts where the events' values start.
        const QRect item = events->visualItemRect(events->item(1)) & events->viewport()->rect();
        const QRect row(events->viewport()->mapTo(&w, item.topLeft()) * ratio,
                        events->viewport()->mapTo(&w, item.bottomRight()) * ratio);
        // "20 Nov 2025 06:00", a tab, "1.5 mm": the value is the fifth word.
        const std::vector<int> words =
            WordLefts(image, row, image.pixel(row.right(), row.center().y()), static_cast<int>(3 * ratio));
        ASSERT_EQ(words.size(), 6u) << c.name;
        const int value = words[4];
        const QRect total(amount->mapTo(&w, amount->contentsRect().topLeft()) * ratio,
                          amount->mapTo(&w, amount->contentsRect().bottomRight()) * ratio);
        const std::vector<int> totalWords =
            WordLefts(image, total, image.pixel(total.right() - 1, total.top() + 1), static_cast<int>(3 * ratio));
        ASSERT_FALSE(totalWords.empty()) << c.name;
        const int text = totalWords.front();
        EXPECT_NEAR(text, value, 2 * ratio) << c.name << " " << TextOf(w, "Lbl_Amount", 0).toStdString();

        // Where the help stands.
        const int rowHeight =
            std::max(static_cast<int>(std::lround(255 / TwipsPerPixelY())), help->fontMetrics().lineSpacing());
        const QRect h(help->mapTo(&w, QPoint(0, 0)), help->size());
        const QRect a(amount->mapTo(&w, QPoint(0, 0)), amount->size());
        EXPECT_EQ(h.height(), c.rows * rowHeight) << c.name;
        EXPECT_EQ(help->text().count('\n') + 1, c.rows) << help->text().toStdString();
        EXPECT_EQ(h.top(), a.top() + c.top * rowHeight) << c.name;
        if (c.top == 0) {
            EXPECT_GT(h.left(), a.right()) << c.name;
        } else {
            EXPECT_GE(h.left(), events->mapTo(&w, QPoint(events->width(), 0)).x()) << c.name;
        }
        // Nothing else under it, and all of its text shows.
        for (QWidget* other : w.findChildren<QWidget*>()) {
            if (other == help || !other->isVisible() || other->objectName().isEmpty() || other->isAncestorOf(help) ||
                other->objectName().startsWith("qt_")) {
                continue;
            }
            const QRect o(other->mapTo(&w, QPoint(0, 0)), other->size());
            EXPECT_FALSE(o.intersects(h)) << c.name << " covers " << other->objectName().toStdString();
        }
        test::ExpectWrappedLabelsWhole(w);
        EXPECT_EQ(amount->width(), w.Control("Lbl_Amount", 1)->width()) << c.name;
    }
    w.reject();
}

// A file longer than the list: the list shows its bar, and every value,
// the widest too, still shows whole beside it with no sideways bar.
TEST_F(FrmForecastTest, ALongFilesValuesShowWholeBesideTheListsBar) {
    FirstStart();
    std::string file;
    for (int day = 1; day <= 40; ++day) {
        char line[64];
        std::snprintf(line, sizeof line, "2025/10/%02d 06:00,%s\r\n", day <= 31 ? day : day - 31,
                      day == 20 ? "123.5" : "22");
        file += line;
    }
    program.WriteFile("Shared/Riverbend_rain.csv", file);
    Frm_Forecast w;
    w.show();
    w.SSTab1->setCurrentIndex(TabValues);
    QApplication::processEvents();
    auto* events = qobject_cast<QListWidget*>(w.Control("Lst_Events"));
    ASSERT_EQ(events->count(), 40);
    ASSERT_TRUE(events->verticalScrollBar()->isVisible()) << "the file is meant to be longer than the list";
    EXPECT_FALSE(events->horizontalScrollBar()->isVisible()) << "a value reaches under the list's bar";
    QListWidgetItem* widest = events->item(19);
    ASSERT_TRUE(widest->text().endsWith("123.5 mm")) << widest->text().toStdString();
    events->scrollToItem(widest);
    const QImage image = Grab(w, TabValues, "values-long-file");
    const qreal ratio = image.devicePixelRatio();
    const QRect item = events->visualItemRect(widest) & events->viewport()->rect();
    const QRect row(events->viewport()->mapTo(&w, item.topLeft()) * ratio,
                    events->viewport()->mapTo(&w, item.bottomRight()) * ratio);
    // The words of the line: the date's four, the value and its unit.
    const std::vector<int> words =
        WordLefts(image, row, image.pixel(row.right(), row.center().y()), static_cast<int>(3 * ratio));
    ASSERT_EQ(words.size(), 6u);
    // The unit drawn whole: its ink ends short of the list's edge by the
    // width the font gives it.
    const int unitEnd = words[5] + static_cast<int>(events->fontMetrics().horizontalAdvance("mm") * ratio);
    EXPECT_LE(unitEnd, row.right()) << "\"mm\" of \"123.5 mm\" is cut by the list's edge";
    w.reject();
}

// A scenario of many events chosen again: its list is painted once, when
// every row is in, not at each row, and shows the same rows and the same
// period's rows marked as before.
TEST_F(FrmForecastTest, AScenariosEventsFillTheListPaintedOnceWithTheSameRows) {
    FirstStart();
    std::string file;
    for (int day = 1; day <= 40; ++day) {
        char line[64];
        std::snprintf(line, sizeof line, "2025/%s/%02d 06:00,%d\r\n", day <= 30 ? "11" : "12",
                      day <= 30 ? day : day - 30, day);
        file += line;
    }
    program.WriteFile("Shared/Riverbend_rain.csv", file);
    Frm_Forecast w;
    w.show();
    QApplication::processEvents();
    auto* events = qobject_cast<QListWidget*>(w.Control("Lst_Events"));
    auto* scenarios = qobject_cast<QListWidget*>(w.Control("Lst_Scenarios"));
    ASSERT_EQ(events->count(), 40);
    const auto rows = [events] {
        std::vector<std::pair<std::string, bool>> shown;
        for (int i = 0; i < events->count(); ++i) {
            shown.emplace_back(events->item(i)->text().toStdString(), events->item(i)->isSelected());
        }
        return shown;
    };
    const auto before = rows();
    std::vector<bool> paintingAtRow;
    QObject::connect(events->model(), &QAbstractItemModel::rowsInserted, events,
                     [&] { paintingAtRow.push_back(events->updatesEnabled()); });
    // Another scenario, then this one again.
    const int current = scenarios->currentRow();
    ASSERT_EQ(scenarios->count(), 2);
    for (const int row : {1 - current, current}) {
        paintingAtRow.clear();
        test::ClickAt(scenarios->viewport(), scenarios->visualItemRect(scenarios->item(row)).center());
        QApplication::processEvents();
    }
    ASSERT_EQ(paintingAtRow.size(), 40u) << "the events were not read again";
    for (std::size_t i = 0; i < paintingAtRow.size(); ++i) EXPECT_FALSE(paintingAtRow[i]) << "painted at row " << i;
    EXPECT_TRUE(events->updatesEnabled());
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(events->item(0)->text(), "01 Nov 2025 06:00\t1.0 mm");
    EXPECT_EQ(events->item(39)->text(), "10 Dec 2025 06:00\t40.0 mm");
    // The period's rows are marked, the others not.
    const auto marked = std::count_if(before.begin(), before.end(), [](const auto& row) { return row.second; });
    EXPECT_GT(marked, 0);
    EXPECT_LT(marked, 40);
    w.reject();
}

// The scenario page is the tallest: the window could be made no lower than
// it, so on a laptop's screen (768 pixels less a task bar) its bottom row,
// Close among it, lay below the screen's edge. Opened where there is room,
// every page still shows whole; made lower, the scenario page scrolls and
// its last box can still be reached.
TEST_F(FrmForecastTest, TheWindowShowsEveryPageWholeAndFitsALowScreen) {
    FirstStart();
    Frm_Forecast w;
    w.show();
    QApplication::processEvents();
    const QRect screen = w.screen()->availableGeometry();
    ASSERT_GE(screen.height(), 760) << "room for the whole window";
    EXPECT_GE(w.frameGeometry().top(), screen.top()) << "opened on the screen";
    EXPECT_LE(w.frameGeometry().bottom(), screen.bottom()) << "opened on the screen";
    const auto bar = [&](int tab) -> QScrollBar* {
        auto* area = qobject_cast<QAbstractScrollArea*>(w.SSTab1->widget(tab));
        return area ? area->verticalScrollBar() : nullptr;
    };
    for (int t = 0; t < w.SSTab1->count(); ++t) {
        w.SSTab1->setCurrentIndex(t);
        QApplication::processEvents();
        if (QScrollBar* b = bar(t)) {
            EXPECT_EQ(b->maximum(), 0) << "page " << t << " scrolls when opened";
        }
    }
    // The inside a 1366 x 768 screen leaves under its title bar and a task bar.
    constexpr int kLaptopInside = 660;
    EXPECT_LE(w.minimumSizeHint().height(), kLaptopInside);
    w.resize(w.width(), kLaptopInside);
    QApplication::processEvents();
    EXPECT_EQ(w.height(), kLaptopInside);
    w.SSTab1->setCurrentIndex(TabScenarios);
    QApplication::processEvents();
    QScrollBar* b = bar(TabScenarios);
    ASSERT_NE(b, nullptr) << "the scenario page scrolls";
    EXPECT_GT(b->maximum(), 0);
    b->setValue(b->maximum());
    QApplication::processEvents();
    QWidget* last = w.Control("Cmb_AssociatedScenario");
    ASSERT_NE(last, nullptr);
    const QRect shown(last->mapTo(&w, QPoint(0, 0)), last->size());
    EXPECT_TRUE(w.SSTab1->geometry().contains(shown)) << "scrolled to the end, its last box shows";
    w.reject();
}

// The total's help explains a period outside the file in three lines of
// dates: the window keeps the size it opened with when the user turns to
// the values and types dates, and every line of the help shows whole.
TEST_F(FrmForecastTest, ThePeriodHelpShowsWholeWithoutResizingTheWindow) {
    FirstStart();
    program.WriteFile("Shared/Riverbend_rain.csv",
                      "2025/11/18 06:00,9.5\r\n2025/11/20 06:00,1.5\r\n2025/12/03 06:00,4\r\n");
    Frm_Forecast w;
    w.SSTab1->setCurrentIndex(TabDownload);
    w.show();
    QApplication::processEvents();
    const QSize opened = w.size();
    w.SSTab1->setCurrentIndex(TabValues);
    QApplication::processEvents();
    EXPECT_EQ(w.width(), opened.width()) << "on turning to the values";
    EXPECT_EQ(w.height(), opened.height()) << "on turning to the values";
    auto* date = qobject_cast<QLineEdit*>(w.Control("Txt_Date"));
    auto* help = qobject_cast<QLabel*>(w.Control("Lbl_Help", 8));
    ASSERT_NE(date, nullptr);
    ASSERT_NE(help, nullptr);
    const struct {
        const char* from;
        const char* says;
        int lines;
    } cases[] = {
        {"1 Nov 2025", "is before", 3},
        {"30 Dec 2026", "is after", 3},
        {"28 May 2088", "is after", 3},
        {"20 Nov 2025", "total in period", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        date->setText(c.from);
        QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
        QApplication::sendEvent(date, &out);
        QApplication::processEvents();
        Grab(w, TabValues, std::string("period-help-") + c.from);
        EXPECT_EQ(w.width(), opened.width());
        EXPECT_EQ(w.height(), opened.height());
        const QStringList lines = help->text().split('\n');
        ASSERT_EQ(lines.size(), c.lines) << help->text().toStdString();
        EXPECT_TRUE(help->text().contains(c.says)) << help->text().toStdString();
        for (const QString& line : lines) {
            EXPECT_GE(help->contentsRect().width(), help->fontMetrics().horizontalAdvance(line.trimmed()))
                << line.toStdString();
        }
        EXPECT_GE(help->contentsRect().height(), c.lines * help->fontMetrics().height());
        w.SSTab1->setCurrentIndex(TabDownload);
        QApplication::processEvents();
        w.SSTab1->setCurrentIndex(TabValues);
        QApplication::processEvents();
        EXPECT_EQ(w.width(), opened.width()) << "after turning to the download and back";
        EXPECT_EQ(w.height(), opened.height()) << "after turning to the download and back";
    }
    w.reject();
}

TEST_F(FrmForecastTest, EveryCaptionComesFromTheLanguageFile) {
    FirstStart();
    Frm_Forecast w;
    for (QWidget* control : w.findChildren<QWidget*>()) {
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(control)) text = b->text();
        if (auto* l = qobject_cast<QLabel*>(control)) text = l->text();
        EXPECT_FALSE(text.startsWith("NT")) << control->objectName().toStdString();
    }
    EXPECT_TRUE(w.windowTitle().endsWith("Forecast")) << w.windowTitle().toStdString();
    EXPECT_FALSE(program.Shown("Cannot find form ID"));
}

// The days typed name the aggregate ("365-day aggregate:") once the box is
// left; the window keeps its size, a usual number of days shows whole, not
// covered by the box beside it, and a longer one is elided.
TEST_F(FrmForecastTest, TypingTheDaysRenamesTheAggregateWithoutResizingTheWindow) {
    FirstStart();
    Frm_Forecast w;
    w.show();
    w.SSTab1->setCurrentIndex(TabValues);
    QApplication::processEvents();
    auto* days = qobject_cast<QLineEdit*>(w.Control("Txt_Days"));
    auto* label = qobject_cast<QLabel*>(w.Control("Lbl_PeriodAggregate"));
    QWidget* aggregate = w.Control("Cmb_PeriodAggregate");
    ASSERT_NE(days, nullptr);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(aggregate, nullptr);
    const QSize opened = w.size();
    const struct {
        const char* days;
        bool whole;
    } cases[] = {{"10", true}, {"365", true}, {"1", true}, {"123456789", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days);
        days->setText(c.days);
        QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
        QApplication::sendEvent(days, &out);
        QApplication::processEvents();
        Grab(w, TabValues, std::string("aggregate-") + c.days);
        const QString text = QString::fromLatin1(c.days) + "-day aggregate:";
        EXPECT_EQ(label->text(), text);
        EXPECT_EQ(w.width(), opened.width());
        EXPECT_EQ(w.height(), opened.height());
        if (c.whole) {
            EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(text));
            // The box beside it, drawn over it, leaves the caption's end showing.
            const int end =
                label->mapTo(&w, label->contentsRect().topLeft()).x() + label->fontMetrics().horizontalAdvance(text);
            EXPECT_LE(end, aggregate->mapTo(&w, QPoint(0, 0)).x()) << "the box covers the caption's end";
        }
    }
    w.reject();
}

TEST_F(FrmForecastTest, AtItsSmallestSizeEveryControlIsInside) {
    FirstStart();
    Frm_Forecast w;
    w.show();
    w.resize(w.minimumSizeHint());
    QApplication::processEvents();
    for (int tab = 0; tab < w.SSTab1->count(); ++tab) {
        Grab(w, tab, "smallest-" + std::to_string(tab));
        test::ExpectControlsInsideWithWholeCaptions(w);
    }
    w.reject();
}

// Alt and a letter reaches one control on every tab: "&Close" shared its
// letter with the scenarios list, and the scenario's header lines and factor
// shared theirs with "&Help" and "&Close", so those keys only moved the focus.
TEST_F(FrmForecastTest, EachAltLetterReachesOneControlOnEveryTab) {
    FirstStart();
    Frm_Forecast w;
    w.show();
    test::ExpectNoSharedMnemonicOnAnyTab(w, *w.SSTab1);
    w.reject();
}

// Shown three times as the menu shows it: after "&Close" the window comes
// back loaded, on its first location and the tab it was left on; after the
// close box it is made anew, on the stored tab and the scheduling choice
// made, and maximised it holds every control whole.
TEST_F(FrmForecastTest, ShownAgainAfterCloseOrTheCloseBoxItKeepsWhatTheUserLeft) {
    FirstStart();
    RegisterForecastWindow(nullptr);
    const auto show = [&](const std::function<void(Frm_Forecast&)>& look) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            Frm_Forecast* shown = Frm_Forecast::Loaded();
            ASSERT_NE(shown, nullptr);
            look(*shown);
            ran = true;
        });
        ForecastWindow().ShowModal();
        EXPECT_TRUE(ran);
    };
    Frm_Forecast* first = nullptr;
    show([&](Frm_Forecast& w) {
        first = &w;
        auto* locations = qobject_cast<QListWidget*>(w.Control("Lst_Locations"));
        locations->setCurrentRow(1);
        EXPECT_EQ(TextOf(w, "Txt_LocationName"), "Hilltop");
        w.SSTab1->setCurrentIndex(7);
        qobject_cast<QAbstractButton*>(w.Control("Opt_UseWhichLocation", 1))->click();
        auto* one = qobject_cast<QComboBox*>(w.Control("Cmb_UseLocationID"));
        const int hilltop = one->findText("Hilltop", Qt::MatchContains);
        ASSERT_GE(hilltop, 0);
        one->setCurrentIndex(hilltop);
        emit one->activated(hilltop);
        qobject_cast<QPushButton*>(w.Control("cmd_Close"))->click();
    });
    show([&](Frm_Forecast& w) {
        EXPECT_EQ(&w, first) << "Close unloaded the window";
        EXPECT_EQ(w.SSTab1->currentIndex(), 7);
        EXPECT_EQ(TextOf(w, "Txt_LocationName"), "Riverbend");
        w.reject();
    });
    show([&](Frm_Forecast& w) {
        EXPECT_EQ(w.SSTab1->currentIndex(), 7);
        EXPECT_TRUE(qobject_cast<QAbstractButton*>(w.Control("Opt_UseWhichLocation", 1))->isChecked());
        EXPECT_NE(TextOf(w, "Cmb_UseLocationID").indexOf("Hilltop"), -1)
            << TextOf(w, "Cmb_UseLocationID").toStdString();
        w.showMaximized();
        QApplication::processEvents();
        test::ExpectControlsInsideWithWholeCaptions(w);
        w.reject();
    });
    EXPECT_FALSE(program.Shown("Cannot find form ID"));
    UnregisterForecastWindow();
}

// The test file's ET is offered in the user's own way: a French user saw
// "3.5", and Generate pressed on the offer refused it as no number.
TEST_F(FrmForecastTest, GenerateTakesTheOfferedEtInTheUsersLanguage) {
    FirstStart();
    const LocaleProfile before = Locale();
    LocaleProfile french = before;
    if (!TakeTimeNamesOfLocale("fr_FR.UTF-8", french)) GTEST_SKIP() << "fr_FR.UTF-8 is not installed";
    const test::LocaleRestored restore(before);
    const struct {
        const char* who;
        LocaleProfile locale;
        const char* offered;
    } cases[] = {{"usual", before, "3.5"}, {"French", test::DecimalComma(french, ' '), "3,5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        SetLocale(c.locale);
        Frm_Forecast w;
        w.show();
        QApplication::processEvents();
        EXPECT_EQ(TextOf(w, "txt_GenerateET"), c.offered);
        program.Messages().shown.clear();
        program.Messages().answers = {vbYes, vbOK};
        qobject_cast<QPushButton*>(w.Control("Cmd_Generate"))->click();
        QApplication::processEvents();
        EXPECT_FALSE(program.Shown("must be numbers"));
        const std::string name = TextOf(w, "Txt_GenerateFilename").toStdString();
        ASSERT_FALSE(name.empty()) << "no file written";
        EXPECT_TRUE(std::filesystem::exists(program.Home() + "Shared/" + name));
        w.reject();
    }
}

}  // namespace
}  // namespace terva
