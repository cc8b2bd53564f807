/*
 * Runs the print setup logic against the fixture's memory printers and checks what it stores,
 * lists and passes on. The logic lives in one shared object, made by PrintSetupObject() and
 * dropped by ReleasePrintSetupObject(). Stored settings are checked on a new object, so a test
 * stores, releases and asks again. List tests hand in a fake list control and read its items
 * afterwards, while a callback collects the status texts. The scale test needs no shared object
 * and works on two recording devices.
 */
#include "draw/print_setup.h"

#include <gtest/gtest.h>

#include "draw/printer_fixture.h"
#include "draw/recording_device.h"
#include "runtime/settings/settings.h"
#include "support/fake_controls.h"

namespace terva {
namespace {

class PrintSetupTest : public test::PrinterTest {
protected:
    // The setup object goes first, while the keeper and the program printer are still there; the
    // base then takes those away. Left alive, the object would carry its settings and its filled
    // lists into the next test.
    void TearDown() override {
        ReleasePrintSetupObject();
        test::PrinterTest::TearDown();
    }
};

TEST_F(PrintSetupTest, NewUserGetsTheDefaults) {
    PrintSetupLogic& s = PrintSetupObject();
    EXPECT_EQ(s.UseDefault(), 0);
    EXPECT_EQ(s.Orientation(), 1);
    // With nothing stored, the text is the bare name of the fixture's current printer, without the
    // " on CUPS" that list texts carry.
    EXPECT_EQ(s.PrinterText(), "Laser1");
    EXPECT_EQ(s.Monochrome(), 0);
    EXPECT_TRUE(s.SettingUp());
}

TEST_F(PrintSetupTest, StoredSettingsAreReadByTheNextObject) {
    // The arguments are use default, orientation, printer text and monochrome. Store writes the
    // settings at once, as the two reads show before the object is released.
    PrintSetupObject().Store(1, 2, "Terva-PDF on CUPS", 1);
    EXPECT_EQ(GetLocalSetting("Print", "Printer", "").ToText(), "Terva-PDF on CUPS");
    EXPECT_EQ(GetLocalSetting("Print", "UseDefault", "").ToText(), "1");
    // Without the release the same object could answer from memory, and the test would not show
    // that the settings are read back.
    ReleasePrintSetupObject();
    PrintSetupLogic& s = PrintSetupObject();
    EXPECT_EQ(s.UseDefault(), 1);
    EXPECT_EQ(s.Orientation(), 2);
    EXPECT_EQ(s.PrinterText(), "Terva-PDF on CUPS");
    EXPECT_EQ(s.Monochrome(), 1);
}

TEST_F(PrintSetupTest, PrinterNumberByListText) {
    PrintSetupLogic& s = PrintSetupObject();
    // The index counts from 0 in the fixture's catalogue, so "Terva-PDF on CUPS" is 3. Null, empty
    // and unmatched texts also give 0, the number of the first printer. The whole list text must
    // match, apart from case: "Terva-PDF" alone is not found.
    struct Case {
        std::optional<std::string_view> text;
        std::int16_t index;
    } cases[] = {{std::nullopt, 0}, {"", 0}, {"laser1 ON cups", 1}, {"Terva-PDF on CUPS", 3}, {"Terva-PDF", 0}};
    for (const Case& c : cases) EXPECT_EQ(s.PrinterNumber(c.text), c.index) << (c.text ? *c.text : "Null");
    EXPECT_EQ(s.PrinterName(2), "Office-Fax on CUPS");
}

TEST_F(PrintSetupTest, ListsAreFilledOnceWithStatusTexts) {
    PrintSetupLogic& s = PrintSetupObject();
    std::vector<std::string> status;
    s.status = [&](std::string_view t) { status.emplace_back(t); };
    test::FakeListControl list(ListKind::ComboBox);
    s.LoadPrinterNames(list);
    ASSERT_EQ(list.items.size(), 4U);
    EXPECT_EQ(list.items[1].text, "Laser1 on CUPS");
    list.Clear();
    // The object remembers that it has loaded the names: the second call neither fills the emptied
    // list nor reports a status, which is why only two texts were collected. The empty text takes
    // the loading message away.
    s.LoadPrinterNames(list);
    EXPECT_TRUE(list.items.empty());
    EXPECT_EQ(status, (std::vector<std::string>{"Loading printers", ""}));
}

TEST_F(PrintSetupTest, TheLoadingStatusReadsTheLanguageFile) {
    // A language file line is number~0~text after one header line. Only the loading message is
    // looked up; the closing empty text stays as it is.
    program.WriteFile("ENG.LNG", "header~\r\n35111~0~Chargement des imprimantes\r\n");
    PrintSetupLogic& s = PrintSetupObject();
    std::vector<std::string> status;
    s.status = [&](std::string_view t) { status.emplace_back(t); };
    test::FakeListControl list(ListKind::ComboBox);
    s.LoadPrinterNames(list);
    EXPECT_EQ(status, (std::vector<std::string>{"Chargement des imprimantes", ""}));
}

TEST_F(PrintSetupTest, FontsComeFromTheNamedPrinterElseTheProgramPrinter) {
    struct Case {
        const char* text;
        const char* current;
        std::vector<std::string> fonts;
    } cases[] = {
        {"Terva-PDF on CUPS", "Laser1", {"Liberation Sans"}},
        {"no such printer", "Laser1", {"Courier", "Helvetica"}},
        {"", "Terva-PDF", {"Liberation Sans"}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh object, so nothing kept from the case before can decide which
        // fonts are listed.
        ReleasePrintSetupObject();
        // The printer the program currently uses, which supplies the fonts when the text is empty
        // or names no known printer.
        printer->printerName = c.current;
        test::FakeListControl list(ListKind::ListBox);
        PrintSetupObject().LoadPrinterFontNames(list, c.text);
        std::vector<std::string> got;
        for (const auto& item : list.items) got.push_back(item.text);
        EXPECT_EQ(got, c.fonts) << c.text;
    }
}

TEST_F(PrintSetupTest, MonochromeSettingReachesThePrinterOnly) {
    printer->colorMode = 2;
    // With monochrome not set, the printer's own colour mode 2 is left alone.
    PrintSetupObject().SetPrinter();
    EXPECT_EQ(printer->colorMode, 2);
    PrintSetupObject().Store(0, 2, "Terva-PDF on CUPS", 1);
    ReleasePrintSetupObject();
    PrintSetupObject().SetPrinter();
    // Only the colour mode arrives. The stored orientation 2 and the stored printer must not
    // change the printer itself, which stays on Laser1 with orientation 1.
    EXPECT_EQ(printer->colorMode, 1);
    EXPECT_EQ(printer->printerName, "Laser1");
    EXPECT_EQ(printer->orientation, 1);
}

TEST_F(PrintSetupTest, LargePrinterScaleFitsTheWholePageCentred) {
    // Page 20 x 10 cm in centimetres.
    draw::RecordingDevice page("page", 2000, 1000, 254);
    page.SetScaleMode(draw::ScaleCentimetres);
    // The picture is given a scale in the page's units that covers the whole page and keeps the
    // picture's shape. An 800 x 200 picture is 4:1 and the page 2:1, so height 10 needs width 40,
    // and centring puts left at (20 - 40) / 2 = -10. The square one needs 20 x 20, with top at (10
    // - 20) / 2 = -5.
    struct Case {
        int w, h;  // picture pixels at 254 dpi (100 px a centimetre)
        float left, top, width, height;
    } cases[] = {
        {400, 200, 0, 0, 20, 10},    // same shape: exact fit
        {800, 200, -10, 0, 40, 10},  // wider: margins left and right
        {400, 400, 0, -5, 20, 20},   // taller: margins above and below
    };
    for (const Case& c : cases) {
        draw::RecordingDevice picture("pic", c.w, c.h, 254);
        picture.SetScaleMode(draw::ScaleCentimetres);
        PrintSetupLogic::SetLargePrinterScale(page, picture);
        EXPECT_NEAR(picture.ScaleLeft(), c.left, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(picture.ScaleTop(), c.top, 1e-3);
        EXPECT_NEAR(picture.ScaleWidth(), c.width, 1e-3);
        EXPECT_NEAR(picture.ScaleHeight(), c.height, 1e-3);
    }
}

}  // namespace
}  // namespace terva
