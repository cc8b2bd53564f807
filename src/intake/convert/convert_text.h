#pragma once
// What the instrument conversions share: the head of the post files they
// write and the numbers in them.
#include <string>
#include <string_view>

namespace terva {

// The header line and the sixteen "Kalibration n" lines, each ended by CR LF.
std::string ConvertedPostFileHead(std::string_view header);

// A number as a post file prints it: the sign position, the digits and a
// trailing blank (" 42 ", "-3 ").
std::string PrintedNumberField(double value);

}  // namespace terva
