#include "draw/printer_keeper.h"

namespace terva {

namespace {

std::unique_ptr<IPrinterKeeper>& Keeper() {
    static std::unique_ptr<IPrinterKeeper> keeper;
    return keeper;
}

}  // namespace

IPrinterKeeper& PrinterKeeper() {
    auto& keeper = Keeper();
    if (!keeper) keeper = std::make_unique<MemoryPrinterKeeper>();
    return *keeper;
}

void SetPrinterKeeper(std::unique_ptr<IPrinterKeeper> keeper) { Keeper() = std::move(keeper); }

}  // namespace terva
