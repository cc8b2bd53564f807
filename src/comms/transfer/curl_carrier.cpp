/*
 * Carries FTP and SFTP transfers over one kept libcurl session. The remote operations check their
 * names with Usable, describe the work as a Request and pass it to Perform, which sets the
 * options, lets Drive run the transfer and turns a failure into text and codes. One class serves
 * both protocols; sftp_ picks the command syntax, URL form and login options. Connect must come
 * first, because it creates the easy handle the URLs are escaped with and the multi handle that
 * holds the open connection. Callbacks leave server replies and key problems in the carrier's
 * fields.
 */
#include "comms/transfer/curl_carrier.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/paths/path_resolver.h"
#include "comms/transfer/curl_session.h"
#include "comms/transfer/ftp_service.h"
#include "comms/transfer/host_key.h"
#include "platform/ini/safe_file.h"

namespace terva {

namespace {

// Claims the whole block as handled, since libcurl fails a transfer whose write callback returns
// less than it was given. With no callback set, libcurl would write the data to standard output.
std::size_t Discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

// One request on the kept handle.
struct Request {
    // The defaults move no file data, so a plain Request{} only logs in or asks about the path in
    // the URL. A call that transfers or lists must clear this.
    bool nobody = true;
    bool listOnly = false;
    std::vector<std::string> quote;
    // Both files are borrowed: the caller opens them and closes them after Perform has returned.
    FILE* upload = nullptr;
    curl_off_t uploadSize = -1;
    FILE* download = nullptr;
    std::string* text = nullptr;
};

// Listings are small; a folder of more than this is not read further.
constexpr std::size_t kListingCap = 64u << 20;

// Returning 0 for a block that would pass the cap makes libcurl stop with a write error, so List
// fails instead of handing back a shortened listing as complete.
std::size_t KeepText(char* data, std::size_t size, std::size_t count, void* user) {
    auto* text = static_cast<std::string*>(user);
    if (text->size() + size * count > kListingCap) return 0;
    text->append(data, size * count);
    return size * count;
}

// The longest the carrier sleeps on a request with nothing to wait for; the
// library's own timers still wake it sooner.
constexpr int kLongestWaitMs = 10;

struct MultiCleanup {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

// Keeps its own copy of the login, because Perform sets user, password and timeouts anew for each
// request, and libcurl needs them again when it has to reopen a lost connection.
class CurlCarrier : public ITransferCarrier {
public:
    explicit CurlCarrier(bool sftp) : sftp_(sftp) {}

    // The multi handle is dropped before the easy handle is replaced, the same order as in
    // Disconnect. session_ must be set before Url runs, since Url escapes through it. After a
    // failed login the session object stays, and the error fields tell why.
    bool Connect(const CarrierLogin& login) override {
        login_ = login;
        multi_.reset();
        session_ = std::make_unique<CurlHandle>();
        multi_.reset(curl_multi_init());
        connected_ = false;
        // A request with no transfer logs in and nothing more.
        connected_ = Perform(Url("/"), Request{}, true);
        return connected_;
    }
    void Disconnect() override {
        multi_.reset();
        session_.reset();
        connected_ = false;
    }
    // Tells whether the login worked and no request has since lost the connection. Usable looks
    // only at session_, so a request made after such a loss still goes out and libcurl logs in
    // again.
    bool Connected() const override { return connected_ && session_; }

