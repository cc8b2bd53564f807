// What a run works out once before its lines: the item checks, where each
// item's value comes from, the destination variables, the scale of each item
// (meters read in litres become depths), and the gain threshold.
#include <cmath>

#include "base/kernel/errors.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "base/text/trim_text.h"
#include "base/vb/vb_number.h"
#include "formulas/evaluate.h"
#include "intake/import/import_engine.h"
#include "intake/import/import_site.h"
#include "intake/import/import_text.h"
#include "runtime/language/language.h"

namespace terva {

namespace {

// The items' check: a gain posted twice, the items a run needs.
constexpr std::int32_t kItemsRainTwiceText = 42175;
constexpr std::int32_t kItemsIrrigationTwiceText = 42176;
constexpr std::int32_t kItemsNeedDateText = 42177;
constexpr std::int32_t kItemsNeedTypeText = 42178;
constexpr std::int32_t kItemsSnText = 42179;
constexpr std::int32_t kItemsEstDwuText = 42180;

}  // namespace

// Looks at the active items and gathers what is wrong into one message. Only entries that set
// problem make the check fail. The SN and EDWU notes merely join a message shown for another
// reason; on their own they let the check pass without a word.
bool CImport::CheckItems() {
    IImportSite* site = Site();
    std::string problems;
    bool problem = false;
    const auto add = [&problems](const std::string& text) { problems += (problems.empty() ? "" : "\r\n") + text; };
    if (site && site->SiteOption(SiteOptGainsInKeyRows) == 1) {
        const int rainKey = site->SiteOption(SiteOptKeyDeliveredRain);
        const int irrigationKey = site->SiteOption(SiteOptKeyDeliveredIrrigation);
        // Row 0 stands for no key row. Items whose destination has no row are skipped in the loop
        // below, so they cannot match that 0 by accident.
        const int rainRow = rainKey > 0 ? site->ReadingsRow("K" + std::to_string(rainKey)) : 0;
        const int irrigationRow = irrigationKey > 0 ? site->ReadingsRow("K" + std::to_string(irrigationKey)) : 0;
        int rainItem = 0, irrigationItem = 0;
        for (int n = 1; n <= numItems_; ++n) {
            const ImportItem& it = items_[static_cast<std::size_t>(n)];
            if (!it.Active) continue;
            const int row = site->ReadingsRow(it.Destination);
            if (row <= 0) continue;
            if (row == rainRow) rainItem = n;
            if (row == irrigationRow) irrigationItem = n;
        }
        // The clash exists only when the run posts gains by itself: type 0 posts rain and any
        // other type irrigation. An item that writes to the same key row would have the gain
        // counted twice.
        if (def_.AutomaticPostGain) {
            if (def_.AutomaticGainType == 0 && rainItem) {
                problem = true;
                add(GetLanguageText(kItemsRainTwiceText) + " " + Destination(rainItem) +
                    " [item=" + std::to_string(rainItem) + "]");
            } else if (def_.AutomaticGainType != 0 && irrigationItem) {
                problem = true;
                add(GetLanguageText(kItemsIrrigationTwiceText) + " " + Destination(irrigationItem) +
                    " [item=" + std::to_string(irrigationItem) + "]");
            }
        }
    }
    bool date = false, type = false, sn = false, edwu = false;
    for (int n = 1; n <= numItems_; ++n) {
        const ImportItem& it = items_[static_cast<std::size_t>(n)];
        if (!it.Active) continue;
        // Destinations are compared in capitals, so "Date" and "DATE" are the same item.
        const std::string d = UpperAscii(it.Destination);
        date = date || d == "DATE";
        type = type || d == "TYPE";
        sn = sn || d == "SN";
        edwu = edwu || d == "EDWU";
    }
    if (!date) {
        problem = true;
        add(GetLanguageText(kItemsNeedDateText));
    }
    if (!type) {
        problem = true;
        add(GetLanguageText(kItemsNeedTypeText));
    }
    if (!sn) add(GetLanguageText(kItemsSnText));
    if (!edwu) add(GetLanguageText(kItemsEstDwuText));
    if (!problem) return true;
    ShowMessage(problems);
    return false;
}

// Settles once, for each active item, where its value comes from and where it goes, so that the
// lines need no lookups by name. If it fails halfway, the names recorded so far stay in
// keptVariables_ and madeVariables_, and ConfigureSpeedUpOutputClearUp can still undo them.
bool CImport::ConfigureSpeedUpOutput() {
    try {
        CEvaluate& vq = VQ();
        // A check alone leaves its variables: they go before this run looks
        // for the ones that existed.
        ConfigureSpeedUpOutputClearUp();
        output_.clear();
        output_.reserve(static_cast<std::size_t>(numItems_) + 1);
        nonReadingsCount_ = 0;
        dateItem_ = 0;
        keptVariables_.clear();
        madeVariables_.clear();
        // Names that already are formula variables get their values back
        // after the run; the others are removed again. DATE changes with
        // every line, so it is kept whatever the items say.
        const auto remember = [&](const std::string& name) {
            // A name is recorded only once. Otherwise a second item with the same destination
            // would find the variable this run has just assigned, and its placeholder 99 would be
            // kept as if it were the user's own value.
            for (const auto& kept : keptVariables_) {
                if (EqualNoCase(kept.name, name)) return;
            }
            for (const auto& made : madeVariables_) {
                if (EqualNoCase(made, name)) return;
            }
            // The value and format are copied now, before the run assigns anything to the
            // variable.
            for (int i = 1; i <= vq.VariablesCount(); ++i) {
                if (EqualNoCase(vq.VariableName(i), name)) {
                    keptVariables_.push_back({vq.VariableName(i), vq.VariableValue(i), vq.VariableFormat(i)});
                    return;
                }
            }
            madeVariables_.push_back(name);
        };
        remember("DATE");
        vq.SetScope(179, "ConfigureSpeedUpOutput()");
        for (int n = 1; n <= numItems_; ++n) {
            ImportItem& it = items_[static_cast<std::size_t>(n)];
            if (!it.Active) continue;
            it.nonReadings = false;
            it.sourceColumn = import_text::ColumnOrZero(it.Source);
            // Looked up before this item's own destination is assigned, but after those of the
            // items above it. The order of the items therefore counts when a source names another
            // item's destination.
            it.sourceSlot = vq.GetSlot(it.Source);
            const std::string_view source = TrimView(it.Source);
            // The first test that fits decides the kind. A destination that is no readings field
            // comes before everything else, a column before a variable, and a variable before a
            // plain number; what is left is a formula to evaluate.
            if (ReadingsFieldIndex(it.Destination) < 0) {
                it.nonReadings = true;
                ++nonReadingsCount_;
                it.kind = ImportItem::Kind::Column;
            } else if (EqualNoCase(it.Destination, "DATE")) {
                it.kind = ImportItem::Kind::Date;
                dateItem_ = n;
            } else if (EqualNoCase(source, "SITEGDWU")) {
                it.kind = ImportItem::Kind::SiteGDWU;
            } else if (it.sourceColumn > 0) {
                it.kind = ImportItem::Kind::Column;
            } else if (it.sourceSlot.Found()) {
                it.kind = ImportItem::Kind::Variable;
            } else if (IsPlainNumber(source)) {
                it.kind = ImportItem::Kind::Constant;
                it.constant = Val(source);
            } else {
                it.kind = ImportItem::Kind::Formula;
            }
            if (!it.Destination.empty()) {
                // This has to come before the assignment in the next line, or a name new to the
                // formulas would look as if it had been there already. The 99 only gives the
                // variable a value, so that a slot can be taken for it.
                remember(it.Destination);
                vq.AssignValue(it.Destination, 99, "");
                it.destinationSlot = vq.GetSlot(it.Destination);
            }
            it.minimumFlag = ItemOption(1, n) != 0;
            ScalingConfigure(n);
        }
        CalculateInitialise(threshold_, def_.AutomaticThresholdFormula, 49);
        // Without an active DATE item one is added at the end. Its reference is taken after
        // AddItemSlot, since adding to items_ may move the entries.
        if (dateItem_ == 0) {
            const int n = AddItemSlot();
            ImportItem& it = items_[static_cast<std::size_t>(n)];
            it.Active = 1;
            it.Source = "Date";
            it.Destination = "DATE";
            it.kind = ImportItem::Kind::Date;
            dateItem_ = n;
        }
        hasWhere_ = !def_.Where.empty();
        return true;
    } catch (...) {
        ErrorReport("ConfigureSpeedupOutput()");
        return false;
    }
}

// Works out the factor for an item's values. Meter mode 1 spreads litres over the emitters at a
// plant, mode 2 over a whole block, and other modes use the plain factor. One litre on one square
// metre is 1 mm of depth.
bool CImport::ScalingConfigure(int n) {
    // ItemOK is not enough here: items count from 1, so 0 is turned away as well.
    if (!ItemOK(n) || n == 0) return false;
    ImportItem& it = items_[static_cast<std::size_t>(n)];
    try {
        // A factor written under a decimal comma ("0,5", by an older version
        // or by hand) is that figure, not 0, which made every value 0.
        const std::optional<double> read = import_text::CellNumber(it.ScaleFactor);
        // An empty factor means no scaling, which is 1 and not 0.
        const double plain = it.ScaleFactor.empty() ? 1.0 : read ? *read : NumberOrZero(it.ScaleFactor);
        it.scale = plain;
        it.meterMode = ItemOption(2, n);
        bool ok = true;
        if (it.meterMode == 1 || it.meterMode == 2) {
            IImportSite* site = Site();
            std::string problems;
            const auto add = [&problems](const char* text) {
                problems += (problems.empty() ? "" : ":") + std::string(text);
            };
            if (!site) {
                add("no site");
            } else {
                const double position = RoundHalfEven(site->FieldNumber("POSITION"));
                // Spacings are held in centimetres and become metres, so that the products below
                // are square metres.
                const double rowSpace = site->FieldNumber("RowSpace") / 100.0;
                const double plantSpace = site->FieldNumber("PlantSpace") / 100.0;
                const double emitSpace = static_cast<float>(site->FieldNumber("EMITSPACE")) / 100.0;
                const double wetWidth = static_cast<float>(site->FieldNumber("WETWIDTH")) / 100.0;
                const double area = site->FieldNumber("AREA");
                double emitters = 0, perEmitter = 0;
                if (it.meterMode == 1) {
                    if (position == 0) add("Position=0");
                    if (plantSpace == 0) add("PlantSpace=0");
                    bool perPlant = false;
                    if (wetWidth == 0) {
                        // With no wetted width, the share is taken per plant, row space times
                        // plant space. That needs a row space and no earlier complaint about
                        // position or plant space.
                        if (rowSpace > 0 && problems.empty()) {
                            perPlant = true;
                        } else {
                            add("WetWidth=0");
                        }
                    }
                    if (!perPlant) {
                        if (rowSpace == 0) add("RowSpace=0");
                        if (emitSpace == 0) add("EmitSpace=0");
                    }
                    emitters = position;
                    // With position 2, rows at 150, plants at 50 and no wetted width, the scale is
                    // 1 / 2 / (1.5 * 0.5) = 0.667, so 3 litres become 2 mm.
                    perEmitter = perPlant ? rowSpace * plantSpace : rowSpace * emitSpace;
                } else {
                    if (rowSpace == 0) add("RowSpace=0");
                    if (emitSpace == 0) add("EmitSpace=0");
                    if (area == 0) add("Area=0");
                    if (problems.empty()) {
                        // The area is in hectares, hence the 10000. One hectare with rows at 200
                        // and emitters at 50 has 10000 / (0.5 * 2) = 10000 emitters of 1 square
                        // metre each, so 10,000 litres become 1 mm.
                        emitters = RoundHalfEven(area * 10000.0 / (emitSpace * rowSpace));
                        // A very small area can round to no emitters at all, which would be a
                        // division by zero further down.
                        if (emitters == 0) add("Emitters=0");
                    }
                    // The block's litres spread over its emitters, each
                    // wetting its own share of the block: depth in mm.
                    perEmitter = emitSpace * rowSpace;
                }
                // An empty problem list is what guarantees that neither divisor is 0.
                if (problems.empty()) it.scale = plain / emitters / perEmitter;
            }
            if (!problems.empty()) {
                ShowMessage("Using Meter Plant Space, but " + problems);
                // The item falls back to its plain factor. ConfigureSpeedUpOutput does not look at
                // the result, so the run goes on after the message.
                it.scale = plain;
                ok = false;
            }
        }
        it.applyScale = it.scale != 1;
        return ok;
    } catch (...) {
        ErrorReport("ScalingConfigure()");
        return false;
    }
}

// Puts the formula variables back as they were before the run: those it made are removed, and the
// others get their saved value and format again. Both lists end up empty, so a second call changes
// nothing.
void CImport::ConfigureSpeedUpOutputClearUp() {
    Trace("ConfigureSpeedUpOutputClearUp():ItemCount=" + std::to_string(numItems_), 4);
    CEvaluate& vq = VQ();
    for (const std::string& name : madeVariables_) vq.RemoveVariableFromDictionary(name);
    for (const auto& kept : keptVariables_) {
        const int entry = vq.AssignText(kept.name, kept.value);
        if (entry >= 1) vq.SetVariableFormat(entry, kept.format);
    }
    madeVariables_.clear();
    keptVariables_.clear();
}

}  // namespace terva
