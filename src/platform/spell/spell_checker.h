#pragma once
// Spell checking of free texts: a checker that knows the words of a
// dictionary, and the window in which the user corrects a text.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace terva {

class ISpellChecker {
public:
    virtual ~ISpellChecker() = default;
    virtual bool IsCorrect(std::string_view word) = 0;
    // Words the dictionary offers in place of a misspelt one, best first.
    virtual std::vector<std::string> Suggestions(std::string_view word) = 0;
};

// A word of a text that the checker does not know: byte position and length.
struct Misspelling {
    std::size_t start = 0;
    std::size_t length = 0;
    std::string word;
};

// The words of a text (letters, and apostrophes within them; words with
// digits are not checked) that the checker does not know, in text order.
std::vector<Misspelling> FindMisspellings(std::string_view text, ISpellChecker& checker);

// The spelling window: shows the text with its misspelt words and answers
// the text as the user corrected it, or nothing when the user cancelled.
class ISpellDialog {
public:
    virtual ~ISpellDialog() = default;
    virtual std::optional<std::string> Correct(std::string_view text, const std::vector<Misspelling>& misspellings,
                                               ISpellChecker& checker) = 0;
};

// Hunspell over a dictionary's .aff and .dic files. A file that cannot be
// read fails with VbError 53.
class HunspellChecker : public ISpellChecker {
public:
    HunspellChecker(const std::string& affFile, const std::string& dicFile);
    ~HunspellChecker() override;
    HunspellChecker(const HunspellChecker&) = delete;
    HunspellChecker& operator=(const HunspellChecker&) = delete;

    bool IsCorrect(std::string_view word) override;
    std::vector<std::string> Suggestions(std::string_view word) override;

    // The first installed English dictionary: en_AU, en_GB, then en_US in
    // the system's hunspell folder. None installed fails with VbError 53.
    static std::unique_ptr<HunspellChecker> OpenInstalled();
    // The folder searched by OpenInstalled.
    static std::string DictionaryFolder();

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
};

}  // namespace terva
