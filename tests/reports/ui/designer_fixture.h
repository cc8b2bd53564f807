#pragma once
// The report designer on the demonstration season, as a first start leaves
// it: the shipped reports, the cells' formats and a printer in memory.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "base/paths/program_home.h"
#include "comms/outbox/internet_outbox.h"
#include "comms/outbox/outbox_service.h"
#include "draw/image_codec.h"
#include "draw/printer_keeper.h"
#include "draw/ui/qt_image_codec.h"
#include "reports/designer/ui/frm_export.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "support/test_program.h"
#include "support/ui/demo_season.h"

namespace terva::test {

class DesignerTest : public ProgramTest {
protected:
    void SetUp() override {
        if (!UseDemoSeason(program)) GTEST_SKIP() << "no demonstration season in this build";
        ASSERT_GE(InstallResources(program.Home(), ResourcesFolder()), 0);
        SetPrinterKeeper(std::make_unique<MemoryPrinterKeeper>());
        LoadFormatCodes();
        InitialiseUnits();
        LoadAlignCodes();
    }
    void TearDown() override { SetPrinterKeeper(nullptr); }
};

// The same for a web build: the program's picture writer, as its entry
// installs it, and an empty outbox.
class DesignerWebTest : public DesignerTest {
protected:
    void SetUp() override {
        DesignerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        draw::SetImageCodec(std::make_unique<draw::QtImageCodec>());
        TheOutbox().Files().clear();
        TheOutbox().Emails().clear();
    }
    void TearDown() override {
        DesignerTest::TearDown();
        draw::SetImageCodec(nullptr);
    }
    // The shipped "Soil water" report on the window with the outputs ticked
    // as a user ticks them, and its local web folder not there yet; answers
    // that folder.
    static std::string OpenWithOutputs(frm_Export& w, std::initializer_list<int> kinds) {
        w.Logic().SetUserDefinitionFile("Soil water");
        w.show();
        QApplication::processEvents();
        for (int kind : kinds) {
            QCheckBox* box = w.chk_Web[static_cast<std::size_t>(kind)];
            EXPECT_NE(box, nullptr) << kind;
            if (!box) continue;
            box->setChecked(false);
            box->setChecked(true);
        }
        QApplication::processEvents();
        const std::string root = w.Logic().Definition().LocalDataRoot;
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        return root;
    }
};

}  // namespace terva::test
