#pragma once
// Field lists (MFieldLists): named lists of readings rows that the time graph
// can plot instead of all or the selected rows. They live in two text files
// of the shared folder, named by the system options (FieldListNamesFile,
// FieldListItemsFile; "FLISTS.TXT" and "FITEMS.TXT" by default):
//
//   ID,Name                                  one line per list
//   3,"Roots"
//   ListID,FieldName,gStyle,ScaleMax,ScaleMin,gType   one line per item
//   3,"RZ1",0,"","",0
//
// Texts stand between double quotes, a double quote inside one doubled;
// lines end in CR LF. The first line of each file is skipped whatever it
// holds. A list is known by its ID everywhere (the item's ListID, the graph
// options' ListID, FieldListID of a name): positions only order them.
//
// A file that exists but could not be read whole is never written over:
// SaveFieldLists refuses until a load reads it whole.
#include <cstdint>
#include <string>
#include <string_view>

namespace terva {

class IListControl;

// Reads both files; false when either could not be read whole (the lists
// read from the names file stay when the items file fails).
bool LoadFieldLists();
// Writes both files afresh; false when either could not be written.
bool SaveFieldLists();

// Lists and items by position, 1 to the count; another position is VbError 9.
int FieldListCount();
std::string FieldListName(int i);
void SetFieldListName(int i, std::string_view name);
std::int16_t FieldListIDAt(int i);
int FieldListItemCount();
std::string FieldListItemName(int i);
// The item's list ID as decimal text.
std::string FieldListItemListID(int i);

// The list a text names: a number as it stands (rounded), else the ID of the
// first list of that name (any case), else 0 (traced).
std::int32_t FieldListID(std::string_view text);

// The list names, each with its ID as item data.
void ReadingsLoadFieldList(IListControl& control);
// The field names of a list, each with its item position as item data.
void LoadNames(IListControl& listBox, std::int32_t listID, bool alias);

// Appends "List" + n with n one above the highest ID, answered in listID.
void FieldList_Add(std::int32_t& listID);
// Removes the list of that ID and its items.
void FieldList_Delete(std::int32_t listID);
void FieldListItem_Add(std::int32_t listID, std::string_view fieldName);
// Removes the first item of that list with exactly that name.
void FieldListItem_Delete(std::int32_t listID, std::string_view fieldName);
// Exchanges the items at positions a and b.
void SwapFieldListItems(std::int32_t listID, int a, int b);

// The two files' texts, for the loader, the writer and tests.
void ReadFieldListNames(std::string_view text);
void ReadFieldListItems(std::string_view text);
std::string FieldListNamesText();
std::string FieldListItemsText();

}  // namespace terva
