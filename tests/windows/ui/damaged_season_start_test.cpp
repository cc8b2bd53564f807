// A start on a season file damaged while the program was closed: its SITES
// table gone, or the file no database at all. The start says it in one box
// naming the file, why and what brings it back, leaves the file byte for
// byte as it was, works on the other seasons, and ends at the first Ctrl+Q.
#include <QApplication>
#include <QListWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "db/quillon.h"
#include "runtime/system/closing.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"
#include "seasons/ui/frm_seasons.h"
#include "support/ui/first_start.h"

Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace terva {
namespace {

struct Damage {
    const char* name;
    // What the start's box says of the file, after its name.
    const char* said;
    void (*apply)(const std::string& file);
};

const Damage kDamages[] = {
    {"WithoutSites", "No SITES table in ",
     [](const std::string& file) {
         Database db;
         ASSERT_TRUE(OpenDatabase(file, db));
         db->Exec("DROP TABLE SITES");
         CloseDatabaseDB(db);
         CloseDatabase(file);
     }},
    {"NoDatabase", " is not a database file",
     [](const std::string& file) {
         std::ofstream out(file, std::ios::binary | std::ios::trunc);
         out << "Notes of the season, saved over its file by mistake.\n";
     }},
};

class DamagedSeasonStart : public FirstStartTest, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedSeasonStart, IsToldOnceAndLeftAsItIs) {
    const Damage& damage = GetParam();
    const std::string other = program.Home() + "OTHER.MDB";
    {
        MDIForm_Terva main;
        StartOnTheScreen(main);
        QApplication::processEvents();
        main.close();
        QApplication::processEvents();
    }
    CloseAllDatabases();
    // A second season, whole, beside the one that is damaged.
    std::filesystem::copy_file(SeasonFile(), other);
    ASSERT_TRUE(
        DoActionQuery("INSERT INTO YEARS (ID, SEASONNUMBER, NAME, DATABASENAME) VALUES (2, '2024', "
                      "'Other season', 'OTHER.MDB')",
                      program.Home() + "ALLSEAS.MDB"));
    CloseAllDatabases();
    damage.apply(SeasonFile());
    const std::string before = test::ReadFile(SeasonFile());
    messages_->boxes.clear();

    SetClosing(false);
    MDIForm_Terva main;
    StartOnTheScreen(main);
    QApplication::processEvents();
    ASSERT_EQ(messages_->boxes.size(), 1u);
    const Box& box = messages_->boxes[0];
    EXPECT_NE(box.text.find("Season datafile: " + SeasonFile()), std::string::npos) << box.text;
    EXPECT_NE(box.text.find(damage.said), std::string::npos) << box.text;
    EXPECT_NE(box.text.find("File > Backup data..."), std::string::npos) << box.text;
    EXPECT_NE(box.text.find("Cancel checks no more"), std::string::npos) << box.text;
    EXPECT_EQ(box.text.find("Quillon"), std::string::npos) << box.text;
    EXPECT_FALSE(IsErrorReport(box)) << box.text;
    EXPECT_TRUE(test::ReadFile(SeasonFile()) == before) << "the start wrote into the damaged file";
    EXPECT_EQ(Seasons().Sites().Count(), 0);

    // The other season is there to work on, chosen in the seasons window.
    auto* seasons = OpenChild<frm_Seasons>(main);
    ASSERT_NE(seasons, nullptr);
    QListWidget& list = *seasons->lst_Seasons;
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->text().contains(QStringLiteral("Other season"))) list.setCurrentRow(i);
    QApplication::processEvents();
    EXPECT_EQ(Seasons().RName(), "Other season");
    EXPECT_EQ(Seasons().Sites().Count(), 12);
    EXPECT_EQ(messages_->boxes.size(), 1u) << messages_->boxes.back().text;

    // Ctrl+Q, as the desktop sends it, ends the program at once.
    main.activateWindow();
    QApplication::processEvents();
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &main;
    qt_sendShortcutOverrideEvent(focus, 0, Qt::Key_Q, Qt::ControlModifier, QStringLiteral("q"), false, 1);
    QApplication::processEvents();
    EXPECT_FALSE(main.isVisible()) << "the first Ctrl+Q left the program open";
    for (std::size_t i = 1; i < messages_->boxes.size(); ++i) ADD_FAILURE() << messages_->boxes[i].text;
    EXPECT_TRUE(test::ReadFile(SeasonFile()) == before) << "the exit wrote into the damaged file";
}

INSTANTIATE_TEST_SUITE_P(Each, DamagedSeasonStart, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace terva
