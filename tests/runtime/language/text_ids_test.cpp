// Every text the sources ask for by number has its entry in the shipped
// language file: a missing one shows the user "NT" and the number.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_program.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

std::set<long> ShippedIDs() {
    std::set<long> ids;
    std::istringstream in(test::ReadFile((fs::path(TERVA_RESOURCES_DIR) / "ENG.LNG").string()));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        const auto tilde = line.find('~');
        // A line that starts with a tilde would hand stol an empty string, which throws; such
        // lines and lines without a tilde are passed over.
        if (tilde != std::string::npos && tilde > 0) ids.insert(std::stol(line.substr(0, tilde)));
    }
    return ids;
}

// The cast matters: isalnum is undefined for a negative char, which a byte above 127 can be.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string Trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r\n");
    // For a string of blanks alone both searches would give npos, so it is answered before the
    // subtraction. "  a b " has its ends at 2 and 4 and gives 4 - 2 + 1 = 3 characters, "a b".
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// What a source names by number: its literal IDs and its own constants.
struct SourceFile {
    std::string path;
    std::string text;
    std::map<std::string, long> constants;
};

// "kName = 123" or "kName{123}" anywhere in the file.
void ReadConstants(SourceFile& file, std::map<std::string, long>& everywhere) {
    const std::string& s = file.text;
    for (std::size_t at = s.find('k'); at != std::string::npos; at = s.find('k', at + 1)) {
        // Skips a k inside a longer word, such as the one in "taskId"; the next line also asks for
        // a capital after it.
        if (at > 0 && IsWordChar(s[at - 1])) continue;
        if (at + 1 >= s.size() || !std::isupper(static_cast<unsigned char>(s[at + 1]))) continue;
        std::size_t end = at;
        while (end < s.size() && IsWordChar(s[end])) ++end;
        std::size_t p = end;
        while (p < s.size() && s[p] == ' ') ++p;
        if (p >= s.size() || (s[p] != '=' && s[p] != '{')) continue;
        // "kStop == 5" is a comparison, not a definition.
        if (s[p] == '=' && p + 1 < s.size() && s[p + 1] == '=') continue;
        ++p;
        while (p < s.size() && s[p] == ' ') ++p;
        std::size_t digits = p;
        while (digits < s.size() && std::isdigit(static_cast<unsigned char>(s[digits]))) ++digits;
        // Refuses a value that is not a plain whole number: 1.5 stops at the point, and 0x1F stops
        // at the x after its leading 0.
        if (digits == p || (digits < s.size() && (IsWordChar(s[digits]) || s[digits] == '.'))) continue;
        const std::string name = s.substr(at, end - at);
        const long value = std::stol(s.substr(p, digits - p));
        file.constants.emplace(name, value);
        // emplace keeps the first value of a name, so when two files define the same name
        // differently, this map holds the one read first. NamedIDs therefore asks the file's own
        // constants before it.
        everywhere.emplace(name, value);
    }
}

// The argument of a call from its opening parenthesis: "" when unbalanced.
std::string Argument(const std::string& s, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < s.size(); ++i) {
        if (s[i] == '(') ++depth;
        // The depth drops just at a closing parenthesis, and the one that brings it to 0 ends the
        // argument: "(f(1), 2)" counts 1, 2, 1, 0 and gives "f(1), 2".
        if (s[i] == ')' && --depth == 0) return s.substr(open + 1, i - open - 1);
    }
    return {};
}

