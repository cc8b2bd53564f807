/*
 * Edits nine display units and seven date formats, and writes back the ones that were changed.
 * LoadValues puts the stored settings into the boxes and remembers a text for each; SaveValues
 * compares the boxes with those texts and saves the differences. A unit is stored as one text,
 * "label,places,factor", so no part of it may contain a comma. CheckValues runs before anything is
 * written, and a refused factor makes SaveValues return false. Two replaceable hooks fill the date
 * choosers and pass on the saved units; LoadDateFormats has to be set before the window is
 * constructed, because the choosers are filled there.
 */
#include "options/ui/frm_international.h"
#include "base/text/split_text.h"
#include "options/option_keys.h"
#include "options/ui/ok_cancel.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_text.h"
#include "runtime/units/units.h"
#include "runtime/units/value_formats.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>
#include <charconv>
#include <cmath>
#include <vector>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_number.h"
#include "options/graph_options.h"
#include "options/system_options.h"
#include "options/ui/tagged_widgets.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_controls.h"

namespace terva {

namespace {

// Field i of a stored unit, or of its default when the stored one lacks it.
std::string FieldOr(const std::vector<std::string>& stored, const std::vector<std::string>& defaults, std::size_t i) {
    // An empty field counts as missing: "mm,,1" takes its places from the defaults. The defaults
    // must have a field i, as they are indexed without a check; the unit defaults have three.
    return i < stored.size() && !stored[i].empty() ? stored[i] : defaults[i];
}

// Formats 0 and 3 have no chooser, and their entries in graphFormats_ stay null. Loops over the
// graph formats must therefore go through this list and not count from 0 to 6.
constexpr int GraphFormatIndexes[] = {1, 2, 4, 5, 6};

constexpr int kUnitsID = 2100;
// The refusal of a factor, around the unit, the factor typed and the one kept.
constexpr std::int32_t kRefusedTitleText = 2115;
constexpr std::int32_t kFactorMustBeText = 2116;
constexpr std::int32_t kIsKeptText = 2117;

}  // namespace

// The position of a key ties it to its default in UnitDefaults and to its row in units_, so a new
// unit has to be added at the same place in both arrays and counted in UnitCount.
const std::array<const char*, frm_International::UnitCount>& frm_International::UnitKeys() {
    static const std::array<const char*, UnitCount> keys = {"DWU",   "AMT",      "AREA",     "VOL",  "VSW",
                                                            "DEPTH", "EMITRATE", "PUMPRATE", "PAPER"};
    return keys;
}

// Each default needs all three fields and whole-number places from 0 to 6: LoadValues indexes the
// fields directly and passes the places to std::stoi.
const std::array<const char*, frm_International::UnitCount>& frm_International::UnitDefaults() {
    static const std::array<const char*, UnitCount> defaults = {"mm/day,1,1", "mm,0,1", "Ha,1,1",  "Kl,0,1", "%,1,1",
                                                                "cm,0,1",     "l,0,1",  "hr,1,24", "cm,1,1"};
    return defaults;
}

// The hook is returned by reference, so a caller can replace it. An empty function is allowed too:
// SaveValues tests it before the call.
std::function<void()>& frm_International::UnitsSaved() {
    // The units in force follow the settings just saved.
    static std::function<void()> hook = [] { InitialiseUnits(); };
    return hook;
}

std::function<void(IListControl&)>& frm_International::LoadDateFormats() {
    static std::function<void(IListControl&)> hook = [](IListControl& list) { FormatDateLoadCombo(list); };
    return hook;
}

frm_International::frm_International(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_International"));
    SetTag(this, kUnitsID, TagAs::Number);
    setWindowTitle("Display Units");
    setModal(true);

    auto* units = TaggedFrame("Units", kUnitsID + 1, QStringLiteral("Frame_Units"), this);
    auto* grid = new QGridLayout(units);
    grid->addWidget(TaggedLabel("Label", kUnitsID + 2, QStringLiteral("lbl_Label"), units), 0, 1);
    grid->addWidget(TaggedLabel("Places", kUnitsID + 3, QStringLiteral("lbl_Places"), units), 0, 2);
    grid->addWidget(TaggedLabel("Factor", kUnitsID + 4, QStringLiteral("lbl_Factor"), units), 0, 3);
    for (int i = 0; i < UnitCount; ++i) {
        const QString key = QString::fromLatin1(UnitKeys()[static_cast<std::size_t>(i)]);
        auto& row = units_[static_cast<std::size_t>(i)];
        row.label = new QLineEdit(units);
        row.label->setObjectName(QStringLiteral("txt_Label_") + key);
        // The stored unit is split at commas: one in the label would move the
        // places and the factor along, and the factor read would be another.
        row.label->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^,]*")), row.label));
        row.places = new QSpinBox(units);
        row.places->setObjectName(QStringLiteral("spn_Places_") + key);
        // The same range is tested in LoadValues before a stored number is shown; change both
        // together.
        row.places->setRange(0, 6);
        row.factor = new QLineEdit(units);
        row.factor->setObjectName(QStringLiteral("txt_Factor_") + key);
        auto* unit = new QLabel(key, units);
        unit->setObjectName(QStringLiteral("lbl_UnitKey"));
        grid->addWidget(unit, i + 1, 0);
        grid->addWidget(row.label, i + 1, 1);
        grid->addWidget(row.places, i + 1, 2);
        grid->addWidget(row.factor, i + 1, 3);
    }