    // SFTP has no change-folder command here, so the folder is listed by name and success means it
    // exists. FTP tries to enter it and judges the reply that KeepResponse stored.
    bool DirectoryExists(const std::string& path) override {
        if (!Usable(path)) return false;
        if (sftp_) {
            Request r;
            r.nobody = false;
            r.listOnly = true;
            return Perform(Url(WithSlash(path)), r);
        }
        // A refused command would make the library drop the connection, and
        // the next request log in again; with "*" the refusal is only read
        // from the server's reply.
        Request r;
        r.quote = {"*CWD " + path};
        // Perform leaves lastResponse_ alone, so an older "250" would otherwise be taken for the
        // answer to this command.
        lastResponse_.clear();
        if (!Perform(Url("/"), r)) return false;
        // Searching backwards from position 0 tests the start of the text only: "250 OK" passes,
        // "550 no such folder" does not. The request itself succeeded, so text and code are filled
        // in by hand.
        if (lastResponse_.rfind("250", 0) == 0) return true;
        lastError_ = lastResponse_.empty() ? path + " is not a folder" : lastResponse_;
        lastCode_ = 12003;
        return false;
    }
    bool CreateDirectory(const std::string& path) override {
        if (!Usable(path)) return false;
        Request r;
        r.quote = {sftp_ ? "mkdir " + Quoted(path) : "MKD " + path};
        return Perform(Url("/"), r);
    }
    bool FileExists(const std::string& path) override {
        double size = 0;
        return FileSize(path, size);
    }
    // Asks for the file's details without its content. libcurl reports -1 when the server gave no
    // length, which counts as no file; size is written only on success. A name ending in "/" would
    // be a folder and is turned away before a request is made.
    bool FileSize(const std::string& path, double& size) override {
        if (!Usable(path) || path.empty() || path.back() == '/') return false;
        if (!Perform(Url(path), Request{})) return false;
        curl_off_t length = -1;
        curl_easy_getinfo(session_->get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length < 0) {
            lastError_ = path + " is not a file";
            return false;
        }
        size = static_cast<double>(length);
        return true;
    }
    // Downloads into a temporary file and renames it over the target at the end, so a failure at
    // any earlier step leaves the old file as it was. Each failing path after the temporary exists
    // also removes it.
    bool Get(const std::string& remote, const std::string& local) override {
        if (!Usable(remote)) return false;
        const std::string target = NativePath(local);
        if (const int refused = ini::RefusedWriteTarget(target)) {
            lastError_ = local + " cannot be written: " + ini::WriteErrorText(refused);
            return false;
        }
        // What a download killed before left beside the file goes now.
        ini::RemoveStaleTemporaries(target);
        std::string temp;
        const int fd = ini::CreateTemporaryFor(target, temp, 0644);
        if (fd < 0) {
            lastError_ = local + " cannot be written: " + ini::WriteErrorText(errno);
            return false;
        }
        // The file replaced keeps its mode, whatever the umask: a caller that
        // made it owner-only (a backup holds the logins) gets it so.
        struct stat old {};
        // The mask drops the file type and keeps the permission bits: 0100600 becomes 0600. A
        // target that is missing or is a link sets no mode, and the temporary stays as created.
        if (::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) && ::fchmod(fd, old.st_mode & 07777) != 0) {
            lastError_ = local + " cannot be written: " + ini::WriteErrorText(errno);
            close(fd);
            unlink(temp.c_str());
            return false;
        }
        // From here the stream owns the descriptor, so fclose closes both. Only when fdopen fails
        // must fd be closed directly.
        FILE* file = fdopen(fd, "wb");
        if (!file) {
            close(fd);
            unlink(temp.c_str());
            lastError_ = local + " cannot be written: " + ini::WriteErrorText(errno);
            return false;
        }
        Request r;
        r.nobody = false;
        r.download = file;
        bool ok = Perform(Url(remote), r);
        // The old file stays until the new one is whole on the disk.
        if (fflush(file) != 0 || fsync(fileno(file)) != 0) {
            if (ok) lastError_ = local + " cannot be written: " + ini::WriteErrorText(errno);
            ok = false;
        }
        fclose(file);
        if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
            lastError_ = local + " cannot be written: " + ini::WriteErrorText(errno);
            ok = false;
        }
        if (!ok) {
            unlink(temp.c_str());
            return false;
        }
        // Flushing the folder makes the rename itself last through a crash.
        ini::SyncFolderOf(target);
        return true;
    }
    // Sends an open local file under the remote name. The length is taken by seeking to the end,
    // and the position must go back to the start before libcurl reads.
    bool Put(const std::string& local, const std::string& remote) override {
        if (!Usable(remote)) return false;
        FILE* file = std::fopen(NativePath(local).c_str(), "rb");
        if (!file) {
            lastError_ = local + " cannot be read: " + std::strerror(errno);
            return false;
        }
        std::fseek(file, 0, SEEK_END);
        const long size = std::ftell(file);
        std::fseek(file, 0, SEEK_SET);
        Request r;
        r.nobody = false;
        r.upload = file;
        r.uploadSize = size;
        const bool ok = Perform(Url(remote), r);
        std::fclose(file);
        curl_off_t sent = 0;
        curl_easy_getinfo(session_->get(), CURLINFO_SIZE_UPLOAD_T, &sent);
        // Nothing sent means the remote file was not touched by this upload, for example when the
        // login failed, so an existing one is not deleted. The count is read before Delete, whose
        // own request would replace it.
        if (!ok && sent > 0) {
            // A cut-off upload leaves no partial file under the final name;
            // the reason stays that of the upload.
            const std::string why = lastError_;
            const long code = lastCode_;
            // Without this flag a progress handler that has just asked to stop would also stop the
            // deletion.
            cleaningUp_ = true;
            Delete(remote);
            cleaningUp_ = false;
            lastError_ = why;
            lastCode_ = code;
        }
        return ok;
    }
    // FTP needs the pair in this order: RNFR names the source and RNTO completes the move. If the
    // server refuses the first, libcurl does not send the second.
    bool Rename(const std::string& from, const std::string& to) override {
        if (!Usable(from) || !Usable(to)) return false;
        Request r;
        if (sftp_) {
            r.quote = {"rename " + Quoted(from) + " " + Quoted(to)};
        } else {
            r.quote = {"RNFR " + from, "RNTO " + to};
        }
        return Perform(Url("/"), r);
    }
    bool Delete(const std::string& path) override {
        if (!Usable(path)) return false;
        Request r;
        r.quote = {sftp_ ? "rm " + Quoted(path) : "DELE " + path};
        return Perform(Url("/"), r);
    }

