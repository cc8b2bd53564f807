/*
 * Keeps field lists and their items as two flat arrays in one program-wide store, and moves them
 * to and from two comma-separated text files. A load goes from path to whole-file read to record
 * parser and marks the file as unread when a step on it fails; a save looks at both marks before
 * it writes anything. Items refer to their list by ID alone, so adding and deleting must keep the
 * IDs of both arrays in step. Positions count from 1 and shift when an earlier record is erased.
 * Some functions report their errors and return a fallback, while others, such as the position
 * accessors and the two parsers, let them reach the caller.
 */
#include "layouts/field_lists.h"

#include <algorithm>
#include <vector>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/path_resolver.h"
#include "base/text/case_text.h"
#include "base/vb/vb_number.h"
#include "options/system_options.h"
#include "platform/ini/safe_file.h"
#include "runtime/controls/controls.h"
#include "runtime/files/record_fields.h"
#include "runtime/files/whole_files.h"
#include "runtime/system/questions.h"

namespace terva {

namespace {

constexpr std::string_view kNamesHeader = "ID,Name";
constexpr std::string_view kItemsHeader = "ListID,FieldName,gStyle,ScaleMax,ScaleMin,gType";
// Thousands of lists and items take well under a megabyte.
constexpr std::size_t kMaxFieldListFileBytes = std::size_t{4} << 20;
// Tested before a record is appended, so an array can hold exactly 32767 records and the next one
// raises Overflow.
constexpr std::size_t kMaxRecords = 32767;

struct FieldList {
    std::int16_t ID = 0;
    std::string Name;
};

struct FieldListItem {
    std::int16_t ListID = 0;
    std::string FieldName;
    std::int16_t gStyle = 0;
    std::string ScaleMax;
    std::string ScaleMin;
    std::int32_t gType = 0;
};

// A file that is there but was not read whole, with the reason: it must
// not be written over with what was read of it.
struct UnreadFile {
    bool unread = false;
    std::string reason;
};

// Each file has its own mark, so a failure on the items file leaves the names mark clear.
// SaveFieldLists refuses to write either file while one of the marks is set.
struct FieldListStore {
    std::vector<FieldList> lists;
    std::vector<FieldListItem> items;
    UnreadFile names;
    UnreadFile itemsFile;
};

FieldListStore& Store() { return Program().Object<FieldListStore>(); }

// Called inside catch blocks; the callers ignore the result and return their own fallback.
bool Report(std::string_view procedure) { return ErrorReport("FieldLists:" + std::string(procedure), true, true); }

template <class T>
T& At(std::vector<T>& records, int i) {
    // The test for i < 1 must come before the cast, which would turn a negative position into a
    // huge unsigned one. Position 1 is records[0].
    if (i < 1 || static_cast<std::size_t>(i) > records.size()) Raise(vberr::Subscript);
    return records[static_cast<std::size_t>(i) - 1];
}

std::int16_t ShortID(std::int32_t id) {
    // Checked before narrowing: the cast alone would turn 32768 into -32768 and attach items to
    // the wrong list.
    if (id < -32768 || id > 32767) Raise(vberr::Overflow, "Overflow: list " + std::to_string(id));
    return static_cast<std::int16_t>(id);
}

// The text after the first line, which is a heading whatever it holds.
std::string_view Body(std::string_view text) {
    const std::size_t end = text.find_first_of("\r\n");
    // Without a line break the text is only a heading, so there are no records and the caller ends
    // up with an empty array.
    if (end == std::string_view::npos) return {};
    std::size_t at = end + 1;
    // CR LF counts as one break: in "ID,Name" CR LF the CR is at 7, and the body starts at 9. A
    // lone CR or a lone LF also ends the heading.
    if (text[end] == '\r' && at < text.size() && text[at] == '\n') ++at;
    return text.substr(at);
}

// Reads a file whole. A missing one is told to the user and is nothing to
// protect; one that is there but unreadable must not be written over.
bool ReadFile(const std::string& path, std::string& text, UnreadFile& state) {
    const std::string native = NativePath(path);
    if (!FileExistsOrWarn(native)) {
        // Clearing the mark lets a later save create the missing file. The records already in the
        // store are not touched.
        state = {};
        return false;
    }
    std::string bytes;
    std::string why;
    if (whole_file::ReadRegularFile(native, kMaxFieldListFileBytes, bytes, why) != whole_file::ReadStatus::Ok) {
        state = {true, why};
        Raise(vberr::PathFileAccess, "Path/File access error: " + native + ": " + why);
    }
    text = whole_file::DecodeFileText(bytes);
    return true;
}

void WriteFile(const std::string& path, std::string_view text) {
    // Never through a link at the name: the writer refuses it.
    const std::string target = NativePath(path);
    if (const auto replaced = ini::ReplaceFileContents(target, whole_file::EncodeFileText(text)); !replaced) {
        Raise(vberr::PathFileAccess, target + " cannot be written: " + ini::WriteErrorText(replaced.error));
    }
}

}  // namespace

// Empties the array before parsing, so an error halfway leaves just the records before the bad
// one. LoadFieldLists then marks the file, which keeps a save from cutting it down to those.
void ReadFieldListNames(std::string_view text) {
    auto& lists = Store().lists;
    lists.clear();
    RecordFieldReader reader(Body(text));
    while (reader.NextRecord()) {
        if (lists.size() >= kMaxRecords) Raise(vberr::Overflow, "Overflow: more than 32767 field lists");
        FieldList list;
        // The bounds are those of a 16-bit integer, so the cast loses nothing.
        list.ID = static_cast<std::int16_t>(reader.WholeNumber(-32768, 32767));
        list.Name = reader.Text();
        reader.EndRecord();
        lists.push_back(std::move(list));
    }
}

// The fields are taken by order, not by the names in the heading, so this sequence and the one in
// FieldListItemsText must change together.
void ReadFieldListItems(std::string_view text) {
    auto& items = Store().items;
    items.clear();
    RecordFieldReader reader(Body(text));
    while (reader.NextRecord()) {
        if (items.size() >= kMaxRecords) Raise(vberr::Overflow, "Overflow: more than 32767 field list items");
        FieldListItem item;
        item.ListID = static_cast<std::int16_t>(reader.WholeNumber(-32768, 32767));
        item.FieldName = reader.Text();
        item.gStyle = static_cast<std::int16_t>(reader.WholeNumber(-32768, 32767));
        item.ScaleMax = reader.Text();
        item.ScaleMin = reader.Text();
        item.gType = reader.WholeNumber(INT32_MIN, INT32_MAX);
        reader.EndRecord();
        items.push_back(std::move(item));
    }
}

// An empty store still gives the heading line, which the reader needs because it skips the first
// line unread.
std::string FieldListNamesText() {
    std::string text(kNamesHeader);
    text += "\r\n";
    for (const FieldList& list : Store().lists) {
        text += std::to_string(list.ID);
        text += ',';
        AppendQuoted(text, list.Name);
        text += "\r\n";
    }
    return text;
}

std::string FieldListItemsText() {
    std::string text(kItemsHeader);
    text += "\r\n";
    for (const FieldListItem& item : Store().items) {
        text += std::to_string(item.ListID) + ",";
        AppendQuoted(text, item.FieldName);
        text += "," + std::to_string(item.gStyle) + ",";
        AppendQuoted(text, item.ScaleMax);
        text += ',';
        AppendQuoted(text, item.ScaleMin);
        text += "," + std::to_string(item.gType) + "\r\n";
    }
    return text;
}

bool LoadFieldLists() {
    FieldListStore& store = Store();
    // Points at the mark of the file in work, for the catch block. It is null while the paths are
    // fetched, so a failure there marks neither file.
    UnreadFile* reading = nullptr;
    try {
        const std::string namesFile = SystemOptions().FieldListNamesFile();
        const std::string itemsFile = SystemOptions().FieldListItemsFile();
        std::string text;
        reading = &store.names;
        // A missing names file ends the load here; the items and their mark stay as they were.
        if (!ReadFile(namesFile, text, store.names)) return false;
        ReadFieldListNames(text);
        // Cleared only after the parser has finished, since a file can be read in full and still
        // hold a record that fails.
        store.names = {};
        reading = &store.itemsFile;
        if (!ReadFile(itemsFile, text, store.itemsFile)) return false;
        ReadFieldListItems(text);
        store.itemsFile = {};
        return true;
    } catch (...) {
        // This also covers parse errors, which ReadFile knows nothing of. The description becomes
        // the reason that SaveFieldLists shows when it refuses.
        if (reading != nullptr) *reading = {true, CurrentError().description};
        Report("LoadFieldLists");
        return false;
    }
}

bool SaveFieldLists() {
    try {
        const FieldListStore& store = Store();
        const std::string namesFile = SystemOptions().FieldListNamesFile();
        const std::string itemsFile = SystemOptions().FieldListItemsFile();
        // Both marks are tested before the first write, or a refused items file would be left
        // beside a names file that had already been replaced.
        for (const auto& [state, file] :
             {std::pair{&store.names, &namesFile}, std::pair{&store.itemsFile, &itemsFile}}) {
            if (state->unread) {
                Raise(vberr::PathFileAccess, "The field lists file " + *file + " was not read whole (" + state->reason +
                                                 "); it is not written over. Mend it and load the field lists again.");
            }
        }
        WriteFile(namesFile, FieldListNamesText());
        WriteFile(itemsFile, FieldListItemsText());
        return true;
    } catch (...) {
        Report("SaveFieldLists");
        return false;
    }
}

int FieldListCount() { return static_cast<int>(Store().lists.size()); }
std::string FieldListName(int i) { return At(Store().lists, i).Name; }
// Only the name changes; the items stay attached because they refer to the ID.
void SetFieldListName(int i, std::string_view name) { At(Store().lists, i).Name.assign(name); }
std::int16_t FieldListIDAt(int i) { return At(Store().lists, i).ID; }
int FieldListItemCount() { return static_cast<int>(Store().items.size()); }
std::string FieldListItemName(int i) { return At(Store().items, i).FieldName; }
std::string FieldListItemListID(int i) { return std::to_string(At(Store().items, i).ListID); }

std::int32_t FieldListID(std::string_view text) {
    try {
        // A numeric text is returned without a search, so the caller may get an ID that no list
        // has, and a list named "12" is not found by its name. Halves round to the even number:
        // "2.5" gives 2 and "3.5" gives 4.
        if (IsNumericText(text)) return CLng(RoundHalfEven(Val(text)));
        // The list's own ID, not its position: they differ once a list
        // before it was deleted.
        for (const FieldList& list : Store().lists) {
            if (EqualNoCase(list.Name, text)) return list.ID;
        }
        TraceLine("MFieldLists:FieldListID:" + std::string(text) + " not found");
        // FieldList_Add hands out IDs from 1 up, so 0 does not collide with a list it made.
        return 0;
    } catch (...) {
        Report("FieldListID");
        return 0;
    }
}

void ReadingsLoadFieldList(IListControl& control) {
    try {
        control.Clear();
        // The ID is set on the row that AddItem returns, not on a running count, so it stays with
        // its name wherever the control puts the row.
        for (const FieldList& list : Store().lists) control.SetItemData(control.AddItem(list.Name), list.ID);
    } catch (...) {
        Report("ReadingsLoadFieldList");
    }
}

void LoadNames(IListControl& listBox, std::int32_t listID, bool alias) {
    try {
        listBox.Clear();
        const auto& items = Store().items;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].ListID != listID) continue;
            // The position counts over all items, not within the list: with items of lists 3, 5,
            // 3, filling for list 3 gives the data 1 and 3. It goes stale once an earlier item is
            // deleted, so the box must then be filled again.
            listBox.SetItemData(listBox.AddItem(items[i].FieldName), static_cast<std::int32_t>(i + 1));
        }
    } catch (...) {
        Report("LoadNames");
    }
}

