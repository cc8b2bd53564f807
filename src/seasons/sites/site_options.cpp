// The packed option string of a site: option n is the character at position
// n, its Windows-1252 code minus 71 ("G" is 0). The field holds UTF-8, so a
// code above 127 is stored as its 1252 character and positions count
// characters, not bytes.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "base/kernel/errors.h"
#include "base/text/text_codec.h"
#include "base/text/trim_text.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {

constexpr int kOptionLength = 70;
constexpr int kZero = 71;

// The characters of a text, each as its UTF-8 bytes; a text that is not
// UTF-8 is taken byte by byte.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> out;
    if (!IsValidUtf8(text)) {
        for (char c : text) out.emplace_back(1, c);
        return out;
    }
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// Character n (from 1) of the text as Characters splits it, found without
// splitting the rest: the predictions ask for options at every step. False,
// with count the characters there are, when the text is shorter.
bool CharacterAt(const std::string& text, int n, std::string& ch, int& count) {
    const bool utf8 = IsValidUtf8(text);
    count = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = !utf8 || lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (++count == n) {
            ch = text.substr(i, length);
            return true;
        }
        i += length;
    }
    return false;
}

// The Windows-1252 code of one character; 63 ("?") when it has none.
int CodeOf(const std::string& ch) {
    if (ch.size() == 1) return static_cast<unsigned char>(ch[0]);
    for (int code = 0x80; code <= 0xFF; ++code) {
        if (Windows1252ToUtf8(std::string(1, static_cast<char>(code))) == ch) return code;
    }
    return '?';
}

std::string CharacterOf(int code) { return Windows1252ToUtf8(std::string(1, static_cast<char>(code))); }

void Pad(std::vector<std::string>& chars) {
    while (static_cast<int>(chars.size()) < kOptionLength) chars.emplace_back("G");
}

}  // namespace

int CSites::SiteOption(int n) {
    // The predictions ask for an option at every turn: a text held in the
    // query is read in place, as ROptions would give it.
    if (const Variant* held = OptionsHeld(); held != nullptr && held->IsText()) {
        const std::string_view options = TrimView(held->TextValue());
        if (n >= 1 && static_cast<std::size_t>(n) <= options.size() &&
            std::all_of(options.begin(), options.begin() + n,
                        [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            return static_cast<unsigned char>(options[static_cast<std::size_t>(n - 1)]) - kZero;
    }
    const std::string options = ROptions();
    // The usual options are plain ASCII up to n: the character is the byte,
    // whatever follows it.
    if (n >= 1 && static_cast<std::size_t>(n) <= options.size() &&
        std::all_of(options.begin(), options.begin() + n,
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return static_cast<unsigned char>(options[static_cast<std::size_t>(n - 1)]) - kZero;
    }
    std::string ch;
    int count = 0;
    if (n >= 1 && CharacterAt(options, n, ch, count)) return CodeOf(ch) - kZero;
    // Past the text: the padding's "G" up to the options' length.
    if (n < 1 || n > std::max(count, kOptionLength)) Raise(vberr::InvalidCall, "Option " + std::to_string(n));
    return 'G' - kZero;
}

void CSites::SetSiteOption(int n, int value) {
    if (value + kZero < 0 || value + kZero > 255) Raise(vberr::InvalidCall, "Option value " + std::to_string(value));
    std::string text = ROptions();
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        // Plain ASCII, as options usually are: a character is a byte. A
        // prediction sets two options on every site it saves to.
        if (static_cast<int>(text.size()) < kOptionLength) text.resize(static_cast<std::size_t>(kOptionLength), 'G');
        if (n < 1 || n > static_cast<int>(text.size())) Raise(vberr::InvalidCall, "Option " + std::to_string(n));
        text.replace(static_cast<std::size_t>(n - 1), 1, CharacterOf(value + kZero));
    } else {
        auto chars = Characters(text);
        Pad(chars);
        if (n < 1 || n > static_cast<int>(chars.size())) Raise(vberr::InvalidCall, "Option " + std::to_string(n));
        chars[static_cast<std::size_t>(n - 1)] = CharacterOf(value + kZero);
        text.clear();
        for (const auto& c : chars) text += c;
    }
    // The record holds these options already: a run sets the same options
    // on every site it goes over, and a write of the same text is a write
    // of the season file for nothing.
    if (const Variant stored = GetField("Options"); stored.IsText() && stored.TextValue() == text) return;
    SetROptions(text);
}

void CSites::SetROptions(std::string_view options) { SaveField("OPTIONS", Variant(options)); }

int CSites::CropType(int which) {
    const int value = SiteOption(SiteOptCropType);
    return which == 0 ? value % 10 : value / 10;
}

int CSites::CropTypeSave(int cropType, int target) {
    SetSiteOption(SiteOptCropType, target * 10 + cropType);
    return 0;
}

bool CSites::DoCountOptions() {
    optionCounts_.fill(0);
    try {
        if (count_ <= 0 || !RecordsetOK("DoCountOptions", 1)) return true;
        const db::Bookmark back = rs_->GetBookmark();
        const int field = rs_->FieldIndex("OPTIONS");
        rs_->MoveFirst();
        while (!rs_->Eof()) {
            // Each record's own string, without moving the current site.
            auto chars = Characters(field >= 0 ? rs_->Value(field).ToText() : std::string());
            Pad(chars);
            ++optionCounts_[0];
            ++optionCounts_[CodeOf(chars[SiteOptUseDepthLocal - 1]) != kZero ? 1 : 2];
            ++optionCounts_[CodeOf(chars[SiteOptUseTimeLocal - 1]) != kZero ? 3 : 4];
            rs_->MoveNext();
        }
        rs_->SetBookmark(back);
        return true;
    } catch (...) {
        ErrorReport("DoCountOptions");
        return false;
    }
}

std::string CSites::OptionCountText(int i) const {
    if (i < 0 || i >= static_cast<int>(optionCounts_.size())) Raise(vberr::Subscript);
    return "(" + std::to_string(optionCounts_[static_cast<std::size_t>(i)]) + "/" + std::to_string(optionCounts_[0]) +
           ")";
}

}  // namespace terva
