#pragma once
// The demonstration season as a readable text: one entry a line, fields
// between "~", "'" starts a comment. A SITE line opens a site; the lines
// after it, up to the next SITE, describe that site. A TEMPLATE line opens
// the template site the same way.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace terva::demo {

inline constexpr int kMaxDepths = 16;
// A description is a few kilobytes; these bound what a wrong file can cost.
inline constexpr std::size_t kMaxDescriptionBytes = 1u << 20;
inline constexpr std::size_t kMaxDescriptionLine = 1000;

// A place: latitude and longitude in degrees; both 0 when not given.
struct DemoPlace {
    double latitude = 0, longitude = 0;
};

struct DemoFarm {
    long number = 0;
    std::string name;
    std::string owner;
    DemoPlace place;
};

// The consultant who runs the program: the owner details' name and the
// office the GPS window measures from.
struct DemoOwner {
    std::string name;
    DemoPlace place;
};

// One forecast location with one rain scenario of the scheduling use, its
// data file (in the shared folder) holding a line a day of the season.
struct DemoForecast {
    long id = 0;
    std::string name;
    DemoPlace place;
    std::string file;
    // Rain (mm) by day; the other days of the season hold 0.
    std::vector<std::pair<double, double>> rain;
};

// A crop template's settings beyond its name: CROPFIELD lines, each a CROPS
// field with its value, and the boxes its copies to sites take.
struct DemoCrop {
    long id = 0;
    std::string name;
    int method = 0;
    // Date fields (SeasonStart, PDate, Date1...) as day numbers.
    std::vector<std::pair<std::string, double>> dates;
    // Text fields (labels, Zones, Depths, Horizons, CropDWUFormula...).
    std::vector<std::pair<std::string, std::string>> texts;
    // Number fields (Area, WaterTime, WaterVol...) in the sites' units.
    std::vector<std::pair<std::string, double>> numbers;
    // Copy boxes ticked (1 to 46, not 40 to 43) and depths whose copy box is ticked.
    std::vector<int> copyBoxes;
    std::vector<int> copyDepths;
};

struct DemoGroup {
    long id = 0;
    std::string name;
    std::vector<long> sites;
};

struct DemoEvent {
    double date = 0;
    double delivered = 0;
    // At most: the story records no more than brings the soil to Full.
    double effective = 0;
};

struct DemoSite {
    int line = 0;
    long number = 0;
    std::string name;
    long farm = 0;
    long crop = 0;
    int method = 0;
    double area = 0, factor2 = 1, position = 0;
    double waterVol = 0, waterTime = 0, rowSpace = 0, wetWidth = 0, dripDays = 0;
    std::vector<double> depths;
    std::vector<int> horizons;
    std::string zones = "0-70~25-70~0-130";
    std::string upper, lower, gdwu;
    double seasonStart = 0, seasonEnd = 0;
    // Option number (1..70) and value.
    std::vector<std::pair<int, int>> options;
    // The readings rows the time graph plots ("~"-separated field names);
    // empty: every row.
    std::string rows;
    // Volumetric soil water (%) per depth.
    std::vector<double> full, refill, pwp;
    // Where the soil water starts, 0 at PWP and 1 at Full.
    double start = 0.9;
    // Daily use (mm) by calendar month, January first.
    std::array<double, 12> use{};
    std::vector<DemoEvent> rain;
    std::vector<DemoEvent> irrigation;
    // Efficiency of the automatic refills: effective = delivered x efficiency.
    double efficiency = 0.9;
    // The site comment, and reading comments: each on the first reading on
    // or after its date.
    std::string comment;
    std::vector<std::pair<double, std::string>> notes;
    DemoPlace place;
};

struct DemoDescription {
    std::string seasonNumber;
    std::string seasonName;
    std::string databaseName;
    double seasonStart = 0, seasonEnd = 0;
    // The day the season stands at: readings, rain and irrigation stop here,
    // so the predictions have days to run on to the season end.
    double storyEnd = 0;
    long serial = 0;
    unsigned seed = 1;
    // The plotted rows of a site that names none of its own.
    std::string rows;
    // Soil type, slope, intercept: VSW = slope x count + intercept.
    struct Equation {
        int soilType = 0;
        double slope = 0, intercept = 0;
    };
    std::vector<Equation> equations;
    std::vector<DemoFarm> farms;
    std::vector<DemoCrop> crops;
    std::vector<DemoGroup> groups;
    std::vector<DemoSite> sites;
    // The template site new sites copy, in a season file of its own
    // (TEMPLATE~file~site~name): no readings, no Full or Refill, no grower
    // needed. An empty file name: none.
    std::string templateFile;
    DemoSite templateSite;
    DemoOwner owner;
    // id 0: no forecast set-up.
    DemoForecast forecast;
};

// Reads a description. On bad input it answers false with "line N: ..." in
// error and the description half-read; nothing is written anywhere. A line
// longer than kMaxDescriptionLine is refused before it is split.
bool ReadDemoDescription(std::string_view text, DemoDescription& out, std::string& error);

// Reads a description file: a plain file of at most kMaxDescriptionBytes
// (a FIFO is refused without waiting), read no further than its first
// over-long line; then as ReadDemoDescription.
bool ReadDemoDescriptionFile(const std::string& path, DemoDescription& out, std::string& error);

// "2025-09-01" as a day number (day 0 = 30 Dec 1899); false when it is no date.
bool DemoDate(std::string_view text, double& day);

}  // namespace terva::demo
