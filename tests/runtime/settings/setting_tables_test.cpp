// Every table entry of a setting, wherever its layer keeps it, read from the
// sources: two entries of one section and key (letter case aside, as the
// settings files compare them) must not give two defaults, or two windows
// would read one stored value two ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace terva {
namespace {

namespace fs = std::filesystem;

// The one entry allowed a default of its own: the GPS window's web root is
// the bare "web" beside the program, every other reader's the shared
// folder's "web".
const std::set<std::string> kOwnDefaults = {"GpsLocalDataRoot"};

// In a tree scan the name is the path relative to the source root; it also decides whether a
// definition and its use share a file.
struct SourceFile {
    std::string name;
    std::string text;  // comments blanked, lines kept
};

// A table entry with its three parts resolved to plain text, whatever form the source gave them.
struct Entry {
    std::string name;
    std::string section;
    std::string key;
    std::string defaultValue;
    std::string where;  // file:line
};

// An entry that cannot be resolved is kept in unread and not dropped, so that a new way of writing
// entries fails the test instead of escaping it.
struct Scan {
    std::vector<Entry> entries;
    std::vector<std::string> unread;  // entries whose parts are not plain texts or named ones
};

// Comments become blanks, so that an entry in a comment is not read and the
// offsets still give lines.
std::string WithoutComments(const std::string& s) {
    // The scan reads s and blanks out, which stay the same length, so an offset in one fits the
    // other.
    std::string out = s;
    for (std::size_t i = 0; i < s.size();) {
        // Quoted text is stepped over whole; otherwise the slashes in a literal such as "a//b"
        // would start a comment and blank the rest of the line.
        if (s[i] == '"' || s[i] == '\'') {
            const char quote = s[i];
            for (++i; i < s.size() && s[i] != quote; ++i) {
                // Steps over the escaped character, so that \" does not end the literal.
                if (s[i] == '\\') ++i;
            }
            ++i;
        } else if (s.compare(i, 2, "//") == 0) {
            // Stops at the line break and leaves it for the last branch, so the line count holds.
            for (; i < s.size() && s[i] != '\n'; ++i) out[i] = ' ';
        } else if (s.compare(i, 2, "/*") == 0) {
            // With no closing mark, find gives npos; the minimum is then size - 2, and adding 2
            // ends the loop exactly at the end of the text. A mark found at p gives p + 2, just
            // behind it.
            const std::size_t end = std::min(s.find("*/", i + 2), s.size() - 2) + 2;
            for (; i < end; ++i) {
                if (out[i] != '\n') out[i] = ' ';
            }
        } else {
            ++i;
        }
    }
    return out;
}

// The text of one or more adjacent string literals; false for anything else.
bool LiteralText(const std::string& part, std::string& text) {
    text.clear();
    std::size_t i = 0;
    // Tells an empty literal from an empty part: "" gives true with no text, a blank part gives
    // false.
    bool any = false;
    for (;;) {
        while (i < part.size() && std::isspace(static_cast<unsigned char>(part[i]))) ++i;
        if (i == part.size()) return any;
        if (part[i] != '"') return false;
        for (++i; i < part.size() && part[i] != '"'; ++i) {
            // Drops the backslash and takes the next character as it is, so an escaped quote
            // neither ends the literal nor loses its quote.
            if (part[i] == '\\' && i + 1 < part.size()) ++i;
            text += part[i];
        }
        // The text ran out before the closing quote, so this is no whole literal.
        if (i == part.size()) return false;
        ++i;
        any = true;
    }
}

std::string Trimmed(const std::string& s) {
    const std::size_t first = s.find_first_not_of(" \t\r\n");
    // Without this a blank text would pass npos to substr, which throws.
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// Lines count from 1: offset 0 has no line break before it and gives 1. The offset must not lie
// beyond the end of the text.
int LineAt(const std::string& text, std::size_t at) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// A name is looked up first above its use in its own file, then in the
// whole tree, where every definition of it must agree.
struct Named {
    std::string file;
    // The offset in the file's text, compared with the offset of a use to tell which stands above.
    std::size_t at;
    std::string text;
};

// Works in two passes. The constructor collects the named texts and the raw entries of all files,
// and Read resolves the entries afterwards, so an entry may refer to one in a file collected
// later. The file list is held by reference and must outlive the object.
class Resolver {
public:
    explicit Resolver(const std::vector<SourceFile>& files) : files_(files) {
        // Accepts a string_view, a const char pointer or a char array, set to one or more adjacent
        // literals and closed by a semicolon.
        static const std::regex constant(
            R"(constexpr\s+(?:std::string_view|const\s+char\s*\*|char)\s+(\w+)\s*(?:\[\s*\])?\s*=\s*((?:"(?:[^"\\]|\\.)*"\s*)+);)");
        // The body may hold no braces of its own, so it ends at the first closing one.
        static const std::regex entry(R"(constexpr\s+SettingKey\s+(\w+)\s*\{([^{}]*)\})");
        // Each declaration is matched where it starts: the regex library
        // searches whole files slowly.
        for (const SourceFile& f : files_) {
            for (std::size_t at = f.text.find("constexpr"); at != std::string::npos;
                 at = f.text.find("constexpr", at + 1)) {
                // Without a semicolon the declaration runs to the last character of the text; npos
                // itself would make the length below wrong.
                const std::size_t end = std::min(f.text.find(';', at), f.text.size() - 1);
                const std::string declaration = f.text.substr(at, end - at + 1);
                std::smatch m;
                std::string text;
                // A constant must match to its semicolon. For an entry match_continuous only pins
                // the start, since the semicolon follows the part matched. A constexpr that fits
                // neither pattern is passed over.
                if (std::regex_match(declaration, m, constant) && LiteralText(m[2].str(), text)) {
                    constants_[m[1].str()].push_back({f.name, at, text});
                } else if (std::regex_search(declaration, m, entry, std::regex_constants::match_continuous)) {
                    raw_.push_back({m[1].str(), f.name, at, LineAt(f.text, at), m[2].str()});
                }
            }
        }
    }

    // Needs the constructor's complete lists. The scan owns copies of its texts, so it may outlive
    // the resolver, as it does in both tests.
    Scan Read() {
        Scan scan;
        for (const RawEntry& r : raw_) {
            const std::string where = r.file + ":" + std::to_string(r.line);
            std::array<std::string, 3> parts;
            if (!Parts(r, parts)) {
                scan.unread.push_back(where + " " + r.name + "{" + r.body + "}");
                continue;
            }
            scan.entries.push_back({r.name, parts[0], parts[1], parts[2], where});
        }
        return scan;
    }

private:
    // An entry as found: body is the text between the braces, not yet split or resolved.
    struct RawEntry {
        std::string name;
        std::string file;
        std::size_t at;
        int line;
        std::string body;
    };

    // Splits the body at commas outside quotes and resolves each piece. A.section, keys::A.key,
    // "web" gives three pieces, the first two looked up in entry A and the last read as a literal.
    // Gives false unless all three can be read.
    bool Parts(const RawEntry& r, std::array<std::string, 3>& parts, int depth = 0) {
        std::vector<std::string> pieces;
        std::string piece;
        bool quoted = false;
        for (std::size_t i = 0; i < r.body.size(); ++i) {
            const char c = r.body[i];
            // An escaped quote does not change the state, so a comma behind it still belongs to
            // the literal.
            if (c == '"' && (i == 0 || r.body[i - 1] != '\\')) quoted = !quoted;
            if (c == ',' && !quoted) {
                pieces.push_back(Trimmed(piece));
                piece.clear();
            } else {
                piece += c;
            }
        }
        // The last piece has no comma after it. A trailing comma in the source therefore makes a
        // fourth, empty piece, and the entry counts as unread.
        pieces.push_back(Trimmed(piece));
        // Each reference to another entry adds one to depth. The limit ends entries that refer to
        // each other in a circle, which would otherwise recurse without end.
        if (pieces.size() != 3 || depth > 4) return false;
        for (std::size_t n = 0; n < 3; ++n) {
            if (!Part(pieces[n], r, parts[n], depth)) return false;
        }
        return true;
    }

    // Tries a literal first, then a part of another entry, then a named constant. Both patterns
    // skip namespace qualifiers, so keys::A.key is looked up as A.
    bool Part(const std::string& piece, const RawEntry& r, std::string& text, int depth) {
        if (LiteralText(piece, text)) return true;
        static const std::regex member(R"((?:\w+::)*(\w+)\.(section|key|defaultValue))");
        static const std::regex name(R"((?:\w+::)*(\w+))");
        std::smatch m;
        if (std::regex_match(piece, m, member)) {
            const RawEntry* other = Find(raw_, m[1].str(), r);
            std::array<std::string, 3> parts;
            // The other entry must resolve as a whole: if its default cannot be read, a reference
            // to its section fails too.
            if (!other || !Parts(*other, parts, depth + 1)) return false;
            // The positions follow the order in the braces: section, key, default.
            text = parts[m[2] == "section" ? 0 : m[2] == "key" ? 1 : 2];
            return true;
        }
        if (std::regex_match(piece, m, name)) {
            const auto found = constants_.find(m[1].str());
            if (found == constants_.end()) return false;
            const Named* named = Find(found->second, r);
            if (!named) return false;
            text = named->text;
            return true;
        }
        return false;
    }

    // The last definition above the use in its file, else the tree's one
    // text for the name.
    template <class T>
    static const T* Nearest(const std::vector<const T*>& all, const RawEntry& use) {
        const T* mine = nullptr;
        for (const T* d : all) {
            // Definitions were recorded from top to bottom, so the last hit is the closest one
            // above. The strict comparison also keeps an entry from being its own definition here.
            if (d->file == use.file && d->at < use.at) mine = d;
        }
        return mine;
    }
    // If the use's file has none above it, a constant defined in several files still counts when
    // all the texts agree. "Update" in one file and "Other" in another give null, and the entry
    // becomes unread instead of taking either.
    const Named* Find(const std::vector<Named>& defs, const RawEntry& use) {
        std::vector<const Named*> all;
        for (const Named& d : defs) all.push_back(&d);
        if (const Named* mine = Nearest(all, use)) return mine;
        for (const Named* d : all) {
            if (d->text != all.front()->text) return nullptr;
        }
        return all.empty() ? nullptr : all.front();
    }
    // Stricter than for constants: outside the use's own file the name must be defined once in the
    // whole tree, even if the copies are alike. An entry that names itself can be found here; the
    // depth limit then ends it.
    const RawEntry* Find(const std::vector<RawEntry>& entries, const std::string& wanted, const RawEntry& use) {
        std::vector<const RawEntry*> all;
        for (const RawEntry& e : entries) {
            if (e.name == wanted) all.push_back(&e);
        }
        if (const RawEntry* mine = Nearest(all, use)) return mine;
        return all.size() == 1 ? all.front() : nullptr;
    }

    const std::vector<SourceFile>& files_;
    // Every definition of a name, not the last one, because Find has to compare them.
    std::map<std::string, std::vector<Named>> constants_;
    std::vector<RawEntry> raw_;
};

std::string Lower(std::string s) {
    // The unsigned char parameter matters: tolower is undefined for a negative char value.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// One line per section and key whose entries give more than one default,
// leaving out the entries allowed their own; and one per allowance that no
// longer differs from its key's other entries.
std::vector<std::string> Conflicts(const std::vector<Entry>& entries, const std::set<std::string>& ownDefaults) {
    // "Web" with "SMTPServer" and "web" with "smtpserver" both group under web/smtpserver.
    std::map<std::string, std::vector<const Entry*>> byKey;
    for (const Entry& e : entries) byKey[Lower(e.section) + "/" + Lower(e.key)].push_back(&e);
    std::vector<std::string> found;
    std::set<std::string> used;
    for (const auto& [key, group] : byKey) {
        // The defaults of the ordinary entries decide whether there is a conflict; the set of all
        // defaults decides whether an allowance is still needed. With "" from an ordinary entry
        // and "web" from an allowed one, the first set has one text and the second two: no
        // conflict, and the allowance is in use.
        std::set<std::string> defaults;
        std::set<std::string> allDefaults;
        std::string listed;
        for (const Entry* e : group) {
            allDefaults.insert(e->defaultValue);
            listed += " " + e->name + "=\"" + e->defaultValue + "\" (" + e->where + ")";
            // Skipped after the listing above, so a reported conflict names the allowed entries as
            // well.
            if (ownDefaults.count(e->name)) continue;
            defaults.insert(e->defaultValue);
        }
        // A second pass, because allDefaults is complete only after the first.
        for (const Entry* e : group) {
            if (ownDefaults.count(e->name) && allDefaults.size() > 1) used.insert(e->name);
        }
        if (defaults.size() > 1) found.push_back(group.front()->section + "/" + group.front()->key + ":" + listed);
    }
    for (const std::string& name : ownDefaults) {
        // This also reports an allowance whose name matches no entry at all, such as one left
        // behind by a rename.
        if (!used.count(name)) found.push_back(name + " is allowed a default of its own but has none to differ");
    }
    return found;
}

std::vector<SourceFile> TreeSources() {
    std::vector<SourceFile> files;
    const fs::path root = TERVA_SOURCE_DIR;
    // The order of the files is unspecified. Lookups do not depend on it: they prefer the use's
    // own file and otherwise ask for agreement or a single definition.
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        const std::string ext = item.path().extension().string();
        if (!item.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::ifstream in(item.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // Comments are blanked before anything searches the text, since the resolver takes each
        // constexpr it finds for code.
        files.push_back({fs::relative(item.path(), root).string(), WithoutComments(text.str())});
    }
    return files;
}

// Gives the first entry of that name, or null. The pointer is into the vector and lasts as long as
// that is unchanged.
const Entry* FindEntry(const std::vector<Entry>& entries, std::string_view name) {
    for (const Entry& e : entries) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

TEST(SettingTables, EachSectionAndKeyHasOneDefault) {
    const std::vector<SourceFile> files = TreeSources();
    const Scan scan = Resolver(files).Read();
    // Added as separate failures, so one run lists every unread entry and every conflict.
    for (const std::string& entry : scan.unread) ADD_FAILURE() << "an entry the check cannot read: " << entry;
    for (const std::string& conflict : Conflicts(scan.entries, kOwnDefaults)) ADD_FAILURE() << conflict;

    // The scan reaches the tables of every layer, sections named by a
    // constant and entries made from another's section and key.
    struct Known {
        const char* name;
        const char* section;
        const char* key;
        const char* defaultValue;
    };
    // A table the scan failed to reach would raise no conflict of its own; looking up entries by
    // name brings that to light.
    const Known known[] = {
        {"GroupsFile", "General", "GroupsMDBFile", "VQLOCAL.MDB"},
        {"WebSMTPServer", "Web", "SMTPServer", ""},
        {"ExportLocalDataRoot", "Export", "LocalDataRoot", ""},
        {"GpsLocalDataRoot", "Export", "LocalDataRoot", "web"},
        {"ScheduleFrom", "Update", "ScheduleFrom", "2"},
        {"SharedFolder", "GENERAL", "SharedFolder", "Shared"},
    };
    for (const Known& k : known) {
        const Entry* e = FindEntry(scan.entries, k.name);
        // The lines below use the pointer, so a missing entry has to stop the test.
        ASSERT_NE(e, nullptr) << k.name;
        EXPECT_EQ(e->section, k.section) << k.name;
        EXPECT_EQ(e->key, k.key) << k.name;
        EXPECT_EQ(e->defaultValue, k.defaultValue) << k.name;
    }
}

TEST(SettingTables, TwoDefaultsOfOneKeyAreCaught) {
    struct Case {
        const char* what;
        std::vector<SourceFile> files;
        std::set<std::string> ownDefaults;
        std::size_t conflicts;
        std::size_t unread;
    };
    // In the third case each file has its own Section. A takes "Update" from above it in a.h and
    // not "Other" from b.h, so it shares Update/UseNow with B, whose default differs: one
    // conflict.
    const Case cases[] = {
        {"defaults differ, letter case of section and key aside",
         {{"a.h", R"(inline constexpr SettingKey A{"Web", "SMTPServer", ""};)"},
          {"b.h", R"(inline constexpr SettingKey B{"web", "smtpserver", "mail"};)"}},
         {},
         1,
         0},
        {"one default in two tables",
         {{"a.h", R"(inline constexpr SettingKey A{"Web", "SMTPServer", ""};)"},
          {"b.h", R"(inline constexpr SettingKey B{"WEB", "SMTPServer", ""};)"}},
         {},
         0,
         0},
        {"a section named by a constant of its file",
         {{"a.h",
           "inline constexpr std::string_view Section = \"Update\";\n"
           "inline constexpr SettingKey A{Section, \"UseNow\", \"1\"};"},
          {"b.h",
           "inline constexpr std::string_view Section = \"Other\";\n"
           "inline constexpr SettingKey B{\"Update\", \"UseNow\", \"0\"};"}},
         {},
         1,
         0},
        {"an entry made from another's section and key, allowed its own default",
         {{"a.h", R"(inline constexpr SettingKey A{"Export", "LocalDataRoot", ""};)"},
          {"b.h", R"(inline constexpr SettingKey B{A.section, keys::A.key, "web"};)"}},
         {"B"},
         0,
         0},
        {"the same, not allowed",
         {{"a.h", R"(inline constexpr SettingKey A{"Export", "LocalDataRoot", ""};)"},
          {"b.h", R"(inline constexpr SettingKey B{A.section, A.key, "web"};)"}},
         {},
         1,
         0},
        {"an allowance with nothing to differ from",
         {{"a.h", R"(inline constexpr SettingKey A{"Export", "LocalDataRoot", ""};)"}},
         {"A"},
         1,
         0},
        {"a part the check cannot read",
         {{"a.h", R"(inline constexpr SettingKey A{"Export", MakeKey(), ""};)"}},
         {},
         0,
         1},
        {"an entry in a comment",
         {{"a.h",
           "// inline constexpr SettingKey A{\"Web\", \"SMTPServer\", \"x\"};\n"
           "inline constexpr SettingKey B{\"Web\", \"SMTPServer\", \"\"};"}},
         {},
         0,
         0},
    };
    for (const Case& c : cases) {
        std::vector<SourceFile> files = c.files;
        // The same step TreeSources takes, needed here for the commented entry: read as code, its
        // "x" would conflict with the default of B.
        for (SourceFile& f : files) f.text = WithoutComments(f.text);
        const Scan scan = Resolver(files).Read();
        EXPECT_EQ(Conflicts(scan.entries, c.ownDefaults).size(), c.conflicts) << c.what;
        EXPECT_EQ(scan.unread.size(), c.unread) << c.what;
    }
}

}  // namespace
}  // namespace terva
