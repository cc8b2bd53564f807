#include "predict/note_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace terva::test {
namespace {

constexpr const char* kFixed = "PredictDrip()CheckDelivered()";

// A note's lines read the same whether its first line is the fixed one held
// by address or a text of its own, and a copy goes its own way.
TEST(NoteText, LinesAddedToAFixedOrAnOwnedLineReadTheSame) {
    for (const bool fixed : {true, false}) {
        SCOPED_TRACE(fixed ? "fixed" : "owned");
        NoteText note;
        if (fixed)
            note.AddFixedLine(kFixed);
        else
            note.AddLine(kFixed);
        const NoteText before = note;
        note.AddLine("a message long enough to take a buffer of its own");
        note.AddFixedLine(kFixed);
        EXPECT_EQ(note.view(),
                  std::string(kFixed) + "\r\na message long enough to take a buffer of its own\r\n" + kFixed);
        EXPECT_EQ(before.view(), kFixed);
        EXPECT_EQ(std::string(kFixed), "PredictDrip()CheckDelivered()");

        NoteText moved = std::move(note);
        EXPECT_TRUE(note.empty());
        EXPECT_TRUE(moved.view().ends_with(kFixed));
        moved.clear();
        EXPECT_TRUE(moved.empty());
        moved.AddFixedLine(kFixed);
        EXPECT_EQ(moved, before);
    }
}

// A note set from a part of itself reads that part.
TEST(NoteText, ANoteSetFromItsOwnTextKeepsIt) {
    NoteText note;
    note = "first line\r\nthe second line, long enough to grow";
    note = note.view().substr(12);
    EXPECT_EQ(note.view(), "the second line, long enough to grow");
    // Twice that does not fit where it lies.
    note.AddLine(note.view());
    EXPECT_EQ(note.view(), "the second line, long enough to grow\r\nthe second line, long enough to grow");
    NoteText copy;
    copy = note;
    note = "";
    EXPECT_TRUE(note.empty());
    EXPECT_EQ(copy.view(), "the second line, long enough to grow\r\nthe second line, long enough to grow");
}

}  // namespace
}  // namespace terva::test
