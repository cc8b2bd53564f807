// ID mapping files: reading, the IDs added for unknown devices, writing
// back through a temporary file, sorting, and files that must not be
// written over.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "lookups/idmap.h"
#include "support/test_program.h"

namespace terva {
namespace {

constexpr const char* kHeader = "DivinerID, TervaID 'Comment";

class IdMap : public test::ProgramTest {
protected:
    std::string Path(const std::string& name) { return program.Home() + name; }
    std::string Read(const std::string& name) {
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool Exists(const std::string& name) { return std::filesystem::exists(Path(name)); }
    std::size_t Boxes() { return program.Messages().shown.size(); }
    std::vector<std::string> Externals() {
        std::vector<std::string> ids;
        for (const auto& e : map.Entries()) ids.push_back(e.external);
        return ids;
    }

    CLookupSimple map;
};

TEST_F(IdMap, AMissingFileIsCreatedWithItsHeader) {
    EXPECT_TRUE(map.InitialiseLookup("map.txt", kHeader, 0));
    EXPECT_EQ(Read("map.txt"), std::string(kHeader) + "\r\n");
    EXPECT_EQ(map.ExternalName(), "DivinerID");
    EXPECT_EQ(map.OurName(), " TervaID");
    EXPECT_FALSE(Exists("map.txt.tmp"));
    EXPECT_EQ(Boxes(), 0u);
}

TEST_F(IdMap, AnEmptyNameIsRefused) {
    EXPECT_FALSE(map.InitialiseLookup("", kHeader, 0));
    ASSERT_EQ(Boxes(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "No Lookup filename");
}

// The boxes and the problems told are the language file's.
TEST_F(IdMap, BoxesAndProblemsReadTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n183~0~Pas de fichier de correspondance\r\n184~0~ajoutees\r\n185~0~a remplir =\r\n"
                      "186~0~Fichier:\r\n187~0~A corriger\r\n189~0~L'identifiant\r\n190~0~de la ligne\r\n"
                      "191~0~n'est pas un nombre\r\n192~0~Fichier non lu, donc pas recrit\r\n");
    std::int32_t id = -1;
    const test::SaysCase cases[] = {
        {"no file name", [&] { map.InitialiseLookup("", kHeader, 0); }, "Pas de fichier de correspondance"},
        {"an ID to fill in",
         [&] {
             map.InitialiseLookup("map.txt", kHeader, 0);
             map.DoLookup(4711, id);
             map.InvalidValuesPresent();
         },
         "1 ajoutees\r\n1 a remplir =999999\r\nFichier: map.txt\r\nA corriger"},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::Only);
    const std::pair<const char*, std::string> problems[] = {
        {"an ID that is no number", "L'identifiant 'x12' de la ligne 1 n'est pas un nombre"},
        {"a file not read", "Fichier non lu, donc pas recrit"},
    };
    program.WriteFile("bad.txt", std::string(kHeader) + "\r\nx12, 1003\r\n");
    ASSERT_TRUE(map.InitialiseLookup("bad.txt", kHeader, 0));
    program.Messages().shown.clear();
    map.DoLookup(12, id);
    program.WriteFile("empty.txt", "");
    CLookupSimple unread;
    EXPECT_FALSE(unread.InitialiseLookup("empty.txt", kHeader, 1));
    program.Messages().shown.pop_back();
    unread.DoLookup(5, id);
    unread.InvalidValuesPresent();
    ASSERT_EQ(Boxes(), 3u);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(program.Messages().shown[i].text.rfind(problems[i].second, 0), 0u)
            << problems[i].first << ": " << program.Messages().shown[i].text;
}

TEST_F(IdMap, EntriesCommentsAndTheHeaderOfTheFile) {
    program.WriteFile("map.txt",
                      "Probe, Site 'how probes map\r\n"
                      "12, 1003\r\n"
                      "13, 1007, word\r\n"
                      "14,1009 ' spare probe \r\n"
                      "just one field\r\n"
                      "\r\n"
                      "' a comment line\r\n");
    ASSERT_TRUE(map.InitialiseLookup("map.txt", kHeader, 0));
    EXPECT_EQ(map.Header(), "Probe, Site 'how probes map");
    EXPECT_EQ(map.ExternalName(), "Probe");
    ASSERT_EQ(map.Entries().size(), 3u);
    const auto& e = map.Entries();
    EXPECT_EQ(e[0].external, "12");
    EXPECT_EQ(e[0].own, "1003");
    EXPECT_EQ(e[0].comment, "");
    EXPECT_EQ(e[1].comment, " word");
    EXPECT_EQ(e[2].own, "1009");
    EXPECT_EQ(e[2].comment, "spare probe");
}

TEST_F(IdMap, UnknownIdsAreAddedAndWrittenBack) {
    program.WriteFile("map.txt", std::string(kHeader) + "\r\n12, 1003\r\n13, 1007.5\r\n");
    ASSERT_TRUE(map.InitialiseLookup("map.txt", kHeader, 0));
    std::int32_t id = -1;
    map.DoLookup(12, id);
    EXPECT_EQ(id, 1003);
    map.DoLookup(13, id);
    EXPECT_EQ(id, 1008);  // halves go to the even number
    EXPECT_FALSE(map.Dirty());
    map.DoLookup(4711, id);
    EXPECT_EQ(id, 999999);
    EXPECT_EQ(map.NewAdded(), 1);
    map.DoLookup(4711, id);  // now known, as a placeholder
    EXPECT_EQ(id, 999999);
    EXPECT_EQ(map.NewAdded(), 1);
    ASSERT_EQ(map.Entries().size(), 3u);
    EXPECT_EQ(map.Entries()[2].comment, "DivinerID=4711/ TervaID= ???");

    EXPECT_TRUE(map.InvalidValuesPresent());
    ASSERT_EQ(Boxes(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text.rfind("1 new entrie(s) added\r\n1 entrie(s) =999999\r\n", 0), 0u);
    EXPECT_NE(program.Messages().shown[0].text.find("Must be edited"), std::string::npos);
    EXPECT_EQ(Read("map.txt"),
              std::string(kHeader) + "\r\n12,1003 '\r\n13,1007.5 '\r\n4711,999999 'DivinerID=4711/ TervaID= ???\r\n");
    EXPECT_FALSE(Exists("map.txt.tmp"));

    // The user fills the placeholder in; the next run finds it.
    program.WriteFile("map.txt", std::string(kHeader) + "\r\n4711,2001 'DivinerID=4711\r\n");
    CLookupSimple next;
    ASSERT_TRUE(next.InitialiseLookup("map.txt", kHeader, 0));
    next.DoLookup(4711, id);
    EXPECT_EQ(id, 2001);
    EXPECT_FALSE(next.InvalidValuesPresent());
    EXPECT_EQ(Boxes(), 1u);
}

TEST_F(IdMap, WithNoSortNothingNewAndNoPlaceholdersTheFileIsUntouched) {
    const std::string content = std::string(kHeader) + "\r\n12,   1003\r\n";
    program.WriteFile("map.txt", content);
    ASSERT_TRUE(map.InitialiseLookup("map.txt", kHeader, 0));
    std::int32_t id = 0;
    map.DoLookup(12, id);
    EXPECT_FALSE(map.InvalidValuesPresent());
    EXPECT_EQ(Read("map.txt"), content);
}

TEST_F(IdMap, SortedByEitherIdAsNumbersOrAsText) {
    const struct {
        const char* lines;
        int sortBy;
        std::vector<std::string> order;
    } cases[] = {
        {"100,1\r\n9,3\r\n10,2\r\n", 1, {"9", "10", "100"}},
        {"100,1\r\n9,3\r\n10,2\r\n", 2, {"100", "10", "9"}},
        {"100,1\r\n9,3\r\nabc,2\r\n10,4\r\n", 1, {"10", "100", "9", "abc"}},
        {"100,1\r\n9,3\r\n10,2\r\n", 0, {"100", "9", "10"}},
    };
    for (const auto& c : cases) {
        program.WriteFile("map.txt", std::string(kHeader) + "\r\n" + c.lines);
        CLookupSimple m;
        ASSERT_TRUE(m.InitialiseLookup("map.txt", kHeader, c.sortBy));
        EXPECT_FALSE(m.InvalidValuesPresent());
        std::vector<std::string> order;
        for (const auto& e : m.Entries()) order.push_back(e.external);
        EXPECT_EQ(order, c.order) << c.lines << " by " << c.sortBy;
        // The file is written in that order.
        const std::string text = Read("map.txt");
        EXPECT_LT(text.find("\r\n" + c.order[0] + ","), text.find("\r\n" + c.order[1] + ",")) << c.lines;
    }
    EXPECT_EQ(Boxes(), 0u);
}

TEST_F(IdMap, ALongListSortsCompletely) {
    std::string lines;
    for (int i = 0; i < 200; ++i) lines += std::to_string((i * 7919) % 1000) + "," + std::to_string(i) + "\r\n";
    program.WriteFile("map.txt", std::string(kHeader) + "\r\n" + lines);
    ASSERT_TRUE(map.InitialiseLookup("map.txt", kHeader, 1));
    map.InvalidValuesPresent();
    for (std::size_t i = 1; i < map.Entries().size(); ++i) {
        ASSERT_LE(std::stoi(map.Entries()[i - 1].external), std::stoi(map.Entries()[i].external)) << i;
    }
}

TEST_F(IdMap, AFileThatDidNotLoadIsNeverWrittenOver) {
    program.WriteFile("map.txt", "");
    EXPECT_FALSE(map.InitialiseLookup("map.txt", kHeader, 1));
    EXPECT_EQ(Boxes(), 1u);
    std::int32_t id = 0;
    map.DoLookup(5, id);
    EXPECT_EQ(id, 999999);
    // Placeholders stop the conversion, but the file stays as it was.
    EXPECT_TRUE(map.InvalidValuesPresent());
    EXPECT_EQ(Read("map.txt"), "");
    EXPECT_FALSE(Exists("map.txt.tmp"));
    EXPECT_EQ(Boxes(), 3u);  // the failed load, the refused save, the placeholders
}

TEST_F(IdMap, ExternalIdsThatAreNoNumberAreToldOnceAndPassedOver) {
    program.WriteFile("map.txt", std::string(kHeader) + "\r\nabc,1\r\n,2\r\n20,3\r\n");
    ASSERT_TRUE(map.InitialiseLookup("map.txt", kHeader, 0));
    std::int32_t id = 0;
    for (int i = 0; i < 5; ++i) {
        map.DoLookup(20, id);
        EXPECT_EQ(id, 3);
    }
    EXPECT_EQ(Boxes(), 1u);
    EXPECT_NE(program.Messages().shown[0].text.find("abc"), std::string::npos);
}

TEST_F(IdMap, OwnIdsThatAreNoNumberOrTooBig) {
    program.WriteFile("map.txt", std::string(kHeader) + "\r\n1,abc\r\n2,1e12\r\n");
    ASSERT_TRUE(map.InitialiseLookup("map.txt", kHeader, 0));
    std::int32_t id = 7;
    map.DoLookup(1, id);
    EXPECT_EQ(id, 0);
    id = 7;
    map.DoLookup(2, id);
    EXPECT_EQ(id, 7);  // the overflow is reported, the ID unchanged
    EXPECT_EQ(Boxes(), 1u);
}

TEST_F(IdMap, AFailedReplaceLeavesNoTemporaryFile) {
    program.WriteFile("map.txt", std::string(kHeader) + "\r\n1,2\r\n");
    ASSERT_TRUE(map.InitialiseLookup("map.txt", kHeader, 0));
    // The file turns into a folder that cannot be replaced.
    std::filesystem::remove(Path("map.txt"));
    program.WriteFile("map.txt/inside.txt", "x");
    std::int32_t id = 0;
    map.DoLookup(9, id);
    EXPECT_TRUE(map.InvalidValuesPresent());
    EXPECT_TRUE(std::filesystem::is_directory(Path("map.txt")));
    EXPECT_FALSE(Exists("map.txt.tmp"));
    EXPECT_EQ(Boxes(), 2u);  // the failed save and the placeholders
    EXPECT_TRUE(map.Dirty());
}

TEST_F(IdMap, ASaveLeavesNoTemporaryAndNeverWritesThroughALink) {
    program.WriteFile("map.txt", std::string(kHeader) + "\r\n1,2\r\n");
    const std::string victim = program.WriteFile("victim.txt", "not yours");
    // Someone put a link where a fixed temporary name would be.
    std::filesystem::create_symlink(Path("victim.txt"), Path("map.txt.tmp"));
    std::set<std::string> before;
    for (const auto& e : std::filesystem::directory_iterator(program.Home())) before.insert(e.path().filename());
    ASSERT_TRUE(map.InitialiseLookup("map.txt", kHeader, 0));
    std::int32_t id = 0;
    map.DoLookup(9, id);
    EXPECT_TRUE(map.InvalidValuesPresent());
    EXPECT_FALSE(map.Dirty());
    EXPECT_EQ(Read("map.txt"), std::string(kHeader) + "\r\n1,2 '\r\n9,999999 'DivinerID=9/ TervaID= ???\r\n");
    EXPECT_FALSE(std::filesystem::is_symlink(Path("map.txt")));
    EXPECT_EQ(Read("victim.txt"), "not yours");
    EXPECT_TRUE(std::filesystem::is_symlink(Path("map.txt.tmp")));
    std::set<std::string> after;
    for (const auto& e : std::filesystem::directory_iterator(program.Home())) after.insert(e.path().filename());
    EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace terva
