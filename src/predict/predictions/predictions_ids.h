#pragma once
// Language IDs of the predictions window's texts that its code shows.
namespace terva::ids {

inline constexpr int kForm = 34000;
// The revert button, whose tooltip is the question it asks.
inline constexpr int kRevert = 34013;
inline constexpr int kLimitLower = 34146;
inline constexpr int kLimitUpperLower = 34085;
inline constexpr int kNextDateQuestion = 34200;
inline constexpr int kNextDateRule = 34201;
// The buttons that put a season file's name into a formula.
inline constexpr int kWaterUseFiles = 34229;
inline constexpr int kLimitFiles = 34230;

}  // namespace terva::ids
