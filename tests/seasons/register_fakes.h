/*
 * Records calls and hands back canned answers, so that a test can drive the register without a
 * window or a real readings store. The readings fake writes into a log the test owns, while the
 * bar, label and host keep their records in public members of their own. The bar and the label can
 * also play a closed window: once gone is set, their checked calls raise error 91 before anything
 * is recorded.
 */
#pragma once
// Stand-ins for what the register talks to: a readings store, a progress
// bar, a status label and a progress host, each recording what it was told.
#include <memory>
#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "options/progress_host.h"
#include "runtime/controls/text_controls.h"
#include "seasons/batch_state.h"
#include "seasons/sites/site_readings.h"

namespace terva::test {

// Lives outside LoggingReadings, which holds a reference to it, so it must outlive the fake. The
// counts can still be read once the fake has been destroyed. The fake reads loaded and failUpdate
// and does not write them.
struct ReadingsLog {
    int refreshes = 0;
    int updates = 0;
    int saves = 0;
    bool loaded = false;
    bool failUpdate = false;
    std::vector<bool> wholeSeason;
    std::string caption;
};

class LoggingReadings : public ISiteReadings {
public:
    explicit LoggingReadings(ReadingsLog& log) : log_(log) {}
    bool RefreshReadings(int) override {
        ++log_.refreshes;
        return true;
    }
    bool SaveReadings() override {
        ++log_.saves;
        return true;
    }
    bool Loaded() const override { return log_.loaded; }
    bool Update(bool whole) override {
        // A call that is told to fail is still counted and its argument kept.
        ++log_.updates;
        log_.wholeSeason.push_back(whole);
        return !log_.failUpdate;
    }
    void SetSeasonSite(std::string_view caption) override { log_.caption = std::string(caption); }

private:
    ReadingsLog& log_;
};

class FakeProgressBar : public IProgressBar {
public:
    // The comma runs Check first, so a closed bar raises before its value is read or changed.
    std::int32_t Min() const override { return Check(), min; }
    std::int32_t Max() const override { return Check(), max; }
    void SetMin(std::int32_t v) override { Check(), min = v; }
    void SetMax(std::int32_t v) override { Check(), max = v; }
    void SetValue(std::int32_t v) override {
        Check();
        value = v;
        values.push_back(v);
    }
    // value starts at -1, so a bar set to 0 differs from one never set.
    std::int32_t min = 0, max = 0, value = -1;
    std::vector<std::int32_t> values;
    // Its window has closed.
    bool gone = false;

private:
    void Check() const {
        if (gone) Raise(91, "Object variable or With block variable not set");
    }
};

class FakeLabel : public ITextControl {
public:
    TextControlKind Kind() const override { return TextControlKind::Label; }
    std::string Name() const override { return "lbl_Status"; }
    std::string Tag() const override { return {}; }
    std::string Text() const override { return Check(), text; }
    void SetText(std::string_view t) override {
        Check();
        text = std::string(t);
        texts.push_back(text);
    }
    bool Visible() const override { return true; }
    void SetVisible(bool) override {}
    std::int32_t BackColor() const override { return back; }
    void SetBackColor(std::int32_t colour) override { Check(), back = colour; }
    void SetToolTipText(std::string_view) override {}
    int SelStart() const override { return 0; }
    void SetSelText(std::string_view) override {}

    std::string text;
    std::vector<std::string> texts;
    std::int32_t back = -1;
    bool gone = false;

private:
    void Check() const {
        if (gone) Raise(91, "Object variable or With block variable not set");
    }
};

class FakeProgressHost : public IProgessHost {
public:
    void SetProgessMin(std::int16_t v) override { min = v; }
    void SetProgessMax(std::int32_t v) override { max = v; }
    void ProgessStatus(std::string_view text, std::int32_t value) override {
        steps.emplace_back(std::string(text), value);
    }
    void Status(std::string_view text) override { status = std::string(text); }

    // Below zero until told, so a 0 shows that the call came.
    int min = -1;
    std::int32_t max = -1;
    std::vector<std::pair<std::string, std::int32_t>> steps;
    std::string status;
};

}  // namespace terva::test
