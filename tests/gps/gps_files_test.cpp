// Coordinates in and out of the GPS window: KML and GPX export against
// checked files, and the import of KML, KMZ and GPX files with its question.
#include <gtest/gtest.h>

#include <random>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <pugixml.hpp>

#include "base/kernel/program_context.h"
#include "gps/gps_files.h"
#include "gps/gps_keys.h"
#include "gps/gps_window_fixture.h"
#include "platform/zip/zip_archive.h"
#include "runtime/language/language.h"
#include "runtime/settings/setting_key.h"
#include "runtime/units/text_conversions.h"
#include "support/kill_midway.h"

namespace terva::test {
namespace {

namespace fs = std::filesystem;

const std::string kFixtures = std::string(TERVA_TEST_DATA_DIR) + "/../../fixtures/gps/";

// Binary mode matters here: some tests write NUL bytes, zip archives and line ends that must
// arrive unchanged.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The shell's own lookup answers with status 0 when the tool is found. Tests use it to leave out
// checks a machine cannot run.
bool HasTool(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The exit code of a command line; its output goes to the file.
int RunTool(const std::string& command, const std::string& output) {
    // std::system returns a wait status, where an exit code of 1 appears as 256; WEXITSTATUS takes
    // the code out. The file is overwritten by each call, so it holds the output of the latest
    // command. Its name stands in single quotes and may hold blanks, but no single quote.
    return WEXITSTATUS(std::system((command + " >'" + output + "' 2>&1").c_str()));
}

// Adds the coordinate files to the GPS fixture. They are given the base fixture's window logic, so
// imports and exports work on the same tree and the same settings the tests look at through gps.
class GpsFilesTest : public GpsFixture {
protected:
    void SetUp() override {
        GpsFixture::SetUp();
        files = std::make_unique<GpsCoordinateFiles>(*gps);
        // The fixed time and the fixed seed make an export the same on each run. Without them the
        // comparison with the checked files could not hold, as positions that are not set are
        // spread at random.
        files->now = [] { return std::time_t{1752567336}; };
        Program().Object<ChecksState>().random.seed(4242);
    }
    // The owner at a place, the growers' and sites' spreads, and the tree again.
    void Owner(const std::string& name) {
        gps->c.owner = name;
        gps->c.baseCoordinate = {"147.0", "-35.0"};
        gps->c.growerRadius = "50";
        gps->c.siteRadius = "1.5";
        // Comes last, so the tree is built with the owner and the radii just set.
        gps->RefreshSiteList();
    }
    // Guards the empty case, as back() on an empty list is undefined.
    std::string LastShown() { return program.Messages().shown.empty() ? "" : program.Messages().shown.back().text; }
    std::unique_ptr<GpsCoordinateFiles> files;
};

TEST_F(GpsFilesTest, ExportWritesTheCheckedKmlAndGpxFiles) {
    // Fixes the time zone for whatever local times are written; tzset makes the C library take up
    // the new value.
    setenv("TZ", "UTC", 1);
    tzset();
    // The ampersand and angle brackets here and the quotes in the owner's name are the characters
    // that need escaping in XML.
    Exec("UPDATE FARMS SET FarmName = 'Barker & Sons <B>' WHERE ID = 3");
    Owner("Owner's \"Farm\"");
    const std::string kml = program.Home() + "all.kml";
    const std::string gpx = program.Home() + "all.gpx";
    ASSERT_TRUE(files->ExportKML(kml));
    ASSERT_TRUE(files->ExportGPX(gpx));
    // Compared byte for byte, and before the check for xmllint, so this part also runs where that
    // tool is not installed.
    EXPECT_EQ(ReadFile(kml), ReadFile(kFixtures + "export.kml"));
    EXPECT_EQ(ReadFile(gpx), ReadFile(kFixtures + "export.gpx"));
    EXPECT_NE(ReadFile(kml).find("<name>Barker &amp; Sons &lt;B&gt; (21)</name>"), std::string::npos);
    // Well-formed, and shaped as the schemas of the two files say.
    if (!HasTool("xmllint")) GTEST_SKIP() << "xmllint is not installed";
    const std::string log = program.Home() + "xmllint.txt";
    EXPECT_EQ(RunTool("xmllint --noout '" + kml + "' '" + gpx + "'", log), 0) << ReadFile(log);
    EXPECT_EQ(RunTool("xmllint --noout --relaxng '" + kFixtures + "kml20.rng' '" + kml + "'", log), 0) << ReadFile(log);
    EXPECT_EQ(RunTool("xmllint --noout --relaxng '" + kFixtures + "gpx10.rng' '" + gpx + "'", log), 0) << ReadFile(log);
}

// A name holding a control character and addresses holding "&" and a quote
// still make files every XML reader takes: each was written as it stood.
TEST_F(GpsFilesTest, ControlCharactersAndMarkupInSettingsKeepTheFilesWellFormed) {
    if (!HasTool("xmllint")) GTEST_SKIP() << "xmllint is not installed";
    SaveLocalSetting(keys::GpsSiteIcon, Variant(std::string("https://maps.example/icon?size=2&kind=gauge")));
    SaveLocalSetting(keys::GpsMakerAddress, Variant(std::string("https://example.com/?a=1&b=\"2\"")));
    Owner("Owner");
    // Nodes are numbered from 1, and growers have keys that begin with G. The control character is
    // put into the tree's text, which is where the export takes the name from.
    for (int i = 1; i <= gps->tree.Count(); ++i) {
        if (gps->tree.Node(i).key.starts_with("G")) gps->tree.Node(i).text = "Barker\x01Sons";
    }
    const std::string kml = program.Home() + "marks.kml";
    const std::string gpx = program.Home() + "marks.gpx";
    ASSERT_TRUE(files->ExportKML(kml));
    ASSERT_TRUE(files->ExportGPX(gpx));
    const std::string log = program.Home() + "xmllint.txt";
    for (const std::string& file : {kml, gpx}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(RunTool("xmllint --noout '" + file + "'", log), 0) << ReadFile(log);
        // XML 1.0 allows no such control character, not even as a reference, so escaping cannot
        // help. A blank takes its place.
        EXPECT_NE(ReadFile(file).find("Barker Sons"), std::string::npos);
    }
    EXPECT_NE(ReadFile(kml).find("<href>https://maps.example/icon?size=2&amp;kind=gauge</href>"), std::string::npos);
}

TEST_F(GpsFilesTest, MapToolsReadTheExportedNamesUnescaped) {
    Exec("UPDATE FARMS SET FarmName = 'Barker & Sons <B>' WHERE ID = 3");
    Owner("Owner");
    const std::string kml = program.Home() + "tools.kml";
    const std::string gpx = program.Home() + "tools.gpx";
    ASSERT_TRUE(files->ExportKML(kml));
    ASSERT_TRUE(files->ExportGPX(gpx));
    const std::string out = program.Home() + "tool.txt";
    // The name as a person reads it. The tools undo one level of escaping, so text escaped twice
    // would come back as &amp; and not match.
    const std::string name = "Barker & Sons <B> (21)";
    // Each tool is optional by itself: where one is not installed its checks are left out and the
    // others still run.
    if (HasTool("gpsbabel")) {
        for (const auto& [kind, file] : {std::pair{"kml", kml}, std::pair{"gpx", gpx}}) {
            EXPECT_EQ(RunTool(std::string("gpsbabel -i ") + kind + " -f '" + file + "' -o unicsv -F -", out), 0)
                << ReadFile(out);
            EXPECT_NE(ReadFile(out).find(name), std::string::npos) << kind << ": " << ReadFile(out);
            EXPECT_NE(ReadFile(out).find("1: Top Paddock"), std::string::npos) << kind;
        }
    }
    // Whether the module is there is found by importing it; any exit code but 0 leaves this part
    // out.
    if (RunTool("/usr/bin/python3 -c 'import gpxpy'", out) == 0) {
        EXPECT_EQ(RunTool("/usr/bin/python3 -c 'import gpxpy,sys; g=gpxpy.parse(open(sys.argv[1])); "
                          "print(\"\\n\".join(w.name for w in g.waypoints))' '" +
                              gpx + "'",
                          out),
                  0)
            << ReadFile(out);
        // The line end after the name shows that nothing follows it in the waypoint's name.
        EXPECT_NE(ReadFile(out).find(name + "\n"), std::string::npos) << ReadFile(out);
    }
}

TEST_F(GpsFilesTest, GpxBoundsStayResetWhenNoNodeHasAPosition) {
    // Takes away the positions of all sites and all growers, so no node is left to widen the
    // bounds.
    Exec("UPDATE SITES SET LATITUDE = NULL, LONGITUDE = NULL");
    Exec("UPDATE FARMS SET FLATITUDE = NULL, FLONGITUDE = NULL");
    gps->RefreshSiteList();
    const std::string gpx = program.Home() + "none.gpx";
    ASSERT_TRUE(files->ExportGPX(gpx));
    // The bounds start turned round, with the minimum at 999 and the maximum at -999, so that any
    // real position replaces both. With no position they are written as they started.
    EXPECT_NE(ReadFile(gpx).find("<bounds minlat=\"999.000000\" minlon=\"999.000000\" maxlat=\"-999.000000\" "
                                 "maxlon=\"-999.000000\" />"),
              std::string::npos);
}

TEST_F(GpsFilesTest, UnsetPositionsAreSpreadAroundTheGrowerAndTheUserLocation) {
    Owner("Owner");
    const std::string kml = program.Home() + "spread.kml";
    ASSERT_TRUE(files->ExportKML(kml));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(kml.c_str()));
    // Quill (8) has no position: within 0.25 degrees of the user location;
    // its sites within 0.0075 of it.
    const auto placemark = [&](const char* id, const char* kind) {
        for (pugi::xpath_node n : doc.select_nodes((std::string("//Placemark[") + kind + "='" + id + "']").c_str())) {
            const std::string text = n.node().child("Point").child_value("coordinates");
            const double lon = std::stod(text.substr(0, text.find(',')));
            const double lat = std::stod(text.substr(text.find(',') + 1));
            return std::pair{lon, lat};
        }
        // A fatal assertion cannot be used in a lambda that returns a value, so the failure is
        // noted and a pair of zeros is returned.
        EXPECT_TRUE(false) << "no placemark " << id;
        return std::pair{0.0, 0.0};
    };
    const auto [glon, glat] = placemark("5", "growerid");
    // Both limits are the radius setting times 0.005: 50 gives 0.25 here, and 1.5 gives 0.0075 for
    // the sites.
    EXPECT_NEAR(glon, 147.0, 0.25);
    EXPECT_NEAR(glat, -35.0, 0.25);
    // Shows that the grower was really moved, and not put exactly on the user location.
    EXPECT_NE(glon, 147.0);
    const auto [slon, slat] = placemark("4", "siteid");
    // Measured from the place written for the grower, not from the user location. A site therefore
    // has to use the same spread position its grower was given in this export.
    EXPECT_NEAR(slon, glon, 0.0075);
    EXPECT_NEAR(slat, glat, 0.0075);
    // Nothing of the spread reaches the tree or the season.
    EXPECT_EQ(gps->tree.Node(Node("G5")).tag, "0,0");
    EXPECT_EQ(Stored("SELECT FLONGITUDE FROM FARMS WHERE ID = 5"), 0);
}

// Without a user location nothing without a place of its own is placed:
// no point at 0,0 and no nameless owner node in either file.
TEST_F(GpsFilesTest, PointsWithoutAPlaceAreLeftOut) {
    gps->c.owner = "Owner";
    // Blank texts mean no user location, so there is no centre around which anything could be
    // spread.
    gps->c.baseCoordinate = {"", ""};
    gps->c.growerRadius = "50";
    gps->c.siteRadius = "1.5";
    gps->RefreshSiteList();
    const std::string kml = program.Home() + "placed.kml";
    const std::string gpx = program.Home() + "placed.gpx";
    ASSERT_TRUE(files->ExportKML(kml));
    ASSERT_TRUE(files->ExportGPX(gpx));
    for (const std::string& file : {kml, gpx}) {
        SCOPED_TRACE(file);
        const std::string text = ReadFile(file);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(text.c_str()));
        // The two files write a zero position differently, so several spellings are looked for in
        // both.
        EXPECT_EQ(text.find("<type>unknown</type>"), std::string::npos);
        EXPECT_EQ(text.find("<type>owner</type>"), std::string::npos);
        EXPECT_EQ(text.find("\"0.0\""), std::string::npos);
        EXPECT_EQ(text.find(">0,0,0<"), std::string::npos);
        EXPECT_EQ(text.find(">0.000000,0.000000,0<"), std::string::npos);
        // Barker (21) and its sites keep their own places.
        EXPECT_NE(text.find("Barker (21)</name>"), std::string::npos);
        EXPECT_NE(text.find("1: Top Paddock</name>"), std::string::npos);
        // Quill (8) and its sites have none.
        EXPECT_EQ(text.find("4: Hill</name>"), std::string::npos);
    }
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(kml.c_str()));
    // Fewer placemarks than folders: a grower without a place loses its placemark but keeps its
    // folder.
    EXPECT_EQ(doc.select_nodes("//Placemark").size(), 3u);  // Barker and its two sites
    EXPECT_EQ(doc.select_nodes("//Folder").size(), 4u);     // the owner's and three growers' folders
}

