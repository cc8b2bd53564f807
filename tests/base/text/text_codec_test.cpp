#include <gtest/gtest.h>

#include <string>

#include "base/text/text_codec.h"

namespace terva {
namespace {

TEST(TextCodec, Windows1252Table) {
    struct Case {
        const char* bytes;
        const char* utf8;
    } cases[] = {
        {"plain", "plain"},
        {"\x80", "\xE2\x82\xAC"},  // euro sign
        {"\x85", "\xE2\x80\xA6"},  // ellipsis
        {"\x92", "\xE2\x80\x99"},  // right single quote
        {"\x96", "\xE2\x80\x93"},  // en dash
        {"\x99", "\xE2\x84\xA2"},  // trade mark
        {"\x9F", "\xC5\xB8"},      // Y with diaeresis
        {"\x81", "\xC2\x81"},      // undefined: the control of the same number
        {"\x9D", "\xC2\x9D"},
        {"\xA0", "\xC2\xA0"},
        {"\xB0"
         "C",
         "\xC2\xB0"
         "C"},  // degree sign
        {"caf\xE9", "caf\xC3\xA9"},
        {"\xFF", "\xC3\xBF"},
    };
    for (const auto& c : cases) EXPECT_EQ(Windows1252ToUtf8(c.bytes), c.utf8) << c.bytes;
}

TEST(TextCodec, ValidUtf8) {
    struct Case {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"abc", true},
        {"caf\xC3\xA9", true},
        {"\xE2\x82\xAC", true},
        {"\xF0\x9F\x92\xA7", true},  // droplet, four bytes
        {"caf\xE9", false},          // a 1252 byte
        {"\xC3", false},             // cut short
        {"\xE2\x82", false},
        {"\xC0\xAF", false},          // overlong
        {"\xE0\x80\xAF", false},      // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\x80", false},              // lone continuation
        {std::string("a\0b", 3), true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
}

TEST(TextCodec, DecodeTextLineKeepsUtf8AndConvertsTheRest) {
    EXPECT_EQ(DecodeTextLine("Sch\xC3\xB6n"), "Sch\xC3\xB6n");
    EXPECT_EQ(DecodeTextLine("Sch\xF6n"), "Sch\xC3\xB6n");
    // One stray 1252 byte makes the whole line 1252, even bytes that looked like UTF-8.
    EXPECT_EQ(DecodeTextLine("\xC3\xA9\x80"), "\xC3\x83\xC2\xA9\xE2\x82\xAC");
}

}  // namespace
}  // namespace terva
