#pragma once
// A service whose server is a folder on disk (a local, network or
// synchronised folder): transfers are file copies.
#include <memory>

#include "comms/transfer/transfer_carrier.h"

namespace terva {

std::unique_ptr<ITransferCarrier> MakeFolderCarrier();

}  // namespace terva
