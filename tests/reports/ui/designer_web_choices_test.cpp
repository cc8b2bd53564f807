// The report designer's "RSS: HTML format", "Emails in HTML format" and
// "Google map key:" as a user sets them before Build Web: the feed's item
// descriptions, the growers' e-mails (and the format the outbox is told)
// and the map page's script address follow them, and the key, a secret of
// the user's account, is in no trace line of the build. The pictures of the
// pages are drawn on the colour of the Colours tab's first box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "comms/outbox/internet_outbox.h"
#include "comms/outbox/outbox_service.h"
#include "editors/farms/frm_farms.h"
#include "options/graph_options.h"
#include "reports/designer/export_logic.h"
#include "reports/designer/ui/frm_export.h"
#include "reports/ui/designer_fixture.h"
#include "runtime/ui/qt_text.h"
#include "runtime/units/colours.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Written(const std::string& root, const std::string& extension) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
        if (entry.path().extension() == extension) files.push_back(entry.path().string());
    }
    return files;
}

class DesignerWebChoices : public test::DesignerWebTest {
protected:
    // A gauge for every site, drawn as a picture of the page: a column item
    // with no width of its own, as an item added to the shipped report is.
    static void AddGauge(frm_Export& w) {
        ReportWriter& writer = w.Logic().Writer();
        writer.AddPrintObject();
        ReportItem& gauge = writer.Definition().Item(writer.Definition().ItemCount);
        gauge = ReportItem{};
        gauge.Active = true;
        gauge.Section = report_section::Columns;
        gauge.OpCode = 36;
        gauge.Title = "Gauge";
        gauge.Options = kDefaultItemOptions;
    }
};

TEST_F(DesignerWebChoices, FeedMailAndMapPageFollowTheBoxes) {
    frm_Farms& farms = Farms();
    for (long id = 1; id <= 200; ++id) {
        if (!farms.FarmIDExists(id)) continue;
        ASSERT_TRUE(farms.SaveValue(id, "Email", Variant("g" + std::to_string(id) + "@farm.test")));
    }
    struct Case {
        const char* name;
        bool rssHTML;
        bool emailHTML;
        const char* key;
        // The key as the page's address carries it.
        const char* inAddress;
    };
    const Case cases[] = {
        {"all plain, no key", false, false, "", ""},
        {"HTML feed, plain mail", true, false, "Ab12-xyz_Q", "Ab12-xyz_Q"},
        {"plain feed, HTML mail, key to encode", false, true, "k+y&7", "k%2By%267"},
        {"all HTML", true, true, "Zq9", "Zq9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TheOutbox().Files().clear();
        TheOutbox().Emails().clear();
        frm_Export w;
        const std::string root = OpenWithOutputs(
            w, {web_output::WebPages, web_output::Rss, web_output::EmailToGrower, web_output::GoogleMap});
        // The first item goes into the feed, as its "RSS" box puts it there.
        ASSERT_GT(w.Lst_Items->count(), 0);
        w.Lst_Items->setCurrentRow(0);
        QApplication::processEvents();
        QCheckBox* inFeed = w.Chk_Option[static_cast<std::size_t>(item_option::Rss)];
        if (!inFeed->isChecked()) inFeed->click();
        w.Chk_RSSAllowHTML->setChecked(!c.rssHTML);
        w.Chk_RSSAllowHTML->setChecked(c.rssHTML);
        w.Chk_EmailHTML->setChecked(!c.emailHTML);
        w.Chk_EmailHTML->setChecked(c.emailHTML);
        w.txt_GoogleMapKey->setText("x");
        w.txt_GoogleMapKey->setText(QString::fromUtf8(c.key));
        QApplication::processEvents();
        program.Messages().answers = {vbNo, vbNo, vbNo};
        test::RecordingTrace& trace = program.TraceEverything();
        trace.lines.clear();
        ASSERT_TRUE(w.Logic().BuildWeb());

        // Each item's description is markup in a CDATA section, or escaped plain text.
        const std::vector<std::string> feeds = Written(root, ".rss");
        ASSERT_FALSE(feeds.empty());
        int descriptions = 0;
        for (const std::string& feed : feeds) {
            pugi::xml_document doc;
            ASSERT_TRUE(doc.load_file(feed.c_str())) << feed;
            for (pugi::xml_node item : doc.child("rss").child("channel").children("item")) {
                const pugi::xml_node text = item.child("description").first_child();
                ASSERT_TRUE(text) << test::ReadFile(feed);
                EXPECT_EQ(text.type(), c.rssHTML ? pugi::node_cdata : pugi::node_pcdata) << text.value();
                ++descriptions;
            }
        }
        EXPECT_GT(descriptions, 0);

        // The grower's e-mail is a table of the sites or plain lines, in the
        // format the outbox is told.
        ASSERT_FALSE(TheOutbox().Emails().empty());
        for (const OutboxEmailRow& mail : TheOutbox().Emails()) {
            EXPECT_EQ(mail.message.find("<table class=\"emailtable\">") != std::string::npos, c.emailHTML)
                << mail.message;
            if (!c.emailHTML) {
                EXPECT_EQ(mail.message.find("<t"), std::string::npos) << mail.message;
            }
        }
        EXPECT_EQ(TheOutbox().settings.EmailHTML != 0, c.emailHTML);

        // The map page asks the map service with the user's key.
        int maps = 0;
        for (const std::string& page : Written(root, ".htm")) {
            const std::string text = test::ReadFile(page);
            if (text.find("/maps/api/js?") == std::string::npos) continue;
            EXPECT_NE(text.find("/maps/api/js?key=" + std::string(c.inAddress) + "&amp;callback=initMap\""),
                      std::string::npos)
                << page;
            ++maps;
        }
        EXPECT_GT(maps, 0);

        if (*c.key) {
            for (const std::string& line : trace.lines) {
                EXPECT_EQ(line.find(c.key), std::string::npos) << line;
                EXPECT_EQ(line.find(c.inAddress), std::string::npos) << line;
            }
        }
        w.close();
    }
}

// The Colours tab names what its first box colours, where it read only its
// number.
TEST_F(DesignerWebChoices, TheColoursTabNamesTheWebPicturesBackground) {
    frm_Export w;
    w.Logic().SetUserDefinitionFile("Soil water");
    w.show();
    w.SSTab1->setCurrentIndex(w.SSTab1->indexOf(w.Pic_Colour[0]->parentWidget()));
    QApplication::processEvents();
    QLabel* label = nullptr;
    for (QLabel* l : w.findChildren<QLabel*>(QStringLiteral("lbl_Colour"))) {
        if (l->property("Index").toInt() == 0) label = l;
    }
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text().toStdString(), "Background:");
    EXPECT_NE(label->toolTip().toStdString().find("web pages"), std::string::npos) << label->toolTip().toStdString();
    w.close();
}

