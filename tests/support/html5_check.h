#pragma once
// Every parse error a strict HTML5 parser (html5lib, which scripts/setup
// installs for the system's Python) finds in a page, one line each; a line
// saying so when the parser cannot be started, so that a missing checker
// fails the test too.
#include <cstdio>
#include <string>

namespace terva::test {

inline std::string Html5Errors(const std::string& page) {
    // No single quote in the script: the shell gets it between two.
    static const char* const kScript =
        "import sys\n"
        "try:\n"
        "    import html5lib\n"
        "except ImportError:\n"
        "    print(\"html5lib is not installed\"); sys.exit(0)\n"
        "p = html5lib.HTMLParser()\n"
        "p.parse(open(sys.argv[1], \"rb\"))\n"
        "for pos, code, data in p.errors:\n"
        "    print(\"%d:%d %s %s\" % (pos[0], pos[1], code, data))\n";
    std::string quoted;
    for (const char c : page) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    // The system's Python, which the Debian package serves.
    const std::string command = std::string("/usr/bin/python3 -c '") + kScript + "' '" + quoted + "' 2>&1";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "python3 could not run";
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    if (pclose(pipe) != 0 && out.empty()) out = "python3 could not run";
    return out;
}

}  // namespace terva::test