void FieldList_Add(std::int32_t& listID) {
    try {
        auto& lists = Store().lists;
        if (lists.size() >= kMaxRecords) Raise(vberr::Overflow, "Overflow: more than 32767 field lists");
        // Starting at 0 makes the first ID 1. With IDs 1, 2 and 5 the new list is 6, "List6"; gaps
        // are not filled, but the highest ID is given out again once its list is deleted.
        std::int32_t highest = 0;
        for (const FieldList& list : lists) highest = std::max<std::int32_t>(highest, list.ID);
        // With 32767 in use this raises Overflow before anything is appended, and listID keeps the
        // caller's value.
        const std::int16_t id = ShortID(highest + 1);
        lists.push_back({id, "List" + std::to_string(id)});
        listID = id;
    } catch (...) {
        Report("FieldList_Add");
    }
}

void FieldList_Delete(std::int32_t listID) {
    try {
        auto& lists = Store().lists;
        const auto found = std::find_if(lists.begin(), lists.end(), [&](const FieldList& l) { return l.ID == listID; });
        // An unknown ID changes nothing, not even items that carry it.
        if (found == lists.end()) return;
        lists.erase(found);
        // Its items go with it, or a later list given the same ID would take
        // them over.
        std::erase_if(Store().items, [&](const FieldListItem& item) { return item.ListID == listID; });
    } catch (...) {
        Report("FieldList_Delete");
    }
}

