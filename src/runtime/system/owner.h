#pragma once
// Small services of the runtime: the web help, the connection state, status
// colours, the owner details and the identity of the program's disk.
#include "base/vb/rgb_colours.h"
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace terva {

// The help page of a topic: the system option AppURL (ending in "/") + the
// topic in lower case; a topic without "." names a folder whose index.htm is
// meant ("Calibrations" gives calibrations/index.htm).
std::string HelpAddress(std::string_view as_Topic);
// Opens the help page of a topic in the user's browser; without a connection
// a message names the address instead.
void ShowHelp(std::string_view as_Topic);
// Opens a help address in the user's browser: the installed opener, else
// the desktop's browser; with no browser set up a message names the address.
void OpenHelpPage(const std::string& address);

// What opens an address in the user's browser. The windows install one; by
// default the desktop's opener (xdg-open) is started.
using BrowserOpener = std::function<void(const std::string& address)>;
void SetBrowserOpener(BrowserOpener opener);
// Opens an address or a file with the installed opener (the desktop's by
// default); raises when it cannot be started.
void OpenWithDesktop(const std::string& address);

// True when a network interface other than loopback is up and has an
// address; the state name is then "LAN", else empty. Never waits.
bool InternetConnected(std::string& as_StateName);
// Tests and the windows may replace the probe.
using ConnectionProbe = std::function<bool(std::string& stateName)>;
void SetConnectionProbe(ConnectionProbe probe);

// The colour of a status: 1 light blue, 2 light green (success), 3 orange
// (failure), 4 red; any other the standard back colour.
std::uint32_t StatusColour(int ai_Status);

// The 17 owner lines in the shared settings (section "User", keys "Owner1" to
// "Owner17"): 1 the owner's name, 3 company, 16 e-mail address, ...
inline constexpr int NumOwnersValue = 17;
int NumOwners();
std::string Owner(int ai_Line);
// False when the shared file could not be written (the settings said why).
bool Owner(int ai_Line, std::string_view as_Text);

// The serial number of the volume that holds the program folder, as an
// unsigned 32-bit number in decimal digits; empty after a shown failure.
std::string AppDiskSerialNumber();

}  // namespace terva
