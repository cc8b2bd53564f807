/*
 * Shows help pages in a browser, tells whether the machine is connected, and answers small lookups
 * such as the owner lines and a disk identity. ShowHelp turns a topic into an address, checks the
 * connection and only then hands the address on. The opener and the connection check can each be
 * replaced by a function held in a static; while that static is empty the built-in way runs.
 * ShowHelp and AppDiskSerialNumber catch their errors, whereas OpenWithDesktop lets them through
 * to its caller.
 */
#include "runtime/system/owner.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/statvfs.h>
#include <sys/wait.h>

#include <cctype>
#include <fstream>
#include <string>
#include <thread>
#include <utility>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/paths/file_paths.h"
#include "base/text/case_text.h"
#include "base/vb/application.h"
#include "runtime/language/language.h"
#include "runtime/settings/option_hooks.h"
#include "runtime/settings/settings.h"
#include "runtime/system/shell.h"

extern char** environ;

namespace terva {

namespace {

constexpr std::int32_t kNoInternetForText = 182;

// Red sits in the lowest byte and blue in the third: Rgb(129, 207, 254) gives 0xFECF81. Each part
// must stay within 0 to 255, or it spills into its neighbour.
constexpr std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r | (g << 8) | (b << 16); }

// Starts the desktop's opener without waiting for it; a thread of its own
// collects it when it ends.
void SpawnOpener(const std::string& address) {
    // A local copy, because argv wants writable characters and a literal has none.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    // The error number is the return value itself, so errno is not consulted.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Raise(vberr::FileNotFound, "xdg-open cannot be started");
    }
    // Without the wait the ended opener would stay behind as a zombie. The pid is captured by
    // value because this function has returned long before the thread finishes.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

// Created on first use, and handed out by reference so that SetBrowserOpener can assign to it. An
// empty function means that none is installed.
BrowserOpener& Opener() {
    static BrowserOpener opener;
    return opener;
}

ConnectionProbe& Probe() {
    static ConnectionProbe probe;
    return probe;
}

bool InterfaceProbe(std::string& stateName) {
    stateName.clear();
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool connected = false;
    for (ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
        // An entry may come without an address, and reading its family would then follow a null
        // pointer.
        if (a->ifa_addr == nullptr) continue;
        const int family = a->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        const unsigned flags = a->ifa_flags;
        // One interface that is up, running and not loopback settles the answer. Leaving by break
        // rather than return keeps the way to freeifaddrs, which releases the whole list.
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) {
            connected = true;
            break;
        }
    }
    freeifaddrs(list);
    if (connected) stateName = "LAN";
    return connected;
}

// A 32-bit identity of the file system that holds the folder: its id, the
// two halves folded together; else the machine's id; 0 when neither is known.
std::uint32_t VolumeSerial(const std::string& folder) {
    struct statvfs info {};
    if (statvfs(folder.c_str(), &info) == 0) {
        const auto id = static_cast<unsigned long long>(info.f_fsid);
        // Folding keeps both halves in play: an id of 0x0000000500000003 gives 3 ^ 5 = 6. Two
        // equal halves cancel to 0, which counts as unknown and leads on to the machine's id.
        const auto folded = static_cast<std::uint32_t>(id ^ (id >> 32));
        if (folded != 0) return folded;
    }
    std::ifstream in("/etc/machine-id");
    std::string hex;
    // Eight hex digits fill the 32 bits exactly, so the value cannot overflow. For "1a2b3c4d" it
    // runs 1, then 1 * 16 + 10 = 26, and ends as 0x1a2b3c4d. A character that is no hex digit
    // gives up with 0.
    if (in >> hex && hex.size() >= 8) {
        std::uint32_t value = 0;
        for (int i = 0; i < 8; ++i) {
            const char c = hex[static_cast<std::size_t>(i)];
            if (!std::isxdigit(static_cast<unsigned char>(c))) return 0;
            value = value * 16 + static_cast<std::uint32_t>(
                                     std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : LowerAscii(c) - 'a' + 10);
        }
        return value;
    }
    return 0;
}

}  // namespace

