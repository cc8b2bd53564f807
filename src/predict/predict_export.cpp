// The export of the schedule prediction (prediction 3): its season totals
// and, with the detail, one row per gain into the season file's SCHEDULE and
// SCHDETAIL tables, or the same appended to a text file.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fmt/format.h>
#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/text_codec.h"
#include "base/vb/variant.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "db/quillon.h"
#include "platform/db/connection.h"
#include "platform/db/db_value.h"
#include "platform/ini/safe_file.h"
#include "predict/predict.h"
#include "runtime/files/whole_files.h"

namespace terva {

namespace {

// An export file is a list of sites, never this large; a bigger one is
// refused rather than read whole for every site appended.
constexpr std::size_t kExportFileCap = 64u << 20;

// Only a file that is new or holds less than this gets the column header.
constexpr std::size_t kHeaderBelow = 20;

// The gains and steps a record really holds, whatever its counters say.
int LastGainOf(const PredictRecord& r) { return std::clamp(r.LastGain, 0, static_cast<int>(r.Gains.size()) - 1); }
int LastStepOf(const PredictGain& g) { return std::clamp(g.LastStep, 0, static_cast<int>(g.Steps.size()) - 1); }

// A drip gain stands at its period's end with the target it aimed at.
double RowDate(const CPredict& p, int g) {
    return p.GainType(g) == GainDrip ? p.DripTargetDate(g) : p.GainScheduleDate(g);
}
double RowLowest(const CPredict& p, int g) {
    return p.GainType(g) == GainDrip ? p.DripTargetAmount(g) : p.GainLowestAmount(g);
}

// Items of a text line, each followed by ", " while the separator is on.
struct TextLine {
    std::string& out;
    bool separator = false;

