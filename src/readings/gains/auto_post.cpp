/*
 * Measures each probe reading against the one before it and posts a gain when the soil water fell
 * too little. Recomputing the root-zone amount and writing the gain both go through the registered
 * hooks. AutomaticPostGainInitialise has to run first, because it clears the remembered reading
 * that DoAutomaticPostGain compares with and then replaces. GainNeedsPosting uses none of that
 * memory and works from the site's own fields.
 */
#include "readings/gains/auto_post.h"

#include <cmath>
#include <string>

#include "base/kernel/errors.h"
#include "base/text/line_parsing.h"
#include "readings/gains/gain_services.h"
#include "readings/update/update_engine.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"
#include "seasons/sites/site_source.h"

namespace terva {

namespace {

GainServices& Hooks() {
    static GainServices hooks;
    return hooks;
}

double SiteNumber(ISiteSource& site, std::string_view field) { return site.GetFieldD(field); }

}  // namespace

GainServices& GainHooks() { return Hooks(); }
void ResetGainHooks() { Hooks() = GainServices{}; }

bool CAutoPostGain::AutomaticPostGainInitialise(std::int16_t useDWU, std::int16_t gainType, std::int16_t postEstimate,
                                                std::string_view /*thresholdFormula*/) {
    useDWU_ = useDWU;
    gainType_ = gainType;
    postEstimate_ = postEstimate;
    ISiteSource* site = store_.ParentSites();
    keyRows_ = site && site->SiteOption(SiteOptGainsInKeyRows) == 1;
    factor_ = site ? SiteNumber(*site, "FACTOR2") : 0;
    // A factor of 0, also the result of having no site, would turn every amount into 0 and block
    // all posting, so 1 is used.
    if (factor_ == 0) factor_ = 1;
    // A previousDate_ of 0 means no reading yet, so the first column examined is only remembered.
    date_ = rz1_ = previousDate_ = previousRZ1_ = previousPDWU_ = 0;
    previousOK_ = false;
    previousSeason_ = previousSite_ = 0;
    return true;
}

bool CAutoPostGain::DoAutomaticPostGain(double thresholdDWU) {
    try {
        bool posted = false;
        column_ = store_.CurrentColumn();
        const auto& rz1 = GainHooks().calculateRZ1;
        // Leaving here keeps the remembered reading, so the next usable column is measured across
        // the one skipped.
        if (!rz1 || !rz1(store_, column_)) return false;
        const int col = static_cast<int>(column_);
        date_ = store_.ValueD(store_.DateRow(), col);
        rz1_ = store_.ValueD(store_.RZ1Row(), col);
        const double estimated = store_.ValueD(store_.EDwuRow(), col);
        const long season = store_.SeasonID();
        const long site = store_.SiteID();
        const bool sameSite = season == previousSeason_ && site == previousSite_;
        double pdwu = 0;
        if (column_ > 1 && previousDate_ != 0 && sameSite) {
            const double days = date_ - previousDate_;
            // Two readings at the same moment give 0 instead of a division by zero.
            pdwu = days == 0 ? 0 : (previousRZ1_ - rz1_) / days;
            store_.SetValue(store_.PDwuRow(), column_, Variant(pdwu));
            if (pdwu < thresholdDWU) {
                // The earlier probe DWU counts only if its interval had no gain posted, as a gain
                // hides part of the water use.
                const double dwu = useDWU_ == 0 && previousOK_ ? previousPDWU_ : estimated;
                // With RZ1 going from 100 to 95 in 5 days, pdwu is 1; a dwu of 4 explains a fall
                // of 20, so 15 is posted at factor 1.
                const double amount = (dwu * days + rz1_ - previousRZ1_) * factor_;
                // A fall in soil water the water use does not explain is no
                // gain: nothing is posted for an amount of 0 or less.
                if (amount > 0) {
                    // Outside key rows the gain is dated a tenth of the interval before the
                    // reading: day 109 for readings on days 100 and 110.
                    const double gainDate = keyRows_ ? date_ : date_ - 0.1 * days;
                    if (UpdateSettings().PDWUMethod() == 1) {
                        const double rate = WaterUseRate(previousRZ1_, rz1_, previousDate_, date_, amount);
                        store_.SetValue(store_.PDwuRow(), column_, Variant(rate));
                    }
                    const auto& post = GainHooks().postGain;
                    posted = post && post(gainDate, amount, estimated, gainType_, postEstimate_ != 0);
                }
            }
        }
        previousDate_ = date_;
        previousRZ1_ = rz1_;
        previousPDWU_ = pdwu;
        previousOK_ = !posted;
        previousSeason_ = season;
        previousSite_ = site;
        return posted;
    } catch (...) {
        ErrorReport("CVCRData:DoAutomaticPostGain");
        return false;
    }
}

bool CAutoPostGain::GainNeedsPosting(std::int16_t option, float dwu, double& date, float& amount) {
    try {
        if (!store_.Update(true)) return false;
        ISiteSource* site = store_.ParentSites();
        if (!site) return false;
        const double previous = SiteNumber(*site, "PREVDATE");
        if (previous <= 0) return false;
        const double probeDWU = SiteNumber(*site, "PROBEDWU");
        const double current = SiteNumber(*site, "CRNTDATE");
        // Noon of the middle day: readings at 100 and 105 give 102.5. The caller may use date and
        // amount only when the answer is true, as both are set before the last checks.
        date = std::floor((current + previous) / 2) + 0.5;
        amount = static_cast<float>(SiteNumber(*site, "UPPERAMT") - SiteNumber(*site, "LOWERAMT"));
        if (current <= previous) return false;
        // Readings at 100.8 and 101 give 100.5, which lies before the interval, so the exact
        // middle 100.9 is taken.
        if (date < previous) date = (current + previous) / 2;
        if (option == 2) return true;
        return probeDWU < dwu;
    } catch (...) {
        ErrorReport("CVCRData:GainNeedsPosting");
        return false;
    }
}

}  // namespace terva
