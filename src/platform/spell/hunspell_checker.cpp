/*
 * Looks up words in a Hunspell dictionary and finds the unknown ones in a text. FindMisspellings
 * cuts UTF-8 text into words and asks the checker about them; the checker turns a word into the
 * dictionary's encoding for the call and turns suggestions back. The encoding is read once, when
 * the dictionary is loaded, and both lookups go by that flag. The Hunspell handle lives behind
 * handle_ and is destroyed with the checker.
 */
#include <hunspell.h>

#include <filesystem>
#include <string>

#include "base/kernel/errors.h"
#include "platform/spell/spell_checker.h"

namespace terva {

namespace {

// Words go to the dictionary in its own encoding: UTF-8, or ISO 8859-1 in
// older dictionaries.
std::string ToLatin1(std::string_view utf8, bool& representable) {
    std::string out;
    representable = true;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
            // The two-byte forms led by C2 and C3 cover U+0080 to U+00FF: C3 A9 gives (3 << 6) |
            // 0x29 = 0xE9.
            const auto next = static_cast<unsigned char>(utf8[++i]);
            out += static_cast<char>(((c & 0x03) << 6) | (next & 0x3F));
        } else {
            representable = false;
            // The caller must look at representable first: what is returned here is only the part
            // before the foreign character.
            return out;
        }
    }
    return out;
}

std::string FromLatin1(std::string_view latin1) {
    std::string out;
    for (char ch : latin1) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            // The reverse split: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

struct HunspellChecker::Handle {
    Hunhandle* h = nullptr;
    bool latin1 = false;
    ~Handle() {
        if (h) Hunspell_destroy(h);
    }
};

HunspellChecker::HunspellChecker(const std::string& affFile, const std::string& dicFile)
    : handle_(std::make_unique<Handle>()) {
    std::error_code ec;
    // Both files are checked first, so a missing one is named in the error before Hunspell is
    // asked to load.
    if (!std::filesystem::is_regular_file(affFile, ec)) Raise(vberr::FileNotFound, "No dictionary: " + affFile);
    if (!std::filesystem::is_regular_file(dicFile, ec)) Raise(vberr::FileNotFound, "No dictionary: " + dicFile);
    handle_->h = Hunspell_create(affFile.c_str(), dicFile.c_str());
    if (!handle_->h) Raise(vberr::FileNotFound, "No dictionary: " + dicFile);
    const char* encoding = Hunspell_get_dic_encoding(handle_->h);
    const std::string name = encoding ? encoding : "";
    handle_->latin1 = name == "ISO8859-1" || name == "ISO-8859-1";
}

// Defined here because unique_ptr needs the complete Handle to delete it, and the header only
// declares it.
HunspellChecker::~HunspellChecker() = default;

bool HunspellChecker::IsCorrect(std::string_view word) {
    if (handle_->latin1) {
        bool representable = true;
        const std::string w = ToLatin1(word, representable);
        // A word that the dictionary's encoding cannot hold cannot be in it, so it counts as
        // misspelt.
        return representable && Hunspell_spell(handle_->h, w.c_str()) != 0;
    }
    return Hunspell_spell(handle_->h, std::string(word).c_str()) != 0;
}

std::vector<std::string> HunspellChecker::Suggestions(std::string_view word) {
    std::string w(word);
    if (handle_->latin1) {
        bool representable = true;
        w = ToLatin1(word, representable);
        if (!representable) return {};
    }
    char** list = nullptr;
    const int n = Hunspell_suggest(handle_->h, &list, w.c_str());
    std::vector<std::string> suggestions;
    for (int i = 0; i < n; ++i) {
        suggestions.push_back(handle_->latin1 ? FromLatin1(list[i]) : std::string(list[i]));
    }
    // The list belongs to Hunspell; its words were copied above, so it can go back now.
    if (list) Hunspell_free_list(handle_->h, &list, n);
    return suggestions;
}

std::string HunspellChecker::DictionaryFolder() { return "/usr/share/hunspell/"; }

std::unique_ptr<HunspellChecker> HunspellChecker::OpenInstalled() {
    const std::string folder = DictionaryFolder();
    std::error_code ec;
    for (const char* name : {"en_AU", "en_GB", "en_US"}) {
        const std::string aff = folder + name + ".aff";
        const std::string dic = folder + name + ".dic";
        if (std::filesystem::is_regular_file(aff, ec) && std::filesystem::is_regular_file(dic, ec)) {
            return std::make_unique<HunspellChecker>(aff, dic);
        }
    }
    Raise(vberr::FileNotFound, "No English dictionary in " + folder);
}

namespace {
bool IsWordByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up belong to multi-byte UTF-8 characters, so an accented word is not cut in
    // two.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || u >= 0x80 || c == '\'';
}
}  // namespace

std::vector<Misspelling> FindMisspellings(std::string_view text, ISpellChecker& checker) {
    std::vector<Misspelling> found;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!IsWordByte(text[i])) {
            ++i;
            continue;
        }
        std::size_t start = i;
        while (i < text.size() && IsWordByte(text[i])) ++i;
        std::size_t end = i;
        // Quotes around a word are not part of it.
        while (start < end && text[start] == '\'') ++start;
        while (end > start && text[end - 1] == '\'') --end;
        // In "the 'wrod' 3rd" the second run starts at byte 4; without its quotes the word has
        // start 5 and length 4. "3rd" is skipped for its digit.
        const std::string_view word = text.substr(start, end - start);
        if (word.empty() || word.find_first_of("0123456789") != std::string_view::npos) continue;
        if (!checker.IsCorrect(word)) found.push_back({start, word.size(), std::string(word)});
    }
    return found;
}

}  // namespace terva
