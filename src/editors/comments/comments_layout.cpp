#include "editors/comments/comments_layout.h"

#include <algorithm>

namespace terva::comments {

namespace {

std::int32_t NotBelowZero(std::int32_t n) { return n < 0 ? 0 : n; }

// Centred on a row of the given top and height, the quotient truncated.
std::int32_t Centred(std::int32_t top, std::int32_t rowHeight, std::int32_t ownHeight) {
    return top + (rowHeight - ownHeight) / 2;
}

}  // namespace

CommentsLayout LayOutComments(std::int32_t innerWidth, std::int32_t innerHeight, std::int32_t m, const ControlSizes& s,
                              const std::array<bool, 6>& commandVisible) {
    CommentsLayout out;
    const std::int32_t w = s.commandWidth;

    // Site bar: two buttons, the chooser, two buttons.
    std::int32_t x = m;
    const std::int32_t parentWidth = NotBelowZero(innerWidth - 2 * m - 4 * s.siteButton);
    for (int i = 1; i <= 4; ++i) {
        if (i == 3) {
            out.parent = {x, 0, parentWidth, s.comboHeight};
            x += parentWidth;
        }
        out.siteButtons[static_cast<std::size_t>(i)] = {x, 0, s.siteButton, s.siteButton};
        x += s.siteButton;
    }
    const std::int32_t barBottom = out.siteButtons[2].Bottom();

    // Command column; "Save" gets a margin above and below for its frame.
    x = innerWidth - w - m;
    std::int32_t y = barBottom + m;
    for (std::size_t i = 0; i < out.commands.size(); ++i) {
        if (i == 1) y += m;
        out.commands[i] = {x, y, w, s.commandHeight};
        if (commandVisible[i]) {
            y += s.commandHeight;
            if (i == 1) y += m;
        }
    }
    out.source = {x, y + m, w, s.comboHeight};
    const TwipBox& save = out.commands[1];
    out.editStatus = {save.left - m, save.top - m, save.width + 2 * m, save.height + 2 * m};

    // The text fills what the two bottom rows leave.
    const std::int32_t yB = innerHeight - m - s.comboHeight - s.comboHeight;
    out.text = {m, barBottom, NotBelowZero(x - 2 * m), NotBelowZero(yB - barBottom)};
    out.characters = {out.text.Right(), out.text.Bottom() - s.charactersHeight, s.charactersWidth, s.charactersHeight};
    out.check = {out.characters.Right(), out.characters.top, s.checkWidth, s.checkHeight};

    // Standard comments row; the list gives up width so that "on top"
    // still ends inside the window.
    const std::int32_t rowRoom = innerWidth - 2 * m - s.editStandardWidth - m - s.onTopWidth;
    out.standard = {m, yB, NotBelowZero(std::min(out.text.width - 4 * m, rowRoom)), s.comboHeight};
    out.editStandard = {out.standard.Right(), Centred(yB, s.comboHeight, s.editStandardHeight), s.editStandardWidth,
                        s.editStandardHeight};
    out.onTop = {out.editStandard.Right() + m, Centred(yB, s.comboHeight, s.onTopHeight), s.onTopWidth, s.onTopHeight};

    // Date row, then the status label in what is left of it. In a narrow
    // window the date list gives up width first, then the status label.
    const std::int32_t rowTop = out.standard.Bottom();
    const std::int32_t datesWidth = std::min(s.dateComboWidth, NotBelowZero(innerWidth - 2 * m - 4 * s.dateButton));
    x = m;
    for (int i = 0; i < 4; ++i) {
        if (i == 2) {
            out.dates = {x, rowTop, datesWidth, s.comboHeight};
            x += datesWidth;
        }
        out.dateButtons[static_cast<std::size_t>(i)] = {x, rowTop, s.dateButton, s.dateButton};
        x += s.dateButton;
    }
    out.status = {x, Centred(rowTop, s.dateButton, s.statusHeight),
                  std::min(s.statusWidth, NotBelowZero(innerWidth - m - x)), s.statusHeight};
    return out;
}

}  // namespace terva::comments
