#pragma once
// A text lookup file: a small delimited file of text records with numbered
// and named columns. It translates a key (or two) in one column into another
// column of the same record, finds the records that join the current texts
// of one or two formula variables, publishing every column of the record
// found as a formula text variable named like the column, and lists its
// column names. Each user binds its own object to one file, which is read
// once, on first use.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/vb/variant.h"
#include "formulas/rpn_level.h"
#include "runtime/controls/controls.h"

namespace terva {

class CLookupText {
public:
    // The most records a file holds (the counts are 16-bit).
    static constexpr int kMaxRecords = 32767;

    // The file, relative to the shared folder.
    std::string File() const;
    // Binds the file (resolved against the shared folder); another file is
    // read afresh.
    void SetFile(std::string_view file);
    // 0: every key search starts at the first record; otherwise a search
    // goes on after the current record.
    void SetMode(int mode);
    void SetColumn1IN(int column) { column1In_ = column; }
    void SetColumnOut(int column) { columnOut_ = column; }
    void SetNumHeaders(int headers);
    void SetDouble(int column1, int column2);

    // Binds the object to a file and loads it.
    bool Create(std::string_view file, int keyColumn, int resultColumn, int mode, int headerLines);
    // Searches by text ignoring letter case, from the first record; the
    // result column as a whole number.
    bool GetValue2L(const Variant& key1, const Variant& key2, std::int32_t& value, bool report);
    bool GetValueL(const Variant& key, std::int32_t& value, bool report);
    // Searches by the key upper-cased and trimmed, matched exactly.
    bool LookUp(const Variant& key, Variant& value, bool report);
    bool LookupDouble(const Variant& key1, const Variant& key2, Variant& value, bool report);
    // A column of the current record; Empty when there is none.
    Variant LookupAlso(int column) const;
    // Loads the file when it has not been tried yet; true when loaded.
    bool LookupFileLoaded();
    // Reads the file.
    bool LoadLookup();
    void TopOfLookup() { currentRecord_ = 0; }
    // The next record that joins the join variables' texts; its columns go
    // to the column variables ("Null" when none is found).
    bool FindJoinRecord(std::string& description);
    // Binds the join: "variable, column[, variable, column]".
    bool LoadJoin(std::string_view joinFile, std::string_view joinText, int headerLines);
    // Fills a list with "[None]", the column names and "Col" + n up to 50.
    void LoadFieldNames(IListControl& list);
    int CurrentRecord() const { return currentRecord_; }

    int RecordCount() const { return static_cast<int>(records_.size()); }
    int NumFields() const { return numFields_; }
    int LoadState() const { return loadState_; }
    const std::vector<std::string>& ColumnNames() const { return columnNames_; }
    int JoinCount() const { return joinCount_; }

private:
    const std::string& Field(int record, int column) const;
    void ParseJoin(std::string_view joinText);
    void AssignValuesToDictionary();
    int FindColumn(std::string_view name) const;
    bool ErrorRoutine(std::string_view procedure);
    void SearchFailed(std::string_view procedure);

    std::string file_;
    int numHeaders_ = 0;
    int mode_ = 0;
    int column1In_ = 0;
    int column2In_ = 0;
    int columnOut_ = 0;
    int currentRecord_ = 0;
    int loadState_ = 0;
    int numFields_ = 2;
    std::vector<std::vector<std::string>> records_;
    std::vector<std::string> columnNames_;
    std::vector<VarRef> columnSlots_;
    int joinCount_ = 0;
    std::string joinFields_[2];
    std::string lookupFields_[2];
    VarRef joinSlots_[2];
    int lookupColumns_[2] = {0, 0};
    std::string joinValues_[2];
    std::string lookupValues_[2];
    // The records of each join text, in order, so a join finds its records
    // without reading the file's every record for each site; made on the
    // first join after the file or the join changed.
    void IndexJoin();
    static std::string JoinKey(const std::string& first, const std::string& second);
    std::unordered_map<std::string, std::vector<int>> joinIndex_;
    bool joinIndexed_ = false;
    // A search that fails is shown once per load; later ones answer quietly.
    bool searchFailureShown_ = false;
};

}  // namespace terva
