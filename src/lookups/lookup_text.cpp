/*
 * Finds rows of a delimited text file by one or two key columns and hands back other columns of
 * the row found, as text, as whole numbers or as formula variables. Each search starts at
 * LookupFileLoaded, which reads the file on first need through LoadLookup and then answers from
 * memory. The current record is shared state: the text searches and the join search move it, and
 * LookupAlso and AssignValuesToDictionary read it. A join needs LoadJoin first, then repeated
 * calls of FindJoinRecord, one for each matching record. Records and columns are numbered from 1
 * throughout, so 0 means none.
 */
#include "lookups/lookup_text.h"

#include <algorithm>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/trim_text.h"
#include "base/vb/vb_number.h"
#include "formulas/evaluate.h"
#include "lookups/lookup_lines.h"
#include "runtime/files/file_numbers.h"
#include "runtime/files/file_ops.h"

namespace terva {

using lookup_detail::FileNumberGuard;
using lookup_detail::ReadLookupLine;
using lookup_detail::ReadTaggedLookupLine;

namespace {

// Field returns a reference, so the text it gives for an absent cell must outlive the call.
const std::string kEmpty;

}  // namespace

std::string CLookupText::File() const { return SharedRelativePath(file_); }

// The path is compared in its full form, so naming the same file again keeps the loaded records,
// while another file makes the next search load afresh.
void CLookupText::SetFile(std::string_view file) {
    std::string full = SharedFullPath(file);
    if (full != file_) loadState_ = 0;
    file_ = std::move(full);
}

void CLookupText::SetMode(int mode) {
    mode_ = mode;
    currentRecord_ = 1;
}

// The header count decides which line is the first record, so a new count forces a reload.
void CLookupText::SetNumHeaders(int headers) {
    if (headers != numHeaders_) loadState_ = 0;
    numHeaders_ = headers;
}

// No reload is needed here, because the records keep every column and not just the ones searched.
void CLookupText::SetDouble(int column1, int column2) {
    column1In_ = column1;
    column2In_ = column2;
}

// A header count of -1 stands for 1. The two setters come before the load because either of them
// may mark the table as not loaded. When file and header count are unchanged, the records already
// in memory serve the new columns.
bool CLookupText::Create(std::string_view file, int keyColumn, int resultColumn, int mode, int headerLines) {
    try {
        column1In_ = keyColumn;
        columnOut_ = resultColumn;
        mode_ = mode;
        SetNumHeaders(headerLines == -1 ? 1 : headerLines);
        currentRecord_ = 0;
        SetFile(file);
        return LookupFileLoaded();
    } catch (...) {
        ErrorRoutine("Create()");
        return false;
    }
}

// The state is 0 before a load, 1 after a failed one and 2 after a good one. A failure is
// remembered, so a missing file is not tried again at every search, only after the file or the
// header count changes.
bool CLookupText::LookupFileLoaded() {
    if (loadState_ == 1) return false;
    if (loadState_ == 2) return true;
    loadState_ = LoadLookup() ? 2 : 1;
    return loadState_ == 2;
}

bool CLookupText::LoadLookup() {
    int fileNumber = 0;
    try {
        // A new load gets its own single failure report, and an index built over the old records
        // must not be used with the new ones.
        searchFailureShown_ = false;
        joinIndexed_ = false;
        if (!FileExistsAPI(file_)) return false;
        numFields_ = 2;
        records_.clear();
        columnNames_.clear();
        columnSlots_.clear();
        currentRecord_ = 0;
        if (!OpenFile(file_, fileNumber, OpenInput)) return false;
        {
            // The inner block ends the guard's life as soon as the last line is read, and the
            // guard also closes the file when a line raises an error.
            FileNumberGuard guard(fileNumber);
            std::string line;
            FieldArray fields(21);
            int count = 0;
            for (int h = 1; h <= numHeaders_; ++h) {
                if (!ReadLookupLine(fileNumber, line, fields, count)) {
                    TraceLine("Not enough header lines: line=" + std::to_string(h) +
                              " :expected=" + std::to_string(numHeaders_) + "  file=|" + file_ + "|");
                    // A file shorter than its header count still loads, with no records.
                    break;
                }
                // Fields count from 1, hence the offset. With several header lines the last one
                // holding at least two fields names the columns; a title line with a single field
                // changes nothing.
                if (count >= 2) columnNames_.assign(fields.begin() + 1, fields.begin() + 1 + count);
            }
            bool first = true;
            while (ReadTaggedLookupLine(fileNumber, line, fields, count)) {
                // The first data line fixes the number of columns for the whole table.
                if (first) numFields_ = count;
                first = false;
                // Too many records fail the whole load through the handler below, rather than
                // leaving a table cut short.
                if (static_cast<int>(records_.size()) >= kMaxRecords) {
                    Raise(vberr::Overflow, "More than " + std::to_string(kMaxRecords) + " records");
                }
                std::vector<std::string>& record = records_.emplace_back();
                if (count > numFields_) {
                    // One line for the whole row: a line per field would
                    // repeat a long line as often as it has fields.
                    TraceAssert("CLookupText:Extra data item in line: " + line +
                                " NumFields=" + std::to_string(numFields_));
                    // The record was added before this test, so an over-long line stays as an
                    // empty record that keeps its number, and Field reads each of its columns as
                    // empty text.
                    continue;
                }
                record.reserve(static_cast<std::size_t>(count));
                for (int i = 1; i <= count; ++i) record.emplace_back(TrimView(fields[static_cast<std::size_t>(i)]));
            }
        }
        currentRecord_ = 0;
        // Without a usable header line, a file of three columns gets the names L1, L2 and L3.
        if (columnNames_.empty()) {
            for (int n = 1; n <= numFields_; ++n) columnNames_.push_back("L" + std::to_string(n));
        }
        CEvaluate& vq = VQ();
        // Slot 0 is a filler, so that a column number is its own index.
        columnSlots_.assign(static_cast<std::size_t>(numFields_) + 1, VarRef{});
        for (int c = 1; c <= numFields_; ++c) {
            if (static_cast<std::size_t>(c) > columnNames_.size()) {
                // A header with two names over data with three fields fails the load at column 3.
                // After a good load each column therefore has a name, which LoadFieldNames relies
                // on.
                Raise(vberr::Subscript, "Column " + std::to_string(c) + " has no name in the header");
            }
            // Formulas write names without the blanks a header may hold.
            const std::string_view name = TrimView(columnNames_[static_cast<std::size_t>(c - 1)]);
            // A column with a blank name keeps its default slot and gets no dictionary entry.
            if (name.empty()) continue;
            const int entry = vq.AssignText(name, "-99");
            if (entry >= 1) columnSlots_[static_cast<std::size_t>(c)] = VarRef{VarKind::Dictionary, entry};
        }
        return true;
    } catch (...) {
        CloseFileNumber(fileNumber);
        records_.clear();
        ErrorRoutine("LoadLookup:" + file_);
        return false;
    }
}

// A row shorter than the first one reads as empty text in its absent columns, while a record or
// column outside the table raises Subscript. The reference holds only until the records are next
// loaded.
const std::string& CLookupText::Field(int record, int column) const {
    if (record < 1 || record > RecordCount() || column < 1 || column > numFields_) Raise(vberr::Subscript);
    const std::vector<std::string>& r = records_[static_cast<std::size_t>(record - 1)];
    return static_cast<std::size_t>(column) <= r.size() ? r[static_cast<std::size_t>(column - 1)] : kEmpty;
}

// With mode 0 each call searches from the top. With another mode it goes on after the last hit: if
// records 3 and 7 match, successive calls give 3, then 7, then false, and the next call gives 3
// again. When nothing matches, the value is left as it was; when the file cannot be loaded, it
// becomes empty text.
bool CLookupText::LookUp(const Variant& key, Variant& value, bool report) {
    try {
        if (!LookupFileLoaded()) {
            value = Variant(std::string());
            return false;
        }
        const std::string wanted = Trim(UpperAscii(key.ToText()));
        if (mode_ == 0) currentRecord_ = 0;
        for (int r = currentRecord_ + 1; r <= RecordCount(); ++r) {
            // Moving the current record along with the search leaves it on the hit, where
            // LookupAlso finds the rest of the row.
            currentRecord_ = r;
            if (Field(r, column1In_) == wanted) {
                value = Variant(Field(r, columnOut_));
                return true;
            }
        }
        currentRecord_ = 0;
        if (report) TraceLine("Cannot find: '" + key.ToText() + "' in lookup file: " + file_);
        return false;
    } catch (...) {
        SearchFailed("Lookup");
        return false;
    }
}

// Both columns must match in the same record. Mode and current record work as in LookUp, so the
// two searches share one position.
bool CLookupText::LookupDouble(const Variant& key1, const Variant& key2, Variant& value, bool report) {
    try {
        if (!LookupFileLoaded()) {
            value = Variant(std::string());
            return false;
        }
        const std::string wanted1 = UpperAscii(key1.ToText());
        const std::string wanted2 = UpperAscii(key2.ToText());
        if (mode_ == 0) currentRecord_ = 0;
        for (int r = currentRecord_ + 1; r <= RecordCount(); ++r) {
            currentRecord_ = r;
            if (Field(r, column1In_) == wanted1 && Field(r, column2In_) == wanted2) {
                value = Variant(Field(r, columnOut_));
                return true;
            }
        }
        currentRecord_ = 0;
        if (report) {
            TraceLine("Cannot find: '" + key1.ToText() + "' and '" + key2.ToText() + "' in lookup file: " + file_);
        }
        return false;
    } catch (...) {
        SearchFailed("LookupDouble");
        return false;
    }
}

// This search always begins at record 1 and ignores the mode, so the first of several equal keys
// wins. It leaves the current record alone, and LookupAlso afterwards still answers for the last
// search that moved it.
bool CLookupText::GetValueL(const Variant& key, std::int32_t& value, bool report) {
    try {
        if (!LookupFileLoaded()) {
            value = 0;
            return false;
        }
        const std::string wanted = key.ToText();
        for (int r = 1; r <= RecordCount(); ++r) {
            if (EqualNoCase(Field(r, column1In_), wanted)) {
                value = CLng(CDbl(Variant(Field(r, columnOut_))));
                return true;
            }
        }
        if (report) {
            TraceLine("Cannot find: " + wanted + " in lookup file: " + file_ +
                      " :column= " + std::to_string(column1In_));
        }
        return false;
    } catch (...) {
        SearchFailed("GetValueL");
        return false;
    }
}

bool CLookupText::GetValue2L(const Variant& key1, const Variant& key2, std::int32_t& value, bool report) {
    try {
        if (!LookupFileLoaded()) {
            value = 0;
            return false;
        }
        const std::string wanted1 = key1.ToText();
        const std::string wanted2 = key2.ToText();
        for (int r = 1; r <= RecordCount(); ++r) {
            if (EqualNoCase(Field(r, column1In_), wanted1) && EqualNoCase(Field(r, column2In_), wanted2)) {
                value = CLng(CDbl(Variant(Field(r, columnOut_))));
                return true;
            }
        }
        if (report) {
            TraceLine("Cannot find: " + wanted1 + "+" + wanted2 + " in lookup file: " + file_ +
                      " :column= " + std::to_string(column1In_));
        }
        return false;
    } catch (...) {
        SearchFailed("GetValue2L()");
        return false;
    }
}

// The tests cover the range that Field accepts, so a call without a current record gives an empty
// Variant instead of an error.
Variant CLookupText::LookupAlso(int column) const {
    if (loadState_ != 2 || currentRecord_ < 1 || currentRecord_ > RecordCount() || column < 1 || column > numFields_) {
        return Variant();
    }
    return Variant(Field(currentRecord_, column));
}

// The text holds up to two pairs, each a dictionary name and then a column name: "A,B,C,D" joins A
// to column B and C to column D. The column names decide the count, so "A,B" gives one pair and an
// empty second field gives none.
void CLookupText::ParseJoin(std::string_view joinText) {
    FieldArray fields(21);
    int count = 0;
    ParseAny(joinText, ",", fields, count);
    const auto field = [&](int i) { return i <= count ? fields[static_cast<std::size_t>(i)] : std::string(); };
    joinFields_[0] = field(1);
    lookupFields_[0] = field(2);
    joinFields_[1] = field(3);
    lookupFields_[1] = field(4);
    joinCount_ = lookupFields_[0].empty() ? 0 : (lookupFields_[1].empty() ? 1 : 2);
}

// The comparison is exact, including case and any blanks kept from the header. The first of two
// equal names wins.
int CLookupText::FindColumn(std::string_view name) const {
    for (std::size_t i = 0; i < columnNames_.size(); ++i) {
        if (columnNames_[i] == name) return static_cast<int>(i + 1);
    }
    return 0;
}

bool CLookupText::LoadJoin(std::string_view joinFile, std::string_view joinText, int headerLines) {
    SetNumHeaders(headerLines);
    ParseJoin(joinText);
    // The pairs may change while the same file stays loaded, so the index is dropped even when no
    // reload follows.
    joinIndexed_ = false;
    CEvaluate& vq = VQ();
    vq.AssignText("FFSS", "0000");
    SetFile(joinFile);
    if (!LookupFileLoaded()) return false;
    bool answer = true;
    // The columns can be found only after the load, which supplies their names. The loop goes on
    // after a failure so that each unknown name is traced.
    for (int p = 0; p < joinCount_; ++p) {
        joinSlots_[p] = vq.GetSlot(joinFields_[p]);
        if (!joinSlots_[p].Found()) {
            TraceLine("Cannot find join field: " + joinFields_[p]);
            answer = false;
        }
        lookupColumns_[p] = FindColumn(lookupFields_[p]);
        if (lookupColumns_[p] == 0) {
            TraceLine("Cannot find lookup field: " + lookupFields_[p]);
            answer = false;
        }
    }
    return answer;
}

// Each call moves to the next matching record after the current one. The join values are read from
// the dictionary each time, so they may change between calls. After the last match it returns
// false and goes back to 0, so the following call starts over.
bool CLookupText::FindJoinRecord(std::string& description) {
    try {
        CEvaluate& vq = VQ();
        joinValues_[0] = joinCount_ >= 1 ? vq.GetTextVariable(joinSlots_[0]) : std::string();
        description = joinFields_[0] + "=" + joinValues_[0];
        if (joinCount_ == 2) {
            joinValues_[1] = vq.GetTextVariable(joinSlots_[1]);
            description += " " + joinFields_[1] + "=" + joinValues_[1];
        }
        bool found = false;
        if (loadState_ == 2 && joinCount_ == 0) {
            // A join without pairs asks for nothing: every record joins.
            found = currentRecord_ < RecordCount();
            if (found) ++currentRecord_;
        } else if (loadState_ == 2) {
            if (!joinIndexed_) IndexJoin();
            const auto it = joinIndex_.find(JoinKey(joinValues_[0], joinCount_ == 2 ? joinValues_[1] : std::string()));
            if (it != joinIndex_.end()) {
                // The record numbers of a key are in ascending order, which this binary search
                // needs. With records 2, 5 and 9 and current record 5, it lands on 9.
                const auto next = std::upper_bound(it->second.begin(), it->second.end(), currentRecord_);
                if (next != it->second.end()) {
                    currentRecord_ = *next;
                    found = true;
                    for (int p = 0; p < joinCount_; ++p) lookupValues_[p] = joinValues_[p];
                }
            }
        }
        // The reset must come before the assignment, which then sees no record and writes "Null"
        // to the columns.
        if (!found) currentRecord_ = 0;
        AssignValuesToDictionary();
        return found;
    } catch (...) {
        currentRecord_ = 0;
        SearchFailed("FindJoinRecord");
        return false;
    }
}

// The key of "a" and "bc" is "1:abc", that of "ab" and "c" is "2:abc". Index and search must both
// build their keys here.
std::string CLookupText::JoinKey(const std::string& first, const std::string& second) {
    // The first text's length keeps "a" + "bc" apart from "ab" + "c".
    return std::to_string(first.size()) + ':' + first + second;
}

// Records with equal keys share one list, filled from the top so that it stays sorted. The flag is
// set last: if a column is rejected on the way, the next search builds the index again.
void CLookupText::IndexJoin() {
    joinIndex_.clear();
    for (int r = 1; r <= RecordCount(); ++r) {
        const std::string& first = joinCount_ >= 1 ? Field(r, lookupColumns_[0]) : std::string();
        const std::string second = joinCount_ == 2 ? Field(r, lookupColumns_[1]) : std::string();
        joinIndex_[JoinKey(first, second)].push_back(r);
    }
    joinIndexed_ = true;
}

// Errors are reported here and go no further, so FindJoinRecord still returns what it found. The
// test against the slot count keeps the loop from running when a failed load has left no slots.
void CLookupText::AssignValuesToDictionary() {
    try {
        CEvaluate& vq = VQ();
        const bool none = currentRecord_ < 1 || currentRecord_ > RecordCount();
        for (int c = 1; c <= numFields_ && static_cast<std::size_t>(c) < columnSlots_.size(); ++c) {
            vq.PutAnyText(none ? std::string_view("Null") : std::string_view(Field(currentRecord_, c)),
                          columnSlots_[static_cast<std::size_t>(c)]);
        }
    } catch (...) {
        ErrorRoutine("AssignValuesToDictionary()");
    }
}

void CLookupText::LoadFieldNames(IListControl& list) {
    try {
        if (!LookupFileLoaded()) return;
        // Style 2 is a list without free text, so its choice is remembered by item data, the
        // column number, and survives a change of column names. The other styles keep their typed
        // text.
        const bool dropDownList = list.Style() == 2;
        std::int32_t rememberedData = 0;
        std::string rememberedText;
        if (dropDownList) {
            const int selected = list.ListIndex();
            rememberedData = selected >= 0 ? list.ItemData(selected) : 0;
        } else {
            rememberedText = list.Text();
        }
        list.Clear();
        list.SetItemData(list.AddItem("[None]"), 0);
        for (int c = 1; c <= numFields_; ++c) {
            list.SetItemData(list.AddItem(TrimView(columnNames_[static_cast<std::size_t>(c - 1)])), c);
        }
        // The list is filled up to column 50: a file of three columns adds Col4 to Col50, one of
        // 50 or more adds nothing.
        for (int n = numFields_ + 1; n <= 50; ++n) list.SetItemData(list.AddItem("Col" + std::to_string(n)), n);
        if (dropDownList) {
            // The choice can be restored only after the refill, as Clear has dropped the items.
            // With nothing chosen before, the data is 0 and "[None]" is selected.
            for (int i = 0; i < list.ListCount(); ++i) {
                if (list.ItemData(i) == rememberedData) {
                    list.SetListIndex(i);
                    break;
                }
            }
        } else if (!rememberedText.empty()) {
            list.SetText(rememberedText);
        }
    } catch (...) {
        ErrorRoutine("LoadLookupFieldNames()");
    }
}

bool CLookupText::ErrorRoutine(std::string_view procedure) {
    return ErrorReport("CLookupText:" + std::string(procedure), true, true);
}

// One failure is shown per load, whichever search it came from; later ones just return false. The
// flag is set before the report, so a search that fails while the report is showing stays quiet.
void CLookupText::SearchFailed(std::string_view procedure) {
    if (searchFailureShown_) return;
    searchFailureShown_ = true;
    ErrorRoutine(procedure);
}

}  // namespace terva
