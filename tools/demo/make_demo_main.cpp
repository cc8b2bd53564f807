// Makes the demonstration season: terva-make-demo DESCRIPTION FOLDER.
// The set is made in a fresh folder beside FOLDER and moved in only when
// every step succeeded, so a failure leaves FOLDER as it was.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/program_objects.h"
#include "demo/demo_description.h"
#include "demo/demo_generator.h"
#include "demo/demo_site_pass.h"
#include "demo/demo_work_folder.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DESCRIPTION FOLDER\n", argv[0]);
        return 2;
    }
    terva::demo::DemoDescription description;
    std::string error;
    if (!terva::demo::ReadDemoDescriptionFile(argv[1], description, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    fs::path target = fs::absolute(argv[2]);
    if (!target.has_filename()) target = target.parent_path();  // "FOLDER/"
    std::error_code ec;
    fs::create_directories(target, ec);
    // What a killed run left goes before this run makes its own.
    terva::demo::RemoveStaleWorkFolders(target);
    const fs::path work = terva::demo::WorkFolderFor(target, ::getpid());
    fs::remove_all(work, ec);
    fs::create_directories(work, ec);
    if (ec) {
        std::fprintf(stderr, "%s: %s\n", work.c_str(), ec.message().c_str());
        return 1;
    }
    terva::StartProgram(work.string() + "/");
    terva::demo::DemoResult result;
    const bool ok = terva::demo::GenerateDemo(description, terva::demo::ProgramSitePass(), result, error);
    std::vector<std::string> files = ok ? terva::demo::DemoFiles(description) : std::vector<std::string>{};
    terva::EndProgram();
    if (!ok) {
        fs::remove_all(work, ec);
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    for (const auto& file : files) {
        const fs::path from(file);
        fs::rename(from, target / from.filename(), ec);
        if (ec) {
            std::fprintf(stderr, "%s: %s\n", file.c_str(), ec.message().c_str());
            return 1;
        }
    }
    fs::remove_all(work, ec);
    for (const auto& s : result.sites) {
        std::printf("site %ld: %d readings, %d irrigations, %d rains\n", s.site, s.readings, s.refills, s.rains);
    }
    return 0;
}
