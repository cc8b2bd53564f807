/*
 * Lays out the files of an earlier installation in the program folder, runs the upgrade and checks
 * what arrived in Reports, Shared and PostFile. UpgradeOnFirstStart does the work once and leaves
 * later edits alone, while DoTerva2Upgrade is called directly where a test needs the copying
 * itself. The originals are written before the call, since the upgrade copies what it finds at
 * that moment.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/kernel/program_context.h"
#include "options/graph_options.h"
#include "runtime/settings/settings.h"
#include "runtime/system/upgrade.h"
#include "support/test_program.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

class Upgrade : public test::ProgramTest {
protected:
    bool Has(const std::string& relative) const { return fs::exists(fs::path(program.Home()) / relative); }
    // A file that is missing reads as an empty string, so a comparison with expected text fails
    // for it without a separate check.
    std::string Read(const std::string& relative) const {
        std::ifstream in(fs::path(program.Home()) / relative);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(Upgrade, CopiesTheDefaultNamesAndPatternsIntoNewFolders) {
    for (const char* name :
         {"scritems.txt", "a.spt", "b.rpt", "gitems.txt", "c.gpt", "vqgstyle.txt", "formulas.txt", "FLISTS.TXT",
          "FITEMS.TXT", "d.ipt", "e.DWU", "f.HI", "g.LO", "h.RDI", "i.FAC", "j.ps1", "k.psx"}) {
        program.WriteFile(name, name);
    }
    program.WriteFile("notes.doc", "not copied");
    UpgradeOnFirstStart();
    for (const char* name : {"Reports/scritems.txt", "Reports/a.spt", "Reports/b.rpt", "Reports/gitems.txt",
                             "Reports/c.gpt", "Shared/vqgstyle.txt", "Shared/formulas.txt", "Shared/FLISTS.TXT",
                             "Shared/FITEMS.TXT", "Shared/d.ipt", "Shared/e.DWU", "Shared/f.HI", "Shared/g.LO",
                             "Shared/h.RDI", "Shared/i.FAC", "PostFile/j.ps1", "PostFile/k.psx"}) {
        EXPECT_TRUE(Has(name)) << name;
    }
    // Web is made as well, although none of the files above goes there.
    EXPECT_TRUE(fs::is_directory(fs::path(program.Home()) / "Web"));
    EXPECT_FALSE(Has("Reports/notes.doc"));
    EXPECT_FALSE(Has("Shared/notes.doc"));
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(Upgrade, NamesComeFromTheVersion2SettingsFile) {
    const std::string elsewhere = program.WriteFile("old/install/styles.txt", "styles");
    program.WriteFile("myitems.txt", "items");
    // One setting holds a bare name and the other a path to another folder. Each copy keeps just
    // the file name, so old/install/styles.txt arrives as Shared/styles.txt.
    program.WriteFile("Terva.ini", "[General]\r\nScreenItems=myitems.txt\r\n[Graphs]\r\nSTYLES=" + elsewhere + "\r\n");
    DoTerva2Upgrade();
    EXPECT_EQ(Read("Reports/myitems.txt"), "items");
    EXPECT_EQ(Read("Shared/styles.txt"), "styles");
    // Missing names are simply not copied.
    EXPECT_FALSE(Has("Reports/scritems.txt"));
}

TEST_F(Upgrade, RunsOnceAndNeverOverwritesLaterEdits) {
    program.WriteFile("formulas.txt", "version 2");
    UpgradeOnFirstStart();
    EXPECT_EQ(Read("Shared/formulas.txt"), "version 2");
    EXPECT_TRUE(Has("TERVA2.INI"));
    // The user edits the copy; the next start leaves it alone.
    program.WriteFile("Shared/formulas.txt", "edited");
    // The original still says "version 2", so a second copying would undo the edit and show in the
    // next check.
    UpgradeOnFirstStart();
    EXPECT_EQ(Read("Shared/formulas.txt"), "edited");
}

TEST_F(Upgrade, ExistingFoldersAreUsedAndFilesReplaced) {
    program.WriteFile("Reports/gitems.txt", "old copy");
    program.WriteFile("gitems.txt", "version 2");
    // Called directly, the copying replaces a file already there: "old copy" gives way to "version
    // 2".
    DoTerva2Upgrade();
    EXPECT_EQ(Read("Reports/gitems.txt"), "version 2");
}

TEST_F(Upgrade, AFolderThatCannotBeMadeIsSkipped) {
    // A plain file where the Reports folder would go.
    program.WriteFile("Reports", "in the way");
    program.WriteFile("formulas.txt", "f");
    program.Messages().answers.clear();
    // Reports cannot be made, but formulas.txt belongs in Shared and must still get there.
    DoTerva2Upgrade();
    EXPECT_EQ(program.Messages().shown.size(), 1u);  // the folder's own report
    EXPECT_EQ(Read("Shared/formulas.txt"), "f");
}

}  // namespace
}  // namespace terva