// The IDs an argument names: a number, a constant, or a choice of them
// ("busy ? kStop : 107"). Anything worked out (23079 + n) names none.
bool NamedIDs(const std::string& argument, const SourceFile& file, const std::map<std::string, long>& everywhere,
              std::vector<long>& ids) {
    std::string a = Trim(argument);
    if (const auto q = a.find('?'); q != std::string::npos) {
        const auto colon = a.find(':', q);
        // A first colon that belongs to "::" cannot be told from the one that splits the choice,
        // so the argument is given up.
        if (colon == std::string::npos || a.find("::", q) == colon) return false;
        // The condition is dropped and both branches must name IDs. A further choice in the second
        // branch is resolved by the same call. On false, ids may already hold a part of the
        // answer, so the caller must not use it.
        return NamedIDs(a.substr(q + 1, colon - q - 1), file, everywhere, ids) &&
               NamedIDs(a.substr(colon + 1), file, everywhere, ids);
    }
    // Needed before the digit test: all_of is true for an empty string, and stol would then throw.
    if (a.empty()) return false;
    if (std::all_of(a.begin(), a.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        ids.push_back(std::stol(a));
        return true;
    }
    if (const auto scope = a.rfind("::"); scope != std::string::npos) a = a.substr(scope + 2);
    // Sums end here: "23079 + n" does not start with k, and in "kBase + n" the blank is no word
    // character.
    if (a.size() < 2 || a[0] != 'k' || !std::all_of(a.begin(), a.end(), IsWordChar)) return false;
    if (const auto it = file.constants.find(a); it != file.constants.end()) {
        ids.push_back(it->second);
        return true;
    }
    if (const auto it = everywhere.find(a); it != everywhere.end()) {
        ids.push_back(it->second);
        return true;
    }
    return false;
}

// The names a file calls the language text by: the text routines and the
// file's own one-line wrappers of them ("std::string T(int id) { return
// GetLanguageText(id); }").
std::vector<std::string> TextRoutines(const std::string& s) {
    std::vector<std::string> names = {"GetLanguageText", "GetLanguageTextAndHelp"};
    for (std::size_t at = s.find("{ return GetLanguageText("); at != std::string::npos;
         at = s.find("{ return GetLanguageText(", at + 1)) {
        // Searching back from the brace finds the parenthesis that opens the parameters. In "T(int
        // id) { return GetLanguageText(id); }" the word before it is "T", which then counts as a
        // text routine of this file.
        const std::size_t open = s.rfind('(', at);
        if (open == std::string::npos) continue;
        std::size_t end = open;
        while (end > 0 && s[end - 1] == ' ') --end;
        std::size_t begin = end;
        while (begin > 0 && IsWordChar(s[begin - 1])) --begin;
        if (begin < end) names.push_back(s.substr(begin, end - begin));
    }
    return names;
}

TEST(ShippedLanguageFile, HoldsEveryTextIDTheSourcesAskFor) {
    const std::set<long> shipped = ShippedIDs();
    ASSERT_GT(shipped.size(), 2000u);
    std::vector<SourceFile> files;
    std::map<std::string, long> everywhere;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(TERVA_RESOURCES_DIR) / ".." / "src")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        SourceFile file{entry.path().string(), test::ReadFile(entry.path().string()), {}};
        // Constants are gathered from all files before a call is looked at, because a call may use
        // one defined in a file read later. This has to come before the move, which gives the text
        // away.
        ReadConstants(file, everywhere);
        files.push_back(std::move(file));
    }
    ASSERT_GT(files.size(), 400u);
    int asked = 0;
    for (const SourceFile& file : files) {
        const std::string& s = file.text;
        std::vector<std::pair<std::string, std::size_t>> calls;
        for (const std::string& name : TextRoutines(s)) {
            // With the parenthesis in the search, "GetLanguageText(" does not also match calls of
            // GetLanguageTextAndHelp.
            for (std::size_t at = s.find(name + "("); at != std::string::npos; at = s.find(name + "(", at + 1)) {
                // Leaves out longer names that end alike, and member calls through "." or "->",
                // which may be other functions of the same name.
                if (at > 0 && (IsWordChar(s[at - 1]) || s[at - 1] == '.' || s[at - 1] == '>')) continue;
                calls.emplace_back(name, at + name.size());
            }
        }
        // A caption ID a window gives its controls.
        const std::string tag = "setProperty(\"Tag\",";
        for (std::size_t at = s.find(tag); at != std::string::npos; at = s.find(tag, at + 1)) {
            calls.emplace_back("Tag", at + std::string("setProperty").size());
        }
        for (const auto& [name, open] : calls) {
            std::string argument = Argument(s, open);
            if (name == "Tag") argument = argument.substr(argument.find(',') + 1);
            // GetLanguageTextAndHelp(id, caption, tip): the ID comes first.
            if (name == "GetLanguageTextAndHelp") argument = argument.substr(0, argument.find(','));
            std::vector<long> ids;
            // Calls whose ID cannot be read from the source are skipped, not failed. Declarations
            // drop out here as well: "std::int32_t id" is neither a number nor a constant.
            if (!NamedIDs(argument, file, everywhere, ids)) continue;
            for (const long id : ids) {
                ++asked;
                EXPECT_TRUE(shipped.count(id)) << fs::relative(file.path, fs::path(TERVA_RESOURCES_DIR) / "..").string()
                                               << ": " << name << "(" << Trim(argument) << ") asks for " << id;
            }
        }
    }
    // Guards against a search that finds next to nothing and so passes without having checked the
    // sources.
    EXPECT_GT(asked, 300);
}

}  // namespace
}  // namespace terva
