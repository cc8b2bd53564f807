#pragma once
// Files and lists for the crops, farms and groups tests: the data folder is
// the test's program folder, the current season's datafile is chosen by the
// test, and lists record what the objects set on them.
#include <map>
#include <string>

#include "base/kernel/program_context.h"
#include "db/data_hooks.h"
#include "db/db_fixture.h"
#include "options/system_options.h"
#include "runtime/settings/settings.h"
#include "support/fake_controls.h"

namespace terva::test {

class RecordingList : public FakeListControl {
public:
    using FakeListControl::FakeListControl;
    void Clear() override {
        FakeListControl::Clear();
        fore.clear();
        back.clear();
        overLine.clear();
        indent.clear();
    }
    void SetBackColor(std::int32_t c) override { backColor = c; }
    void SetToolTipText(std::string_view t) override { toolTip = t; }
    void SetRedraw(bool on) override { redraw = on; }
    void SetItemForeColor(int i, std::int32_t c) override { fore[i] = c; }
    void SetItemBackColor(int i, std::int32_t c) override { back[i] = c; }
    void SetItemOverLine(int i, bool on) override { overLine[i] = on; }
    void SetItemIndent(int i, int n) override { indent[i] = n; }

    std::vector<std::string> Texts() const {
        std::vector<std::string> t;
        for (const auto& item : items) t.push_back(item.text);
        return t;
    }

    std::int32_t backColor = -1;
    std::string toolTip;
    bool redraw = true;
    std::map<int, std::int32_t> fore, back;
    std::map<int, bool> overLine;
    std::map<int, int> indent;
};

class EditorTest : public DbTest {
protected:
    void SetUp() override {
        SystemOptions().dataFolder = program.Home();
        ResetHooks();
    }
    void TearDown() override { ResetHooks(); }

    // Makes the file the current season's datafile.
    void SetSeasonFile(const std::string& path) {
        SystemOptions().hooks.seasonDatabaseFullPath = [path] { return path; };
    }
    std::string Path(const std::string& name) const { return program.Home() + name; }
    std::vector<std::string> Column(const std::string& file, const std::string& sql) {
        std::vector<std::string> values;
        RecordsetPtr rs;
        long count = 0;
        EXPECT_TRUE(OpenRecordset(file, sql, 2, count, rs)) << sql;
        for (; rs && count > 0 && !rs->Eof(); rs->MoveNext()) values.push_back(rs->Value(0).ToText());
        return values;
    }
};

}  // namespace terva::test