    // Fetches the server's full listing, since listOnly stays off. The text is emptied first, but
    // on failure it may hold the part that had arrived.
    bool List(const std::string& folder, std::string& listing) override {
        listing.clear();
        if (!Usable(folder)) return false;
        Request r;
        r.nobody = false;
        r.text = &listing;
        // A URL that ends in "/" names a folder to list.
        std::string url = Url(WithSlash(folder));
        // Needed for the FTP root: Url("/") ends in "%2F", which libcurl would take for a file
        // name, so it becomes "%2F/".
        if (url.back() != '/') url += '/';
        return Perform(url, r);
    }

    std::string LastErrorText() const override { return lastError_; }
    int ConnectFailReason() const override { return failReason_; }
    long LastErrorCode() const override { return lastCode_; }
    std::string LastResponse() const override { return lastResponse_; }

private:
    // A path that would end a command line early is never sent.
    bool Usable(const std::string& path) {
        if (!session_) {
            lastError_ = "not connected";
            lastCode_ = 12019;
            return false;
        }
        // The explicit length 3 puts the zero byte in the set; built from the literal alone, the
        // string would end before it.
        if (path.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
            lastError_ = "a remote name may not hold a line break";
            lastCode_ = 12005;
            return false;
        }
        return true;
    }
    static std::string WithSlash(const std::string& path) {
        return !path.empty() && path.back() == '/' ? path : path + "/";
    }
    // An SFTP command argument, quoted as curl reads it.
    static std::string Quoted(const std::string& path) {
        std::string out = "\"";
        for (const char c : path) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        return out + "\"";
    }
    // Builds the address for a remote path. "/data/a b" ends in "/%2Fdata/a%20b" for FTP and
    // "/data/a%20b" for SFTP; the relative "data/x" ends in "/data/x" and "/~/data/x", both
    // counted from the login folder.
    std::string Url(const std::string& path) const {
        std::string host = login_.server;
        // A server given as a bare IPv6 address needs brackets, or its colons would run into the
        // one before the port.
        if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
        std::string url = (sftp_ ? "sftp://" : "ftp://") + host + ":" + std::to_string(login_.port);
        std::string rest = path;
        if (!rest.empty() && rest.front() == '/') {
            rest.erase(0, 1);
            // An absolute path: FTP names the root with an encoded "/",
            // SFTP takes the path as it stands.
            url += sftp_ ? "/" : "/%2F";
        } else {
            url += sftp_ ? "/~/" : "/";
        }
        std::size_t start = 0;
        while (start <= rest.size()) {
            std::size_t end = rest.find('/', start);
            if (end == std::string::npos) end = rest.size();
            // The path is escaped piece by piece, because escaping it whole would also encode the
            // "/" between folders. The result belongs to libcurl and goes back through curl_free.
            char* escaped = curl_easy_escape(session_->get(), rest.data() + start, static_cast<int>(end - start));
            if (escaped) {
                url += escaped;
                curl_free(escaped);
            }
            if (end < rest.size()) url += '/';
            start = end + 1;
        }
        return url;
    }

