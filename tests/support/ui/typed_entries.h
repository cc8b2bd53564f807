// Entries made as a user makes them: a box typed into and left, a combo
// entry clicked, a readings cell typed and stored with Return, the readings
// display switched from the menu.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <string>

#include "readings/site_readings_store.h"
#include "readings/vcr_data.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"
#include "support/ui/clicks.h"
#include "windows/readings/ui/frm_readings.h"
#include "windows/readings_graphs_menus.h"

namespace terva::test {

// A box typed into, then left as a Tab leaves it.
inline void TypeInto(QLineEdit* box, const QString& text) {
    box->setText(text);
    emit box->textEdited(text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
}

// An entry of a combo box chosen as a click does.
inline void ChooseEntry(QComboBox* combo, const QString& text) {
    const int at = combo->findText(text, Qt::MatchStartsWith);
    ASSERT_GE(at, 0) << text.toStdString();
    combo->setCurrentIndex(at);
    emit combo->activated(at);
}

// A readings cell typed into and stored with Return.
inline void TypeReadingsCell(Frm_Readings& w, int row, long column, const std::string& text) {
    Frm_ReadingsLogic& logic = w.Logic();
    logic.SetCell(row, column);
    logic.ShowCurrentCell();
    ASSERT_TRUE(w.txt_DataEntry->isVisible()) << "row " << row << " column " << column;
    w.txt_DataEntry->selectAll();
    TypeKeys(*w.txt_DataEntry, QString::fromStdString(text));
    SendKey(*w.txt_DataEntry, Qt::Key_Return);
}

// Display > "Normal" (0) or "Counts" (1), as the menu sets it.
inline void SetReadingsDisplay(int mode) {
    IReadingsGraphsTarget& target = ProgramReadingsGraphsTarget();
    target.SetDisplayMode(mode);
    target.ClearColumnPopulated();
    target.RefreshReadings("Change in DisplayMode");
}

// The readings store of the current site.
inline CVCRData& CurrentSiteStore() { return *StoreOfSiteReadings(Seasons().Sites().Readings()); }

}  // namespace terva::test
