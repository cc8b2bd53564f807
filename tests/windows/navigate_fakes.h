/*
 * Stands in for the data behind the navigation bar: the getters hand back public fields that a
 * test may change between two calls. LoadNavigation finds out by cast whether it was given a list
 * or a tree, refills it from the matching vector and ends in SelectSite, which can also be called
 * alone. Two flags make a call answer false, while the third raises an error when the database
 * name is read.
 */
#pragma once
// The program as the navigation bar sees it, in memory: identities a test
// changes, and the sites it lists under farm headings.
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/kernel/errors.h"
#include "runtime/controls/controls.h"
#include "windows/navigate.h"

namespace terva::test {

// The parent is the one-based position of an earlier node, 0 for a root. Sites need the key "S"
// plus their ID, as SelectSite searches for it.
struct FakeNavigationNode {
    std::string key;
    std::string text;
    int parent = 0;
};

class FakeNavigationSource : public INavigationSource {
public:
    std::string DatabaseName() override {
        Check();
        return database;
    }
    long SeasonID() override { return season; }
    std::string Where() override { return where; }
    std::string Order() override { return order; }
    long SiteID() override { return site; }
    bool RefreshReadings(long& readingID) override {
        if (refreshFails) return false;
        readingID = reading;
        return true;
    }
    bool LoadNavigation(IControl& control) override {
        // Counted before the failure test, so failed attempts count as well.
        ++loads;
        if (loadFails) return false;
        if (auto* list = dynamic_cast<IListControl*>(&control)) {
            list->Clear();
            for (const auto& [text, data] : items) list->SetItemData(list->AddItem(text), data);
        } else if (auto* tree = dynamic_cast<ITreeControl*>(&control)) {
            tree->Clear();
            for (const auto& node : treeNodes) tree->AddNode(node.parent, node.key, node.text);
        }
        SelectSite(control, site);
        return true;
    }
    std::string SiteName() override { return siteName; }
    void SelectSite(IControl& control, long siteID) override {
        if (auto* list = dynamic_cast<IListControl*>(&control)) {
            // Clears first, so an ID that is not listed leaves nothing selected.
            list->SetListIndex(-1);
            for (int i = 0; i < list->ListCount(); ++i)
                if (list->ItemData(i) == siteID) list->SetListIndex(i);
        } else if (auto* tree = dynamic_cast<ITreeControl*>(&control)) {
            tree->SelectNode(tree->FindNode("S" + std::to_string(siteID)));
        }
    }

    std::string database = "/data/ALLSEAS.MDB";
    long season = 7;
    std::string where = "SITES.FARM=3";
    std::string order = "NAME";
    long site = 31;
    long reading = 500;
    bool refreshFails = false;
    bool loadFails = false;
    bool failing = false;
    std::string siteName = "Block B";
    // Text and item data; the tests give farm headings -1 in place of a site ID.
    std::vector<std::pair<std::string, std::int32_t>> items;
    std::vector<FakeNavigationNode> treeNodes;
    int loads = 0;

private:
    void Check() const {
        if (failing) Raise(vberr::DeviceIO, "The season register cannot be read");
    }
};

}  // namespace terva::test
