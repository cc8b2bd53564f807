#pragma once
// What benchmarks share: a trace sink that builds only error lines and keeps
// none, and a site of one season file with fixed answers.
#include <map>
#include <string>
#include <string_view>

#include "data/sites/site_source.h"

#include "runtime/kernel/trace.h"

namespace terva::bench {

class QuietTrace : public ITraceSink {
public:
    void WriteLine(std::string_view) override {}
    bool Admits(int, int lineType) const override { return lineType == TraceError; }
};

// One site in the file; its fields are what the benchmark puts in.
class BenchSite : public ISiteSource {
public:
    std::string file;
    std::map<std::string, std::string> fields;
    long CurrentRID() override { return 1; }
    long Season() override { return 1; }
    bool FindRID(long) override { return true; }
    std::string GetFieldS(std::string_view f) override {
        const auto it = fields.find(std::string(f));
        return it == fields.end() ? std::string() : it->second;
    }
    long GetFieldL(std::string_view) override { return 1; }
    std::string RName() override { return "Bench"; }
    std::string RDatabaseName() override { return file; }
    std::string RFrom() override { return "R1"; }
    int SiteOption(int) override { return 0; }
    bool OkToImport() override { return false; }
    std::string ImportDefinition() override { return {}; }
    std::string ImportDataFile() override { return {}; }
    bool GetAssociated(int, long&, long&) override { return false; }
};


}  // namespace terva::bench
