#pragma once
// The "AutoColours" window: the thirteen automatic colours, each with a box
// that shows it and a "..." button that opens the colour dialog for it. "&Ok"
// stores them and hides the window, which keeps what it shows; "&Cancel"
// unloads it, so its next opening shows the stored colours.
#include <QDialog>
#include <array>
#include <memory>
#include <vector>

#include "draw/styles/auto_colours.h"

class QLabel;
class QPushButton;

namespace terva {

class QtTextControl;

class Frm_AutoColours : public QDialog {
    Q_OBJECT
public:
    explicit Frm_AutoColours(QWidget* parent = nullptr);
    ~Frm_AutoColours() override;

    // Elements 1 to 13 (0 unused), as the window's control arrays.
    std::array<QLabel*, kAutoColourCount + 1> Label1{};
    std::array<QLabel*, kAutoColourCount + 1> lbl_Colour{};
    std::array<QPushButton*, kAutoColourCount + 1> cmd_GetColor{};
    // 0 "&Cancel", 1 "&Ok", 2 "&Help", 3 "Defaults".
    std::array<QPushButton*, 4> cmd_Doit{};
    QLabel* Lbl_ToolTipText = nullptr;

protected:
    // Escape and the close box are "&Cancel".
    void reject() override;

private:
    AutoColoursLogic logic_;
    std::vector<std::unique_ptr<QtTextControl>> boxes_;
    AutoColoursLogic::Labels labels_{};
};

// The window of the run when it is loaded (hidden after "&Ok"); never makes one.
Frm_AutoColours* FindAutoColoursWindow();
// Shows the window of the run modally, loading it first when it is not.
void ShowAutoColoursWindow(QWidget* parent);

}  // namespace terva
