#pragma once
// One HTTP GET over http or https (no other scheme, redirects included),
// certificates always verified, with a connect and a stall time-out. The
// downloads of the transfer services and the senders' gateway calls use it.
#include <string>
#include <vector>

namespace terva {

struct HttpOptions {
    // Seconds to connect, and seconds a reply may stall before it is given up.
    long timeoutSeconds = 30;
    // A file of trusted certificates in place of the system's (tests use their
    // own authority).
    std::string caFile;
    // Seconds the whole request may take; 0 for no limit beyond the stall.
    long totalTimeoutSeconds = 0;
    // Request headers, "Name: value" each.
    std::vector<std::string> headers;
    // When set, any other host is refused before a connection is made (tests
    // keep every request on their own peers).
    std::string onlyHost;
};

struct HttpReply {
    // The request reached the server and it answered 2xx.
    bool ok = false;
    long status = 0;
    std::string body;
    // Why it failed, in words.
    std::string error;
};

HttpReply HttpGet(const std::string& url, const HttpOptions& options = {});

// The options of this computer: section "Web", keys "HTTPCAFile" and
// "TransferTimeout" of the local settings.
HttpOptions TransferHttpOptions();

}  // namespace terva