    auto* dates = TaggedFrame("Date formats", kUnitsID + 5, QStringLiteral("Frame_DateFormats"), this);
    auto* form = new QFormLayout(dates);
    readingsFormat_ = DateCombo(QStringLiteral("cmb_ReadingsDateFormat"));
    form->addRow(TaggedLabel("Readings", kUnitsID + 6, QStringLiteral("lbl_ReadingsDateFormat"), dates),
                 readingsFormat_);
    postGainsFormat_ = DateCombo(QStringLiteral("cmb_PostGainsDateFormat"));
    form->addRow(TaggedLabel("Posting gains", kUnitsID + 7, QStringLiteral("lbl_PostGainsDateFormat"), dates),
                 postGainsFormat_);
    // Indexed by format number, like graphFormats_. The null captions belong to formats 0 and 3,
    // which the loop below skips.
    const char* const captions[7] = {nullptr,     "Graph status panel", "Graph mouse read-out",
                                     nullptr,     "Profile labels",     "Profile labels (2)",
                                     "Graph axes"};
    // The graph formats' labels take the IDs after Posting gains, in order.
    int tag = kUnitsID + 8;
    // The five labels take IDs 2108 to 2112, and OK and Cancel follow with 2113 and 2114. Another
    // format here would run into the buttons' IDs, and those are followed directly by the refusal
    // texts from 2115.
    for (int i : GraphFormatIndexes) {
        graphFormats_[static_cast<std::size_t>(i)] = DateCombo(QStringLiteral("cmb_GraphDateFormat%1").arg(i));
        form->addRow(TaggedLabel(captions[i], tag++, QStringLiteral("lbl_GraphDateFormat%1").arg(i), dates),
                     graphFormats_[static_cast<std::size_t>(i)]);
    }

