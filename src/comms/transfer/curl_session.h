#pragma once
// The libcurl handle shared by the FTP, SFTP and HTTP code of this folder.
#include <curl/curl.h>

#include <string>

namespace terva {

class CurlHandle {
public:
    CurlHandle();
    ~CurlHandle();
    CurlHandle(const CurlHandle&) = delete;
    CurlHandle& operator=(const CurlHandle&) = delete;
    CURL* get() const { return handle_; }

private:
    CURL* handle_ = nullptr;
};

// The error of a failed call in words: curl's detail when it gave one.
std::string CurlErrorText(CURLcode code, const char* detail);

}  // namespace terva