TEST_F(GpsFilesTest, AnExportThatCannotBeWrittenLeavesTheLabels) {
    Owner("Owner");
    // The second name is that of the last export. It must stay out.kml, because the new file was
    // not written.
    gps->c.fileName = {"in.kml", "out.kml"};
    EXPECT_FALSE(files->ExportKML(program.Home() + "no/such/folder/x.kml"));
    EXPECT_TRUE(program.Shown("FGPS:ExportKML"));
    EXPECT_EQ(gps->c.fileName[1], "out.kml");
}

TEST_F(GpsFilesTest, AnExportedFileReadsBackUnchangedAfterYes) {
    // Leaves only the sites of grower 3, so the counts in the question can be stated exactly.
    Exec("DELETE FROM SITES WHERE FARM <> 3");
    Owner("Owner");
    const std::string kml = program.Home() + "trip.kml";
    ASSERT_TRUE(files->ExportKML(kml));
    // Read before the import and compared afterwards, so the trip through the file's text must
    // lose no digits of these values.
    const double before[] = {Stored("SELECT LONGITUDE FROM SITES WHERE SITE = 1"),
                             Stored("SELECT LATITUDE FROM SITES WHERE SITE = 2"),
                             Stored("SELECT FLONGITUDE FROM FARMS WHERE ID = 3")};
    program.Messages().answers = {vbYes};
    files->ImportFile(kml);
    ASSERT_GE(program.Messages().shown.size(), 2u);
    // The names stand in file order with a comma before each one: the owner, grower 3, and then
    // sites 2 and 1.
    EXPECT_EQ(program.Messages().shown[0].text, "Update 2 site(s), 1 grower(s), 1 owner(s) GPS coordinates found in: " +
                                                    kml + "\r\nSites in file: ,Owner,3,2,1 ?");
    EXPECT_EQ(LastShown(), "2 site(s), 1 grower(s), 1 owner(s) GPS coordinates imported from: " + kml);
    EXPECT_EQ(Stored("SELECT LONGITUDE FROM SITES WHERE SITE = 1"), before[0]);
    EXPECT_EQ(Stored("SELECT LATITUDE FROM SITES WHERE SITE = 2"), before[1]);
    EXPECT_EQ(Stored("SELECT FLONGITUDE FROM FARMS WHERE ID = 3"), before[2]);
    // Red marks a node that the file had coordinates for.
    EXPECT_EQ(gps->tree.Node(Node("S1")).foreColour, RGB(255, 0, 0));
    EXPECT_EQ(gps->c.fileName[0], kml);
    // The caption back at Import shows that the run has ended.
    EXPECT_EQ(files->ImportCaption(), "Import");
}