    // libcurl hands over the FTP replies line by line. Line ends are cut and blank lines skipped,
    // so the last line with text remains for LastResponse and DirectoryExists.
    static std::size_t KeepResponse(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<CurlCarrier*>(user);
        std::string line(data, size * count);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (!line.empty()) self->lastResponse_ = line;
        return size * count;
    }
    // Reports the upload when its total is known, otherwise the download: 50 of 200 bytes gives
    // 25. While no total is known it reports 0 but still asks the handler, so a stop also works
    // during the login. Returning 1 makes libcurl abort.
    static int Progress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) {
        auto* self = static_cast<CurlCarrier*>(user);
        if (self->cleaningUp_) return 0;
        const curl_off_t total = ultotal > 0 ? ultotal : dltotal;
        const curl_off_t now = ultotal > 0 ? ulnow : dlnow;
        const int percent = total > 0 ? static_cast<int>(now * 100 / total) : 0;
        if (self->progress && !self->progress(percent)) return 1;
        return 0;
    }
    // Decides on the server's key during the SSH handshake. A key that differs from the known one
    // is refused without asking; an unknown one is put to acceptNewHostKey, and refused when no
    // such function is set.
    static int CheckHostKey(CURL*, const curl_khkey*, const curl_khkey* found, curl_khmatch match, void* user) {
        auto* self = static_cast<CurlCarrier*>(user);
        if (match == CURLKHMATCH_OK) return CURLKHSTAT_FINE;
        if (match == CURLKHMATCH_MISMATCH) {
            self->keyProblem_ = "the server's key is not the one known for " + self->login_.server +
                                ": someone may be posing as the server";
            return CURLKHSTAT_REJECT;
        }
        std::string raw;
        // A length of 0 means libcurl passed the key as Base64 text; otherwise it is raw bytes.
        // Both must become raw bytes so that one key gives one fingerprint.
        if (found && found->key) raw = found->len ? std::string(found->key, found->len) : DecodeBase64(found->key);
        const std::string fingerprint = HostKeyFingerprint(raw);
        if (self->login_.acceptNewHostKey && self->login_.acceptNewHostKey(fingerprint)) {
            // Also writes the key to the known hosts file, so the next connection finds a match
            // and does not ask.
            return CURLKHSTAT_FINE_ADD_TO_FILE;
        }
        self->keyProblem_ = "the server's key " + fingerprint + " is not trusted";
        return CURLKHSTAT_REJECT;
    }