// Does not look whether the list exists. An error goes to the caller, unlike in
// FieldListItem_Delete, which reports it.
void FieldListItem_Add(std::int32_t listID, std::string_view fieldName) {
    auto& items = Store().items;
    if (items.size() >= kMaxRecords) Raise(vberr::Overflow, "Overflow: more than 32767 field list items");
    FieldListItem item;
    item.ListID = ShortID(listID);
    item.FieldName.assign(fieldName);
    items.push_back(std::move(item));
}

void FieldListItem_Delete(std::int32_t listID, std::string_view fieldName) {
    try {
        auto& items = Store().items;
        const auto found = std::find_if(items.begin(), items.end(), [&](const FieldListItem& item) {
            // Upper and lower case must match here, while FieldListID ignores case. Of two equal
            // names the later one stays and moves up a position.
            return item.ListID == listID && item.FieldName == fieldName;
        });
        if (found != items.end()) items.erase(found);
    } catch (...) {
        Report("FieldListItem_Delete");
    }
}

void SwapFieldListItems(std::int32_t /*listID*/, int a, int b) {
    auto& items = Store().items;
    // At checks both positions before anything moves. Whole records change places, ListID
    // included, so each item stays in its own list.
    std::swap(At(items, a), At(items, b));
}

}  // namespace terva
