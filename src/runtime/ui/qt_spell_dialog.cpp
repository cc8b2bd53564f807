/*
 * Walks through a text's misspellings one at a time in a dialog and hands back the corrected text.
 * Change and Ignore both step to the next word and call ShowCurrent, which refills the widgets
 * from the text, the index and the shift. Changes are made in the window's own text, so rejecting
 * the dialog drops them all, while accepting it early keeps those made so far and leaves the
 * remaining words alone.
 */
#include "runtime/ui/qt_spell_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include "runtime/ui/qt_text.h"

namespace terva {

QtSpellWindow::QtSpellWindow(std::string_view text, std::vector<Misspelling> misspellings, ISpellChecker& checker,
                             QWidget* parent)
    : QDialog(parent),
      text_(text),
      misspellings_(std::move(misspellings)),
      checker_(checker),
      txt_Text_(new QPlainTextEdit(this)),
      lbl_Word_(new QLabel(this)),
      txt_ChangeTo_(new QLineEdit(this)),
      lst_Suggestions_(new QListWidget(this)),
      cmd_Change_(new QPushButton(QStringLiteral("&Change"), this)),
      cmd_Ignore_(new QPushButton(QStringLiteral("&Ignore"), this)) {
    setObjectName(QStringLiteral("Frm_Spelling"));
    setWindowTitle(QStringLiteral("Spelling"));
    txt_Text_->setObjectName(QStringLiteral("txt_Text"));
    txt_Text_->setReadOnly(true);
    lbl_Word_->setObjectName(QStringLiteral("lbl_Word"));
    txt_ChangeTo_->setObjectName(QStringLiteral("txt_ChangeTo"));
    lst_Suggestions_->setObjectName(QStringLiteral("lst_Suggestions"));
    cmd_Change_->setObjectName(QStringLiteral("cmd_Change"));
    cmd_Ignore_->setObjectName(QStringLiteral("cmd_Ignore"));
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(txt_Text_, 0, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Not in dictionary:"), this), 1, 0);
    layout->addWidget(lbl_Word_, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Change to:"), this), 2, 0);
    layout->addWidget(txt_ChangeTo_, 2, 1);
    layout->addWidget(lst_Suggestions_, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmd_Change_);
    buttons->addWidget(cmd_Ignore_);
    buttons->addStretch();
    buttons->addWidget(box);
    layout->addLayout(buttons, 4, 0, 1, 2);

    // Choosing a suggestion writes it into the field, and Change takes the field's text, so a
    // typed word and a picked one go the same way.
    connect(lst_Suggestions_, &QListWidget::currentTextChanged, txt_ChangeTo_, &QLineEdit::setText);
    connect(cmd_Change_, &QPushButton::clicked, this, [this] { Change(txt_ChangeTo_->text().toStdString()); });
    connect(cmd_Ignore_, &QPushButton::clicked, this, [this] { Ignore(); });
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    ShowCurrent();
}

std::string QtSpellWindow::CurrentWord() const { return Finished() ? std::string() : misspellings_[index_].word; }

std::vector<std::string> QtSpellWindow::Suggestions() const {
    std::vector<std::string> words;
    for (int i = 0; i < lst_Suggestions_->count(); ++i)
        words.push_back(lst_Suggestions_->item(i)->text().toStdString());
    return words;
}

void QtSpellWindow::Change(const std::string& replacement) {
    if (Finished()) return;
    const Misspelling& m = misspellings_[index_];
    // Starts are offsets in the text as it was first given, and shift_ is how much the changes so
    // far have lengthened it. In "alot of teh", changing "alot" to "a lot" makes shift_ 1, so
    // "teh", listed at 8, is found at 9. This holds only while the misspellings come in order of
    // position and do not overlap.
    const auto start = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(m.start) + shift_);
    text_.replace(start, m.length, replacement);
    shift_ += static_cast<std::ptrdiff_t>(replacement.size()) - static_cast<std::ptrdiff_t>(m.length);
    ++index_;
    ShowCurrent();
}

void QtSpellWindow::Ignore() {
    if (Finished()) return;
    ++index_;
    ShowCurrent();
}

void QtSpellWindow::ShowCurrent() {
    txt_Text_->setPlainText(ToQt(text_));
    lst_Suggestions_->clear();
    txt_ChangeTo_->clear();
    cmd_Change_->setEnabled(!Finished());
    cmd_Ignore_->setEnabled(!Finished());
    if (Finished()) {
        lbl_Word_->setText(QStringLiteral("The spelling check is complete."));
        return;
    }
    const Misspelling& m = misspellings_[index_];
    lbl_Word_->setText(ToQt(m.word));
    for (const std::string& s : checker_.Suggestions(m.word)) lst_Suggestions_->addItem(ToQt(s));
    // Making the first row current fires currentTextChanged, which fills the field cleared above;
    // with no suggestions it stays empty.
    if (lst_Suggestions_->count() > 0) lst_Suggestions_->setCurrentRow(0);
    // Select the word in the text (positions in UTF-16 units of the display).
    const auto start = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(m.start) + shift_);
    // With an "é" held in two bytes but shown as one unit, a word after "café " starts at byte 6
    // and position 5, so the displayed form of the text before it is measured instead.
    const int from = static_cast<int>(ToQt(std::string_view(text_).substr(0, start)).size());
    const int length = static_cast<int>(ToQt(std::string_view(text_).substr(start, m.length)).size());
    QTextCursor cursor = txt_Text_->textCursor();
    cursor.setPosition(from);
    // The anchor stays at the word's start while the position moves to its end, which makes the
    // selection.
    cursor.setPosition(from + length, QTextCursor::KeepAnchor);
    txt_Text_->setTextCursor(cursor);
}

std::optional<std::string> QtSpellDialog::Correct(std::string_view text, const std::vector<Misspelling>& misspellings,
                                                  ISpellChecker& checker) {
    QtSpellWindow window(text, misspellings, checker, QApplication::activeWindow());
    // The constructor has already shown the first word, so the hook gets a filled window before
    // exec() blocks.
    if (beforeShow) beforeShow(&window);
    if (window.exec() != QDialog::Accepted) return std::nullopt;
    return window.CorrectedText();
}

}  // namespace terva
