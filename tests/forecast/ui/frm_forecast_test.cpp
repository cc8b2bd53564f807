// The forecast window offscreen on the demonstration season of a first
// start, with a forecasts file whose every service address is on this
// machine and a scripted HTTP client: opened as the menu opens it, every
// tab looked at, a download cancelled by a second click, coordinates copied
// from the growers, its captions and its smallest size.
#include "forecast/ui/frm_forecast.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

#include "base/paths/file_paths.h"
#include "comms/weather/weather_downloads.h"
#include "db/quillon.h"
#include "forecast/forecast.h"
#include "forecast/forecast_window.h"
#include "options/graph_options.h"
#include "seasons/seasons.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/controls_inside.h"
#include "support/ui/demo_season.h"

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
    const std::pair<int, const char*> methods[] = {{1, "HTTP"},       {2, "IrriMax"},     {3, "OpenWeather"},
                                                    {4, "WeatherStack"}, {5, "WeatherAPI"}, {6, "NorwayMet"},
                                                    {7, "MeteoBlue"},  {8, "OpenMeteo"}};
    for (const auto& [id, name] : methods) {
        text += "METHOD," + std::to_string(id) + "," + name + ",K7,,GGGGGGGGGG,json,http://127.0.0.1:9" +
                (id == 6 ? "/weatherapi/locationforecast/2.0/compact" : "/w") + "\r\n";
    }
    return text;
}

class FrmForecastTest : public test::ProgramTest {
protected:
    void FirstStart() {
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
                              "Methods", "Report", "Files", "Scheduling"};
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

TEST_F(FrmForecastTest, CopyGpsFromGrowersAveragesThoseOfEachLocation) {
    FirstStart();
    const std::string season = Seasons().Sites().DatabaseName().ToText();
    ASSERT_TRUE(DoActionQuery("UPDATE FARMS SET RegionID = 0, FLatitude = -30, FLongitude = 140", season));
    Frm_Forecast w;
    w.show();
    auto* fromGrowers = qobject_cast<QPushButton*>(w.Control("cmd_CopyGPS", 1));
    fromGrowers->click();
    EXPECT_TRUE(program.Shown("There are zero Grower(s) with GPS entered and allocated to a Location"));

    ASSERT_TRUE(DoActionQuery("UPDATE FARMS SET RegionID = 2, FLatitude = -35.2, FLongitude = 147.0 "
                              "WHERE ID = (SELECT MIN(ID) FROM FARMS)",
                              season));
    ASSERT_TRUE(DoActionQuery("UPDATE FARMS SET RegionID = 2, FLatitude = -35.6, FLongitude = 147.4 "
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

}  // namespace
}  // namespace terva
