#pragma once
// "Edit Field Lists": the named lists of readings rows that the time graphs
// plot, filled from the current site's readings fields and the global
// formulas, ordered, pruned, renamed and saved.
#include <cstdint>
#include <functional>
#include <string>

namespace terva {

class IListControl;

class FieldListsLogic {
public:
    struct View {
        std::function<void(long listID)> showCurrentList;
        // Rebuilds the main window's menu of lists; true when done.
        std::function<bool()> loadFieldListMenu;
        std::function<void()> close;
        // Selects the list box's text and gives it the focus.
        std::function<void()> editListName;
        // Opens the file (a full path) in the text editor until it closes.
        std::function<void(const std::string& file)> editFile;
    };

    FieldListsLogic(IListControl& lists, IListControl& items, IListControl& fields, IListControl& formulas, View view);

    long CurrentList() const { return currentList_; }
    bool Busy() const { return busy_; }
    // The Alias ticks of the items (2), fields (0) and formulas (1) boxes.
    bool Alias(int box) const { return alias_[box]; }

    void Load();
    void ListClicked();
    void ListTextTyped(const std::string& text);
    // Commits a typed name to the current list.
    void CheckListNameChanged();
    void Command(int index);
    void AliasClicked(int box, bool on);
    // Saves both files and the menu; false keeps the window open.
    bool CloseClicked();
    // "Edit" on the file the box names (in the shared folder, as the field
    // list files are kept).
    void EditClicked(const std::string& box);

private:
    void FillItems(std::int32_t listID);
    void FillFields(bool withFormulas);
    void Show();

    IListControl& lists_;
    IListControl& items_;
    IListControl& fields_;
    IListControl& formulas_;
    View view_;
    bool busy_ = false;
    bool nameChanged_ = false;
    std::string typedName_;
    long currentList_ = -1;
    bool alias_[3] = {false, false, false};
};

}  // namespace terva