// Wraps placemarks in a whole KML document. Empty text gives a well-formed file without
// placemarks, which other tests use as well.
std::string Kml(const std::string& placemarks) {
    return "<?xml version=\"1.0\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n" + placemarks +
           "</Document>\n</kml>\n";
}

TEST_F(GpsFilesTest, NoStoresNothingAndYesStoresWhatTheFileSays) {
    const std::string kml = program.Home() + "moved.kml";
    // Three ways to name a place: by the site's name (Creek is site 2), by its number, and by a
    // growerid element that counts although the name is x. Site 1 has two positions, and the
    // first, 147.8,-35.8, is the one stored.
    WriteText(kml, Kml("<Placemark><name>Creek</name><coordinates>147.9,-35.9,0</coordinates></Placemark>\n"
                       "<Placemark><name>1</name><coordinates>147.8,-35.8,0 147.7,-35.7,0</coordinates></Placemark>\n"
                       "<Placemark><name>x</name><growerid>5</growerid><coordinates>146.5,-34.5,0</coordinates>"
                       "</Placemark>\n"));
    program.Messages().answers = {vbNo};
    files->ImportFile(kml);
    EXPECT_EQ(Stored("SELECT LONGITUDE FROM SITES WHERE SITE = 1"), 147.10);
    EXPECT_EQ(Stored("SELECT FLONGITUDE FROM FARMS WHERE ID = 5"), 0);
    // The tree is coloured even though the answer was No: the file has been searched before the
    // question, and only the storing is left out.
    EXPECT_EQ(gps->tree.Node(Node("S2")).foreColour, RGB(255, 0, 0));
    program.Messages().answers = {vbYes};
    files->ImportFile(kml);
    EXPECT_EQ(LastShown(), "2 site(s), 1 grower(s), 0 owner(s) GPS coordinates imported from: " + kml);
    EXPECT_EQ(Stored("SELECT LONGITUDE FROM SITES WHERE SITE = 2"), 147.9);
    EXPECT_EQ(Stored("SELECT LATITUDE FROM SITES WHERE SITE = 1"), -35.8);
    EXPECT_EQ(Stored("SELECT FLATITUDE FROM FARMS WHERE ID = 5"), -34.5);
}

