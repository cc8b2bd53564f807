#pragma once
// What the instrument conversions share: splitting a data line and the head
// of the post files they write.
#include <string>
#include <string_view>
#include <vector>

namespace terva {

// Every field between commas, untrimmed ("a,,b" gives three).
std::vector<std::string_view> SplitAtCommas(std::string_view line);

// The header line and the sixteen "Kalibration n" lines, each ended by CR LF.
std::string ConvertedPostFileHead(std::string_view header);

// A number as a post file prints it: the sign position, the digits and a
// trailing blank (" 42 ", "-3 ").
std::string PrintedNumberField(double value);

}  // namespace terva
