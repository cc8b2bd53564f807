#pragma once
// Writes the older DOS product's files as its layouts give them: text
// blocks of one value per line (farms 11 lines, sites 33), and readings
// records of 43 little-endian single-precision numbers.
#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace terva::test {

// Elements 1 to 43 of one readings record; element 0 unused.
struct OlderRecord {
    std::array<float, 44> e{};
    OlderRecord() = default;
    // Day count from 1 March 1980, minutes, type (negative: selected).
    OlderRecord(float day, float minutes, float type) {
        e[1] = day;
        e[2] = minutes;
        e[3] = type;
    }
    OlderRecord& Set(int element, float value) {
        e[static_cast<std::size_t>(element)] = value;
        return *this;
    }
};

inline std::string RecordBytes(const OlderRecord& r) {
    std::string bytes(172, '\0');
    for (int k = 1; k <= 43; ++k) {
        const auto word = std::bit_cast<std::uint32_t>(r.e[static_cast<std::size_t>(k)]);
        for (int b = 0; b < 4; ++b) {
            bytes[static_cast<std::size_t>((k - 1) * 4 + b)] = static_cast<char>((word >> (8 * b)) & 0xFFu);
        }
    }
    return bytes;
}

inline std::string ReadingsFile(const std::vector<OlderRecord>& records) {
    std::string bytes;
    for (const auto& r : records) bytes += RecordBytes(r);
    return bytes;
}

// n probe readings a week apart from day `first`, each with a depth value.
inline std::vector<OlderRecord> ProbeReadings(int n, float first = 7000.0f) {
    std::vector<OlderRecord> records;
    for (int i = 0; i < n; ++i) {
        records.push_back(OlderRecord(first + 7.0f * static_cast<float>(i), 480.0f, 1.0f)
                              .Set(4, 100.0f + static_cast<float>(i))
                              .Set(20, 3.0f)
                              .Set(28, 1.5f));
    }
    return records;
}

inline std::string TextBlocks(const std::vector<std::vector<std::string>>& blocks, std::size_t linesPerBlock) {
    std::string text;
    for (const auto& block : blocks) {
        for (std::size_t i = 0; i < linesPerBlock; ++i) text += (i < block.size() ? block[i] : std::string()) + "\r\n";
    }
    return text;
}

// A farm block: name, short name, number, file prefix and the address lines.
inline std::vector<std::string> FarmBlock(const std::string& name, const std::string& shortName, int number,
                                          const std::string& prefix) {
    return {"", name, shortName, std::to_string(number), prefix, "1 Main Rd", "", "Havelock", "NZ", "4130", "06 123"};
}

// A site block with the given site line and name; other lines by number.
inline std::vector<std::string> SiteBlock(const std::string& siteLine, const std::string& name,
                                          const std::map<int, std::string>& lines = {}) {
    std::vector<std::string> block(33);
    block[1] = siteLine;
    block[2] = name;
    block[3] = "MAIZE";
    block[4] = "2.5";
    block[6] = "30";
    block[8] = "0-70~25-130~0-130";
    block[11] = "7000";
    for (const auto& [i, text] : lines) block[static_cast<std::size_t>(i)] = text;
    return block;
}

}  // namespace terva::test
