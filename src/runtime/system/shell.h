#pragma once
// Starting other programs: the program and its arguments are passed as they
// are, never through a command shell, so no blank or quote in a file name is
// read as anything else.
#include <cstdint>
#include <string>
#include <vector>

namespace terva {

// The arguments as one line for messages and traces: joined by blanks.
std::string CommandLineText(const std::vector<std::string>& args);

// Starts the program (args[0], looked up on the PATH when it holds no "/")
// and returns at once; the ended program is collected in the background. A
// program that cannot be started is reported ("MyShell3: " + the command
// line) and answers false.
bool MyShell3(const std::vector<std::string>& args);

// Starts the program and waits until it ends: 0 once it has ended, whatever
// its exit code; -1 when no program could be started.
std::int32_t MyShell2(const std::vector<std::string>& args);

// Whether a program can be started: a name with a "/" names the file itself,
// any other is looked up on the PATH as MyShell3 would.
bool ProgramCanStart(const std::string& program);

// The desktop's program for a web address: the first of the user's browsers
// ($BROWSER, a ":"-separated list) that can start, else xdg-open when it
// can; empty when there is none.
std::string DesktopBrowser();

}  // namespace terva
