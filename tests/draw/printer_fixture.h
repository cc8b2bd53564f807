/*
 * Gives the printer tests a fixed set of four printers with Laser1 as the current one. SetUp hands
 * the keeper to the program and keeps a plain pointer for the tests to inspect; TearDown undoes
 * this in reverse.
 */
#pragma once
// A memory printer keeper with a small catalogue, installed for one test.
#include <memory>

#include "draw/printer_keeper.h"
#include "draw/program_printer.h"
#include "support/test_program.h"

namespace terva::test {

class PrinterTest : public ProgramTest {
protected:
    void SetUp() override {
        auto keeper = std::make_unique<MemoryPrinterKeeper>();
        // The order matters: tests rely on positions, such as Laser1 at 1 and Terva-PDF at 3.
        keeper->printers = {{"FaxPdf-2", "Fax driver", "CUPS"},
                            {"Laser1", "Generic PCL", "CUPS"},
                            {"Office-Fax", "Fax driver", "CUPS"},
                            {"Terva-PDF", "Raw", "CUPS"}};
        keeper->fonts["Laser1"] = {"Courier", "Helvetica"};
        keeper->fonts["Terva-PDF"] = {"Liberation Sans"};
        keeper->printerName = "Laser1";
        printer = keeper.get();
        SetPrinterKeeper(std::move(keeper));
    }
    void TearDown() override {
        // Must come before the keeper is removed, because releasing restores the original printer
        // and needs the keeper for it.
        ReleaseProgramPrinter();
        SetPrinterKeeper(nullptr);
    }
    // Not owned; valid only between SetUp and TearDown.
    MemoryPrinterKeeper* printer = nullptr;
};

}  // namespace terva::test
