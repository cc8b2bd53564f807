#pragma once
// The program-wide global options (GOptions). For now it knows where the two
// settings files are; the graph, colour and printer options join it later.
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

    // --- Read by the formula parser ---
    // GENERAL/NotifyName, default "UserName".
    std::string NotifyName() const;
    // Graph option n: character n of the global option string
    // (GraphOptions/Options) - 71; 0 beyond it.
    int GraphOption(int n);

private:
    std::string localINIFile_;
    std::string sharedINIFile_;
};

}  // namespace terva
