#pragma once
// Conversions the store's files and accessors share.
#include <cstdint>
#include <string>
#include <string_view>

namespace terva::forecast_detail {

inline constexpr std::string_view kDefaultForecastFile = "forecasts.txt";
inline constexpr std::string_view kLocationOptions = "GGGGGGGGGGGGGGG";
inline constexpr std::string_view kScenarioOptions = "GGGGGGGGGGGGGGGGGG";
inline constexpr std::string_view kUsedOptions = "GGGGGGGGGGGGG";
inline constexpr std::string_view kTypeOptions = "GGGGGGGGGGGG";
inline constexpr std::string_view kMethodOptions = "GGGGGGGGGG";
// The biggest table a 16-bit position can address.
inline constexpr std::size_t kMaxRecords = 32767;

// The whole text is one decimal number ("." as the decimal mark, blanks
// around allowed); empty is not.
bool StrictNumber(std::string_view text, double& value);
// Rounded half to even into 16 or 32 bits; out of range or not finite:
// VbError 6 with the field's name in the description.
std::int16_t WholeInt16(double value, std::string_view field);
std::int32_t WholeInt32(double value, std::string_view field);
// The leading number ("." decimal), 0 when there is none; not finite is
// VbError 6.
double TolerantDouble(std::string_view text, std::string_view field);
// Shortest text of up to 15 significant digits, "." decimal.
std::string NumberFileText(double value);
// True when the text can stand in a line of the configuration file.
bool FitsInField(std::string_view text);

}  // namespace terva::forecast_detail
