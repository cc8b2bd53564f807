/*
 * Stands in for the posting window in tests: the setters store into public fields, the getters
 * read them back, and a test prepares and inspects the run through those same fields. A pause
 * settles its next mode before PauseForCommand returns, so no event loop is needed. Pause reasons
 * and header checks pile up in order for later assertions.
 */
#pragma once
// A posting window whose user is scripted: each pause takes the next mode
// from the answers (Posting when none are left), after what the user does
// meanwhile (onPause, given the pause's number from 1).
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "base/vb/vb_date.h"
#include "intake/posting/posting_run.h"

namespace terva::test {

class ScriptedPostingUi : public IPostingUi {
public:
    int Mode() const override { return mode; }
    void SetMode(int m) override { mode = m; }
    void PauseForCommand(std::string_view reason) override {
        pauses.emplace_back(reason);
        mode = ModePause;
        // The callback runs before the answers are looked at, so it can still push the answer to
        // this very pause. A mode it sets itself is overwritten below.
        if (onPause) onPause(static_cast<int>(pauses.size()));
        if (answers.empty()) {
            mode = ModePosting;
        } else {
            mode = answers.front();
            answers.pop_front();
        }
    }
    double PostDate() const override { return postDate; }
    void SetPostDate(double d) override { postDate = d; }
    double EstimatedDwu() const override { return dwu; }
    void SetEstimatedDwu(double d) override { dwu = d; }
    GainEntries Gains() const override { return gains; }
    void SetIrrigation(const Variant& date, const Variant& amount, bool post) override {
        gains.irrigationDate = date;
        gains.irrigationAmount = amount;
        gains.postIrrigation = post;
    }
    void SetGainDates() override {}
    void ShowPostStatus(std::string_view text) override { status = text; }
    void ShowGainsNote(std::string_view) override {}
    void ShowSite(std::string_view, std::int32_t) override {}
    bool Activated() const override { return activated; }
    bool ConfirmHeader(const HeaderCheck& check, std::int32_t& serial, std::int32_t&) override {
        checks.push_back(check);
        // Zero means no override, so a serial number of 0 cannot be scripted.
        if (serialOverride) serial = serialOverride;
        return !cancelHeader;
    }

    int mode = ModePosting;
    std::deque<int> answers;
    std::function<void(int pause)> onPause;
    std::vector<std::string> pauses;
    // A quarter of a day past midnight: 1 March 2026, 06:00.
    double postDate = DateSerial(2026, 3, 1) + 0.25;
    double dwu = 4;
    GainEntries gains;
    std::string status;
    bool activated = true;
    bool cancelHeader = false;
    std::int32_t serialOverride = 0;
    std::vector<HeaderCheck> checks;
};

}  // namespace terva::test
