// The services list, the services file and choosing a service.
#include <string>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/paths/file_paths.h"
#include "base/text/case_text.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/variant.h"
#include "base/vb/vb_format.h"
#include "comms/transfer/cftp.h"
#include "platform/ini/safe_file.h"
#include "runtime/controls/controls.h"
#include "runtime/files/file_ops.h"
#include "runtime/files/whole_files.h"
#include "runtime/language/language.h"

namespace terva {

namespace {

// The boxes of the services file and of a service not found.
constexpr std::int32_t kServicesFileText = 63354;
constexpr std::int32_t kCannotBeWrittenText = 63355;
constexpr std::int32_t kNoServiceText = 63356;
constexpr std::int32_t kServiceNotFoundText = 63357;

// A services file of a few hundred services is some tens of kilobytes.
constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;
constexpr std::size_t kMaxLineBytes = 64 * 1024;
// The largest 16-bit signed number: currentService_ is set through a cast to that type and
// FTPServiceCount returns it, so a longer list could not be numbered.
constexpr int kMaxServices = 32767;

}  // namespace

CFtp& Ftp() { return Program().Object<CFtp>(); }

// Null before the program has started, so callers must test the result.
CFtp* ExistingFtp() { return ProgramStarted() ? Program().Existing<CFtp>() : nullptr; }

// Refills names and picks the service to show after the list was edited: the one chosen before if
// it still exists, else the current one, else the first. An empty list gives an empty string.
std::string ServiceAfterEditor(CFtp& ftp, const std::string& chosen, std::vector<std::string>& names) {
    names.clear();
    bool known = false;
    // FTPServiceCount must come first, as it loads the list on the first call and FTPServiceName
    // does not.
    for (int i = 1; i <= ftp.FTPServiceCount(); ++i) {
        names.push_back(ftp.FTPServiceName(i));
        known = known || names.back() == chosen;
    }
    if (known) return chosen;
    const int current = ftp.CurrentServiceOK() ? ftp.CurrentService() : 1;
    // Services count from 1 and the vector from 0, so service 3 is names[2].
    return names.empty() ? std::string() : names[static_cast<std::size_t>(current - 1)];
}

CFtp::CFtp() = default;

// An open session is closed here, while the carrier still exists. A carrier that throws must not
// end the program.
CFtp::~CFtp() {
    try {
        if (carrier_) carrier_->Disconnect();
    } catch (...) {
        // Nothing may leave a destructor; the peer drops a link it no longer hears.
    }
}

// Services are numbered from 1; slot 0 stands in when none is chosen, so the caller always gets a
// valid object. The reference points into services_ and is lost when the list grows or is loaded
// again.
FTPService& CFtp::Service() {
    if (services_.empty()) services_.resize(1);
    // The size is tested as well, because a current number can lie beyond the slots that exist.
    if (!CurrentServiceOK() || static_cast<std::size_t>(currentService_) >= services_.size()) return services_[0];
    return services_[static_cast<std::size_t>(currentService_)];
}

// Makes index count valid, with ten spare slots after it so that not every added service resizes.
// With 21 slots, count 20 changes nothing and count 21 grows the list to 32. References into the
// list are then no longer valid.
void CFtp::GrowServices(int count) {
    if (static_cast<int>(services_.size()) <= count) services_.resize(static_cast<std::size_t>(count) + 11);
}

// Reads the file once; later calls return true at once. After a failure servicesLoaded_ stays
// false, so the next call tries again.
bool CFtp::LoadftpServices() {
    if (servicesLoaded_) return true;
    const std::string path = SharedFullPath(kServicesFileName);
    try {
        // Twenty-one slots are slot 0 and room for services 1 to 20.
        services_.assign(21, FTPService{});
        serviceCount_ = 0;
        unreadLines_.clear();
        if (!FileExistsAPI(path)) {
            // Without a file the list starts with one blank service, so that there is something to
            // choose and edit. It exists only in memory until SaveFTPServices runs.
            serviceCount_ = 1;
            services_[1].Name = "Service 1";
        } else {
            std::string bytes;
            std::string why;
            const auto status = whole_file::ReadRegularFile(path, kMaxFileBytes, bytes, why, kMaxLineBytes);
            if (status != whole_file::ReadStatus::Ok) {
                // Said once a run; the list stays unloaded so that nothing
                // is saved over the file.
                ShowOnce(why, "The transfer services file " + path + " cannot be read: " + why);
                TraceCftp("LoadftpServices:" + path + ":" + why, 11);
                return false;
            }
            const std::string text = whole_file::DecodeFileText(bytes);
            std::string badLines;
            int lineNumber = 0;
            // Each line is only a view into text, so text must live as long as the loop; lines
            // that are kept are copied into strings of their own.
            for (std::string_view line : whole_file::SplitLines(text)) {
                ++lineNumber;
                // Byte-order marks inside the file (files joined together)
                // are no text, however many; one kept and written back first
                // would read as the file's own and the line change on the
                // next load.
                while (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
                // Blank lines are dropped, but they have been counted, so a reported line number
                // matches what an editor shows.
                if (line.empty()) continue;
                FTPService service;
                bool read = false;
                try {
                    // A line can fail in two ways: a false result, or a VbError from a field that
                    // is not a number. Only the second is reported, but both kinds are kept for
                    // saving.
                    read = ParseServiceLine(line, service);
                } catch (const VbError&) {
                    badLines += (badLines.empty() ? "" : ", ") + std::to_string(lineNumber);
                }
                // A service beyond the limit is kept as an unread line too, so saving the list
                // does not lose it.
                if (!read || serviceCount_ >= kMaxServices) {
                    unreadLines_.emplace_back(line);
                    continue;
                }
                // The count rises first because it is also the new index, and the slot must exist
                // before the service is moved into it.
                ++serviceCount_;
                GrowServices(serviceCount_);
                services_[static_cast<std::size_t>(serviceCount_)] = std::move(service);
            }
            if (!badLines.empty()) {
                // One report for the file; the other services stay usable
                // and the unread lines are written back as they stand.
                ShowOnce(badLines,
                         "The transfer services file " + path + " has lines that cannot be read (line " + badLines +
                             ": a flag or protocol field that is not a number). Those services are left out of the "
                             "list and kept in the file unchanged.");
                TraceCftp("LoadftpServices:unread lines " + badLines, 11);
            }
        }
        // Set only once everything has been read. SaveFTPServices writes to this same path, and
        // only after servicesLoaded_ is true.
        servicesFilePath_ = path;
        servicesLoaded_ = true;
        return true;
    } catch (...) {
        FtpClassError("LoadftpServices file: " + path);
        return false;
    }
}

// Writes the whole file from memory, in this order: load, check and build all the text, then
// replace the file. A list that could not be loaded is therefore never written.
bool CFtp::SaveFTPServices() {
    std::string path = servicesFilePath_;
    try {
        if (!LoadftpServices()) return false;
        path = servicesFilePath_;
        std::string text;
        for (int i = 1; i <= serviceCount_; ++i) {
            const FTPService& service = services_[static_cast<std::size_t>(i)];
            // The check runs for each service before anything is written, so one bad field leaves
            // the file on disk as it was.
            const std::string why = UnwritableServiceField(service);
            if (!why.empty()) {
                // The file has no quoting: such a field would shift the
                // fields after it when read back.
                MyMsgBox(
                    "The transfer service '" + service.Name + "' cannot be saved: " + why + ". Nothing was written.",
                    vbExclamation);
                return false;
            }
            text += ServiceLine(service);
            text += "\r\n";
        }
        // Lines that could not be read follow the services, so they move to the end of the file
        // wherever they stood before.
        for (const std::string& line : unreadLines_) {
            text += line;
            text += "\r\n";
        }
        // The file holds passwords: its owner alone may read it.
        const ini::ReplaceResult written =
            ini::ReplaceFileContents(path, whole_file::EncodeFileText(text), 0600, ini::FileMode::Always);
        if (!written) {
            MyMsgBox(GetLanguageText(kServicesFileText) + " " + path + " " + GetLanguageText(kCannotBeWrittenText) +
                         " " + ini::WriteErrorText(written.error),
                     vbExclamation);
            return false;
        }
        return true;
    } catch (...) {
        FtpClassError("SaveFTPServices:" + path);
        return false;
    }
}

// Inserts before the current service, in memory only. With A, B, C and B current, the result is A,
// "Service 4", B, C. The new entry keeps B's other fields as a starting point, and it becomes the
// current one.
void CFtp::AddNew() {
    try {
        // At the limit nothing is added and nothing is said.
        if (serviceCount_ >= kMaxServices) return;
        if (services_.empty()) services_.resize(21);
        ++serviceCount_;
        GrowServices(serviceCount_);
        // With no valid current service the new one goes to the front.
        if (!CurrentServiceOK()) currentService_ = 1;
        // Runs from the end downwards so that each service is copied on before its slot is
        // overwritten.
        for (int i = serviceCount_; i > currentService_; --i) {
            services_[static_cast<std::size_t>(i)] = services_[static_cast<std::size_t>(i - 1)];
        }
        services_[static_cast<std::size_t>(currentService_)].Name = "Service " + std::to_string(serviceCount_);
    } catch (...) {
        FtpClassError("AddNew");
    }
}

// Removes the current service, in memory only. With A, B, C and B current, C moves up and becomes
// current. With no valid current service nothing is removed, and the result is still true.
bool CFtp::DeleteService() {
    try {
        if (CurrentServiceOK()) {
            for (int i = currentService_; i < serviceCount_; ++i) {
                services_[static_cast<std::size_t>(i)] = services_[static_cast<std::size_t>(i + 1)];
            }
            --serviceCount_;
        }
        // The current number is brought back into range: after the last of three is deleted it
        // goes from 3 to 2, and 0 means that the list is empty.
        if (serviceCount_ < 1) {
            currentService_ = 0;
        } else if (serviceCount_ < currentService_) {
            currentService_ = serviceCount_;
        }
        return true;
    } catch (...) {
        FtpClassError("DeleteService=" + std::to_string(currentService_));
        return false;
    }
}

// Ignores case, and the first match wins when names repeat. An unknown name leaves the current
// service unchanged. It searches only what is in memory, so the list must be loaded first.
bool CFtp::FindCurrentService(std::string_view as_Name) {
    try {
        for (int i = 1; i <= serviceCount_; ++i) {
            if (EqualNoCase(services_[static_cast<std::size_t>(i)].Name, as_Name)) {
                currentService_ = static_cast<std::int16_t>(i);
                return true;
            }
        }
        return false;
    } catch (...) {
        FtpClassError("FindCurrentService");
        return false;
    }
}

// Chooses a service by name, copies its settings into the connection fields and prepares it,
// connecting too if asked. Later edits to the list do not reach the connection until this runs
// again. During a progress call it refuses, since it would change the settings under a running
// transfer.
bool CFtp::ConfigureService(std::string_view as_Name, bool ab_Connect) {
    if (inProgressCall_) return false;
    try {
        if (!LoadftpServices()) return false;
        // A new piece of work: its failures may be shown again.
        shownMessages_.clear();
        if (as_Name.empty()) {
            MyMsgBox(GetLanguageText(kNoServiceText));
            return false;
        }
        if (!FindCurrentService(as_Name)) {
            MyMsgBox(GetLanguageText(kServiceNotFoundText) + " '" + std::string(as_Name) + "'");
            return false;
        }
        // A reference into services_; all the fields are copied before any call that might resize
        // the list.
        const FTPService& s = Service();
        connectProtocol_ = s.Protocol;
        zServerName_ = s.ServerName;
        connectUser_ = s.UserName;
        connectPassword_ = s.Password;
        connectEmail_ = s.Email;
        connectAnonymous_ = s.LoginAnonymous != 0;
        connectFolder_ = s.InitialFolder;
        connectPort_ = s.Port;
        forceLowerCase_ = s.Lowercase != 0;
        connectZipFiles_ = s.ZipFiles;
        logFilesSent_ = s.LogFilesSent != 0;
        // Must follow the copying above, as it checks those fields. It shows its own reason, so
        // nothing is added here.
        if (!FTPInitialise()) return false;
        // Without ab_Connect, true means only that the settings passed the checks, not that a
        // session is open.
        if (!ab_Connect) return true;
        return Connect();
    } catch (...) {
        FtpClassError("ConfigureService: " + std::string(as_Name));
        return false;
    }
}

// Gives "srv:data" for server "srv" and folder "data", or just "srv" without a folder.
std::string CFtp::UploadTo() {
    const FTPService& s = Service();
    return s.InitialFolder.empty() ? s.ServerName : s.ServerName + ":" + s.InitialFolder;
}

// Refills the control from the services list and selects the current service again. If the list
// cannot be loaded, the control is left as it was.
void CFtp::LoadNames(IListControl& control) {
    try {
        if (!LoadftpServices()) return;
        // A control with a text field may name another service than the current one. The text is
        // read before Clear, which could empty it. A text that matches no service keeps the
        // present choice.
        if (control.Kind() != ListKind::ListBox) {
            const std::string text = control.Text();
            for (int i = 1; i <= serviceCount_; ++i) {
                if (services_[static_cast<std::size_t>(i)].Name == text) {
                    currentService_ = static_cast<std::int16_t>(i);
                    break;
                }
            }
        }
        if (currentService_ == 0 && serviceCount_ > 0) currentService_ = 1;
        control.SetBackColor(StandardBackColour);
        control.Clear();
        for (int i = 1; i <= serviceCount_; ++i) {
            const int at = control.AddItem(services_[static_cast<std::size_t>(i)].Name);
            // The item data keeps the service's own number, counted from 1, so a row can be traced
            // back to its service.
            control.SetItemData(at, i);
        }
        // Rows count from 0, so service 3 selects row 2. The range test covers an empty list,
        // where nothing is selected.
        if (currentService_ > 0 && currentService_ <= control.ListCount()) control.SetListIndex(currentService_ - 1);
    } catch (...) {
        FtpClassError("LoadNames");
    }
}

// The first call reads the file. A list that cannot be loaded counts as 0, so loops over the
// services simply do not run.
std::int16_t CFtp::FTPServiceCount() { return LoadftpServices() ? serviceCount_ : 0; }

// A number outside 1 to the count gives an empty name. This does not load the list, so call
// FTPServiceCount first.
std::string CFtp::FTPServiceName(int ai_Service) {
    if (ai_Service < 1 || ai_Service > serviceCount_) return {};
    return services_[static_cast<std::size_t>(ai_Service)].Name;
}

// Outside a progress call a cancel disconnects at once. Inside one it only sets flags: the
// callback then returns false to the carrier, and DisconnectIfCancelled closes the session at the
// next ConnectIfNotConnected. Passing false just clears the cancel.
void CFtp::UserCancel(bool cancel) {
    try {
        userCancel_ = cancel;
        // Never from inside the carrier's own call: it still uses the session.
        if (cancel && inProgressCall_) {
            disconnectPending_ = true;
        } else if (cancel) {
            Disconnect();
        }
    } catch (...) {
        FtpClassError("LetUserCancel");
    }
}

std::string CFtp::FormatFileSize(const Variant& value) {
    // A Null value has no size to show and gives an empty text, while a real 0 gives "0" and
    // 1234567 gives "1,234,567".
    if (value.IsNull()) return {};
    return Format(value, "#,##0");
}

}  // namespace terva