// The web graphs' background is the colour the user gives colour box 0
// before Build Web; the window's pictures are drawn on it, not on white.
TEST_F(DesignerWebChoices, WebPicturesAreDrawnOnTheChosenBackground) {
    // Red, green and blue all differ, so a swapped order shows; -1: none
    // chosen, as on a first start.
    const std::int32_t colours[] = {-1, 0xCCEEFF, 0x406080};
    for (const std::int32_t choice : colours) {
        SCOPED_TRACE(choice);
        const std::int32_t colour = choice < 0 ? 0xFFFFFF : choice;
        TheOutbox().Files().clear();
        TheOutbox().Emails().clear();
        frm_Export w;
        const std::string root = OpenWithOutputs(w, {web_output::WebPages, web_output::PngFiles});
        AddGauge(w);
        QPushButton* choose = nullptr;
        for (QPushButton* b : w.findChildren<QPushButton*>(QStringLiteral("cmd_GetColour"))) {
            if (b->property("Index").toInt() == 0) choose = b;
        }
        ASSERT_NE(choose, nullptr);
        if (choice >= 0) {
            test::ScriptedDialogs dialogs;
            test::DialogAnswer chosen;
            chosen.color = choice;
            dialogs.answers.push_back(chosen);
            choose->click();
            QApplication::processEvents();
            ASSERT_EQ(dialogs.shown.size(), 1U);
        }
        EXPECT_EQ(w.Pic_Colour[0]->toolTip(), ToQt(ColourDescription(colour)));
        program.Messages().answers = {vbNo, vbNo, vbNo};
        ASSERT_TRUE(w.Logic().BuildWeb());

        const std::string expected =
            QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF).name().toStdString();
        int pictures = 0;
        for (const std::string& file : Written(root, ".png")) {
            const QImage image(QString::fromStdString(file));
            ASSERT_FALSE(image.isNull()) << file;
            // The corners lie outside the gauge's bar.
            EXPECT_EQ(image.pixelColor(0, 0).name().toStdString(), expected) << file;
            EXPECT_EQ(image.pixelColor(0, image.height() - 1).name().toStdString(), expected) << file;
            ++pictures;
        }
        EXPECT_GT(pictures, 0);
        w.close();
    }
}

// A gauge's web picture takes the size of the web gauge settings, the bar's
// width by the picture's height, whatever the item's box: the column gives
// the item no width.
TEST_F(DesignerWebChoices, AWebGaugeOfAColumnWithoutWidthTakesTheSizeOfItsSettings) {
    CGraphOptions& options = GOptions();
    // The fuel style with neither labels nor values: the picture is the bar.
    options.SetGaugeOption(1, 0, 1);
    options.SetGaugeOption(1, 3, 0);
    options.SetGaugeOption(1, 4, 0);
    struct Case {
        const char* width;
        const char* height;
    };
    for (const Case& c : {Case{"0.5", "3.0"}, Case{"2.5", "1.5"}}) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        options.SetGaugeWidth(1, c.width);
        options.SetGaugeHeight(1, c.height);
        TheOutbox().Files().clear();
        frm_Export w;
        const std::string root = OpenWithOutputs(w, {web_output::WebPages, web_output::PngFiles});
        AddGauge(w);
        program.Messages().answers = {vbNo, vbNo, vbNo};
        ASSERT_TRUE(w.Logic().BuildWeb());
        const std::vector<std::string> pictures = Written(root, ".png");
        ASSERT_FALSE(pictures.empty());
        for (const std::string& file : pictures) {
            const QImage image(QString::fromStdString(file));
            ASSERT_FALSE(image.isNull()) << file;
            const auto pixels = [&](const char* cm, int dotsPerMetre) {
                return static_cast<int>(std::lround(std::stod(cm) * dotsPerMetre / 100.0));
            };
            EXPECT_NEAR(image.width(), pixels(c.width, image.dotsPerMeterX()), 1) << file;
            EXPECT_NEAR(image.height(), pixels(c.height, image.dotsPerMeterY()), 1) << file;
        }
        w.close();
    }
}

}  // namespace
}  // namespace terva
