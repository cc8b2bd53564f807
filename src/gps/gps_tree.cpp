#include "gps/gps_tree.h"

#include "base/kernel/errors.h"
#include "gps/gps_text.h"

namespace terva::gps {

int GpsTree::Add(int parent, std::string_view key, std::string_view text) {
    if (parent < 0 || parent > Count()) Raise(vberr::Subscript, "No parent node " + std::to_string(parent));
    std::string k(key);
    if (keys_.contains(k)) Raise(35602, "Key is not unique in collection: " + k);
    GpsNode node;
    node.key = k;
    node.text = std::string(text);
    node.parent = parent;
    nodes_.push_back(std::move(node));
    keys_.emplace(std::move(k), Count());
    ++version_;
    return Count();
}

GpsNode& GpsTree::Node(int index) {
    if (index < 1 || index > Count()) Raise(vberr::Subscript, "No node " + std::to_string(index));
    return nodes_[static_cast<std::size_t>(index - 1)];
}

const GpsNode& GpsTree::Node(int index) const { return const_cast<GpsTree*>(this)->Node(index); }

int GpsTree::Find(std::string_view key) const {
    const auto it = keys_.find(std::string(key));
    return it == keys_.end() ? 0 : it->second;
}

void GpsTree::Clear() {
    nodes_.clear();
    keys_.clear();
    selected_ = 0;
    ++version_;
}

void GpsTree::Select(int index) {
    selected_ = (index >= 1 && index <= Count()) ? index : 0;
    ++version_;
}

double TagCoordinate(std::string_view tag, int index) {
    std::size_t start = 0;
    for (int part = 0;; ++part) {
        const std::size_t comma = tag.find(',', start);
        if (part == index) {
            const std::string_view text = tag.substr(start, comma == std::string_view::npos ? comma : comma - start);
            return ReadCoordinate(text).value_or(0);
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    Raise(vberr::Subscript, "No coordinate " + std::to_string(index) + " in the tag \"" + std::string(tag) + "\"");
}

std::string CoordinateTag(double longitude, double latitude) {
    return CoordinateText(longitude) + "," + CoordinateText(latitude);
}

}  // namespace terva::gps
