#pragma once
// The spelling window: goes through the misspelt words of a text one by
// one, offering the dictionary's suggestions; the user changes or ignores
// each, and OK hands back the corrected text.
#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/spell/spell_checker.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class QtSpellWindow : public QDialog {
    Q_OBJECT
public:
    QtSpellWindow(std::string_view text, std::vector<Misspelling> misspellings, ISpellChecker& checker,
                  QWidget* parent = nullptr);

    // The word being looked at; "" once every word was dealt with.
    std::string CurrentWord() const;
    std::vector<std::string> Suggestions() const;
    // Puts the replacement in place of the current word, and goes on.
    void Change(const std::string& replacement);
    void Ignore();
    bool Finished() const { return index_ >= misspellings_.size(); }
    const std::string& CorrectedText() const { return text_; }

private:
    void ShowCurrent();

    std::string text_;
    std::vector<Misspelling> misspellings_;
    ISpellChecker& checker_;
    std::size_t index_ = 0;
    // How far the words after the changes so far have moved.
    std::ptrdiff_t shift_ = 0;
    QPlainTextEdit* txt_Text_;
    QLabel* lbl_Word_;
    QLineEdit* txt_ChangeTo_;
    QListWidget* lst_Suggestions_;
    QPushButton* cmd_Change_;
    QPushButton* cmd_Ignore_;
};

class QtSpellDialog : public ISpellDialog {
public:
    std::optional<std::string> Correct(std::string_view text, const std::vector<Misspelling>& misspellings,
                                       ISpellChecker& checker) override;
    // Called with the window just before it runs (tests drive it from here).
    std::function<void(QtSpellWindow*)> beforeShow;
};

}  // namespace terva
