/*
 * Implements the transfer carrier on a plain folder through std::filesystem. There is no
 * connection, so connecting succeeds at once and the operations work in any order. Paths go
 * through NativePath, failures are turned into text by Failed, and both transfer directions end in
 * Copy.
 */
#include "comms/transfer/folder_carrier.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "base/paths/path_resolver.h"
#include "platform/ini/safe_file.h"

namespace terva {

namespace {

namespace fs = std::filesystem;

class FolderCarrier : public ITransferCarrier {
public:
    bool Connect(const CarrierLogin&) override { return true; }
    void Disconnect() override {}
    bool Connected() const override { return true; }

    // Follows links, so a link to a folder counts as one. An error, such as no access, reads as
    // false.
    bool DirectoryExists(const std::string& path) override {
        std::error_code ec;
        return fs::is_directory(NativePath(path), ec);
    }
    bool CreateDirectory(const std::string& path) override {
        std::error_code ec;
        // One level: its parent must exist.
        if (!fs::create_directory(NativePath(path), ec)) return Failed("cannot create " + path, ec);
        return true;
    }
    bool FileExists(const std::string& path) override {
        std::error_code ec;
        // Looks at the entry itself, so a link whose target is gone still exists here.
        return fs::exists(fs::symlink_status(NativePath(path), ec));
    }
    bool FileSize(const std::string& path, double& size) override {
        std::error_code ec;
        const auto bytes = fs::file_size(NativePath(path), ec);
        if (ec) return Failed(path + " does not exist", ec);
        size = static_cast<double>(bytes);
        return true;
    }
    // Get and Put differ only in which argument is the source.
    bool Get(const std::string& remote, const std::string& local) override { return Copy(remote, local); }
    bool Put(const std::string& local, const std::string& remote) override { return Copy(local, remote); }
    bool Rename(const std::string& from, const std::string& to) override {
        std::error_code ec;
        // On POSIX an existing file under the new name is replaced, and a move to another file
        // system fails.
        fs::rename(NativePath(from), NativePath(to), ec);
        return ec ? Failed("cannot rename " + from, ec) : true;
    }
    bool Delete(const std::string& path) override {
        std::error_code ec;
        // A folder must be empty; a link goes, never what it points at.
        if (!fs::remove(NativePath(path), ec)) return Failed("cannot delete " + path, ec);
        return true;
    }
    std::string LastErrorText() const override { return lastError_; }

private:
    bool Copy(const std::string& from, const std::string& to) {
        // The target is replaced whole only once the copy is complete.
        const ini::ReplaceResult done = ini::ReplaceFileWithCopy(NativePath(from), NativePath(to));
        if (!done) {
            lastError_ = to + " cannot be written: " + ini::WriteErrorText(done.error);
            return false;
        }
        return true;
    }
    // Returns false so that callers can report and leave in one statement. The system's message is
    // added only when there is one.
    bool Failed(const std::string& what, const std::error_code& ec) {
        lastError_ = what + (ec ? ": " + ec.message() : std::string());
        return false;
    }
    std::string lastError_;
};

}  // namespace

std::unique_ptr<ITransferCarrier> MakeFolderCarrier() { return std::make_unique<FolderCarrier>(); }

}  // namespace terva