    // Runs one request to its end and returns whether it worked. The error fields are cleared
    // first, so they describe the latest request only. connecting is true just for the login and
    // lets MapError set failReason_.
    bool Perform(const std::string& url, const Request& r, bool connecting = false) {
        lastError_.clear();
        lastCode_ = 0;
        failReason_ = 0;
        keyProblem_.clear();
        if (!session_ || !session_->get()) {
            lastError_ = "the transfer library could not start";
            lastCode_ = 12004;
            return false;
        }
        CURL* h = session_->get();
        // The connection stays open across a reset: a batch logs in once.
        curl_easy_reset(h);
        char detail[CURL_ERROR_SIZE] = {};
        curl_slist* quote = nullptr;
        // libcurl does not copy this list, so it is freed only after Drive has returned.
        for (const std::string& command : r.quote) quote = curl_slist_append(quote, command.c_str());
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, sftp_ ? "sftp" : "ftp");
        curl_easy_setopt(h, CURLOPT_USERNAME, login_.user.c_str());
        curl_easy_setopt(h, CURLOPT_PASSWORD, login_.password.c_str());
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, login_.timeoutSeconds);
        // There is no limit on the total time. A transfer is given up when it stays below 1 byte
        // per second for timeoutSeconds, so a large but moving file is not cut off.
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, login_.timeoutSeconds);
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detail);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, Progress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
        if (r.text) {
            curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, KeepText);
            curl_easy_setopt(h, CURLOPT_WRITEDATA, r.text);
        } else {
            // A null callback selects libcurl's own writer, which uses fwrite on the FILE* given
            // as write data.
            curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, r.download ? nullptr : Discard);
            if (r.download) curl_easy_setopt(h, CURLOPT_WRITEDATA, r.download);
        }
        if (r.nobody) curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
        if (r.listOnly) curl_easy_setopt(h, CURLOPT_DIRLISTONLY, 1L);
        if (quote) curl_easy_setopt(h, CURLOPT_QUOTE, quote);
        if (r.upload) {
            curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(h, CURLOPT_READDATA, r.upload);
            curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, r.uploadSize);
        }
        if (sftp_) {
            curl_easy_setopt(h, CURLOPT_SSH_AUTH_TYPES,
                             static_cast<long>(CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD));
            // The key check depends on this file: libcurl compares the server's key with it and
            // passes the outcome to CheckHostKey.
            curl_easy_setopt(h, CURLOPT_SSH_KNOWNHOSTS, login_.knownHostsFile.c_str());
            curl_easy_setopt(h, CURLOPT_SSH_KEYFUNCTION, CheckHostKey);
            curl_easy_setopt(h, CURLOPT_SSH_KEYDATA, this);
            curl_easy_setopt(h, CURLOPT_NEW_FILE_PERMS, 0644L);
        } else {
            // Sends the full path with the file command instead of entering the folders one by
            // one.
            curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
            curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, KeepResponse);
            curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
        }
        const CURLcode code = Drive(h);
        curl_slist_free_all(quote);
        if (code == CURLE_OK) return true;
        lastError_ = keyProblem_.empty() ? CurlErrorText(code, detail) : keyProblem_;
        // The system's own words for a connection that failed ("Connection
        // refused") go first: the library's text may leave them out, and a
        // status strip shows only the start of a long text.
        long osError = 0;
        if (code == CURLE_COULDNT_CONNECT && curl_easy_getinfo(h, CURLINFO_OS_ERRNO, &osError) == CURLE_OK &&
            osError != 0) {
            lastError_ = std::string(std::strerror(static_cast<int>(osError))) + ": " + lastError_;
        }
        MapError(code, connecting);
        // These errors mean an open connection broke. Other failures, such as a refused command,
        // leave connected_ as it was.
        if (code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR || code == CURLE_GOT_NOTHING) connected_ = false;
        return false;
    }

    // Runs one request on the session's own multi handle, which keeps the
    // connection between requests. curl_easy_perform waits up to a second
    // whenever the library forgets to name a socket to wait on (this libcurl
    // does so after some EPSV replies): with many small uploads that second
    // came every few files. Here the wait is cut short instead.
    CURLcode Drive(CURL* h) {
        CURLM* multi = multi_.get();
        if (!multi) return CURLE_FAILED_INIT;
        if (curl_multi_add_handle(multi, h) != CURLM_OK) return CURLE_FAILED_INIT;
        // Stays a failure unless a finished message for this handle replaces it, so leaving the
        // loop early is not taken for success.
        CURLcode code = CURLE_FAILED_INIT;
        bool done = false;
        int running = 1;
        while (!done) {
            if (curl_multi_perform(multi, &running) != CURLM_OK) break;
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg == CURLMSG_DONE && message->easy_handle == h) {
                    code = message->data.result;
                    done = true;
                }
            }
            if (done || running == 0) break;
            if (curl_multi_poll(multi, nullptr, 0, kLongestWaitMs, nullptr) != CURLM_OK) break;
        }
        // Also reached after an error: a handle still attached could not be added for the next
        // request. The connection itself stays with the multi handle.
        curl_multi_remove_handle(multi, h);
        return code;
    }

    // The codes the reports know: WinInet's, and the component's connect-fail reasons.
    void MapError(CURLcode code, bool connecting) {
        int reason = 0;
        switch (code) {
            case CURLE_COULDNT_RESOLVE_HOST:
                lastCode_ = 12007;
                reason = 2;
                break;
            case CURLE_COULDNT_CONNECT:
                lastCode_ = 12029;
                reason = 7;
                break;
            case CURLE_OPERATION_TIMEDOUT:
                lastCode_ = 12002;
                reason = 6;
                break;
            case CURLE_LOGIN_DENIED:
                lastCode_ = 12014;
                reason = 301;
                break;
            case CURLE_PEER_FAILED_VERIFICATION:
            case CURLE_SSH:
                lastCode_ = 12157;
                reason = 103;
                break;
            case CURLE_ABORTED_BY_CALLBACK:
                lastCode_ = 12017;
                reason = 4;
                break;
            case CURLE_SEND_ERROR:
            case CURLE_RECV_ERROR:
            case CURLE_GOT_NOTHING:
                lastCode_ = 12030;
                reason = 7;
                break;
            default:
                lastCode_ = 12003;
                reason = 5;
                break;
        }
        // A refused key may surface under different libcurl codes, so the stored key problem
        // decides over the switch.
        if (!keyProblem_.empty()) {
            lastCode_ = 12157;
            reason = 103;
        }
        if (connecting) failReason_ = reason;
    }

    bool sftp_;
    CarrierLogin login_;
    std::unique_ptr<CurlHandle> session_;
    // Declared after the easy handle: it goes first, taking the kept
    // connection with it.
    std::unique_ptr<CURLM, MultiCleanup> multi_;
    bool connected_ = false;
    bool cleaningUp_ = false;
    std::string lastError_;
    std::string lastResponse_;
    std::string keyProblem_;
    long lastCode_ = 0;
    int failReason_ = 0;
};

}  // namespace

// FTP and WinInet codes share the FTP form of the carrier. Callers must expect nullptr for other
// codes, folder services included.
std::unique_ptr<ITransferCarrier> MakeCurlCarrier(std::int16_t protocol) {
    switch (protocol) {
        case ProtocolFtp:
        case ProtocolWinInet: return std::make_unique<CurlCarrier>(false);
        case ProtocolSftp: return std::make_unique<CurlCarrier>(true);
        default: return nullptr;
    }
}

}  // namespace terva
