#pragma once
// The program-wide global options (GOptions). For now it knows where the two
// settings files are; the graph, colour and printer options join it later.
#include <array>
#include <cstdint>
#include <string>

namespace terva {

class CGraphOptions {
public:
    // The local file is known from the start: it depends on the program
    // folder only.
    CGraphOptions();

    // Sets both settings-file paths; the second step of start-up, before
    // anything reads a setting.
    bool Initialise();
    // Points the shared file at the shared folder again, once the system
    // options are known (the folder may have changed).
    void DoFiles();

    // The program folder + "TERVA2.INI".
    const std::string& LocalINIFile() const { return localINIFile_; }
    // The shared folder + "ZUDADORUZUV.INI"; taken from the system options
    // at first use when the options were not initialised yet.
    const std::string& SharedINIFile();

    // The colour (RGB) the options hold for a colour number 0 to 50; until
    // the options load their colours every one is 0. Another number is
    // reported and gives 0.
    std::int32_t Colour(int ai_Number);
    void SetColour(int ai_Number, std::int32_t al_Colour);

private:
    std::string localINIFile_;
    std::string sharedINIFile_;
    std::array<std::int32_t, 51> colours_{};
};

}  // namespace terva
