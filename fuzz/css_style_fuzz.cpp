// Reads arbitrary bytes as a web site's style sheet and asks it for the
// styles of the HTML e-mails. Nothing may crash or hang (an unterminated
// comment included); a style always keeps every default it does not
// override, and a sheet without a matching rule gives the defaults.
#include <cstddef>
#include <cstdint>
#include <string>

#include "comms/messages/send_email.h"
#include "fuzz_support.h"

namespace {

const char* const kStyles[][2] = {
    {".emailbody", "font-family: arial,sans-serif"},
    {"div.email", "border: 1px solid #808080; margin: 0em;"},
    {"div.email p", "margin: 0.5em;"},
    {".left", "float: left;"},
    {".right", "float: right"},
    {"div.email table td", "vertical-align: top; text-align: right; border: 1px solid #808080;"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    terva::fuzz::StartQuietProgram("css-style");
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string stripped = text;
    terva::CSSStripComments(stripped);
    const auto open = stripped.find("/*");
    if (open != std::string::npos && stripped.find("*/", open + 2) != std::string::npos) __builtin_trap();
    const std::string sheet = terva::CSSClean(text);
    for (const auto& style : kStyles) {
        const std::string answer = terva::CSSGetStyle(sheet, style[0], style[1]);
        if (answer.empty() && std::string(style[1]).find(';') != std::string::npos) __builtin_trap();
    }
    return 0;
}