std::string HelpAddress(std::string_view as_Topic) {
    std::string topic(as_Topic);
    // A dot anywhere in the topic marks it as a page, which keeps its slashes as given. Only the
    // topic is put in lower case, never the configured address before it.
    if (topic.find('.') == std::string::npos) topic = ToForwardSlashes(WithTrailingSlash(topic) + "index.htm");
    return WebPath(HelpAddressOption()) + LowerAscii(topic);
}

// Installing an empty function brings back the default.
void SetBrowserOpener(BrowserOpener opener) { Opener() = std::move(opener); }

void OpenWithDesktop(const std::string& address) {
    if (Opener()) {
        Opener()(address);
    } else {
        SpawnOpener(address);
    }
}

void OpenHelpPage(const std::string& address) {
    // An installed opener takes precedence here as in OpenWithDesktop. The fallbacks differ: this
    // one goes through DesktopBrowser, which honours the user's own choice, and reports a failure
    // instead of raising it.
    if (Opener()) {
        Opener()(address);
        return;
    }
    const std::string browser = DesktopBrowser();
    if (browser.empty()) {
        // The shared texts of a help page that cannot be opened.
        MyMsgBox(GetLanguageText(163) + "\r\n" + GetLanguageText(164) + "\r\n" + address, vbInformation);
        return;
    }
    // A browser that would not start has been said by the start itself.
    MyShell3({browser, address});
}

void ShowHelp(std::string_view as_Topic) {
    try {
        // Built before the connection is checked, since the message for a missing connection names
        // it too.
        const std::string address = HelpAddress(as_Topic);
        std::string state;
        if (!InternetConnected(state)) {
            MyMsgBox(GetLanguageText(kNoInternetForText) + " " + address);
            return;
        }
        OpenHelpPage(address);
    } catch (...) {
        ErrorReport("MISC:Help: " + std::string(as_Topic), true, true);
    }
}

void SetConnectionProbe(ConnectionProbe probe) { Probe() = std::move(probe); }

bool InternetConnected(std::string& as_StateName) {
    // Cleared here so that an installed probe finds no name left over from an earlier call.
    as_StateName.clear();
    return Probe() ? Probe()(as_StateName) : InterfaceProbe(as_StateName);
}

std::uint32_t StatusColour(int ai_Status) {
    switch (ai_Status) {
        case 1: return Rgb(129, 207, 254);
        case 2: return Rgb(204, 255, 204);
        case 3: return Rgb(255, 153, 51);
        case 4: return Rgb(255, 51, 51);
        default: return static_cast<std::uint32_t>(StandardBackColour);
    }
}

int NumOwners() { return NumOwnersValue; }

namespace {
// The owner's lines are the prefix + the line's number in this shared section.
constexpr std::string_view kOwnerSection = "User";
constexpr const char* kOwnerPrefix = "Owner";
}  // namespace

std::string Owner(int ai_Line) { return GetSharedSetting(kOwnerSection, kOwnerPrefix + std::to_string(ai_Line), ""); }

bool Owner(int ai_Line, std::string_view as_Text) {
    return SaveSharedSetting(kOwnerSection, kOwnerPrefix + std::to_string(ai_Line), std::string(as_Text));
}

std::string AppDiskSerialNumber() {
    // Declared outside the try so that the handler can name it; it is still empty there if asking
    // for the path was what failed.
    std::string folder;
    try {
        folder = App().Path();
        const std::uint32_t serial = VolumeSerial(folder);
        // 0 is VolumeSerial's mark for an unknown identity, so it is never handed out as a serial
        // number.
        if (serial == 0) {
            constexpr std::int32_t kNoVolumeText = 198;
            MyMsgBox(GetLanguageText(kNoVolumeText));
            return {};
        }
        return std::to_string(serial);
    } catch (...) {
        MyMsgBox(CurrentError().description + "\r\nAppDiskSerialNumber: " + folder);
        return {};
    }
}

}  // namespace terva
