/*
 * Builds the version texts, the version number and the folder path. Version and VersionNumber pass
 * the same three build values to the static functions, and App reaches the object through the
 * ProgramContext, giving it the program's home folder.
 */
#include "base/vb/application.h"
#include "base/kernel/program_context.h"

#include <fmt/format.h>

#include <charconv>
#include <string>

namespace terva {

CApplication::CApplication(std::string programFolder) : path_(std::move(programFolder)) {
    // An empty folder becomes "/", and a path that already ends in either separator is kept, so a
    // file name can be appended directly.
    if (path_.empty() || (path_.back() != '/' && path_.back() != '\\')) path_ += '/';
}

std::string CApplication::VersionText(int major, int minor, int revision) {
    return fmt::format("Version: {}.{}.{:03d}h", major, minor, revision);
}

double CApplication::VersionNumberOf(int major, int minor, int revision) {
    // Read back from its text, as the old program did, so it is the nearest double.
    const std::string text = fmt::format("{}{:04d}.{:04d}", major, minor, revision);
    double value = 0;
    // from_chars reads "." as the decimal mark under every locale. Padding the minor number keeps
    // versions in order: 3, 10, 0 gives 30010, above the 30002 of 3, 2, 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string CApplication::Version() const {
    return VersionText(TERVA_VERSION_MAJOR, TERVA_VERSION_MINOR, TERVA_VERSION_REVISION);
}

double CApplication::VersionNumber() const {
    return VersionNumberOf(TERVA_VERSION_MAJOR, TERVA_VERSION_MINOR, TERVA_VERSION_REVISION);
}

std::string CApplication::Copyright() const { return "Copyright: Terva developers"; }

std::string CApplication::Path() const { return path_; }

CApplication& App() {
    ProgramContext& program = Program();
    return program.Object<CApplication>([&] { return std::make_unique<CApplication>(program.Home()); });
}

}  // namespace terva
