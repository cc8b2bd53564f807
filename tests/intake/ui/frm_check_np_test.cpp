// The header-check dialog, driven offscreen: what it shows of a header, the
// kept "Always change" values and what Post and Cancel give back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "base/vb/application.h"
#include "intake/posting/post_file.h"
#include "intake/posting/ui/frm_check_np.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "support/test_program.h"

namespace terva {
namespace {

std::string ScreenshotPath(const std::string& name) {
    // An empty variable counts as unset, and the pictures then go to a folder beside the test
    // program. create_directories accepts a folder that is already there.
    const char* dir = std::getenv("TERVA_SCREENSHOT_DIR");
    const std::filesystem::path folder =
        dir && *dir ? std::filesystem::path(dir)
                    : std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "artefacts";
    std::filesystem::create_directories(folder);
    return (folder / (name + ".png")).string();
}

// The check of a header line, read as the run reads it.
HeaderCheck Check(const char* line) {
    PostFileLines file;
    file.SetText(line);
    HeaderCheck check;
    // GetNextLine has to come first, since ReadPostHeader takes its fields from the line it
    // fetched. With no line to fetch, the check goes back with its defaults.
    if (!file.GetNextLine(false, false)) return check;
    check.header = ReadPostHeader(file);
    check.options = "Posting averaged\rTotalling key data";
    // The first member of each warning is the number of the field it belongs to, and the dialog
    // shows it in Warning() of that number.
    if (check.header.serialNumber < 50) check.warnings.emplace_back(2, GetLanguageText(38106) + " ?");
    if (check.header.units != "CNT") check.warnings.emplace_back(3, GetLanguageText(38107) + " !");
    if (check.header.posted) check.warnings.emplace_back(0, GetLanguageText(38108) + " !");
    return check;
}

class CheckNPTest : public test::ProgramTest {};

TEST_F(CheckNPTest, ShowsTheHeaderWithWarningsInRed) {
    frm_CheckNP dialog;
    // Posted before: the mark stands where the model field's blank was.
    dialog.Fill(Check("P03,49,VSW,8800,2,3"));
    dialog.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.windowTitle().toStdString(), App().Name() + ": Neutron Probe Header Line");
    EXPECT_EQ(dialog.Text(0)->text(), "Hydroprobe 503DR");
    EXPECT_EQ(dialog.Text(1)->text(), "03");
    EXPECT_EQ(dialog.Box(2)->text(), "49");
    EXPECT_EQ(dialog.Box(4)->text(), "8800");
    EXPECT_EQ(dialog.Text(6)->text(), "3");
    // The options came in parted by a carriage return, which the dialog turns into a line feed for
    // its label.
    EXPECT_EQ(dialog.Text(7)->text(), "Posting averaged\nTotalling key data");
    EXPECT_EQ(dialog.Warning(2)->text().toStdString(), GetLanguageText(38106) + " ?");
    EXPECT_EQ(dialog.Warning(3)->text().toStdString(), GetLanguageText(38107) + " !");
    EXPECT_EQ(dialog.Warning(0)->text().toStdString(), GetLanguageText(38108) + " !");
    EXPECT_FALSE(dialog.Always(2)->isVisible());

    const QImage shot = dialog.grab().toImage();
    ASSERT_TRUE(shot.save(QString::fromStdString(ScreenshotPath("frm_CheckNP"))));
    // Some pixel of the posted-file warning is drawn in red.
    const QRect area = dialog.Warning(0)->geometry();
    // Widget geometry is in logical pixels but the grabbed image is in device pixels: at a ratio
    // of 2, x = 10 is looked up at 20.
    const qreal ratio = shot.devicePixelRatio();
    bool red = false;
    for (int y = area.top(); y <= area.bottom() && !red; ++y) {
        for (int x = area.left(); x <= area.right() && !red; ++x) {
            const QColor c = shot.pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
            // The limits leave room for smoothed letter edges, which are seldom pure red. One
            // match is enough and ends both loops.
            red = c.red() > 200 && c.green() < 90 && c.blue() < 90;
        }
    }
    EXPECT_TRUE(red);
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->isVisible()) {
            EXPECT_TRUE(dialog.rect().contains(label->geometry())) << label->objectName().toStdString();
        }
    }
    dialog.Command(1)->click();
    EXPECT_TRUE(dialog.Cancelled());
}

TEST_F(CheckNPTest, KeptValueReplacesTheHeadersAndAChangeCanBeKept) {
    // The digit at the end of each key is the field number, here 2 for the serial number. Both
    // settings must be stored before the dialog is filled, as that is when 3141 takes the place of
    // 2718.
    SaveLocalSetting("PostNP", "Always2", Variant("1"));
    SaveLocalSetting("PostNP", "AlwaysText2", Variant("3141"));
    frm_CheckNP dialog;
    dialog.Fill(Check(" 03,2718,CNT,8800,2,3"));
    dialog.show();
    EXPECT_EQ(dialog.Text(1)->text(), "03");
    EXPECT_EQ(dialog.Box(2)->text(), "3141");
    EXPECT_EQ(dialog.Warning(2)->text(), "Changed from: 2718");
    EXPECT_TRUE(dialog.Always(2)->isVisible());
    EXPECT_TRUE(dialog.Always(2)->isChecked());
    EXPECT_FALSE(dialog.Always(4)->isVisible());

    dialog.Box(4)->setText("1500");
    // The question comes up inside click(), so its answer has to be waiting beforehand.
    program.Messages().answers = {vbYes};
    dialog.Command(0)->click();
    EXPECT_FALSE(dialog.Cancelled());
    EXPECT_EQ(dialog.SerialNumber(), 3141);
    EXPECT_EQ(dialog.StandardCount(), 1500);
    // Only the standard count was edited, from 8800 to 1500, so Post asks about it. After Yes, the
    // flag and the new text are stored under number 4, and the flag kept for field 2 stays set.
    EXPECT_TRUE(program.Shown(GetLanguageText(22030) + " Standard count: to: 1500"));
    EXPECT_EQ(GetLocalSetting("PostNP", "Always4", Variant()).ToText(), "1");
    EXPECT_EQ(GetLocalSetting("PostNP", "AlwaysText4", Variant()).ToText(), "1500");
    EXPECT_EQ(GetLocalSetting("PostNP", "Always2", Variant()).ToText(), "1");
}

}  // namespace
}  // namespace terva
