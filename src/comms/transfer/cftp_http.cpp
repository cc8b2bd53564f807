// Downloads over HTTP for the services that have no session: a file under a
// base address, and the OpenWeather forecast request.
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/path_resolver.h"
#include "base/text/encrypt.h"
#include "base/vb/variant.h"
#include "comms/transfer/cftp.h"
#include "comms/transfer/http_client.h"
#include "options/system_options.h"
#include "options/web_keys.h"
#include "platform/ini/safe_file.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"

namespace terva {

namespace {

constexpr std::int32_t kOpenWeatherUnsetLine = 63366;

}  // namespace

// Returns true only after the local file has been replaced. A failed request or write leaves its
// reason in lastTransferProblem_. The base address comes from the current service, so that must be
// chosen first.
bool CFtp::DownloadHTTP(const std::string& as_RemoteFile, const std::string& as_localFile) {
    bool written = false;
    try {
        TraceCftp("DownloadHTTP()as_RemoteFile=" + as_RemoteFile + ":as_localFile=" + as_localFile, 1);
        // An address takes "/" between its parts, whatever the base ends in.
        std::string address = Service().ServerName;
        if (!address.empty() && address.back() != '/') address += '/';
        // Leading separators of either kind are skipped, because the base already ends in one:
        // base "host/x" with file "\a.csv" gives "host/x/a.csv".
        std::size_t skip = 0;
        while (skip < as_RemoteFile.size() && (as_RemoteFile[skip] == '/' || as_RemoteFile[skip] == '\\')) ++skip;
        address += as_RemoteFile.substr(skip);
        TraceCftp("DownloadHTTP:url=" + address, 4);
        // The whole reply is held in memory, so nothing touches the local file until the request
        // has succeeded.
        const HttpReply reply = HttpGet(address, TransferHttpOptions());
        if (!reply.ok) {
            // A failed request never replaces the file the caller had.
            TraceCftp("response=" + reply.error, 4);
            LogStatus("DownloadHTTP:" + address + ": " + reply.error);
            TraceToFile("DownloadHTTP:" + address + "\r\n" + reply.error);
            // One box per reason: the address and what went wrong.
            lastTransferProblem_ = reply.error;
            ShowOnce(reply.error, "The download of " + address + " failed: " + reply.error);
        } else {
            TraceCftp("response=" + reply.body, 4);
            // A line end is added to the body, so the file is two bytes longer than the count kept
            // below: a body of 100 bytes makes a file of 102.
            const ini::ReplaceResult done = ini::ReplaceFileContents(NativePath(as_localFile), reply.body + "\r\n");
            if (done) {
                transferBytes_ = static_cast<double>(reply.body.size());
                written = true;
            } else {
                lastTransferProblem_ = as_localFile + " cannot be written: " + ini::WriteErrorText(done.error);
                LogStatus(lastTransferProblem_);
            }
        }
        TraceCftp("/DownloadHTTP()", 2);
    } catch (...) {
        FtpClassError("DownloadHTTP");
        // An exception after the write, such as one from the closing trace, must also count as a
        // failure.
        written = false;
    }
    return written;
}

// The request is built wholly from local settings, so both file arguments stay unnamed.
bool CFtp::downloadOpenWeather(const std::string&, const std::string&) {
    try {
        const std::string base = GetLocalSetting(keys::WebOpenWeatherURL).ToText();
        const std::string latitude = GetLocalSetting(keys::WebOpenWeatherLatitude).ToText();
        const std::string longitude = GetLocalSetting(keys::WebOpenWeatherLongitude).ToText();
        // Stored scrambled, as the services' passwords are.
        const std::string key =
            CEncrypt().Encrypt(GetLocalSetting(keys::WebOpenWeatherKey).ToText(), kTransferServicesSeed);
        // This text stops at "appid=" on purpose: it is what gets traced and shown, and the key is
        // joined on only in the call to HttpGet. Keep the key out of this string.
        const std::string shown = base + "/data/2.5/onecall?lat=" + latitude + "&lon=" + longitude + "&appid=";
        TraceCftp("downloadOpenWeather:url=" + shown, 4);
        // Without a base address or a key no request can be made, so the transfer list gets a line
        // and nothing is sent.
        if (base.empty() || key.empty()) {
            LogStatus(GetLanguageText(kOpenWeatherUnsetLine));
            return false;
        }
        // A box would wait for an answer nobody gives in an unattended run, so the address goes to
        // the trace there.
        if (Unattended) {
            TraceLine("Cftp:downloadOpenWeather:" + shown);
        } else {
            MyMsgBox(shown);
        }
        const HttpReply reply = HttpGet(shown + key, TransferHttpOptions());
        // The error takes the place of the body, so the trace and the raw file show what happened
        // in both cases.
        const std::string text = reply.ok ? reply.body : reply.error;
        TraceCftp("Response...\r\n" + text, 4);
        // The raw reply is kept only at a trace level above 3, and each request replaces the file
        // of the one before.
        if (SystemOptions().TraceLog(7) > 3) {
            ini::ReplaceFileContents(NativePath(Program().Home() + "OpenWeatherRaw.csv"), text + "\r\n");
        }
    } catch (...) {
        FtpClassError("DownloadOpenWeather");
    }
    return false;
}

}  // namespace terva
