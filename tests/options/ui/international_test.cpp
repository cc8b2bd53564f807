#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "app/program_objects.h"
#include "options/graph_options.h"
#include "options/system_options.h"
#include "options/ui/frm_international.h"
#include "runtime/settings/settings.h"
#include "support/test_program.h"

namespace terva {
namespace {

class InternationalTest : public test::ProgramTest {
protected:
    void TearDown() override { frm_International::UnitsSaved() = nullptr; }
    template <typename T>
    T* Find(QWidget& w, const char* name) {
        T* found = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    std::string Unit(const char* key) { return GetLocalSetting("UNITS", key, "unset").ToText(); }
};

TEST_F(InternationalTest, ShowsTheStoredUnitsAndFormats) {
    SaveLocalSetting("UNITS", "VOL", "ML,2,0.001");
    SaveLocalSetting("UNITS", "AMT", "in");            // too few fields: the rest from the default
    SaveLocalSetting("UNITS", "DEPTH", "ft,many,30");  // places not a number
    SaveLocalSetting("PostGains", "DateFormat", "yyyy-mm-dd");
    frm_International w;
    EXPECT_EQ(Find<QLineEdit>(w, "txt_Label_VOL")->text(), "ML");
    EXPECT_EQ(Find<QSpinBox>(w, "spn_Places_VOL")->value(), 2);
    EXPECT_EQ(Find<QLineEdit>(w, "txt_Factor_VOL")->text(), "0.001");
    EXPECT_EQ(Find<QLineEdit>(w, "txt_Label_AMT")->text(), "in");
    EXPECT_EQ(Find<QLineEdit>(w, "txt_Factor_AMT")->text(), "1");
    EXPECT_EQ(Find<QSpinBox>(w, "spn_Places_DEPTH")->value(), 0);
    EXPECT_EQ(Find<QLineEdit>(w, "txt_Factor_PUMPRATE")->text(), "24");
    EXPECT_EQ(Find<QComboBox>(w, "cmb_ReadingsDateFormat")->currentText(), "d/mmm/yy h:nn");
    EXPECT_EQ(Find<QComboBox>(w, "cmb_PostGainsDateFormat")->currentText(), "yyyy-mm-dd");
    EXPECT_EQ(Find<QComboBox>(w, "cmb_GraphDateFormat6")->currentText(), "d mmm");
}

TEST_F(InternationalTest, OkSavesTheChangedUnitsAndReadsThemAgain) {
    int reread = 0;
    frm_International::UnitsSaved() = [&] { ++reread; };
    frm_International w;
    Find<QLineEdit>(w, "txt_Label_AREA")->setText("ac");
    Find<QLineEdit>(w, "txt_Factor_AREA")->setText("2.47");
    Find<QSpinBox>(w, "spn_Places_VSW")->setValue(2);
    Find<QComboBox>(w, "cmb_ReadingsDateFormat")->setEditText("d mmm yy");
    Find<QComboBox>(w, "cmb_GraphDateFormat2")->setEditText("HH:NN");
    Find<QPushButton>(w, "cmd_OK")->click();
    EXPECT_EQ(Unit("AREA"), "ac,1,2.47");
    EXPECT_EQ(Unit("VSW"), "%,2,1");
    EXPECT_EQ(Unit("DWU"), "unset");
    EXPECT_EQ(reread, 1);
    EXPECT_EQ(SystemOptions().ReadingsDateFormat(), "d mmm yy");
    EXPECT_EQ(GOptions().DateFormat(2), "HH:NN");
    EXPECT_EQ(GetLocalSetting("GraphOptions", "DateFormat2", "").ToText(), "HH:NN");
    EXPECT_EQ(GetLocalSetting("PostGains", "DateFormat", "unset").ToText(), "unset");
}

TEST_F(InternationalTest, CancelSavesNothing) {
    int reread = 0;
    frm_International::UnitsSaved() = [&] { ++reread; };
    frm_International w;
    Find<QLineEdit>(w, "txt_Label_DWU")->setText("in/day");
    Find<QComboBox>(w, "cmb_PostGainsDateFormat")->setEditText("d/m");
    Find<QPushButton>(w, "cmd_Cancel")->click();
    EXPECT_EQ(Unit("DWU"), "unset");
    EXPECT_EQ(reread, 0);
    EXPECT_EQ(GetLocalSetting("PostGains", "DateFormat", "unset").ToText(), "unset");
}

// A factor that is not a number, or is 0, is refused once with a message
// naming the unit; the box shows the factor in force again and the window
// stays open, saving nothing until OK is pressed again.
TEST_F(InternationalTest, AFactorThatIsNoNumberIsRefusedWithAMessage) {
    const struct {
        const char* key;
        const char* stored;  // nullptr: none
        const char* typed;
        const char* kept;
    } cases[] = {{"VSW", nullptr, "abc", "1"},
                 {"PUMPRATE", nullptr, "0", "24"},
                 {"AREA", "ac,1,2.47", "", "2.47"},
                 {"DEPTH", "ft,0,many", "x", "1"},  // a stored factor that is no number is read as 1
                 {"AMT", nullptr, "25,4", "1"}};    // a decimal comma would be read back as 25
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        if (c.stored) SaveLocalSetting("UNITS", c.key, c.stored);
        SaveLocalSetting("UNITS", "DWU", "mm/day,1,1");
        program.Messages().shown.clear();
        frm_International w;
        w.show();
        QLineEdit* factor = Find<QLineEdit>(w, (std::string("txt_Factor_") + c.key).c_str());
        factor->setText(c.typed);
        Find<QLineEdit>(w, "txt_Label_DWU")->setText("in/day");
        Find<QPushButton>(w, "cmd_OK")->click();
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        const std::string& text = program.Messages().shown[0].text;
        EXPECT_NE(text.find(std::string(c.key) + ": the factor must be a number other than 0, not \"" + c.typed +
                            "\"; " + c.kept + " is kept."),
                  std::string::npos)
            << text;
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(factor->text().toStdString(), c.kept);
        EXPECT_EQ(Unit("DWU"), "mm/day,1,1");
        Find<QPushButton>(w, "cmd_OK")->click();
        EXPECT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(Unit("DWU"), "in/day,1,1");
    }
}

// The refusal of a factor is in the words of the language file, around the
// unit, the factor typed and the one kept.
TEST_F(InternationalTest, TheFactorRefusalReadsTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n2100~2~Unites\r\n2115~0~Unites :\r\n2116~0~le facteur doit etre un nombre, pas\r\n"
                      "2117~0~est garde.\r\n");
    frm_International w;
    w.show();
    Find<QLineEdit>(w, "txt_Factor_VSW")->setText("abc");
    program.Messages().shown.clear();
    Find<QPushButton>(w, "cmd_OK")->click();
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text,
              "Unites :\r\nVSW: le facteur doit etre un nombre, pas \"abc\"; 1 est garde.");
}

// A comma typed into a label stays out of it: the stored unit is split at
// commas, so "hr, x" would have come back as the label "hr" with the pump
// rate's factor 24 read as 1.
TEST_F(InternationalTest, ALabelTakesNoComma) {
    {
        frm_International w;
        w.show();
        QLineEdit* label = Find<QLineEdit>(w, "txt_Label_PUMPRATE");
        label->setFocus();
        label->selectAll();
        for (const QChar c : QStringLiteral("hr, x")) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(label, &key);
        }
        EXPECT_EQ(label->text(), "hr x");
        Find<QPushButton>(w, "cmd_OK")->click();
    }
    EXPECT_EQ(Unit("PUMPRATE"), "hr x,1,24");
    frm_International again;
    EXPECT_EQ(Find<QLineEdit>(again, "txt_Label_PUMPRATE")->text(), "hr x");
    EXPECT_EQ(Find<QLineEdit>(again, "txt_Factor_PUMPRATE")->text(), "24");
    EXPECT_EQ(Find<QSpinBox>(again, "spn_Places_PUMPRATE")->value(), 1);
}

}  // namespace
}  // namespace terva
