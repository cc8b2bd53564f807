#pragma once
// Reading the lines of the lookup files: each line split into fields as
// ParseLine splits it, with a cap on the number of fields so that one
// over-long line ends a load with one error instead of a report per line.
#include <string>
#include <string_view>
#include <vector>

#include "base/text/line_parsing.h"

namespace terva::lookup_detail {

// The most fields a line may hold (the counts are 16-bit).
inline constexpr int kMaxLineFields = 32767;

// Splits a line as ParseLine does. A line of more than kMaxLineFields fields
// fails with VbError 6 before anything is split.
void SplitLookupLine(std::string_view line, FieldArray& fields, int& count);

// The fields of a line with a separator and no quotes, as ParseLine splits
// it, without copying them; false (parts untouched) for any other line or
// one of more than kMaxPlainFields fields.
inline constexpr std::size_t kMaxPlainFields = 64;
bool SplitPlainLine(std::string_view line, std::vector<std::string_view>& parts);

// The next line of an open file, split; false with count 0 at the end.
bool ReadLookupLine(int fileNumber, std::string& line, FieldArray& fields, int& count);
// The next line that is neither empty nor a comment, cut at its first "'"
// (GetTaggedLine), split; false with count 0 at the end.
bool ReadTaggedLookupLine(int fileNumber, std::string& line, FieldArray& fields, int& count);

// Closes a file number when it goes out of scope.
class FileNumberGuard {
public:
    explicit FileNumberGuard(int& number) : number_(number) {}
    ~FileNumberGuard();
    FileNumberGuard(const FileNumberGuard&) = delete;
    FileNumberGuard& operator=(const FileNumberGuard&) = delete;

private:
    int& number_;
};

}  // namespace terva::lookup_detail
