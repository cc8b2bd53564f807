/*
 * Performs a blocking GET through libcurl and reports the outcome in an HttpReply. HttpGet takes a
 * fresh handle for each call, checks the host when one is prescribed, sets the limits and lets
 * AppendBody fill the body during the transfer. Only then does it judge the result, first by
 * curl's code and then by the HTTP status. TransferHttpOptions prepares options from the local
 * settings for callers to pass in.
 */
#include "comms/transfer/http_client.h"

#include <mutex>

#include "base/vb/variant.h"
#include "comms/transfer/curl_session.h"
#include "options/web_keys.h"
#include "runtime/settings/settings.h"

namespace terva {

namespace {

// A reply larger than this is not a page or a data file the program reads.
constexpr std::size_t kMaxBody = 64u * 1024u * 1024u;

// curl calls this for each piece that arrives. Returning fewer bytes than were offered makes curl
// abort the transfer with a write error, so an oversized reply fails, though the body keeps what
// came before.
std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    const std::size_t bytes = size * count;
    if (body->size() + bytes > kMaxBody) return 0;
    body->append(data, bytes);
    return bytes;
}

// The host name of an address as curl reads it; "" when it does not parse.
std::string HostOf(const std::string& url) {
    std::string host;
    CURLU* u = curl_url();
    if (!u) return host;
    char* part = nullptr;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &part, 0) == CURLUE_OK && part) {
        host = part;
    }
    // part belongs to curl and is released with curl_free, which accepts null when the address did
    // not parse.
    curl_free(part);
    curl_url_cleanup(u);
    return host;
}

}  // namespace

CurlHandle::CurlHandle() {
    // The library's global set-up has to come before the first easy handle and runs once per
    // process, even when several threads create handles together.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    handle_ = curl_easy_init();
}

CurlHandle::~CurlHandle() {
    if (handle_) curl_easy_cleanup(handle_);
}

std::string CurlErrorText(CURLcode code, const char* detail) {
    // curl does not fill the detail buffer for every error, so an empty one falls back to the
    // general text of the code.
    if (detail && *detail) return detail;
    return curl_easy_strerror(code);
}

HttpReply HttpGet(const std::string& url, const HttpOptions& options) {
    HttpReply reply;
    CurlHandle curl;
    CURL* h = curl.get();
    if (!h) {
        reply.error = "the HTTP client could not start";
        return reply;
    }
    // An address that does not parse yields "", which never equals a non-empty onlyHost, so it is
    // refused as well.
    if (!options.onlyHost.empty() && HostOf(url) != options.onlyHost) {
        reply.error = "the host of " + url + " is not allowed here";
        return reply;
    }
    char detail[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, options.caFile.c_str());
    // Keeps curl from using signals for its time-outs, which would be unsafe in a program with
    // several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, options.timeoutSeconds);
    // A transfer slower than 1 byte per second for timeoutSeconds counts as stalled; a slow but
    // steady one goes on.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, options.timeoutSeconds);
    if (options.totalTimeoutSeconds > 0) curl_easy_setopt(h, CURLOPT_TIMEOUT, options.totalTimeoutSeconds);
    curl_slist* headers = nullptr;
    for (const std::string& header : options.headers) headers = curl_slist_append(headers, header.c_str());
    if (headers) curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detail);
    const CURLcode code = curl_easy_perform(h);
    // curl uses the list without copying it, so it may be freed only after the transfer.
    if (headers) curl_slist_free_all(headers);
    // Stays 0 when no response arrived; after redirects it is the status of the last response.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply.status);
    if (code != CURLE_OK) {
        reply.error = CurlErrorText(code, detail);
    } else if (reply.status < 200 || reply.status > 299) {
        reply.error = "the server answered " + std::to_string(reply.status);
    } else {
        reply.ok = true;
    }
    return reply;
}

HttpOptions TransferHttpOptions() {
    HttpOptions options;
    options.caFile = GetLocalSetting(keys::WebHTTPCAFile).ToText();
    const double seconds = GetLocalSettingNumber(keys::WebTransferTimeout);
    // A value outside 1 to 3600 leaves the default of 30 seconds; fractions are cut, so 45.9
    // becomes 45.
    if (seconds >= 1 && seconds <= 3600) options.timeoutSeconds = static_cast<long>(seconds);
    return options;
}

}  // namespace terva
