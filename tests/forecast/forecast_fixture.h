#pragma once
// A store read from a forecasts file written into the test's shared folder,
// and fakes for the transfer services and the scenario menu.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/paths/file_paths.h"
#include "forecast/forecast.h"
#include "support/test_program.h"

namespace terva::test {

class FakeTransferServices : public IFileTransferServices {
public:
    std::vector<std::string> names;
    std::int16_t FTPServiceCount() const override { return static_cast<std::int16_t>(names.size()); }
    std::string FTPServiceName(int i) const override { return names.at(static_cast<std::size_t>(i - 1)); }
};

struct FakeMenuItem {
    std::string caption;
    std::string tag;
    bool visible = true;
    bool checked = false;
};

class FakeScenarioMenu : public IScenarioMenu {
public:
    explicit FakeScenarioMenu(int count) : items(static_cast<std::size_t>(count)) {}
    int UBound() const override { return static_cast<int>(items.size()) - 1; }
    bool Checked(int i) const override { return items.at(static_cast<std::size_t>(i)).checked; }
    void SetChecked(int i, bool c) override { items.at(static_cast<std::size_t>(i)).checked = c; }
    std::string Tag(int i) const override { return items.at(static_cast<std::size_t>(i)).tag; }
    void SetCaption(int i, std::string_view c) override { items.at(static_cast<std::size_t>(i)).caption = c; }
    void SetTag(int i, std::string_view t) override { items.at(static_cast<std::size_t>(i)).tag = t; }
    void SetVisible(int i, bool v) override { items.at(static_cast<std::size_t>(i)).visible = v; }
    void Load(int i) override {
        if (i > maxItems) throw std::runtime_error("no more items");
        items.resize(static_cast<std::size_t>(i) + 1);
    }
    std::vector<FakeMenuItem> items;
    int maxItems = 100;
};

class ForecastTest : public ProgramTest {
protected:
    // The shared folder exists once the program has started for the first time.
    ForecastTest() { std::filesystem::create_directories(program.Home() + "Shared"); }
    std::string ConfigPath() const { return SharedFullPath("forecasts.txt"); }
    void WriteConfig(const std::string& text) const { program.WriteFile("Shared/forecasts.txt", text); }
    // A fresh store that reads the text as its forecasts file.
    std::unique_ptr<CForecast> Load(const std::string& text) {
        WriteConfig(text);
        return std::make_unique<CForecast>();
    }
    bool AnyTraceHolds(std::string_view text) {
        for (const auto& line : program.Trace().lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
};

}  // namespace terva::test
