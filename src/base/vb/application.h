#pragma once
// What the program knows of itself: title, version, program folder.
#include <string>

namespace terva {

class CApplication {
public:
    explicit CApplication(std::string programFolder);

    // "Version: 3.1.233h"
    std::string Version() const;
    // major, minor as four digits, ".", revision as four digits: 30001.0233
    double VersionNumber() const;
    std::string Name() const { return "Terva"; }
    std::string Title() const { return "Veldamo"; }
    std::string ProductName() const { return "Veldamo v2"; }
    // The program file's name without extension, as the user knew it.
    std::string ExeName() const { return "terva3"; }
    std::string Copyright() const;
    // The program folder, ending in one separator.
    std::string Path() const;

    static std::string VersionText(int major, int minor, int revision);
    static double VersionNumberOf(int major, int minor, int revision);

private:
    std::string path_;
};

// The program-wide application object.
CApplication& App();

}  // namespace terva
