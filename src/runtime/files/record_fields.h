#pragma once
// Records of comma-separated fields in a text file, as the old runtime's
// Input # read them and Write # wrote them: numbers plain, texts between
// double quotes, a double quote inside a text doubled.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace terva {

// Appends the text between double quotes, each double quote in it doubled.
void AppendQuoted(std::string& line, std::string_view text);

// Reads the fields of records one after the other: separated by "," or a
// line end, leading blanks skipped, a quoted field running to its closing
// quote (line ends included) with "" standing for one quote inside it.
class RecordFieldReader {
public:
    explicit RecordFieldReader(std::string_view text) : text_(text) {}

    // Skips blank lines; false at the end of the text.
    bool NextRecord();
    // The next field; a record cut short by the end of the text is VbError 62.
    std::string Text();
    // The next field as a 16-bit number; a field that is not a number gives 0.
    std::int16_t Integer();
    // The next field as a whole number within [lowest, highest]: an empty
    // field gives 0, a field that is not a number is VbError 13, one beyond
    // the range VbError 6. Fractions are rounded half to even.
    std::int32_t WholeNumber(std::int32_t lowest, std::int32_t highest);
    // What follows the last field of a record on its line is not read.
    void EndRecord();

private:
    void SkipSeparator();

    std::string_view text_;
    std::size_t at_ = 0;
    // The last field ended at a "," rather than a line end.
    bool midLine_ = false;
};

}  // namespace terva
