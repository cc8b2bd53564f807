#pragma once
// The network carriers on libcurl: FTP (one kept session, so a batch logs in
// once) and SFTP (the server's key checked against a known_hosts file).
#include <cstdint>
#include <memory>

#include "comms/transfer/transfer_carrier.h"

namespace terva {

// nullptr for a protocol that is not carried over a session.
std::unique_ptr<ITransferCarrier> MakeCurlCarrier(std::int16_t protocol);

}  // namespace terva
