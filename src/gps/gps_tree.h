#pragma once
// The owner, growers and sites of the GPS window as a three-level tree: the
// model the window's tree view mirrors. Nodes are numbered from 1 in the
// order they were added; a key is unique ("OWNER", "G" + grower, "S" + site)
// and the tag holds "longitude,latitude".
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace terva::gps {

struct GpsNode {
    std::string key;
    std::string text;
    std::string tag;
    // "GE" with a position, "BLANK" without.
    std::string image;
    int parent = 0;
    // RGB, red in the low byte; -1 for the tree's own colours.
    std::int32_t backColour = -1;
    std::int32_t foreColour = -1;
    bool expanded = false;
    bool checked = false;
    // Matched by the last import: shown in bold.
    bool marked = false;
};

class GpsTree {
public:
    int Count() const { return static_cast<int>(nodes_.size()); }
    // Raises 35602 (key not unique) for a key the tree holds.
    int Add(int parent, std::string_view key, std::string_view text);
    GpsNode& Node(int index);
    const GpsNode& Node(int index) const;
    // 0 when no node has the key (compared exactly).
    int Find(std::string_view key) const;
    void Clear();
    // 0 when none is selected.
    int Selected() const { return selected_; }
    void Select(int index);
    // Counts changes, so a view can tell whether to mirror the tree again.
    std::uint64_t Version() const { return version_; }
    void Touch() { ++version_; }

private:
    std::vector<GpsNode> nodes_;
    std::unordered_map<std::string, int> keys_;
    int selected_ = 0;
    std::uint64_t version_ = 0;
};

// The coordinate of a tag: part 0 longitude, part 1 latitude; a part that is
// no number gives 0. A tag with fewer parts raises 9 (subscript out of range).
double TagCoordinate(std::string_view tag, int index);
// "lon,lat" in plain decimal text with a point.
std::string CoordinateTag(double longitude, double latitude);

}  // namespace terva::gps