    auto* buttons = OkCancelButtons(this, kUnitsID + 13, kUnitsID + 14, [this] { return SaveValues(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(units);
    layout->addWidget(dates);
    layout->addWidget(buttons);
    LoadCaptions(this);
    LoadValues();
    KeepWindowPlace(this, "International");
}

QComboBox* frm_International::DateCombo(const QString& name) {
    auto* combo = new QComboBox(this);
    combo->setObjectName(name);
    // Editable, so that a stored format which is not in the list can still be shown and a new one
    // typed.
    combo->setEditable(true);
    if (LoadDateFormats()) {
        QtComboBox list(combo);
        LoadDateFormats()(list);
    }
    return combo;
}

// Puts a row into its stored form: label "mm", places 1 and factor "25.4" give "mm,1,25.4".
// LoadValues and SaveValues both use it, so that their texts compare equal when nothing was
// edited.
std::string frm_International::Text(const UnitRow& row) {
    return FromQt(row.label->text().trimmed()) + "," + std::to_string(row.places->value()) + "," +
           FromQt(row.factor->text().trimmed());
}

void frm_International::LoadValues() {
    for (int i = 0; i < UnitCount; ++i) {
        auto& row = units_[static_cast<std::size_t>(i)];
        const auto defaults = Split(UnitDefaults()[static_cast<std::size_t>(i)], ',');
        const Variant fallback(defaults[0] + "," + defaults[1] + "," + defaults[2]);
        // A unit that was never stored comes back as the default text. One stored with fewer
        // fields is filled up field by field below.
        const auto stored =
            Split(GetLocalSetting(keys::UnitsSection, UnitKeys()[static_cast<std::size_t>(i)], fallback).ToText(), ',');
        row.label->setText(ToQt(FieldOr(stored, defaults, 0)));
        // Places that are not a number, or out of range, show the default.
        int places = 0;
        const std::string placesText = FieldOr(stored, defaults, 1);
        // The whole text has to be a number: for "2x" the conversion stops at the x, end is not
        // the end of the text, and the default places are used. A stored "7" converts but is out
        // of range.
        const auto [end, ec] = std::from_chars(placesText.data(), placesText.data() + placesText.size(), places);
        if (ec != std::errc() || end != placesText.data() + placesText.size() || places < 0 || places > 6) {
            places = std::stoi(defaults[1]);
        }
        row.places->setValue(places);
        row.factor->setText(ToQt(FieldOr(stored, defaults, 2)));
        // Taken from the boxes and not from the stored text, so that a default filled in above
        // does not count as an edit. An AMT stored as "mm" is remembered as "mm,0,1" and is not
        // written unless the user changes it.
        row.loaded = Text(row);
    }
    readingsLoaded_ = SystemOptions().ReadingsDateFormat();
    readingsFormat_->setEditText(ToQt(readingsLoaded_));
    postGainsLoaded_ = GetLocalSetting(keys::PostGainsDateFormat).ToText();
    postGainsFormat_->setEditText(ToQt(postGainsLoaded_));
    for (int i : GraphFormatIndexes) {
        graphLoaded_[static_cast<std::size_t>(i)] = GOptions().DateFormat(i);
        graphFormats_[static_cast<std::size_t>(i)]->setEditText(ToQt(graphLoaded_[static_cast<std::size_t>(i)]));
    }
}

bool frm_International::CheckValues() {
    // A factor that is not a number (or is 0) is put back to the one in
    // force; the user is told once, and the window stays open on the first
    // so that the factor meant can be typed. (The places box takes digits
    // only.)
    std::string refused;
    // The first refused box gets the focus once all rows have been checked; while it is null, no
    // factor was refused.
    QLineEdit* first = nullptr;
    for (int i = 0; i < UnitCount; ++i) {
        auto& row = units_[static_cast<std::size_t>(i)];
        const std::string factor = FromQt(row.factor->text().trimmed());
        // A comma would split the stored unit: "25,4" came back as 25.
        if (IsNumericText(factor) && factor.find(',') == std::string::npos && NumberOrZero(factor) != 0) continue;
        // A stored factor that is no number is read as 1.
        std::string kept = Split(row.loaded, ',')[2];
        // Field 2 exists because row.loaded was made by Text, which writes two commas, and the
        // label cannot hold one.
        if (!IsNumericText(kept) || NumberOrZero(kept) == 0) kept = "1";
        refused += "\r\n" + std::string(UnitKeys()[static_cast<std::size_t>(i)]) + ": " +
                   GetLanguageText(kFactorMustBeText) + " \"" + factor + "\"; " + kept + " " +
                   GetLanguageText(kIsKeptText);
        // The kept factor goes into the box before the message is shown, so pressing OK again
        // without typing saves the row with that factor.
        row.factor->setText(ToQt(kept));
        if (!first) first = row.factor;
    }
    if (!first) return true;
    MyMsgBox(GetLanguageText(kRefusedTitleText) + refused, vbExclamation);
    first->setFocus();
    first->selectAll();
    return false;
}

bool frm_International::SaveValues() {
    try {
        // All factors are checked before the first setting is saved, so a refusal leaves the
        // stored settings as they were.
        if (!CheckValues()) return false;
        bool unitsChanged = false;
        for (int i = 0; i < UnitCount; ++i) {
            auto& row = units_[static_cast<std::size_t>(i)];
            const std::string text = Text(row);
            if (text == row.loaded) continue;
            SaveLocalSetting(keys::UnitsSection, UnitKeys()[static_cast<std::size_t>(i)], text);
            // The saved text becomes the one to compare with, so the same value is not written
            // again by a later call.
            row.loaded = text;
            unitsChanged = true;
        }
        // Called once after the loop, when all changed units are stored, and not at all when none
        // changed.
        if (unitsChanged && UnitsSaved()) UnitsSaved()();
        const std::string readings = FromQt(readingsFormat_->currentText().trimmed());
        if (readings != readingsLoaded_) SystemOptions().SetReadingsDateFormat(readings);
        const std::string postGains = FromQt(postGainsFormat_->currentText().trimmed());
        if (postGains != postGainsLoaded_) SaveLocalSetting(keys::PostGainsDateFormat, postGains);
        for (int i : GraphFormatIndexes) {
            const std::string format = FromQt(graphFormats_[static_cast<std::size_t>(i)]->currentText().trimmed());
            if (format == graphLoaded_[static_cast<std::size_t>(i)]) continue;
            GOptions().SaveDateFormat(i, format);
        }
    } catch (...) {
        ErrorReport("frm_International: SaveValues", true, true);
    }
    return true;
}

}  // namespace terva
