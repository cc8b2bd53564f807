#pragma once
// Reading KML, KMZ and GPX documents for the GPS window: the coordinate
// import and the base maps drawn on the map share it. Only elements and
// their text are used; no document type or outside entity is ever read.
#include <cstdint>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace terva::gps {

// Larger KML texts, files or archive entries are refused rather than read.
inline constexpr std::uint64_t kMaxKmlBytes = 256ULL << 20;

// Why a document did not load: the parser's code (0 none), its reason and
// the line of the fault (counted from 1).
struct ParseFailure {
    int code = 0;
    std::string reason;
    long line = 0;
    // The reading showed the failure itself (an archive it could not open).
    bool shown = false;
};

// Loads the text into the document; false with the failure filled.
bool LoadXmlText(std::string_view text, pugi::xml_document& document, ParseFailure& failure);
// Loads a file (any size up to the cap) into the document.
bool LoadXmlFile(const std::string& path, pugi::xml_document& document, ParseFailure& failure);

// A KML file, or of a KMZ archive the first entry whose extension is the one
// wanted (in any case), read as UTF-8. A KMZ that cannot be opened or holds
// no entry shows its message; an archive without such an entry answers false
// in silence.
bool ReadKML(const std::string& path, const std::string& extensionWanted, pugi::xml_document& document,
             ParseFailure& failure);

// The nodes below the root in document order, each before its children;
// the visitor answers false to stop.
template <class F>
void ForEachNode(const pugi::xml_node& root, F&& visit) {
    pugi::xml_node node = root.first_child();
    while (node) {
        if (!visit(node)) return;
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling() && node != root) node = node.parent();
        if (!node || node == root) return;
        node = node.next_sibling();
    }
}

// The elements of a document in the same order.
template <class F>
void ForEachElement(const pugi::xml_node& root, F&& visit) {
    ForEachNode(root, [&](const pugi::xml_node& node) { return node.type() != pugi::node_element || visit(node); });
}

// A number of a coordinates text: blanks and line ends around it, cut at the
// blank that starts the next tuple; 0 when it is none.
double KmlNumber(std::string_view text);

// The element's text: its character data children joined.
std::string ElementText(const pugi::xml_node& element);

}  // namespace terva::gps
