#pragma once
// The register with its shared files, a farms file of the older product
// with its sites and readings files beside its settings file, and the
// migration's logic with the import-check dialog answered from a script.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "editors/farms/frm_farms.h"
#include "intake/legacy/import_check.h"
#include "intake/legacy/import_np.h"
#include "intake/legacy/older_files.h"
#include "runtime/settings/settings.h"
#include "seasons/seasons_fixture.h"
#include "support/fake_controls.h"

namespace terva::test {

class LegacyTest : public SeasonsTest {
protected:
    void SetUp() override {
        SeasonsTest::SetUp();
        SaveLocalSetting("GENERAL", "FarmFile", Variant("ALLSEAS.MDB"));
        Seasons().SetDatabaseName(all);
        logic.Bind(&seasons);
        logic.today = [] { return 46000.0; };  // 8 Dec 2025
        logic.showCheck = [this] {
            ++checks;
            legacy::ImportCheckLogic dialog(logic);
            dialog.LoadFromImportWindow();
            shownSites.push_back(dialog.txt_SiteNumber);
            for (int click = 0;; ++click) {
                if (onClick) onClick(dialog, click);
                const int button = buttons.empty() ? 0 : buttons.front();
                if (!buttons.empty()) buttons.pop_front();
                if (dialog.cmd_doit_Click(button)) return dialog.Answer();
                // A dialog that stays open with nothing left to press is closed by its frame.
                if (buttons.empty() && !onClick) {
                    dialog.Close();
                    return dialog.Answer();
                }
                if (click > 5) return legacy::CheckAnswer::Cancel;
            }
        };
    }
    void TearDown() override {
        Farms().CloseFarmsRecordset();
        SeasonsTest::TearDown();
    }

    // Two farms (7 "xyz" and 5 "abc"), each with two sites of 6 readings.
    void WriteOlderFiles() {
        WriteFile("QUENDAL.ALL", TextBlocks({FarmBlock("header", "", 0, ""), FarmBlock("Hillside", "xyz", 7, "01"),
                                             FarmBlock("Riverbank", "abc", 5, "01")},
                                            11));
        WriteFile("01xyzALL.STS",
                  TextBlocks({SiteBlock("", "header"), SiteBlock(" 1", "Top"), SiteBlock(" 2", "Low")}, 33));
        WriteFile("01abcALL.STS",
                  TextBlocks({SiteBlock("", "header"), SiteBlock(" 1", "Vines"), SiteBlock("4&5", "Stone")}, 33));
        for (const char* nps : {"01xyz 1.NPS", "01xyz 2.NPS", "01abc 1.NPS", "01abc4&5.NPS"}) {
            WriteFile(nps, ReadingsFile(ProbeReadings(6)));
        }
    }
    std::string WriteFile(const std::string& name, const std::string& bytes) { return program.WriteFile(name, bytes); }

    // The window as a user leaves it before Import: files from the program folder.
    void Choose(int which, int database, const std::string& file) {
        logic.Load();
        logic.c.txt_File[1] = program.Home() + "VQ4.INI";
        logic.c.txt_File[0] = program.Home() + file;
        logic.c.opt_File = database;
        logic.c.txt_SeasonNumber = "2001";
        logic.c.Txt_SeasonName = "Season 2001";
        logic.c.txt_DataBaseName = "2001DATA.MDB";
        logic.Opt_which_Click(which);
    }

    FakeListControl seasons{ListKind::ComboBox};
    legacy::ImportNPLogic logic;
    // Buttons pressed in the import-check dialog, in order (0 Ok, 1 Cancel, 2 Skip).
    std::deque<int> buttons;
    // Called before each click in the dialog, with the click's number.
    std::function<void(legacy::ImportCheckLogic&, int click)> onClick;
    std::vector<std::string> shownSites;
    int checks = 0;
};

}  // namespace terva::test
