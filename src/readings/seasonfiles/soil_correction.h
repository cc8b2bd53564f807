#pragma once
// The soil correction: for a root-zone amount, the factor Ks by which a
// crop's water use is multiplied and the drainage rate, read from the bands
// of the site's soil correction file (.ks). A band line gives the amount at
// which it applies (relative to FULL, REFILL, LOWER or the stress base) and,
// for up to twenty alternative columns, a factor and a drainage rate.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace terva {

// Band styles: what a band's limit is added to.
enum SoilBandStyle : std::int16_t {
    BandRelative = 0,  // stress base + limit x (FULL - stress base)
    BandFull = 1,
    BandRefill = 2,
    BandLower = 3,
    BandStress = 4,
};

inline constexpr int kSoilColumns = 20;

struct SoilBand {
    std::int16_t Style = BandRelative;
    std::int16_t Line = 0;
    float Limit = 0;
    std::array<double, kSoilColumns + 1> Factor{};
    std::array<double, kSoilColumns + 1> Drainage{};
    double LimitAmount = 0;
    // The columns the line gave a factor and a drainage rate.
    int Columns = 0;
};

struct SoilCorrectionFile {
    std::string File;
    std::string FullFile;
    int BandCount = 0;
    std::vector<SoilBand> Bands;
    std::vector<std::string> Headers;
};

class CKSoil {
public:
    CKSoil();

    double Factor() const { return factor_; }
    double DrainageRate() const { return drainageRate_; }
    // "Ks=0.76 drainage=2.0 mm/day"
    std::string FactorText();
    // Factor and drainage rate at a root-zone amount on a day with that
    // LOWER amount; false (factor 1, drainage 0) when it cannot be worked out.
    bool CorrectionFactor(double rootZone, double lower);
    int BandCount() const;
    // The band's limit amount (bands counted from the highest) and its
    // description, for that LOWER amount.
    void GetLimitAmount(int band, double lower, double& limitAmount, std::string& description);
    // Forget every file and its name.
    void ReLoad();
    bool UseCorrection() const { return useCorrection_; }
    void SetUseCorrection(bool use) { useCorrection_ = use; }
    // Every file is read again at its next use.
    void Clear() {
        fi_Count = 0;
        reported_.clear();
    }
    // The correction for the current site, with messages.
    bool Initialise();
    // "file" or "file:column"; loads the file when needed and keeps the
    // site's amounts; sets UseCorrection.
    bool InitialiseKSoil(std::string_view fileText, double full, double refill, int cropType);
    std::string BandDescription(int band);

    // What is loaded.
    int Count() const { return fi_Count; }
    int Column() const { return fi_Column; }
    const SoilCorrectionFile& CurrentFile() const { return f_Files.at(static_cast<std::size_t>(fi_CurrentKSoil)); }

private:
    static std::int16_t BandStyleCode(std::string_view text);
    bool LoadFileIfNotLoaded(const std::string& file);
    bool LoadKSoilFile(int slot);
    bool ColumnFilled(int column) const;
    void CalculateLimits(double lower);
    void SortBands();
    SoilCorrectionFile& InUse();
    // Reports a file's failure once; again only to the trace.
    void Tell(const std::string& key, const std::string& text);
    bool Report(const std::string& procedure);
    void Trace(std::string_view text, int lineType);
    // Whether the trace keeps a line of the type: a frequent routine builds
    // its numbers' texts only then.
    static bool Traced(int lineType);

    int fi_Count = 0;
    std::vector<SoilCorrectionFile> f_Files;
    int fi_Column = 1;
    int fi_CurrentKSoil = 0;
    int fi_CropType = 0;
    double fd_Full = 0;
    double fd_Refill = 0;
    double fd_Lower = 0;
    double fd_Stress = 0;
    std::string fs_StressName;
    bool useCorrection_ = false;
    double factor_ = 0;
    double drainageRate_ = 0;
    std::vector<std::string> reported_;
};

// The program-wide soil correction.
CKSoil& KSoil();

}  // namespace terva
