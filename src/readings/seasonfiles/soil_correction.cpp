#include "readings/seasonfiles/soil_correction.h"

#include <algorithm>
#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/numbers/scales.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/case_text.h"
#include "base/text/split_text.h"
#include "base/text/trim_text.h"
#include "base/vb/variant.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "readings/seasonfiles/season_file_internal.h"
#include "readings/seasonfiles/season_file_io.h"
#include "runtime/files/file_ops.h"
#include "runtime/language/language.h"
#include "runtime/units/value_formats.h"
#include "seasons/seasons.h"

namespace terva {

using namespace seasonfile_detail;

namespace {

constexpr std::int32_t kSelectKsFileText = 31547;

constexpr int kMostSlots = 32767;
constexpr int kMostBands = 32767;

// The leading number of a field; blanks and tabs inside it do not count.
double ReadNumber(std::string_view field) {
    std::string plain;
    for (const char c : field) {
        if (c != ' ' && c != '\t') plain += c;
    }
    return Val(plain);
}

}  // namespace

CKSoil& KSoil() { return Program().Object<CKSoil>(); }

CKSoil::CKSoil() { f_Files.resize(11); }

void CKSoil::Trace(std::string_view text, int lineType) { ProcedureTraceL(TraceUpdate, "CKSoil", lineType, text); }

bool CKSoil::Traced(int lineType) { return TraceAdmits(TraceUpdate, lineType); }

bool CKSoil::Report(const std::string& procedure) { return ErrorReport("CKSoil:" + procedure, true, true); }

void CKSoil::Tell(const std::string& key, const std::string& text) {
    Trace(text, TraceError);
    if (std::find(reported_.begin(), reported_.end(), key) != reported_.end()) return;
    reported_.push_back(key);
    MyMsgBox(text);
}

std::int16_t CKSoil::BandStyleCode(std::string_view text) {
    const std::string upper = UpperAscii(text);
    if (upper == "FULL") return BandFull;
    if (upper == "REFILL") return BandRefill;
    if (upper == "LOWER") return BandLower;
    if (upper == "STRESS") return BandStress;
    return BandRelative;
}

void CKSoil::ReLoad() {
    for (int i = 1; i <= fi_Count; ++i) f_Files[static_cast<std::size_t>(i)].FullFile.clear();
    fi_Count = 0;
    reported_.clear();
}

SoilCorrectionFile& CKSoil::InUse() {
    if (fi_CurrentKSoil < 0 || static_cast<std::size_t>(fi_CurrentKSoil) >= f_Files.size()) Raise(vberr::Subscript);
    return f_Files[static_cast<std::size_t>(fi_CurrentKSoil)];
}

int CKSoil::BandCount() const {
    return fi_CurrentKSoil >= 0 && static_cast<std::size_t>(fi_CurrentKSoil) < f_Files.size()
               ? f_Files[static_cast<std::size_t>(fi_CurrentKSoil)].BandCount
               : 0;
}

bool CKSoil::ColumnFilled(int column) const {
    if (column < 1 || column > kSoilColumns) return false;
    if (fi_CurrentKSoil < 0 || static_cast<std::size_t>(fi_CurrentKSoil) >= f_Files.size()) return false;
    const SoilCorrectionFile& file = f_Files[static_cast<std::size_t>(fi_CurrentKSoil)];
    if (file.BandCount < 1) return false;
    for (int k = 1; k <= file.BandCount; ++k) {
        if (file.Bands[static_cast<std::size_t>(k)].Columns < column) return false;
    }
    return true;
}

bool CKSoil::LoadFileIfNotLoaded(const std::string& file) {
    try {
        const std::string full = SharedFullPath(file);
        for (int i = 1; i <= fi_Count; ++i) {
            if (EqualNoCase(f_Files[static_cast<std::size_t>(i)].FullFile, full)) {
                fi_CurrentKSoil = i;
                return true;
            }
        }
        // A slot whose load failed is used again, so a file that keeps
        // failing does not take a new slot at every site.
        int slot = fi_Count;
        if (slot < 1 || !f_Files[static_cast<std::size_t>(slot)].FullFile.empty()) {
            if (fi_Count >= kMostSlots) Raise(vberr::Overflow, "More than " + std::to_string(kMostSlots) + " files");
            slot = ++fi_Count;
            if (static_cast<std::size_t>(slot) >= f_Files.size()) f_Files.resize(f_Files.size() + 10);
        }
        SoilCorrectionFile& entry = f_Files[static_cast<std::size_t>(slot)];
        entry.File = file;
        entry.FullFile = full;
        if (LoadKSoilFile(slot)) {
            fi_CurrentKSoil = slot;
            return true;
        }
        entry.FullFile.clear();
        entry.File.clear();
        return false;
    } catch (...) {
        Report("LoadFileIfNotLoaded");
        return false;
    }
}

bool CKSoil::LoadKSoilFile(int slot) {
    Trace("LoadKSoilFile()", TraceStart);
    SoilCorrectionFile& entry = f_Files[static_cast<std::size_t>(slot)];
    entry.BandCount = 0;
    entry.Bands.assign(11, SoilBand{});
    entry.Headers.clear();
    bool ok = false;
    try {
        seasonfile_io::TextFile text;
        std::string why;
        const auto status = seasonfile_io::ReadTextFile(NativePath(entry.FullFile), text, why);
        if (status == seasonfile_io::ReadStatus::Missing) {
            Trace("LoadKSoilFile():" + entry.FullFile + ": " + why, TraceError);
        } else if (status != seasonfile_io::ReadStatus::Ok) {
            Tell(entry.FullFile, "Cannot read " + entry.FullFile + ": " + why);
        } else {
            const auto lines = seasonfile_io::SplitLines(text.text);
            if (lines.empty()) Raise(vberr::InputPastEnd, entry.FullFile + " has no header line");
            if (lines.front().size() > seasonfile_io::kMaxLineBytes) {
                Raise(vberr::Overflow, "The header line of " + entry.FullFile + " is too long");
            }
            entry.Headers = Split(lines.front(), ',');
            ok = true;
            int count = 0;
            for (std::size_t i = 1; i < lines.size() && ok; ++i) {
                TaggedLine tagged;
                if (!SplitTagged(lines[i], static_cast<int>(i) + 1, tagged)) continue;
                ++count;
                const std::vector<std::string> fields = Split(tagged.content, ',');
                if (fields.size() < 4) {
                    Tell(entry.FullFile, "Error in KS file =" + entry.FullFile + ":line=" + tagged.content);
                    ok = false;
                    break;
                }
                if (entry.BandCount >= kMostBands)
                    Raise(vberr::Overflow, "More than " + std::to_string(kMostBands) + " bands");
                ++entry.BandCount;
                if (static_cast<std::size_t>(entry.BandCount) >= entry.Bands.size()) {
                    entry.Bands.resize(static_cast<std::size_t>(entry.BandCount) + 11);
                }
                SoilBand& band = entry.Bands[static_cast<std::size_t>(entry.BandCount)];
                band.Line = static_cast<std::int16_t>(std::min(count, kMostBands));
                band.Style = BandStyleCode(fields[0]);
                band.Limit = static_cast<float>(ReadNumber(fields[1]));
                for (std::size_t f = 2; f + 1 < fields.size(); f += 2) {
                    const std::size_t n = f / 2;
                    if (n > static_cast<std::size_t>(kSoilColumns)) {
                        Raise(vberr::Subscript, "Line " + std::to_string(i + 1) + " holds more than " +
                                                    std::to_string(kSoilColumns) + " columns");
                    }
                    band.Factor[n] = ReadNumber(fields[f]);
                    band.Drainage[n] = ReadNumber(fields[f + 1]);
                    band.Columns = static_cast<int>(n);
                }
            }
        }
    } catch (...) {
        Report("LoadKSoilFile:");
        ok = false;
    }
    Trace("LoadKSoilFile()", TraceExit);
    return ok;
}

bool CKSoil::Initialise() {
    try {
        CSites& sites = Seasons().Sites();
        const double full = sites.GetFieldD("FULL");
        const double refill = sites.GetFieldD("REFILL");
        const std::string fileText = sites.GetFieldS("KSoilFile");
        const int cropType = sites.CropType(0);
        if (fileText.empty()) {
            MyMsgBox(GetLanguageText(kSelectKsFileText));
            return false;
        }
        const std::string path =
            SharedFullPath(Trim(std::string_view(fileText).substr(0, fileText.find(':')), blanks::kSpaceTab));
        if (!FileExistsAPI(path)) {
            MyMsgBox(path + " does not exist");
            return false;
        }
        return InitialiseKSoil(fileText, full, refill, cropType);
    } catch (...) {
        Report("Initialise");
        return false;
    }
}

bool CKSoil::InitialiseKSoil(std::string_view fileText, double full, double refill, int cropType) {
    try {
        std::string name(fileText);
        const std::size_t colon = fileText.find(':');
        if (colon != std::string_view::npos) {
            name = Trim(fileText.substr(0, colon), blanks::kSpaceTab);
            const std::string_view rest = fileText.substr(colon + 1);
            fi_Column = CInt(Val(rest.substr(0, rest.find(':'))));
        } else {
            fi_Column = 1;
        }
        if (!LoadFileIfNotLoaded(name)) {
            Trace("LoadFileIfNotLoaded()file|" + name + "|", TraceError);
            useCorrection_ = false;
            return false;
        }
        // A factor of 0 from a band that gives none would take all the water
        // use away: such a file is not used.
        if (!ColumnFilled(fi_Column)) {
            const SoilCorrectionFile& file = InUse();
            Tell(file.FullFile + ":" + std::to_string(fi_Column),
                 file.BandCount < 1 ? file.FullFile + " has no bands"
                                    : file.FullFile + ": not every band has a factor and drainage rate in column " +
                                          std::to_string(fi_Column));
            useCorrection_ = false;
            return false;
        }
        fi_CropType = cropType;
        fd_Full = full;
        fd_Refill = refill;
        useCorrection_ = true;
        return true;
    } catch (...) {
        Report("InitialiseKSoil");
        useCorrection_ = false;
        return false;
    }
}

void CKSoil::CalculateLimits(double lower) {
    SoilCorrectionFile& file = InUse();
    fd_Lower = lower;
    if (fi_CropType != 0) {
        fd_Stress = lower;
        fs_StressName = "Lower";
    } else {
        fd_Stress = fd_Refill;
        fs_StressName = "Refill";
    }
    const double range = fd_Full - fd_Stress;
    const bool tracing = Traced(TraceDetail1);
    if (Traced(TraceStart))
        Trace("CalculateLimits():full=" + NumberText(fd_Full) + ":stress=" + NumberText(fd_Stress) +
                  ":range=" + NumberText(range),
              TraceStart);
    for (int k = 1; k <= file.BandCount; ++k) {
        SoilBand& band = file.Bands[static_cast<std::size_t>(k)];
        const double limit = band.Limit;
        switch (band.Style) {
            case BandFull: band.LimitAmount = limit + fd_Full; break;
            case BandRefill: band.LimitAmount = limit + fd_Refill; break;
            case BandLower: band.LimitAmount = limit + fd_Lower; break;
            case BandStress: band.LimitAmount = limit + fd_Stress; break;
            default: band.LimitAmount = limit * range + fd_Stress; break;
        }
        if (tracing) {
            Trace("band=" + std::to_string(k) + ":style=" + std::to_string(band.Style) +
                      ", so LimitAmount=" + NumberText(band.LimitAmount),
                  TraceDetail1);
        }
    }
    SortBands();
    Trace("/CalculateLimits()", TraceExit);
}

void CKSoil::SortBands() {
    SoilCorrectionFile& file = InUse();
    if (file.BandCount < 2) return;
    // Highest first, by the shell sort the files were written for: two bands
    // on one amount come out in its order, not the file's, and the band
    // first of the two gives the factor at that amount. A limit that is no
    // number sorts last.
    const auto key = [](const SoilBand& b) { return std::isnan(b.LimitAmount) ? -INFINITY : b.LimitAmount; };
    std::vector<SoilBand>& bands = file.Bands;
    const int count = file.BandCount;
    for (int gap = std::max(1, (count - 1) / 2); gap > 0; gap /= 2) {
        for (int bound = count - gap; bound > 0;) {
            int swapped = 0;
            for (int i = 1; i <= bound; ++i) {
                SoilBand& here = bands[static_cast<std::size_t>(i)];
                SoilBand& there = bands[static_cast<std::size_t>(i + gap)];
                if (key(here) < key(there)) {
                    std::swap(here, there);
                    swapped = i;
                }
            }
            bound = swapped;
        }
    }
}

bool CKSoil::CorrectionFactor(double rootZone, double lower) {
    // A prediction asks every day of its run: untraced, no text is made.
    if (Traced(TraceStart))
        Trace("CorrectionFactor():rz1=" + NumberText(rootZone) + ":lower=" + NumberText(lower), TraceStart);
    factor_ = 1;
    drainageRate_ = 0;
    try {
        if (fi_Column < 0 || fi_Column > kSoilColumns) Raise(vberr::Subscript);
        if (!ColumnFilled(fi_Column)) {
            Trace("/CorrectionFactor():no factors in column " + std::to_string(fi_Column) + ", so no correction",
                  TraceExit);
            return false;
        }
        CalculateLimits(lower);
        const SoilCorrectionFile& file = InUse();
        const auto c = static_cast<std::size_t>(fi_Column);
        const int n = file.BandCount;
        const auto band = [&file](int k) -> const SoilBand& { return file.Bands[static_cast<std::size_t>(k)]; };
        if (rootZone >= band(1).LimitAmount) {
            factor_ = band(1).Factor[c];
            drainageRate_ = band(1).Drainage[c];
            if (Traced(TraceDetail1))
                Trace("above band (1) so use:Factor=" + NumberText(factor_) +
                          ":DrainageRate=" + NumberText(drainageRate_),
                      TraceDetail1);
        } else if (rootZone <= band(n).LimitAmount) {
            factor_ = band(n).Factor[c];
            drainageRate_ = band(n).Drainage[c];
            if (Traced(TraceDetail1))
                Trace("below last band (" + std::to_string(n) + "), so use:Factor=" + NumberText(factor_) +
                          ":DrainageRate=" + NumberText(drainageRate_),
                      TraceDetail1);
        } else {
            for (int k = 1; k < n; ++k) {
                const SoilBand& hi = band(k);
                const SoilBand& lo = band(k + 1);
                if (hi.LimitAmount >= rootZone && rootZone >= lo.LimitAmount) {
                    InterpolateLinear(hi.LimitAmount, rootZone, lo.LimitAmount, hi.Factor[c], factor_, lo.Factor[c]);
                    InterpolateLinear(hi.LimitAmount, rootZone, lo.LimitAmount, hi.Drainage[c], drainageRate_,
                                      lo.Drainage[c]);
                    Trace("interpolate and exit", TraceDetail1);
                    break;
                }
            }
        }
        if (Traced(TraceExit))
            Trace("/CorrectionFactor():Factor=" + NumberText(factor_) + ":DrainageRate=" + NumberText(drainageRate_),
                  TraceExit);
        return true;
    } catch (...) {
        Report("CorrectionFactor");
        factor_ = 1;
        drainageRate_ = 0;
        return false;
    }
}

void CKSoil::GetLimitAmount(int band, double lower, double& limitAmount, std::string& description) {
    try {
        CalculateLimits(lower);
        const SoilCorrectionFile& file = InUse();
        if (band < 1 || band > file.BandCount) Raise(vberr::Subscript);
        limitAmount = file.Bands[static_cast<std::size_t>(band)].LimitAmount;
        description = BandDescription(band) + "\r\nLower=" + MyFormatN(Variant(lower), "", 10, true);
    } catch (...) {
        Report("GetLimitAmount");
    }
}

std::string CKSoil::BandDescription(int band) {
    const SoilCorrectionFile& file = InUse();
    if (band < 1 || band > file.BandCount) Raise(vberr::Subscript);
    const SoilBand& b = file.Bands[static_cast<std::size_t>(band)];
    const int n = fi_Column;
    if (n < 0 || n > kSoilColumns) Raise(vberr::Subscript);
    const auto c = static_cast<std::size_t>(n);
    // A header without names for the column shows them empty.
    const auto header = [&file](std::size_t i) { return i < file.Headers.size() ? file.Headers[i] : std::string(); };
    const std::string limit = MyFormat(Variant(static_cast<double>(b.Limit)), 2);
    std::string limitPart;
    switch (b.Style) {
        case BandFull: limitPart = "FULL " + limit + " mm"; break;
        case BandRefill: limitPart = "REFILL " + limit + " mm"; break;
        case BandLower: limitPart = "LOWER " + limit + " mm"; break;
        case BandStress: limitPart = fs_StressName + " " + limit + " mm"; break;
        default: limitPart = fs_StressName + " + " + limit + " * (Full - " + fs_StressName + ")"; break;
    }
    return "Ksoil=" + MyFormat(Variant(b.Factor[c]), 2) +
           "\r\nDrainage=" + MyFormatN(Variant(b.Drainage[c]), "", 10, true) + "\r\nStress=" + fs_StressName +
           "\r\nBand=" + std::to_string(band) + " (line=" + std::to_string(b.Line) + ")\r\nFile='" + file.File +
           "' :column=" + std::to_string(n) + " :header=" + header(2 * c) + "/" + header(2 * c + 1) +
           "\r\nLimit= " + limitPart;
}

std::string CKSoil::FactorText() {
    std::string factor;
    try {
        factor = Format(factor_, "0.00");
    } catch (...) {
        // A factor the format cannot show (read from a damaged file).
        factor = NumberText(factor_);
    }
    return "Ks=" + factor + " drainage=" + MyFormatN(Variant(drainageRate_), "", 10, true);
}

}  // namespace terva
