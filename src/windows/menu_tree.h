#pragma once
// The main window's whole menu as one table: ten menus on the menu bar and
// four pop-ups, each item with its control array name and index, caption,
// shortcut key, state at start and language text ID. Rows come in menu
// order; an item's submenu holds the rows after it that are one level
// deeper.
#include <span>
#include <string_view>

namespace terva {

enum MenuStart : unsigned {
    kMenuShown = 0,
    kMenuHidden = 1,
    kMenuDisabled = 2,
    // Captions, count and state set at run time.
    kMenuBuilt = 4,
};

struct MenuItemDef {
    // 0 a menu title; 1 an item of its menu; 2 and more within submenus.
    int depth = 0;
    const char* name = "";
    // -1 for a control of its own (titles, single items).
    int index = -1;
    const char* caption = "";
    // As the platform's key sequence names it ("Ctrl+X", "F1"); "" for none.
    const char* key = "";
    unsigned start = kMenuShown;
    // Language text ID; 0 for none.
    int id = 0;
    // Whether choosing it runs a command; items never shown or never enabled
    // have none.
    bool command = false;
};

std::span<const MenuItemDef> MainMenuTree();

// True for a caption that makes its item a separator line.
inline bool IsSeparator(std::string_view caption) { return caption == "-"; }

class IMenuArray;
// Ticks the chosen item of the array and unticks the others (-1 unticks all).
void TickOnly(IMenuArray& menu, int chosen);

}  // namespace terva
