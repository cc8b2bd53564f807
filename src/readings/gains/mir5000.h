#pragma once
// Motorola MIR 5000 water billing files: each is a snapshot of every valve's
// running total of water, named after the moment it was taken
// ("BLyymmdd.hhm"). The conversion turns the snapshots that appeared since the
// last one converted into one irrigation file of the Motorola layout, one
// line per rise of a valve's total.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace terva {

class IListControl;

namespace mir5000 {

// One valve's running total in a billing file.
struct ValveTotal {
    long valve = 0;
    double total = 0;
};

// The valve totals of a billing file's text; none when the file has fewer
// than the four header lines. Lines whose total field is blank are left out.
std::optional<std::vector<ValveTotal>> ReadBillingFile(std::string_view text);

// Why the text is no billing file, "" when it is one: lines after the
// header that are not text, or not one of them with a valve number and a
// total (a blank or missing total counts), are no controller's snapshot.
std::string BillingFileProblem(std::string_view text);

// Billing files larger than this are refused: a controller's 32,767 valves
// come to about 2 MB.
inline constexpr std::size_t kMaxBillingFileBytes = 4u << 20;

// The "BL*.*" files of the folder (letter case ignored), in ordinal order.
std::vector<std::string> ListBillingFiles(const std::string& folder);

// The line of the irrigation file for a rise of a valve in the named file,
// ended by CR LF.
std::string IrrigationLine(std::string_view billingFile, long valve, double rise);

}  // namespace mir5000

class MMIR5000 {
public:
    // Lists the billing files of the folder in the combo.
    void LoadNames(IListControl& combo, const std::string& billingFolder);
    // Converts the billing files after lastFile into one irrigation file
    // written in outputFolder (the folder the posting reads; the program
    // folder when empty). On success lastFile becomes the newest billing file
    // and outputFile the name written; otherwise both stay as they were.
    bool DoMir5000(const std::string& billingFolder, const std::string& outputFolder, std::string& lastFile,
                   std::string& outputFile);

    const std::vector<std::string>& Files() const { return files_; }

private:
    bool ProcessAllFiles(std::size_t start, const std::string& outputPath);

    std::string folder_;
    std::vector<std::string> files_;
};

MMIR5000& Mir5000();

}  // namespace terva
