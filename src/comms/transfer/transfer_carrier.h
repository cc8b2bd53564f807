#pragma once
// What moves the bytes of one connection: a folder on disk, an FTP or SFTP
// session, or HTTP requests. The transfer object resolves the paths and does
// the reporting; a carrier answers true or false and keeps its last error.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace terva {

struct CarrierLogin {
    std::string server;
    int port = 0;
    std::string user;
    std::string password;
    // Seconds to connect, and seconds a transfer may stall.
    long timeoutSeconds = 30;
    // SFTP: the keys of known servers; a server not in it is trusted only
    // when acceptNewHostKey (given its "SHA256:" fingerprint) says so, and a
    // server whose key changed is refused before any password is sent.
    std::string knownHostsFile;
    std::function<bool(const std::string& fingerprint)> acceptNewHostKey;
};

class ITransferCarrier {
public:
    virtual ~ITransferCarrier() = default;
    virtual bool Connect(const CarrierLogin& login) = 0;
    virtual void Disconnect() = 0;
    virtual bool Connected() const = 0;
    virtual bool DirectoryExists(const std::string& path) = 0;
    virtual bool CreateDirectory(const std::string& path) = 0;
    virtual bool FileExists(const std::string& path) = 0;
    // The size of a remote file; false when there is no such file.
    virtual bool FileSize(const std::string& path, double& size) = 0;
    // Writes the remote file to local, keeping the old local file when the
    // transfer fails.
    virtual bool Get(const std::string& remote, const std::string& local) = 0;
    virtual bool Put(const std::string& local, const std::string& remote) = 0;
    virtual bool Rename(const std::string& from, const std::string& to) = 0;
    virtual bool Delete(const std::string& path) = 0;
    // The server's listing of a folder as it sends it: FTP LIST lines, or
    // SFTP long names. False when the folder cannot be listed.
    virtual bool List(const std::string& folder, std::string& listing) {
        (void)folder;
        listing.clear();
        return false;
    }
    // The last failure in words, and the connect-fail reason (0 none).
    virtual std::string LastErrorText() const = 0;
    virtual int ConnectFailReason() const { return 0; }
    // The last WinInet-style error code of a failure (0 none).
    virtual long LastErrorCode() const { return 0; }
    // The server's last reply line.
    virtual std::string LastResponse() const { return {}; }
    // Called with the percent done; answering false aborts the transfer.
    std::function<bool(int percent)> progress;
};

}  // namespace terva
