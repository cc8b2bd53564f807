/*
 * Drives SpellCheck through the real spelling window, with a step standing in for the user.
 * WhenShown installs a dialog, SpellCheck opens it, and the step acts on the window while the call
 * is still running. The returned text and whatever the step captured are checked afterwards. One
 * test replaces the checker with one that fails, and expects the text back as it was and a message
 * naming the call.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <string>

#include "platform/spell/spell_checker.h"
#include "runtime/ui/qt_spell_dialog.h"
#include "runtime/units/text_conversions.h"
#include "support/test_program.h"

namespace terva {
namespace {

// The spelling window with the installed dictionary; each test says what the
// user does once it shows.
class QtSpellTest : public test::ProgramTest {
protected:
    // The hook only queues the step on a zero timer, so it runs from the event loop after the hook
    // has returned. The window is the timer's context: if it is destroyed first, the step is
    // dropped instead of using a dead pointer.
    template <typename Step>
    void WhenShown(Step step) {
        auto dialog = std::make_unique<QtSpellDialog>();
        dialog->beforeShow = [step](QtSpellWindow* w) { QTimer::singleShot(0, w, [w, step] { step(w); }); };
        SetSpellDialog(std::move(dialog));
    }
};

TEST_F(QtSpellTest, MisspeltWordIsFoundAndChangedToASuggestion) {
    std::string word;
    std::vector<std::string> suggestions;
    WhenShown([&](QtSpellWindow* w) {
        word = w->CurrentWord();
        suggestions = w->Suggestions();
        w->Change("receive");
        w->Ignore();  // "rainn" stays
        EXPECT_TRUE(w->Finished());
        w->accept();
    });
    EXPECT_EQ(SpellCheck("The probe did not recieve 10 mm of rainn."), "The probe did not receive 10 mm of rainn.");
    EXPECT_EQ(word, "recieve");
    EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), "receive"), suggestions.end());
}

TEST_F(QtSpellTest, CancelledWindowKeepsTheText) {
    WhenShown([](QtSpellWindow* w) {
        w->Change("xyz");
        w->reject();
    });
    EXPECT_EQ(SpellCheck("Teh text"), "Teh text");
}

// A dictionary that is not installed: opening it fails at first use.
class MissingDictionary : public ISpellChecker {
public:
    bool IsCorrect(std::string_view) override {
        // Opening the dictionary here, not when the object is made, puts the failure inside a word
        // check.
        HunspellChecker checker("/nonexistent/en_AU.aff", "/nonexistent/en_AU.dic");
        return true;
    }
    std::vector<std::string> Suggestions(std::string_view) override { return {}; }
};

TEST_F(QtSpellTest, WithoutADictionaryTheTextStaysAndNoWindowOpens) {
    bool opened = false;
    WhenShown([&](QtSpellWindow* w) {
        opened = true;
        w->accept();
    });
    SetSpellChecker(std::make_unique<MissingDictionary>());
    EXPECT_EQ(SpellCheck("Teh text"), "Teh text");
    EXPECT_FALSE(opened);
    ASSERT_EQ(program.Messages().shown.size(), 1U);
    EXPECT_NE(program.Messages().shown[0].text.find("MChecks:SpellCheck:Teh text"), std::string::npos);
}

}  // namespace
}  // namespace terva