    void Item(const std::string& text) {
        out += text;
        if (separator) out += ", ";
    }
    // A point under every language: the line's commas part its items.
    void Formatted(double value, std::string_view pattern) { Item(FormatWithPoint(value, pattern)); }
    void Date(double value, std::string_view pattern) { Item(Format(Variant::Date(value), pattern)); }
    void End() { out += "\r\n"; }
};

bool HasNonAscii(std::string_view bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

bool CPredict::Export() {
    Touched();
    ExportDateFormat = "d/mm/yyyy";
    try {
        if (!ExportOpen()) return false;
        which_ = 3;
        ExportTotals();
        return ExportFormat == 0 ? ExportTables() : ExportText();
    } catch (...) {
        Fail("Export");
        return false;
    }
}

bool CPredict::ExportOpen() {
    try {
        IPredictionOutputs* out = Outputs();
        if (!out || !inputs_) Raise(vberr::InvalidCall, "No site to export");
        // The prediction belongs to the site it ran for; written under another
        // site's ID it would stand for the wrong site.
        const long current = inputs_->CurrentRID();
        if (SiteIDValue == 0 || current != SiteIDValue)
            Raise(vberr::InvalidCall,
                  fmt::format("The prediction is of site {}, the current site is {}", SiteIDValue, current));
        SeasonID = out->SeasonID();
        ExportDatabaseName = out->DatabaseName();
        RainScenarioID = out->RainScenarioID();
        return true;
    } catch (...) {
        Fail("ExportOpen");
        return false;
    }
}

void CPredict::ExportTotals() {
    DeliverIrrigation = EffectiveIrrigation = DeliverRain = EffectiveRain = TotalDWU = 0;
    IrrigationCount = RainCount = 0;
    const PredictRecord& r = Predicts[PredictSchedule];
    if (!r.OK) return;
    TotalDWUForSeason();
    for (int g = 1; g <= GainCount(); ++g) {
        switch (GainType(g)) {
            case GainRain:
                DeliverRain += GainDeliverAmount(g);
                EffectiveRain += GainEffectiveAmount(g);
                ++RainCount;
                break;
            case GainDrip:
            case GainIrrigation: ++IrrigationCount; [[fallthrough]];
            case GainSeasonEnd:
                // Water given at the season end is still water the site receives.
                DeliverIrrigation += GainDeliverAmount(g);
                EffectiveIrrigation += GainEffectiveAmount(g);
                break;
            default: break;
        }
    }
}

void CPredict::TotalDWUForSeason() {
    TotalDWU = 0;
    const PredictRecord& r = Predicts[PredictSchedule];
    for (int g = 1; g <= LastGainOf(r); ++g) {
        const PredictGain& gain = r.Gains[static_cast<std::size_t>(g)];
        // The figures alone: a whole step would make its texts too.
        const PredictSteps& steps = gain.Steps;
        for (int s = 1; s <= LastStepOf(gain); ++s) {
            const auto at = static_cast<std::size_t>(s);
            TotalDWU += (steps.FigureOf(at, PredictSteps::kDate) - steps.FigureOf(at - 1, PredictSteps::kDate)) *
                        steps.FigureOf(at, PredictSteps::kDWU);
        }
    }
}

bool CPredict::ExportTables() {
    const PredictRecord& r = Predicts[PredictSchedule];
    // A site that cannot be predicted keeps the rows of its last good
    // prediction, totals and detail alike.
    if (!r.OK) {
        Trace(TraceLog, "--Export():prediction not OK:tables unchanged");
        return true;
    }
    Database db;
    if (!OpenDatabase(ExportDatabaseName, db)) return false;
    try {
        db::Connection& c = *db;
        // Everything of the site in one transaction: a failure or a kill
        // leaves the rows of the previous export.
        db::Transaction transaction(c);
        auto keys = [this](db::Statement& st, int from) {
            st.Bind(from, Variant(static_cast<std::int32_t>(SeasonID)));
            st.Bind(from + 1, Variant(static_cast<std::int32_t>(SiteIDValue)));
            st.Bind(from + 2, Variant(static_cast<std::int32_t>(RainScenarioID)));
        };
        const std::string where = " WHERE SeasonID=?1 AND SiteID=?2 AND RainScenarioID=?3";
        std::vector<Variant> existing;
        {
            db::Statement rows(c, c.Translate("SELECT rowid FROM SCHEDULE" + where + " ORDER BY rowid").sql);
            keys(rows, 1);
            while (rows.Step()) existing.push_back(db::ReadColumn(rows.Get(), 0, db::DefType::Long));
        }
        {
            // Without details the site's rows of an earlier run would stand
            // beside this run's totals as if they were its schedule.
            db::Statement clear(c, c.Translate("DELETE FROM SCHDETAIL" + where).sql);
            keys(clear, 1);
            clear.Step();
        }
        if (ExportDetail) {
            db::Statement add(c, c.Translate("INSERT INTO SCHDETAIL (SeasonID, SiteID, RainScenarioID, GainType, "
                                             "LowestRZ1, [Date], HighestRZ1, DeliverAmount, EffectiveAmount, "
                                             "UpperAmount, LowerAmount, DWU) "
                                             "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)")
                                     .sql);
            for (int g = 1; g <= GainCount(); ++g) {
                const double date = RowDate(*this, g);
                add.Reset();
                keys(add, 1);
                add.Bind(4, Variant(static_cast<std::int16_t>(GainType(g))));
                add.Bind(5, Variant(RowLowest(*this, g)));
                add.Bind(6, Variant::Date(date));
                add.Bind(7, Variant(GainHighestAmount(g)));
                add.Bind(8, Variant(GainDeliverAmount(g)));
                add.Bind(9, Variant(GainEffectiveAmount(g)));
                add.Bind(10, Variant(inputs_->ExtraValue(0, date)));
                add.Bind(11, Variant(inputs_->ExtraValue(1, date)));
                add.Bind(12, Variant(inputs_->ExtraValue(2, date)));
                add.Step();
            }
        }
        // Millimetres over hectares give cubic metres.
        const double volume = EffectiveIrrigation * Area * 10.0;
        auto totals = [&](db::Statement& st, int from) {
            st.Bind(from, Variant(TotalDWU));
            st.Bind(from + 1, Variant(DeliverRain));
            st.Bind(from + 2, Variant(EffectiveRain));
            st.Bind(from + 3, Variant(static_cast<std::int16_t>(RainCount)));
            st.Bind(from + 4, Variant(static_cast<std::int16_t>(IrrigationCount)));
            st.Bind(from + 5, Variant(DeliverIrrigation));
            st.Bind(from + 6, Variant(EffectiveIrrigation));
            st.Bind(from + 7, Variant(volume));
        };
        const std::string columns =
            "STotalDWU, SDelivRain, SEffRain, SNumRain, SNumIrri, SDelivIrri, SEffIrri, STotalVolume";
        if (existing.empty()) {
            db::Statement add(c, c.Translate("INSERT INTO SCHEDULE (SeasonID, SiteID, RainScenarioID, " + columns +
                                             ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)")
                                     .sql);
            keys(add, 1);
            totals(add, 4);
            add.Step();
        } else {
            db::Statement edit(c, c.Translate("UPDATE SCHEDULE SET STotalDWU=?1, SDelivRain=?2, SEffRain=?3, "
                                              "SNumRain=?4, SNumIrri=?5, SDelivIrri=?6, SEffIrri=?7, "
                                              "STotalVolume=?8 WHERE rowid=?9")
                                      .sql);
            totals(edit, 1);
            edit.Bind(9, existing.front());
            edit.Step();
            // One row per season, site and scenario: copies left by earlier
            // versions go, so they no longer grow with every export.
            if (existing.size() > 1) {
                db::Statement drop(c, c.Translate("DELETE FROM SCHEDULE WHERE rowid=?1").sql);
                for (std::size_t i = 1; i < existing.size(); ++i) {
                    drop.Reset();
                    drop.Bind(1, existing[i]);
                    drop.Step();
                }
            }
        }
        if (SaveAllocation) inputs_->SaveField("ALLOCATIONVOL", volume);
        transaction.Commit();
        return true;
    } catch (...) {
        Fail("ExportSaveSummary");
        return false;
    }
}

std::string CPredict::ExportTextBlock() {
    std::string out;
    TextLine line{out};
    const bool detail = ExportDetail;
    auto endInDetail = [&] {
        if (detail) line.End();
    };
    // The header: in a summary the site's items open its one line.
    line.separator = !detail;
    IPredictionOutputs* outputs = Outputs();
    line.Item(outputs->SiteFullName());
    endInDetail();
    line.Item(outputs->ScenarioDescription());
    endInDetail();
    const std::pair<const char*, std::string> sources[] = {
        {"Upper: ", UpperSource}, {"Lower: ", LowerSource}, {"DWU: ", Predicts[PredictHistorical].DWUSource}};
    for (const auto& [label, source] : sources) {
        line.Item(detail ? label + source : source);
        endInDetail();
    }
    // The shared soil correction is left as the run set it: only the site's
    // file name is wanted here.
    std::string file;
    const bool soilFile = inputs_->UseKSoilFile(file) && !file.empty();
    std::string soil = soilFile ? "KSoil  File: " + file : "Ksoil - none";
    char full[64];
    char refill[64];
    if (detail && soilFile)
        soil += " Full: " + std::string(PlainNumberText(Full, full)) +
                " Refill: " + std::string(PlainNumberText(Refill, refill));
    line.Item(soil);
    endInDetail();
    if (detail) {
        // The last three columns in the order the lines print them.
        line.Item(std::string(Drip ? "Drip, Date, TargetRZ1, ActualRz1" : "Irrigation, Date, LowestRZ1, HighestRZ1") +
                  ", DeliverAmount, Effective, Upper, Lower, DWU");
        line.End();
        line.Item("Rain, Date, LowestRZ1, HighestRZ1, DeliverAmount, Effective, Upper, Lower, DWU");
        line.End();
    }
    line.separator = true;

    if (detail) {
        for (int g = 1; g <= GainCount(); ++g) {
            const double gainDate = GainScheduleDate(g);
            line.Item(GainTypeText(g));
            line.Date(RowDate(*this, g), ExportDateFormat);
            line.Formatted(RowLowest(*this, g), "0.0");
            line.Formatted(GainHighestAmount(g), "0.0");
            line.Formatted(GainDeliverAmount(g), "0.0");
            line.Formatted(GainEffectiveAmount(g), "0.0");
            line.Formatted(inputs_->ExtraValue(0, gainDate), "0.0");
            line.Formatted(inputs_->ExtraValue(1, gainDate), "0.0");
            line.Formatted(inputs_->ExtraValue(3, gainDate), "0.0");
            line.End();
        }
    }

    line.separator = !detail;
    const std::pair<const char*, double> totals[] = {{"Total Deliver Irrigation: ", DeliverIrrigation},
                                                     {"Total Effective Irrigation: ", EffectiveIrrigation},
                                                     {"Total Rain: ", DeliverRain},
                                                     {"Total Effective Rain: ", EffectiveRain},
                                                     {"Total DWU: ", TotalDWU}};
    for (std::size_t i = 0; i < std::size(totals); ++i) {
        if (detail) out += totals[i].first;
        line.Formatted(totals[i].second, "0.0");
        if (detail || i + 1 == std::size(totals)) line.End();
    }
    return out;
}

bool CPredict::ExportText() {
    std::string path;
    try {
        path = NativePath(AppFullPath(ExportFile));
        if (ExportFile.empty()) Raise(vberr::BadFileName, "No export file");
        std::string existing, why;
        switch (whole_file::ReadRegularFile(path, kExportFileCap, existing, why)) {
            case whole_file::ReadStatus::Ok: break;
            case whole_file::ReadStatus::Missing: existing.clear(); break;
            default: Raise(vberr::PathFileAccess, "File: " + path + " " + why);
        }
        std::string text;
        if (!ExportDetail && existing.size() < kHeaderBelow) {
            text =
                "Site, Rain, Upper, Lower, DWU, KSoil, DeliverIrrigation, EffectiveIrrigation, Rain, EffectiveRain, "
                "TotalDWU\r\n";
        }
        if (ExportFormat == 1 && Predicts[PredictSchedule].OK) text += ExportTextBlock();
        // The file already there is kept byte for byte; what is added follows
        // its encoding where it has one.
        const bool utf8 = HasNonAscii(existing) && IsValidUtf8(existing);
        const std::string added = utf8 ? text : whole_file::EncodeFileText(text);
        if (added.empty() && !existing.empty()) return true;
        // The whole new content replaces the file at once, so a kill leaves
        // the old file or the new one.
        const ini::ReplaceResult written = ini::ReplaceFileContents(path, existing + added);
        if (!written) Raise(vberr::PathFileAccess, path + " cannot be written: " + ini::WriteErrorText(written.error));
        if (Tracing(TraceLog)) Trace(TraceLog, fmt::format("--Export():{} bytes to {}", added.size(), path));
        return true;
    } catch (...) {
        Fail("ExportTextSummary");
        return false;
    }
}

}  // namespace terva