// A stored value as another program sees it: what is committed only.
double Committed(const std::string& file, const std::string& sql) {
    const RecordsetPtr rs = OpenReadOnlyQuery(file, sql);
    return rs && !rs->Eof() && rs->Value(0).IsNumber() ? rs->Value(0).Number() : -1;
}

// The update keeps what it stored however it ends: stopped by Cancel after
// a site, or past a row the season refuses.
TEST_F(GpsFilesTest, WhatTheUpdateStoredStaysStoredWhenItStopsOrARowFails) {
    const std::string kml = program.Home() + "three.kml";
    WriteText(kml, Kml("<Placemark><name>1</name><coordinates>146.1,-36.1,0</coordinates></Placemark>\n"
                       "<Placemark><name>2</name><coordinates>146.2,-36.2,0</coordinates></Placemark>\n"
                       "<Placemark><name>4</name><coordinates>146.4,-36.4,0</coordinates></Placemark>\n"));
    // Goes through Committed, so a value counts only when it could be read apart from the import's
    // own work.
    const auto longitudes = [&] {
        return std::vector<double>{Committed(season, "SELECT LONGITUDE FROM SITES WHERE SITE = 1"),
                                   Committed(season, "SELECT LONGITUDE FROM SITES WHERE SITE = 2"),
                                   Committed(season, "SELECT LONGITUDE FROM SITES WHERE SITE = 4")};
    };
    // Every element finds events due; the click comes once the first site is stored.
    files->clockMs = [t = 0.0]() mutable { return t += 1000; };
    files->pumpEvents = [&] {
        // Pass 2 is the one that stores, and a count of 1 means that the first site is done.
        // Clicking Import during a run stops it.
        if (files->fi_ImportPass == 2 && files->fi_ImportSiteCount == 1) files->Cmd_Import_Click();
    };
    program.Messages().answers = {vbYes};
    files->ImportFile(kml);
    // Site 1 has its new value, site 2 its old one, and site 4 still none.
    EXPECT_EQ(longitudes(), (std::vector<double>{146.1, 147.3, -1}));
    EXPECT_EQ(LastShown(), "1 site(s), 0 grower(s), 0 owner(s) GPS coordinates imported from: " + kml);
    EXPECT_EQ(files->ImportCaption(), "Import");

    // Taken away so the second run is not stopped. Site 1 is set back to 0 next, so finding 146.1
    // there again proves that this run stored it.
    files->pumpEvents = nullptr;
    Exec("UPDATE SITES SET LONGITUDE = 0 WHERE SITE = 1");
    // ABORT undoes the refused statement alone. The transaction around it stays open and keeps
    // what was stored before, so site 1 can be kept and site 4 still be reached.
    Exec("CREATE TRIGGER refuse BEFORE UPDATE ON SITES WHEN OLD.SITE = 2 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    program.Messages().shown.clear();
    program.Messages().answers = {vbYes};
    files->ImportFile(kml);
    EXPECT_TRUE(program.Shown("FGPS:SaveCoordinates"));
    EXPECT_EQ(longitudes(), (std::vector<double>{146.1, 147.3, 146.4}));
    EXPECT_EQ(LastShown(), "3 site(s), 0 grower(s), 0 owner(s) GPS coordinates imported from: " + kml);
    Database db;
    ASSERT_TRUE(OpenDatabase(season, db));
    // No transaction may be left open after a stopped run or a refused row, or later changes would
    // wait inside it uncommitted.
    EXPECT_EQ(db->TransactionDepth(), 0);
}

// A zip of the named entries; an empty list gives an archive of no entry.
void MakeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
             const std::string& scratch) {
    if (entries.empty()) {
        // The end record of a zip is 22 bytes, a signature of 4 and then 18 that are zero here,
        // and by itself it is a complete archive. No writer is needed for it.
        WriteText(path, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
        return;
    }
    zip::ZipWriter writer;
    ASSERT_TRUE(writer.Create(path));
    int i = 0;
    for (const auto& [name, text] : entries) {
        // The writer takes files, not text. The numbered names keep a later entry from overwriting
        // the bytes of an earlier one before Write().
        const std::string source = scratch + "entry" + std::to_string(i++);
        WriteText(source, text);
        ASSERT_TRUE(writer.AddFile(source, name));
    }
    ASSERT_TRUE(writer.Write());
}

TEST_F(GpsFilesTest, ImportOfEachKindOfFileEndsWithItsMessages) {
    const std::string home = program.Home();
    // No site bears this name, so it is listed among the names in the file but matches nothing.
    const std::string backBlock =
        Kml("<Placemark><name>Back Block</name><coordinates>147,-35,0</coordinates>"
            "</Placemark>\n");
    // Each row gives the complete list of boxes. Back Block is listed in back.kml but not in
    // two.kml, where the same position has no altitude and the placemark is passed over. In
    // case.kml the lower-case placemark is not taken for a Placemark, since XML names depend on
    // case.
    const struct {
        std::string file;
        std::string text;  // KMZ: the only entry's text, its name in `entry`
        std::string entry;
        std::vector<std::string> shown;
    } cases[] = {
        {"farm.kmz",
         Kml("<Placemark><name>2</name><coordinates>147.6,-35.6,0</coordinates></Placemark>\n"),
         "Farm.KML",
         {"Update 1 site(s), 0 grower(s), 0 owner(s) GPS coordinates found in: " + home + "farm.kmz" +
              "\r\nSites in file: ,2 ?",
          "1 site(s), 0 grower(s), 0 owner(s) GPS coordinates imported from: " + home + "farm.kmz"}},
        {"empty.kmz", "", "", {"No files in zip: " + home + "empty.kmz"}},
        {"back.kml", backBlock, "", {"No sites found in: " + home + "back.kml\r\nSites in file: ,Back Block"}},
        {"two.kml",
         Kml("<Placemark><name>Back Block</name><coordinates>147,-35</coordinates></Placemark>\n"),
         "",
         {"No sites found in: " + home + "two.kml\r\nSites in file: "}},
        {"x.csv",
         "1,147,-35\r\n",
         "",
         {"Import .CSV not implemented", "No sites found in: " + home + "x.csv\r\nSites in file: "}},
        {"case.kml",
         Kml("<placemark><kml:name xmlns:kml=\"k\">1</kml:name><coordinates>147,-35,0</coordinates>"
             "</placemark>\n"),
         "",
         {"No sites found in: " + home + "case.kml\r\nSites in file: "}},
    };
    for (const auto& c : cases) {
        // Emptied for each file, so the list compared below holds the boxes of that file alone.
        program.Messages().shown.clear();
        const std::string path = home + c.file;
        if (c.file.ends_with(".kmz")) {
            if (c.entry.empty()) {
                MakeZip(path, {}, home);
            } else {
                // The text file comes first in the archive, so taking the first entry would be
                // wrong. The KML is found by its ending, in capitals or not.
                MakeZip(path, {{"images/readme.txt", "no"}, {c.entry, c.text}}, home);
            }
        } else {
            WriteText(path, c.text);
        }
        files->ImportFile(path);
        std::vector<std::string> shown;
        for (const auto& m : program.Messages().shown) {
            // The parser's own words after "Could not load: " are its business.
            shown.push_back(m.text.starts_with("Could not load: ") ? m.text.substr(0, m.text.find('\r')) : m.text);
        }
        // Comparing whole lists checks the order as well, and finds a box too many.
        EXPECT_EQ(shown, c.shown) << c.file;
    }
    // No answer was set in this test and the value is stored, so a question without a prepared
    // answer counts as Yes here.
    EXPECT_EQ(Stored("SELECT LONGITUDE FROM SITES WHERE SITE = 2"), 147.6);
}

// The import's boxes are in the words of the language file, around the
// files and counts they name.
TEST_F(GpsFilesTest, TheImportBoxesReadTheLanguageFile) {
    // Each line after the header gives a text by its number. A box is put together from several:
    // "Importer" and "impossible" stand around " .CSV ", and the counts of the question go between
    // three others.
    program.WriteFile("ENG.LNG",
                      "header~\r\n49194~0~Importer\r\n49195~0~impossible\r\n49197~0~Mettre a jour\r\n"
                      "49198~0~site(s) ;\r\n49199~0~producteur(s) ;\r\n49200~0~proprietaire(s) trouves dans\r\n"
                      "49201~0~Sites du fichier :\r\n49203~0~Archive vide :\r\n"
                      "49214~0~proprietaire(s) importes de\r\n49215~0~Aucun site dans\r\n");
    // The window's captions read the shipped file when it opened.
    ReLoadLanguage({});
    const std::string home = program.Home();
    const std::string farm = home + "farm.kmz";
    MakeZip(farm,
            {{"Farm.KML", Kml("<Placemark><name>2</name><coordinates>147.6,-35.6,0</coordinates></Placemark>\n")}},
            home);
    MakeZip(home + "empty.kmz", {}, home);
    WriteText(home + "x.csv", "1,147,-35\r\n");
    // The numbers, paths and site names come from the program, so they look the same in any
    // language; just the words around them change.
    const struct {
        std::string file;
        std::vector<std::string> shown;
    } cases[] = {
        {"farm.kmz",
         {"Mettre a jour 1 site(s) ; 0 producteur(s) ; 0 proprietaire(s) trouves dans " + farm +
              "\r\nSites du fichier : ,2 ?",
          "1 site(s) ; 0 producteur(s) ; 0 proprietaire(s) importes de " + farm}},
        {"empty.kmz", {"Archive vide : " + home + "empty.kmz"}},
        {"x.csv", {"Importer .CSV impossible", "Aucun site dans " + home + "x.csv\r\nSites du fichier : "}},
    };
    for (const auto& c : cases) {
        program.Messages().shown.clear();
        files->ImportFile(home + c.file);
        std::vector<std::string> shown;
        for (const auto& m : program.Messages().shown) shown.push_back(m.text);
        EXPECT_EQ(shown, c.shown) << c.file;
    }
}

TEST_F(GpsFilesTest, MalformedOrOversizedFilesAreNotLoaded) {
    const std::string bad = program.Home() + "bad.kml";
    // The closing tag on the third line does not match its opening one, which is where the LINE=3
    // at the end of the message comes from.
    WriteText(bad, "<?xml version=\"1.0\"?>\n<kml>\n<Placemark><name>1</nam></Placemark>\n</kml>\n");
    files->ImportFile(bad);
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    const std::string& message = program.Messages().shown[0].text;
    EXPECT_TRUE(message.starts_with("Could not load: " + bad + "\r\n")) << message;
    EXPECT_TRUE(message.ends_with(":LINE=3")) << message;

    // An entry whose header claims 4 GB is refused before anything is unpacked.
    const std::string big = program.Home() + "big.kmz";
    MakeZip(big, {{"doc.kml", Kml("")}}, program.Home());
    std::string bytes = ReadFile(big);
    // Finds the entry's record in the directory at the end of the archive. The size stated there
    // is changed and the data is left alone, so the refusal must rest on the stated size.
    const std::size_t central = bytes.find(std::string("PK\x01\x02", 4));
    ASSERT_NE(central, std::string::npos);
    // The unpacked size stands 24 bytes into this record, lowest byte first, so the bytes give
    // 0xFEFFFFFF, a little under 4 GB in units of 1024. Four bytes of ff would be the ZIP64 mark
    // for a size kept elsewhere, not a size.
    bytes.replace(central + 24, 4, std::string("\xff\xff\xff\xfe", 4));
    WriteText(big, bytes);
    program.Messages().shown.clear();
    files->ImportFile(big);
    // One box: the reason, and no "No sites found" after it.
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_TRUE(program.Shown("Could not load: " + big));
}

// A GPX that is damaged or no GPX says so once, with the parser's reason.
TEST_F(GpsFilesTest, ADamagedGpxIsSaidOnceWithTheReason) {
    const std::string whole =
        "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\">\n"
        "<wpt lat=\"-35.91\" lon=\"147.91\"><name>2</name></wpt>\n</gpx>\n";
    // The standard fixes the numbers this generator gives for a seed, so the noise is the same on
    // every machine.
    std::mt19937 random(122);
    std::string noise(4096, '\0');
    for (char& c : noise) c = static_cast<char>(random() & 0xff);
    // With an x in front the noise cannot happen to begin like markup or a byte order mark.
    noise[0] = 'x';
    const struct {
        const char* file;
        std::string bytes;
        const char* said;
    } cases[] = {
        {"cut.gpx", whole.substr(0, whole.find("<name>") + 3), " is damaged or no GPX file: "},
        {"nul.gpx", whole.substr(0, 60) + std::string(1, '\0') + whole.substr(60),
         " is damaged or no GPX file: a NUL byte, which no XML document holds (line 3)"},
        {"noise.gpx", noise, " is damaged or no GPX file: "},
        {"kml.gpx", Kml(""), " is no GPX file: its document is <kml>, not <gpx>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        program.Messages().shown.clear();
        const std::string path = program.Home() + c.file;
        WriteText(path, c.bytes);
        files->ImportFile(path);
        // One box also means that no "No sites found" comes after the reason.
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_EQ(program.Messages().shown[0].text.rfind(path + c.said, 0), 0u) << program.Messages().shown[0].text;
    }
}

TEST_F(GpsFilesTest, GpxWaypointsAreCountedAskedAndThenStored) {
    const std::string gpx = program.Home() + "points.gpx";
    // The second waypoint lies inside metadata and is still counted, so waypoints are found below
    // the top level too.
    WriteText(
        gpx,
        "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
        "<wpt lat=\"-35.91\" lon=\"147.91\"><name>2</name></wpt>\n"
        "<metadata><wpt lat=\"-35.81\" lon=\"147.81\"><name>1</name></wpt></metadata>\n</gpx>\n");
    program.Messages().answers = {vbNo};
    files->ImportFile(gpx);
    EXPECT_EQ(program.Messages().shown[0].text, "Update 2 site(s), 0 grower(s), 0 owner(s) GPS coordinates found in: " +
                                                    gpx + "\r\nSites in file: ,2,1 ?");
    // After No the old longitude stands, although the file's point was found and counted.
    EXPECT_EQ(Stored("SELECT LONGITUDE FROM SITES WHERE SITE = 2"), 147.30);
    program.Messages().answers = {vbYes};
    files->ImportFile(gpx);
    EXPECT_EQ(LastShown(), "2 site(s), 0 grower(s), 0 owner(s) GPS coordinates imported from: " + gpx);
    EXPECT_EQ(Stored("SELECT LONGITUDE FROM SITES WHERE SITE = 2"), 147.91);
    EXPECT_EQ(Stored("SELECT LATITUDE FROM SITES WHERE SITE = 1"), -35.81);
}

TEST_F(GpsFilesTest, AGpxWaypointWithoutLatitudeStopsTheImportWithNothingStored) {
    const std::string gpx = program.Home() + "broken.gpx";
    WriteText(gpx,
              "<gpx><wpt lat=\"-35.91\" lon=\"147.91\"><name>2</name></wpt>\n"
              "<wpt lon=\"147.81\"><name>1</name></wpt></gpx>\n");
    // The first waypoint is complete, yet it is not stored either. The fault turns up while the
    // points are counted, before the question, and nothing has been written by then.
    files->ImportFile(gpx);
    EXPECT_TRUE(program.Shown("FGPS:ImportGPX:" + gpx));
    EXPECT_FALSE(program.Shown("Update "));
    EXPECT_EQ(Stored("SELECT LONGITUDE FROM SITES WHERE SITE = 2"), 147.30);
    EXPECT_TRUE(LastShown().starts_with("No sites found in: " + gpx));
}

TEST_F(GpsFilesTest, TheOwnersNameFillsTheUserLocationAndAGrowerIsFoundByItsSuffix) {
    gps->c.owner = "Ann";
    gps->RefreshSiteList();
    // The name changes after the tree was built, so the tree still knows the owner as Ann. The
    // placemark must therefore be compared with the owner field, and without regard to case.
    gps->c.owner = "Ann Smith";
    const std::string kml = program.Home() + "owner.kml";
    // Growers are given here by number and by name, both with _G at the end. The suffix keeps 5
    // from being read as a site number.
    WriteText(kml,
              Kml("<Placemark><name>ann smith</name><coordinates>146.25,-36.5,0</coordinates></Placemark>\n"
                  "<Placemark><name>5_G</name><coordinates>146.5,-36.25,0</coordinates></Placemark>\n"
                  "<Placemark><name>Barker (21)_G</name><coordinates>146.75,-36.75,0</coordinates></Placemark>\n"));
    program.Messages().answers = {vbNo};
    files->ImportFile(kml);
    // The user location is filled in although the answer is No. It is a text of the window with
    // six decimals, not a value stored in the season.
    EXPECT_EQ(gps->c.baseCoordinate[0], "146.250000");
    EXPECT_EQ(gps->c.baseCoordinate[1], "-36.500000");
    EXPECT_TRUE(program.Messages().shown[0].text.starts_with("Update 0 site(s), 2 grower(s), 1 owner(s) GPS"))
        << program.Messages().shown[0].text;
}

TEST_F(GpsFilesTest, TheOldReaderWalksPlacemarksAndStoresNothing) {
    const std::string kml = program.Home() + "old.kml";
    WriteText(kml, Kml("<Placemark><name>1</name><Point><coordinates>1,2,0</coordinates></Point></Placemark>\n"
                       "<Placemark><name>2</name></Placemark>\n"));
    CKMLToTerva reader;
    EXPECT_TRUE(reader.LoadKML(kml));
    // Both placemarks count, though the second has no coordinates.
    EXPECT_EQ(reader.placemarks, 2);
    EXPECT_TRUE(reader.LoadKML(program.Home() + "missing.kml"));
    EXPECT_EQ(Stored("SELECT LONGITUDE FROM SITES WHERE SITE = 1"), 147.10);
}

}  // namespace
}  // namespace terva::test

