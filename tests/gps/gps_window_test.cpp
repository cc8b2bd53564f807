// The GPS window's rules on a small season: the tree, saving and clearing
// coordinates, the map frame and its symbols, moving sites, the overlay file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>

#include "base/kernel/program_context.h"
#include "base/vb/locale_profile.h"
#include "gps/gps_text.h"
#include "gps/gps_window_fixture.h"
#include "runtime/language/language.h"
#include "runtime/settings/option_hooks.h"
#include "runtime/settings/settings.h"
#include "support/decimal_comma.h"

namespace terva::test {
namespace {

namespace fs = std::filesystem;

// Growers come in name order with the missing one first, and sites in name order beneath each:
// Creek stands before Top Paddock although their numbers are 2 and 1.
TEST_F(GpsFixture, TreeListsOwnerGrowersAndSitesInNameOrder) {
    const struct {
        const char* key;
        const char* text;
        // Position of the parent in the tree, counted from 1, with 0 for none: S2's 4 is the
        // Barker node.
        int parent;
        // Longitude, then latitude. A place that is NULL in the file reads as 0,0, and such a node
        // gets the BLANK image.
        const char* tag;
        const char* image;
    } expected[] = {
        {"OWNER", "Owner", 0, "0,0", "BLANK"},  // an owner never named still reads as one
        {"G9", ":Grower 9 not found", 1, "0,0", "BLANK"},
        {"S3", "3: Dam", 2, "0,0", "BLANK"},
        {"G3", "Barker (21)", 1, "147.2,-35.45", "GE"},
        {"S2", "2: Creek", 4, "147.3,-35.5", "GE"},
        {"S1", "1: Top Paddock", 4, "147.1,-35.4", "GE"},
        {"G5", "Quill (8)", 1, "0,0", "BLANK"},
        {"S5", "5: Gate", 7, "0,0", "BLANK"},
        {"S4", "4: Hill", 7, "0,0", "BLANK"},
    };
    // One owner, three growers and five sites. The assertion stops the case before the loop asks
    // for a node that is not there.
    ASSERT_EQ(gps->tree.Count(), 9);
    for (int i = 1; i <= 9; ++i) {
        const auto& n = gps->tree.Node(i);
        const auto& e = expected[i - 1];
        EXPECT_EQ(n.key, e.key);
        EXPECT_EQ(n.text, e.text);
        EXPECT_EQ(n.parent, e.parent) << n.key;
        EXPECT_EQ(n.tag, e.tag) << n.key;
        EXPECT_EQ(n.image, e.image) << n.key;
    }
    EXPECT_EQ(gps->tree.Node(1).backColour, RGB(255, 0, 0));
    EXPECT_EQ(gps->tree.Node(1).foreColour, RGB(255, 255, 255));
    EXPECT_EQ(gps->tree.Node(4).backColour, RGB(0, 128, 128));
    EXPECT_EQ(gps->tree.Selected(), 0);
    gps->c.owner = "Riverina Irrigation";
    gps->RefreshSiteList();
    EXPECT_EQ(gps->tree.Node(1).text, "Riverina Irrigation");
}

// A fill that began a new grower node whenever the number differed from the row before would try
// to add G7 twice here. The node has to be looked up by its key instead.
TEST_F(GpsFixture, SitesOfMissingGrowersStayUnderOneNodeEachWhenTheirNamesAlternate) {
    Exec("INSERT INTO SITES VALUES (6, 'Apple', 7, NULL, NULL)");
    Exec("INSERT INTO SITES VALUES (7, 'Emu', 7, NULL, NULL)");
    gps->RefreshSiteList();
    // Apple (7), Dam (9), Emu (7): grower 7 comes back after grower 9.
    EXPECT_TRUE(program.Messages().shown.empty());
    // The nine nodes of the season, plus grower 7 and its two sites.
    ASSERT_EQ(gps->tree.Count(), 12);
    const int g7 = Node("G7");
    ASSERT_GT(g7, 0);
    EXPECT_EQ(gps->tree.Node(Node("S6")).parent, g7);
    EXPECT_EQ(gps->tree.Node(Node("S7")).parent, g7);
    EXPECT_EQ(gps->tree.Node(Node("S3")).parent, Node("G9"));
}

TEST_F(GpsFixture, TypedCoordinatesAreStoredWithAPointUnderADecimalComma) {
    SetLocale(test::DecimalComma());
    gps->NodeClick(Node("S1"));
    // Index 0 is the longitude and 1 the latitude, the same order as in the tag.
    gps->CoordinateTyped(0, "147,25");
    gps->CoordinateTyped(1, "-35,45");
    EXPECT_TRUE(gps->c.saveManual);
    gps->Cmd_Save_Click(0);
    SetLocale(LocaleProfile{});
    EXPECT_DOUBLE_EQ(Stored("SELECT LONGITUDE FROM SITES WHERE SITE = 1"), 147.25);
    EXPECT_DOUBLE_EQ(Stored("SELECT LATITUDE FROM SITES WHERE SITE = 1"), -35.45);
    const auto& node = gps->tree.Node(Node("S1"));
    // The tag and the boxes were written while the comma locale was in force, yet both hold a
    // point. The tag drops trailing zeros, while the boxes show six decimals.
    EXPECT_EQ(node.tag, "147.25,-35.45");
    EXPECT_EQ(node.image, "GE");
    EXPECT_EQ(gps->c.coordinate[0], "147.250000");
    EXPECT_EQ(gps->c.coordinate[1], "-35.450000");
    EXPECT_FALSE(gps->c.saveManual);
}

TEST_F(GpsFixture, TextThatIsNoCoordinateIsReportedAndNothingIsStored) {
    // A word, a number far beyond 180 degrees, and a number with a grouping comma.
    for (const char* bad : {"abc", "147250000", "1,234.5"}) {
        // Cleared for each text, so the report found below belongs to this one and not to the text
        // before it.
        program.Messages().shown.clear();
        gps->NodeClick(Node("S1"));
        gps->CoordinateTyped(0, bad);
        gps->Cmd_Save_Click(0);
        EXPECT_TRUE(program.Shown("FGPS:Save")) << bad;
        EXPECT_DOUBLE_EQ(Stored("SELECT LONGITUDE FROM SITES WHERE SITE = 1"), 147.10) << bad;
        EXPECT_EQ(gps->tree.Node(Node("S1")).tag, "147.1,-35.4") << bad;
        // The entry still counts as unsaved after the refusal; a save that succeeds turns this
        // off.
        EXPECT_TRUE(gps->c.saveManual) << bad;
    }
}

TEST_F(GpsFixture, ClearAllAsksThenZeroesEveryStoredCoordinate) {
    program.Messages().answers = {vbNo};
    gps->Cmd_ClearGPS_Click(1);
    // The count is that of the tree's nodes, so it takes in the owner and the nodes that have no
    // place yet.
    EXPECT_TRUE(program.Shown("Clear 9 coordinate(s) ?"));
    EXPECT_DOUBLE_EQ(Stored("SELECT LONGITUDE FROM SITES WHERE SITE = 2"), 147.30);

    program.Messages().answers = {vbYes};
    gps->Cmd_ClearGPS_Click(1);
    // In SQL, NULL <> 0 is not true, so a row left at NULL passes here just as one set to zero
    // does.
    EXPECT_DOUBLE_EQ(Stored("SELECT COUNT(*) FROM SITES WHERE LONGITUDE <> 0 OR LATITUDE <> 0"), 0);
    EXPECT_DOUBLE_EQ(Stored("SELECT COUNT(*) FROM FARMS WHERE FLONGITUDE <> 0 OR FLATITUDE <> 0"), 0);
    for (int i = 1; i <= gps->tree.Count(); ++i) EXPECT_EQ(gps->tree.Node(i).tag, "0,0");
    EXPECT_EQ(gps->c.baseCoordinate[0], "0");
    // Left above zero, this would make QueryUnload refuse to close the window.
    EXPECT_EQ(gps->fi_Busy, 0);
}

// An ABORT in SQLite undoes only the statement that raised it. The sites zeroed by earlier
// statements get their values back only if the whole run is one transaction that is rolled back.
TEST_F(GpsFixture, ClearAllThatFailsHalfWayKeepsEveryStoredCoordinate) {
    // Barker's sites are cleared before Quill's row refuses the update.
    Exec("CREATE TRIGGER refuse BEFORE UPDATE ON FARMS WHEN NEW.ID = 5 BEGIN SELECT RAISE(ABORT, 'locked'); END");
    program.Messages().answers = {vbYes};
    gps->Cmd_ClearGPS_Click(1);
    EXPECT_TRUE(program.Shown("locked"));
    EXPECT_DOUBLE_EQ(Stored("SELECT LONGITUDE FROM SITES WHERE SITE = 1"), 147.10);
    EXPECT_DOUBLE_EQ(Stored("SELECT FLONGITUDE FROM FARMS WHERE ID = 3"), 147.20);
    // The tree has to agree with the file, so the tags too keep their old places when the run
    // fails.
    EXPECT_EQ(gps->tree.Node(Node("S1")).tag, "147.1,-35.4");
    EXPECT_EQ(gps->fi_Busy, 0);
}

TEST_F(GpsFixture, ClickingAGrowerFramesItsSitesAndDrawsOnlyThem) {
    gps->NodeClick(Node("G3"));
    EXPECT_EQ(gps->c.mapFile, "farm.png");
    // The frame is the span of the grower's nodes plus a tenth of it on each side. Longitudes
    // 147.10 to 147.30 span 0.2, so the edges lie 0.02 further out; latitudes span 0.1 and gain
    // 0.01.
    EXPECT_EQ(gps->c.minEdge[0], "147.080000");
    EXPECT_EQ(gps->c.maxEdge[0], "147.320000");
    EXPECT_EQ(gps->c.minEdge[1], "-35.510000");
    EXPECT_EQ(gps->c.maxEdge[1], "-35.390000");
    std::vector<std::string> polygons;
    for (const auto& call : map.Recorder().Calls())
        if (call.op == "Polygon") polygons.push_back(call.args);
    // The grower, selected (drawn twice), and its two sites: no other node.
    ASSERT_EQ(polygons.size(), 4u);
    // Expected pixels come from the window's own scale, so the checks below are about each
    // symbol's shape around its place and not about the projection. nearbyint takes an exact half
    // to the even pixel in the default rounding mode.
    auto pixel = [&](double lon, double lat) {
        return std::pair<int, int>{static_cast<int>(std::nearbyint(gps->f_Scale.AnswerX(lon))),
                                   static_cast<int>(std::nearbyint(gps->f_Scale.AnswerY(lat)))};
    };
    auto points = [](std::initializer_list<std::pair<int, int>> list) {
        std::string text;
        for (const auto& [x, y] : list) text += (text.empty() ? "" : " ") + std::to_string(x) + "," + std::to_string(y);
        return text;
    };
    const auto [px, py] = pixel(147.20, -35.45);
    // A 10 by 10 rectangle with a roof point 7 pixels above its centre.
    const std::string grower =
        points({{px - 5, py - 5}, {px - 5, py + 5}, {px + 5, py + 5}, {px + 5, py - 5}, {px, py - 7}});
    // The fill is the teal of the grower's row in the tree, RGB(0, 128, 128).
    EXPECT_EQ(polygons[0], grower + " pen=solid/1/000000 brush=solid/008080");
    // The second drawing marks the selection: the same outline with a pen 2 wide in another
    // colour.
    EXPECT_EQ(polygons[1], grower + " pen=solid/2/FFFF00 brush=solid/008080");
    const auto [sx, sy] = pixel(147.30, -35.50);
    // A site is a plain rectangle 6 wide and 12 high. Creek comes before Top Paddock because
    // symbols are drawn in tree order.
    EXPECT_EQ(polygons[2], points({{sx - 3, sy - 6}, {sx - 3, sy + 6}, {sx + 3, sy + 6}, {sx + 3, sy - 6}}) +
                               " pen=solid/1/000000 brush=solid/00C4C4");
}

// Each node's label as printed: its text and its box in pixels.
struct PrintedLabel {
    std::string text;
    int left, top, right, bottom;
};

// Rebuilds each label's box from the log: the corner and text come from the Print entry, and the
// size from measuring that text again on the same device.
std::vector<PrintedLabel> Labels(draw::RecordingSurface& map) {
    std::vector<PrintedLabel> labels;
    draw::Device& dev = map.Dev();
    // The text group is greedy and ends at the last quote followed by font=, so a quote inside a
    // label does not cut it short.
    const std::regex print("^(-?[0-9]+),(-?[0-9]+) \"(.*)\" font=");
    for (const auto& call : map.Recorder().Calls()) {
        std::smatch m;
        if (call.op != "Print" || !std::regex_search(call.args, m, print)) continue;
        const int left = std::stoi(m[1]);
        const int top = std::stoi(m[2]);
        const int w = static_cast<int>(
            std::lround(dev.ScaleX(static_cast<float>(dev.TextWidth(m[3].str())), draw::ScaleUser, draw::ScalePixels)));
        // A user scale whose y grows upwards, as latitude does, gives a negative height in pixels;
        // only its size is wanted.
        const int h = static_cast<int>(std::lround(
            std::abs(dev.ScaleY(static_cast<float>(dev.TextHeight(m[3].str())), draw::ScaleUser, draw::ScalePixels))));
        labels.push_back({m[3], left, top, left + w, top + h});
    }
    return labels;
}

TEST_F(GpsFixture, LabelsOfNodesNearTheMapsEdgesStayWholeOnTheMap) {
    // Top Paddock is the north-west corner of Barker's frame and Creek its
    // south-east one; a far east Creek makes the map a strip too low for a
    // label above or below a mark.
    const struct {
        const char* why;
        const char* sql;
    } cases[] = {{"corners", "UPDATE SITES SET NAME = 'Creek Flats East' WHERE SITE = 2"},
                 {"flat strip", "UPDATE SITES SET LONGITUDE = 148.5 WHERE SITE = 2"}};
    for (const auto& c : cases) {
        // The cases build on each other: the flat strip still has the long name given to Creek in
        // the first case.
        Exec(c.sql);
        gps->RefreshSiteList();
        // Drops what earlier drawing logged, so that just this click's labels are counted: the
        // grower's and its two sites'.
        map.Recorder().ClearLog();
        gps->NodeClick(Node("G3"));
        const std::vector<PrintedLabel> labels = Labels(map);
        ASSERT_EQ(labels.size(), 3u) << c.why;
        for (const PrintedLabel& l : labels) {
            EXPECT_GE(l.left, 0) << c.why << ": " << l.text;
            EXPECT_LE(l.right, gps->c.mapWidth) << c.why << ": " << l.text;
            EXPECT_GE(l.top, 0) << c.why << ": " << l.text;
            EXPECT_LE(l.bottom, gps->c.mapHeight) << c.why << ": " << l.text;
        }
        // In the flat strip there is no room above a mark, so the usual position is checked for
        // the first case alone.
        if (&c != &cases[0]) continue;
        // Away from the edges a label stays centred just above its mark.
        const double px = gps->f_Scale.AnswerX(147.20);
        const double py = gps->f_Scale.AnswerY(-35.45);
        // The first label is the grower's, by tree order. One pixel is allowed because the box
        // edges are whole pixels.
        EXPECT_NEAR((labels[0].left + labels[0].right) / 2.0, px, 1) << labels[0].text;
        EXPECT_LT(labels[0].bottom, py) << labels[0].text;
    }
}

TEST_F(GpsFixture, MoveSitesStretchesPositionsOntoTheFrameAndPlacesTheRestInIt) {
    Exec("UPDATE SITES SET LONGITUDE = 146.0, LATITUDE = -36.0 WHERE SITE = 4");
    Exec("UPDATE SITES SET LONGITUDE = 146.6, LATITUDE = -36.6 WHERE SITE = 5");
    gps->RefreshSiteList();
    gps->NodeClick(Node("G5"));
    // The frame of a map file, not of the grower's own nodes.
    gps->fb_NodesFrame = false;
    // Set after the click, because clicking a grower works out a frame of its own and would
    // overwrite these edges.
    gps->fd_Min[0] = 147.0;
    gps->fd_Max[0] = 147.4;
    gps->fd_Min[1] = -35.2;
    gps->fd_Max[1] = -35.0;
    for (int i = 0; i < 2; ++i) {
        // Centre and range are kept apart from the edges and must be brought into step by hand:
        // here the ranges are 0.4 and 0.2.
        gps->fd_Centre[i] = (gps->fd_Min[i] + gps->fd_Max[i]) / 2;
        gps->fd_Range[i] = gps->fd_Max[i] - gps->fd_Min[i];
    }
    // Yields 0.25, 0.75 and so on in turn, so the place drawn for a node without one can be
    // foretold.
    gps->random = [n = 0]() mutable { return ++n % 2 ? 0.25 : 0.75; };
    program.Messages().answers = {vbYes};
    gps->MoveSites(1);
    EXPECT_TRUE(program.Shown("Move all sensors for grower to this area ?"));
    // Each axis is stretched by itself. Longitudes 146.0 to 146.6 go onto 147.0 to 147.4, and
    // latitudes -36.6 to -36.0 onto -35.2 to -35.0, so the two sites land in opposite corners of
    // the frame.
    EXPECT_NEAR(Stored("SELECT LONGITUDE FROM SITES WHERE SITE = 4"), 147.0, 1e-9);
    EXPECT_NEAR(Stored("SELECT LATITUDE FROM SITES WHERE SITE = 4"), -35.0, 1e-9);
    EXPECT_NEAR(Stored("SELECT LONGITUDE FROM SITES WHERE SITE = 5"), 147.4, 1e-9);
    EXPECT_NEAR(Stored("SELECT LATITUDE FROM SITES WHERE SITE = 5"), -35.2, 1e-9);
    // The grower had no place, so it takes the two random numbers: 147.0 + 0.25 * 0.4 = 147.1 and
    // -35.2 + 0.75 * 0.2 = -35.05.
    EXPECT_NEAR(Stored("SELECT FLONGITUDE FROM FARMS WHERE ID = 5"), 147.1, 1e-9);
    EXPECT_NEAR(Stored("SELECT FLATITUDE FROM FARMS WHERE ID = 5"), -35.05, 1e-9);
    // Barker's nodes are not the chosen grower's.
    EXPECT_DOUBLE_EQ(Stored("SELECT LONGITUDE FROM SITES WHERE SITE = 1"), 147.10);
}

// Quill and both its sites are at 0,0, so there are no positions to stretch and the user is not
// troubled with the question.
TEST_F(GpsFixture, MoveSitesWithoutAnyPositionAsksNothing) {
    gps->NodeClick(Node("G5"));
    program.Messages().shown.clear();
    gps->fd_Min[0] = 147.0;
    gps->fd_Max[0] = 147.4;
    gps->MoveSites(1);
    EXPECT_TRUE(program.Messages().shown.empty());
}

// A zero in either half makes the whole tag count as no place. Were Creek's taken in, the northern
// edge would reach latitude 0 and the western one 145.5; without it, Barker and Top Paddock alone
// set the frame.
TEST_F(GpsFixture, ATagWithOneZeroDoesNotStretchTheFrame) {
    Exec("UPDATE SITES SET LONGITUDE = 145.5, LATITUDE = 0 WHERE SITE = 2");
    gps->RefreshSiteList();
    gps->NodeClick(Node("G3"));
    ASSERT_TRUE(gps->HasMapBounds());
    EXPECT_LT(gps->fd_Max[1], -35.0);
    EXPECT_GT(gps->fd_Min[0], 147.0);
}

TEST_F(GpsFixture, GridLinesFallOnEveryMinuteWithTheirOwnLabels) {
    gps->c.plotGrid = true;
    gps->NodeClick(Node("G3"));
    // The click has drawn the map already; clearing the log leaves just the lines of the direct
    // call below.
    map.Recorder().ClearLog();
    gps->PlotGrid();
    int lines = 0;
    std::vector<std::string> labels;
    for (const auto& call : map.Recorder().Calls()) {
        if (call.op == "Line") ++lines;
        // The two bytes are the degree sign in UTF-8, which tells grid labels from node names.
        if (call.op == "Print" && call.args.find("\xC2\xB0") != std::string::npos) labels.push_back(call.args);
    }
    // 147° to 148° and -36° to -35°, every minute, both ends included.
    EXPECT_EQ(lines, 122);
    ASSERT_EQ(labels.size(), 122u);
    // A minute that rounds up to 60 has to carry into the next degree.
    for (const std::string& label : labels) EXPECT_EQ(label.find("60'"), std::string::npos) << label;
    // The 61 longitude labels come first, from west to east, so index 5 is five minutes past 147.
    EXPECT_NE(labels[5].find("147\xC2\xB0 05'"), std::string::npos) << labels[5];
    // Latitudes follow from the south: 59 minutes north of -36 is one minute short of -35, written
    // -35 degrees 01.
    EXPECT_NE(labels[61 + 59].find("-35\xC2\xB0 01'"), std::string::npos) << labels[61 + 59];
}

TEST_F(GpsFixture, DistanceSquaresWithoutAGrowerSayNothing) {
    gps->c.plotKm = true;
    // The owner's row belongs to no grower, so the distance squares have no centre. Both drawing
    // calls must pass over that without a message.
    gps->NodeClick(Node("OWNER"));
    gps->PlotMap(1);
    gps->PlotMarkers();
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(GpsFixture, OverlayFileIsWrittenBesideThePicture) {
    fs::create_directories(program.Home() + "maps");
    const std::string picture = program.Home() + "maps/farm.jpg";
    gps->c.minEdge = {"147.0", "-35.2"};
    gps->c.maxEdge = {"147.05", "-35.18"};
    EXPECT_TRUE(gps->SaveGraphicAsKML(picture));
    // The picture's extension gives way to .kml, and the overlay names the picture without its
    // folder since the two lie side by side. The box goes in as north, south, east, west.
    EXPECT_EQ(ReadFile(program.Home() + "maps/farm.kml"),
              gps::GroundOverlayKml("farm.jpg", {-35.18, -35.2, 147.05, 147.0}));
    // The comparison above relies on the program's own GroundOverlayKml and would pass even if
    // that mixed up the edges, so one edge is checked as literal text.
    EXPECT_NE(ReadFile(program.Home() + "maps/farm.kml").find("<north>-35.180000</north>"), std::string::npos);
}

TEST_F(GpsFixture, TheOverlayBoxAndTheMousePlaceAreInTheLanguageFilesWords) {
    // The text is French although the file is the English one, so built-in English wording cannot
    // pass for it.
    program.WriteFile("ENG.LNG", "header~\r\n49192~0~Pas d'image de carte.\r\n49216~0~Long:\r\n49217~0~Lati:\r\n");
    // The window's captions read the shipped file when it opened.
    ReLoadLanguage({});
    program.Messages().shown.clear();
    EXPECT_FALSE(gps->SaveGraphicAsKML(""));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "Pas d'image de carte.");
    // The mouse's place on the map, in the same words.
    gps->NodeClick(Node("G3"));
    // The scale turns the place into map pixels and the window turns them back, so the status must
    // give the same degrees to six decimals.
    gps->MapMouseMove(gps->f_Scale.AnswerX(147.2), gps->f_Scale.AnswerY(-35.45));
    EXPECT_EQ(gps->c.status, "Long: 147.200000 Lati: -35.450000");
}

TEST_F(GpsFixture, OverlayWithoutAPictureOrWithABadEdgeWritesNothing) {
    const fs::path before = fs::current_path();
    // An empty picture name with the extension added would be a bare .kml in the working folder,
    // so that folder is moved to where the check below looks.
    fs::current_path(program.Home());
    EXPECT_FALSE(gps->SaveGraphicAsKML(""));
    EXPECT_FALSE(fs::exists(program.Home() + ".kml"));
    // One edge that is no number is enough to refuse the whole file; the other three are good.
    gps->c.minEdge = {"147.0", "south"};
    gps->c.maxEdge = {"147.05", "-35.18"};
    EXPECT_FALSE(gps->SaveGraphicAsKML(program.Home() + "farm.jpg"));
    EXPECT_FALSE(fs::exists(program.Home() + "farm.kml"));
    EXPECT_TRUE(program.Shown("FGPS:SaveGraphicAsKML"));
    fs::current_path(before);
}

TEST_F(GpsFixture, AMissingSeasonFileIsNotCreatedAndLeavesTheTreeEmpty) {
    Open(1);
    // SQLite by default creates a file that it is asked to open and does not find, so the window
    // has to check for it first.
    EXPECT_FALSE(fs::exists(program.Home() + "MISSING.MDB"));
    EXPECT_EQ(gps->tree.Count(), 0);
    EXPECT_NE(gps->c.status.find("MISSING.MDB"), std::string::npos);
}

TEST_F(GpsFixture, NoSeasonChosenSaysSoAndKeepsThePreviousSeasonFile) {
    gps->c.seasonIndex = -1;
    gps->RefreshSiteList();
    EXPECT_TRUE(program.Shown("no seasons.id=-1"));
    // The tree is not emptied before the season is known, so the nodes of the last good season
    // remain.
    EXPECT_EQ(gps->tree.Count(), 9);
}

TEST_F(GpsFixture, ATagWithoutACommaIsReportedWhenDrawn) {
    gps->NodeClick(Node("G3"));
    // Spoiled after the click, so the first drawing succeeds and the redraw below is the one to
    // meet the tag. Creek belongs to the selected grower and is therefore drawn.
    gps->tree.Node(Node("S2")).tag = "147.3";
    gps->PlotMap(1);
    // Reported once by the redraw that met it, not by every node after it.
    EXPECT_TRUE(program.Shown("FGPS:PlotMap"));
    EXPECT_EQ(program.Messages().shown.size(), 1u);
}

TEST_F(GpsFixture, AViewportOfNoSizeDrawsNothingAndGivesNoNegativeSizes) {
    // Negative sizes are held at 0, so the sizes and scroll ranges worked out from them cannot
    // fall below it either.
    gps->Resize(-5, 0);
    gps->NodeClick(Node("G3"));
    EXPECT_EQ(gps->c.viewportWidth, 0);
    EXPECT_EQ(gps->c.viewportHeight, 0);
    EXPECT_GE(gps->c.mapWidth, 0);
    EXPECT_GE(gps->c.mapHeight, 0);
    EXPECT_GE(gps->c.vScroll.max, 0);
    EXPECT_GE(gps->c.hScroll.max, 0);
    EXPECT_TRUE(program.Messages().shown.empty());
}

// The viewport is 300 high, so a map of 1300 overhangs by 1000. The small step is a hundredth of
// that plus 1, which is 11, and the large step a tenth plus 1, which is 101. A map that fits has
// no overhang, and the added 1 keeps its steps from being 0.
TEST_F(GpsFixture, ScrollBarsFollowTheMapsOverhang) {
    const struct {
        int mapHeight;
        bool enabled;
        int max, smallChange, largeChange;
    } cases[] = {{1300, true, 1000, 11, 101}, {30300, true, 30000, 301, 3001}, {200, false, 0, 1, 1}};
    for (const auto& c : cases) {
        gps->c.mapHeight = c.mapHeight;
        gps->c.vScroll.value = 0;
        gps->PositionMapInViewport();
        EXPECT_EQ(gps->c.vScroll.enabled, c.enabled) << c.mapHeight;
        EXPECT_EQ(gps->c.vScroll.max, c.max) << c.mapHeight;
        EXPECT_EQ(gps->c.vScroll.smallChange, c.smallChange) << c.mapHeight;
        EXPECT_EQ(gps->c.vScroll.largeChange, c.largeChange) << c.mapHeight;
    }
    // The last case's map of 200 fits, so it is centred: (300 - 200) / 2 = 50.
    EXPECT_EQ(gps->c.mapTop, 50);
    gps->c.mapHeight = 1300;
    // Brings back the range of 1000 before scrolling; the case before had left it at 0.
    gps->PositionMapInViewport();
    gps->VScroll(400);
    EXPECT_EQ(gps->c.mapTop, -400);
}

TEST_F(GpsFixture, SetCurrentChoosesTheNodeSelectedOnActivation) {
    // The first number is the grower and the second the site. SetCurrent only notes the choice;
    // the tree's selection follows at Activate.
    gps->SetCurrent(0, 2);
    EXPECT_EQ(gps->fl_GrowerID, 0);
    gps->Activate();
    EXPECT_EQ(gps->tree.Selected(), Node("S2"));
    EXPECT_EQ(gps->c.itemName, "2: Creek");
    // For a site this holds the key of its grower, not its own.
    EXPECT_EQ(gps->fs_CurrentKey, "G3");
    // With 0 for the site, the grower's own node is chosen.
    gps->SetCurrent(5, 0);
    gps->Activate();
    EXPECT_EQ(gps->tree.Selected(), Node("G5"));
}

TEST_F(GpsFixture, SettingsComeBackAtTheNextOpening) {
    gps->ControlsLoad();
    EXPECT_EQ(gps->c.fileName[1], program.Home() + "allsites.kml");
    EXPECT_EQ(gps->c.baud, 4800);
    EXPECT_EQ(gps->c.siteRadius, "1.5");
    EXPECT_EQ(gps->c.baseCoordinate[0], "0.0");
    // The comma is taken as a decimal point, and the value comes back with a point and six
    // decimals.
    gps->c.baseCoordinate = {"146,5", "-36.25"};
    gps->c.plotGrid = true;
    gps->c.baud = 9600;
    // Closing is what stores the settings; a refused close would leave nothing for the new window
    // to read.
    ASSERT_TRUE(gps->QueryUnload());
    Open();
    // Open does not load the settings itself, so the new window has to be told to.
    gps->ControlsLoad();
    EXPECT_EQ(gps->c.baseCoordinate[0], "146.500000");
    EXPECT_EQ(gps->c.baseCoordinate[1], "-36.250000");
    EXPECT_TRUE(gps->c.plotGrid);
    EXPECT_EQ(gps->c.baud, 9600);
}

// Its own default, unlike the other readers of the key: the bare "web",
// beside the program.
TEST_F(GpsFixture, TheWebRootIsTheBareWebUnlessOneIsStored) {
    gps->Activate();
    EXPECT_EQ(gps->fs_LocalDataRoot, "web");
    fs::create_directories(fs::path(SharedSettingsFile()).parent_path());
    ASSERT_TRUE(SaveSharedSetting("Export", "LocalDataRoot", Variant(program.Home() + "pages")));
    // The root is read again at each activation, so a value stored while the window exists takes
    // effect without opening it anew.
    gps->Activate();
    EXPECT_EQ(gps->fs_LocalDataRoot, program.Home() + "pages");
}

TEST_F(GpsFixture, ClosingWhileBusyIsRefusedAndAsksTheWorkToStop) {
    // Anything but 0 here means work is under way. Besides refusing to close, QueryUnload raises
    // fb_Cancel, the flag that asks this work to stop.
    gps->fi_Busy = 2;
    EXPECT_FALSE(gps->QueryUnload());
    EXPECT_TRUE(gps->fb_Cancel);
}

TEST_F(GpsFixture, FindNodeMatchesKeysNumbersAndNames) {
    // Mode 0 wants the exact key, capitals included. Mode 1 takes a site's number, its name or its
    // whole text in either case. Mode 2 finds nothing, even for a key that exists.
    const struct {
        int mode;
        const char* text;
        const char* key;
    } cases[] = {{0, "S2", "S2"},    {1, "2", "S2"},     {1, "top paddock", "S1"}, {1, "1: TOP PADDOCK", "S1"},
                 {0, "s2", nullptr}, {2, "S2", nullptr}, {1, "Nowhere", nullptr}};
    // With the trace on every node examined has its line; off, the same answers.
    struct Switched : ITraceSink {
        void WriteLine(std::string_view line) override { lines.emplace_back(line); }
        bool Admits(int, int) const override { return on; }
        bool on = true;
        std::vector<std::string> lines;
    };
    auto owned = std::make_unique<Switched>();
    // The program takes over the sink; this reference lets the case switch it and read its lines
    // while the program holds it.
    Switched& trace = *owned;
    Program().SetTraceSink(std::move(owned));
    const auto tracedOwner = [&] {
        return std::any_of(trace.lines.begin(), trace.lines.end(),
                           [](const std::string& line) { return line.find("1\tOWNER\t") != std::string::npos; });
    };
    for (const bool traced : {true, false}) {
        trace.on = traced;
        for (const auto& c : cases) {
            trace.lines.clear();
            // Starts at -1 so that a search without a match can be seen to leave no node number
            // behind.
            int node = -1;
            const bool found = gps->FindNode(c.mode, c.text, node);
            EXPECT_EQ(found, c.key != nullptr) << c.text << " traced " << traced;
            if (c.key)
                EXPECT_EQ(gps->tree.Node(node).key, c.key) << c.text << " traced " << traced;
            else
                EXPECT_EQ(node, -1) << c.text << " traced " << traced;
            // The owner is the tree's first node, so every search examines it, whatever the mode
            // or the result. Its line is therefore there exactly when the trace is on.
            EXPECT_EQ(tracedOwner(), traced) << c.text;
        }
    }
}

}  // namespace
}  // namespace terva::test
