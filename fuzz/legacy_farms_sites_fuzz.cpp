// Reads arbitrary bytes as a farms file ("*.ALL", first byte even) or a
// sites file ("*ALL.STS", odd) of the older product, splits it into blocks
// as the migration does and puts each block's lines through the names and
// values it builds from them: any text must give names and values, never a
// crash, a hang, or a table name let through that is not letters, digits
// and "_".
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "base/text/line_parsing.h"
#include "fuzz_support.h"
#include "intake/legacy/legacy_files.h"
#include "runtime/files/whole_files.h"

namespace {

const std::string kSettings = "C:\\VQ4\\VQ4.INI";

void CheckTableName(const std::string& name) {
    if (!terva::legacy::TableNameProblem(name).empty()) return;
    if (name.empty() || name.size() > 64) std::abort();
    for (unsigned char c : name) {
        if (!std::isalnum(c) && c != '_') std::abort();
    }
}

void FarmBlock(const std::vector<std::string>& l) {
    (void)terva::legacy::SitesFileName(l[4], l[2], kSettings);
    (void)terva::legacy::MyVal2(l[3]);
}

void SiteBlock(const std::vector<std::string>& l, const std::string& file) {
    CheckTableName(terva::legacy::ReadingsTableName("2001", file, l[1]));
    (void)terva::legacy::SiteNumber(7, l[1], false);
    (void)terva::legacy::SiteNumber(7, l[1], true);
    (void)terva::legacy::ReadingsFileName("01", "xyz", l[1], "NPS", kSettings);
    for (int i : {4, 5, 6, 12, 13, 14, 16, 17, 19, 21, 25, 29})
        (void)terva::legacy::MyVal2(l[static_cast<std::size_t>(i)]);
    for (int i : {11, 15, 18, 20, 22, 23, 24, 30}) (void)terva::legacy::MyValDate(l[static_cast<std::size_t>(i)]);
    (void)terva::NumberOrZero(l[7]);
    (void)terva::legacy::FixRootZones(l[8]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string& path = terva::fuzz::StartWithFile("legacy_farms_sites", "01xyzALL.STS");
    if (size == 0) return 0;
    const bool farms = data[0] % 2 == 0;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    // Read as the migration reads it: the file's encoding decided once.
    std::vector<std::string> lines;
    std::string why;
    if (!terva::whole_file::ReadTextLines(path, terva::legacy::kMaxTextFileBytes, lines, why)) return 0;
    const int blockLines = farms ? terva::legacy::kFarmBlockLines : terva::legacy::kSiteBlockLines;
    // A short last block keeps the lines of the one before, as it does there.
    std::vector<std::string> block(static_cast<std::size_t>(blockLines));
    std::size_t next = 0;
    for (int b = 0; next < lines.size(); ++b) {
        for (int i = 0; i < blockLines && next < lines.size(); ++i) block[static_cast<std::size_t>(i)] = lines[next++];
        if (b == 0) continue;  // the header block
        if (farms) {
            FarmBlock(block);
        } else {
            SiteBlock(block, path);
        }
    }
    return 0;
}