namespace terva::test {
namespace {

// A killed import leaves every site's coordinates from one file: the last
// one stored whole, never part of the next.
TEST_F(GpsFilesTest, AKilledImportLeavesTheCoordinatesOfOneWholeFile) {
    // Writes one file per round, with the round in its coordinates: round 3 puts every point at
    // -35.0003,147.0003. A stored value therefore tells which file it came from. The 2000 points
    // go round sites 1 to 5, as 1 + i % 5 gives 1, 2, 3, 4, 5 and then 1 again, so storing one
    // file takes a while and touches all five sites.
    const auto file = [&](int round) {
        const std::string gpx = program.Home() + "round" + std::to_string(round) + ".gpx";
        std::string text =
            "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
        char point[160];
        for (int i = 0; i < 2000; ++i) {
            // Four decimals match the step of 0.0001, so no two neighbouring rounds are written
            // alike. A line is far shorter than the buffer.
            std::snprintf(point, sizeof point, "<wpt lat=\"%.4f\" lon=\"%.4f\"><name>%d</name></wpt>\n",
                          -35.0 - round * 0.0001, 147.0 + round * 0.0001, 1 + i % 5);
            text += point;
        }
        WriteText(gpx, text + "</gpx>\n");
        return gpx;
    };
    // A first whole import puts all five sites at one place, so they agree before anything is
    // killed.
    files->ImportFile(file(0));
    ASSERT_NEAR(Stored("SELECT LONGITUDE FROM SITES WHERE SITE = 5"), 147.0, 1e-9);
    // Closed first, so that this process has no connection of its own to the season while the
    // killed runs write to it.
    CloseAllDatabases();
    // Import after import, each of a place of its own, until killed; every
    // question is answered Yes.
    EXPECT_TRUE(KillMidway([&](int round) {
        files->ImportFile(file(round));
        return true;
    }));
    const double longitude = Stored("SELECT LONGITUDE FROM SITES WHERE SITE = 1");
    // At least the place of round 1, so one of the repeated imports was stored whole and the test
    // does not pass on round 0 alone. The small allowance is for rounding.
    EXPECT_GE(longitude, 147.0001 - 1e-9);
    for (int site = 2; site <= 5; ++site) {
        // Which round was the last does not matter, as the kill comes at no fixed moment. The
        // sites are compared with site 1: a difference would mean that two files were mixed.
        EXPECT_DOUBLE_EQ(Stored("SELECT LONGITUDE FROM SITES WHERE SITE = " + std::to_string(site)), longitude) << site;
        EXPECT_DOUBLE_EQ(Stored("SELECT LATITUDE FROM SITES WHERE SITE = " + std::to_string(site)),
                         Stored("SELECT LATITUDE FROM SITES WHERE SITE = 1"))
            << site;
    }
}

// A file of a great many points: the question and the closing box name the
// first few and count the rest, and count sites, not points.
TEST_F(GpsFilesTest, AFileOfManyPointsNamesAFewAndCountsSites) {
    const std::string gpx = program.Home() + "many.gpx";
    std::string text =
        "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
    constexpr int kPoints = 3000;
    for (int i = 0; i < kPoints; ++i) {
        // Even points are for site 1 and odd ones for site 2, so the list begins 1,2. The points
        // of a site are all alike, so the result does not depend on which of them is stored.
        text += i % 2 ? "<wpt lat=\"-35.91\" lon=\"147.91\"><name>2</name></wpt>\n"
                      : "<wpt lat=\"-35.81\" lon=\"147.81\"><name>1</name></wpt>\n";
    }
    WriteText(gpx, text + "</gpx>\n");
    program.Messages().answers = {vbYes};
    files->ImportFile(gpx);
    ASSERT_EQ(program.Messages().shown.size(), 2u);
    // Ten names are written out and the other 2990 only counted, which keeps the box readable. The
    // 2 is the number of different sites among the 3000 points.
    EXPECT_EQ(program.Messages().shown[0].text,
              "Update 2 site(s), 0 grower(s), 0 owner(s) GPS coordinates found in: " + gpx +
                  "\r\nSites in file: ,1,2,1,2,1,2,1,2,1,2 and " + std::to_string(kPoints - 10) + " more ?");
    EXPECT_EQ(LastShown(), "2 site(s), 0 grower(s), 0 owner(s) GPS coordinates imported from: " + gpx);
    EXPECT_EQ(Stored("SELECT LONGITUDE FROM SITES WHERE SITE = 2"), 147.91);
}

}  // namespace
}  // namespace terva::test
