#pragma once
// The captions of the graph options that the option dialogs show.
#include <QString>
#include <utility>
#include <vector>

namespace terva {

// Option number and caption of every plain on/off option.
inline const std::vector<std::pair<int, QString>>& GraphOptionCaptions() {
    static const std::vector<std::pair<int, QString>> captions = {
        {1, QStringLiteral("Effective Rainfalls")},
        {2, QStringLiteral("Delivered Rainfalls")},
        {3, QStringLiteral("Effective Irrigations")},
        {4, QStringLiteral("Delivered Irrigations")},
        {8, QStringLiteral("Last Year")},
        {9, QStringLiteral("Weather")},
        {11, QStringLiteral("Schedule DWU")},
        {13, QStringLiteral("Associated3")},
        {14, QStringLiteral("Site DWU")},
        {16, QStringLiteral("Whole season")},
        {17, QStringLiteral("Critical dates")},
        {18, QStringLiteral("Kcrop")},
        {19, QStringLiteral("PWP")},
        {20, QStringLiteral("Full")},
        {21, QStringLiteral("Refill")},
        {22, QStringLiteral("Full - Refill")},
        {23, QStringLiteral("Highlight and Shade Latest 2")},
        {24, QStringLiteral("Current - Full")},
        {25, QStringLiteral("Refill - Current")},
        {27, QStringLiteral("Last Year")},
        {62, QStringLiteral("Schedule DWU")},
        {63, QStringLiteral("Ksoil")},
    };
    return captions;
}

// Options 1 to 32 belong to the time graph up to 18, to the depth graph from 19.
inline bool IsTimeGraphOption(int n) { return n <= 18 || n >= 62; }

}  // namespace terva
