// The items of an import definition: their properties, editing, the fixed
// lists the window offers and the calculated values of a run.
#include <algorithm>

#include "base/kernel/errors.h"
#include "base/text/case_text.h"
#include "base/text/text_helpers.h"
#include "base/text/trim_text.h"
#include "base/text/typed_number.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "formulas/evaluate.h"
#include "intake/import/import_engine.h"
#include "intake/import/import_site.h"
#include "intake/import/import_text.h"
#include "runtime/files/file_numbers.h"
#include "runtime/language/language.h"

namespace terva {

// Slot 0 is a spare, since items are numbered from 1: eleven slots hold items 1 to 10 before the
// vector has to grow. ItemOK accepts 0, so the spare also keeps an access to item 0 inside the
// vector.
CImport::CImport() : items_(11) {}

CImport::~CImport() {
    // A file number of 0 means no data file is open.
    if (dataFile_ != 0) CloseFileNumber(dataFile_);
}

// Adds an item at the end and returns its number. Growing moves the whole vector, so a reference
// from Item() must not be kept across this call.
int CImport::AddItemSlot() {
    // The size is tested before the count rises. With 10 items, 11 >= 11 resizes to 21 slots and
    // the new item takes slot 11.
    if (static_cast<std::size_t>(numItems_ + 1) >= items_.size())
        items_.resize(static_cast<std::size_t>(numItems_) + 11);
    ++numItems_;
    // A full reset, so the item starts from the field defaults, such as maximum -99999 and minimum
    // 99999, whatever the slot held before.
    items_[static_cast<std::size_t>(numItems_)] = ImportItem{};
    return numItems_;
}

// --- Item properties: a number ItemOK refuses reads 0 or "" and writes nothing.

#define TERVA_ITEM_GET(name, type, empty) \
    type CImport::name(int n) const { return ItemOK(n) ? type(items_[static_cast<std::size_t>(n)].name) : type(empty); }
TERVA_ITEM_GET(Active, std::int16_t, 0)
TERVA_ITEM_GET(Source, std::string, "")
TERVA_ITEM_GET(Destination, std::string, "")
TERVA_ITEM_GET(Comment, std::string, "")
TERVA_ITEM_GET(ImportFormat, std::int16_t, 0)
TERVA_ITEM_GET(Process, std::int16_t, 0)
TERVA_ITEM_GET(ScaleFactor, std::string, "")
#undef TERVA_ITEM_GET

void CImport::SetActive(int n, std::int16_t v) {
    if (ItemOK(n)) items_[static_cast<std::size_t>(n)].Active = v;
}
void CImport::SetSource(int n, std::string_view v) {
    if (ItemOK(n)) items_[static_cast<std::size_t>(n)].Source = std::string(v);
}
void CImport::SetDestination(int n, std::string_view v) {
    if (ItemOK(n)) items_[static_cast<std::size_t>(n)].Destination = std::string(v);
}
void CImport::SetComment(int n, std::string_view v) {
    if (ItemOK(n)) items_[static_cast<std::size_t>(n)].Comment = std::string(v);
}
void CImport::SetImportFormat(int n, std::int16_t v) {
    if (ItemOK(n)) items_[static_cast<std::size_t>(n)].ImportFormat = v;
}
void CImport::SetProcess(int n, std::int16_t v) {
    if (ItemOK(n)) items_[static_cast<std::size_t>(n)].Process = v;
}
void CImport::SetScaleFactor(int n, std::string_view v) {
    if (ItemOK(n)) items_[static_cast<std::size_t>(n)].ScaleFactor = std::string(v);
}

std::string CImport::MinValue(int n) const {
    return ItemOK(n) ? NumberText(items_[static_cast<std::size_t>(n)].MinValue) : std::string();
}

void CImport::SetMinValue(int n, std::string_view text) {
    if (!ItemOK(n)) return;
    // Read as the other typed figures are: "0,5" is 0.5, where a comma taken
    // for thousands made it 5. A text that is no figure still fails.
    const double typed = TypedNumberOrZero(text);
    // A typed 0 may mean a real zero or a text that did not read, so CDbl decides: "0" stays 0,
    // while "abc" raises the conversion error before anything is stored.
    items_[static_cast<std::size_t>(n)].MinValue = typed != 0 ? typed : CDbl(Variant(text));
}

int CImport::ItemOption(int position, int n) const {
    if (!ItemOK(n)) return 0;
    // Works on a copy, so reading an option leaves the stored string as it is; SetItemOption
    // passes the stored string itself.
    std::string options = items_[static_cast<std::size_t>(n)].Options;
    return GetCodedNumber(options, position);
}

void CImport::SetItemOption(int position, int n, int value) {
    if (ItemOK(n)) SetCodedNumber(items_[static_cast<std::size_t>(n)].Options, position, value);
}

std::string CImport::ScaleFactorText(int n) {
    if (!ItemOK(n)) return {};
    // The figure shown is the item's worked-out scale, not its ScaleFactor text, so the scaling
    // has to be configured first; "-" stands for a factor that could not be. A scale of 1 shows as
    // "1.00000".
    if (!ScalingConfigure(n)) return "-";
    return Format(items_[static_cast<std::size_t>(n)].scale, "0.00000");
}

std::string CImport::ListBoxText(int n) const {
    if (!ItemOK(n)) return {};
    const ImportItem& item = items_[static_cast<std::size_t>(n)];
    return item.Source + "\t=> " + item.Destination;
}

void CImport::InsertItem(int k) {
    try {
        // One past the last item is allowed and appends.
        if (k < 1 || k > numItems_ + 1) return;
        AddItemSlot();
        // Runs from the top down, or item k would be copied over all that follow. Inserting at 2
        // among 3 items moves 3 to 4, then 2 to 3, and leaves slot 2 for the blank.
        for (int i = numItems_; i >= k + 1; --i)
            items_[static_cast<std::size_t>(i)] = items_[static_cast<std::size_t>(i - 1)];
        ImportItem blank;
        // An inserted item starts active, unlike the bare slot of AddItemSlot, whose Active is 0.
        blank.Active = 1;
        items_[static_cast<std::size_t>(k)] = blank;
    } catch (...) {
        ErrorReport("InsertItem()");
    }
}

void CImport::RemoveItem(int k) {
    try {
        // The window passes only items that exist; anything else is ignored.
        if (k < 1 || k > numItems_) return;
        // With the count lowered first, the loop's last read, i + 1, is the old last item.
        // Removing 2 of 4 moves 3 to 2 and 4 to 3.
        --numItems_;
        for (int i = k; i <= numItems_; ++i)
            items_[static_cast<std::size_t>(i)] = items_[static_cast<std::size_t>(i + 1)];
        // The old last slot still holds a copy of the item moved down, so it is emptied.
        items_[static_cast<std::size_t>(numItems_ + 1)] = ImportItem{};
    } catch (...) {
        ErrorReport("RemoveItem");
    }
}

void CImport::SwapItems(int a, int b) {
    if (a < 1 || b < 1 || a > numItems_ || b > numItems_) return;
    // Whole records change places, run figures included.
    std::swap(items_[static_cast<std::size_t>(a)], items_[static_cast<std::size_t>(b)]);
}

// --- Fixed lists

std::vector<std::string> CImport::ImportFormatNames() {
    // Format code 0 to 7.
    constexpr std::int32_t kFirstFormatName = 42181;
    std::vector<std::string> names;
    // The position in the list is the ImportFormatCode, so the eight texts must stay consecutive
    // and in that order.
    for (std::int32_t code = 0; code < 8; ++code) names.push_back(GetLanguageText(kFirstFormatName + code));
    return names;
}

const std::vector<std::string>& CImport::ReadingsFieldNames() {
    // Built on the first call and then shared. The order fixes the indexes ReadingsFieldIndex
    // returns: Date 0, Type 1, R1 to R16 2 to 17, SN 18, EDWU 19, K1 to K16 20 to 35. A name added
    // in the middle shifts those after it.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n{"Date", "Type"};
        for (int i = 1; i <= 16; ++i) n.push_back("R" + std::to_string(i));
        n.emplace_back("SN");
        n.emplace_back("EDWU");
        for (int i = 1; i <= 16; ++i) n.push_back("K" + std::to_string(i));
        return n;
    }();
    return names;
}

const std::vector<std::string>& CImport::FrequencyChoices() {
    static const std::vector<std::string> choices{"01:00", "12:00", "24:00"};
    return choices;
}

const std::vector<std::string>& CImport::DateStyleNames() {
    // Same order as ImportDateStyle, so an index here is the style's code.
    static const std::vector<std::string> names{"Date and Time in same column",
                                                "Date, Time in separate columns",
                                                "Y,M,D,H,M",
                                                "Campbell",
                                                "CIMIS",
                                                "Gemini",
                                                "Decagon",
                                                "Numeric date"};
    return names;
}

int CImport::ReadingsFieldIndex(std::string_view name) {
    const auto& names = ReadingsFieldNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The whole name must match: "r3" gives 4, "R" gives -1.
        if (EqualNoCase(names[i], name)) return static_cast<int>(i);
    }
    return -1;
}

std::vector<std::pair<std::string, int>> CImport::FieldNameEntries(bool special) {
    std::vector<std::pair<std::string, int>> entries;
    try {
        // An item's source list does not depend on the data file. The first three entries are not
        // columns and carry 0; "Col7" carries 7.
        if (special) {
            entries.emplace_back("Date", 0);
            entries.emplace_back("SiteGDWU", 0);
            entries.emplace_back("9993", 0);
            for (int n = 1; n <= 50; ++n) entries.emplace_back("Col" + std::to_string(n), n);
            return entries;
        }
        // Header names count from 1, so a size of 0 or 1 means none are held yet.
        if (headerNames_.size() <= 1 && !inputFile_.empty()) GetLastDate();
        // No header read yet is no header: not a column 0.
        const int headers = std::max(0, static_cast<int>(headerNames_.size()) - 1);
        entries.emplace_back("[None]", 0);
        for (int n = 1; n <= headers; ++n) entries.emplace_back(headerNames_[static_cast<std::size_t>(n)], n);
        // Fills up to column 50: after 12 names come Col13 to Col50. With more than 50 names, all
        // are listed and nothing is added.
        for (int n = headers + 1; n <= 50; ++n) entries.emplace_back("Col" + std::to_string(n), n);
    } catch (...) {
        ErrorReport("LoadFieldNames()");
    }
    return entries;
}

// --- Calculated values

void CImport::CalculateInitialise(CalculatedValue& v, std::string_view formula, int scopeMask) {
    Trace("CalculateInitialise():Formula=" + std::string(formula) + " :Scope=" + std::to_string(scopeMask), 4);
    v.scope = scopeMask;
    std::string text(formula);
    const std::string gdwu = Site() ? Site()->FieldText("SITEGDWU") : std::string();
    // The search resumes behind the inserted text, so a site value that itself contains SITEGDWU
    // cannot loop for ever. The value is fixed here; after a change of site the formula must be
    // initialised again.
    for (std::size_t at = FindNoCase(text, "SITEGDWU"); at != std::string::npos;
         at = FindNoCase(text, "SITEGDWU", at + gdwu.size())) {
        text.replace(at, 8, gdwu);
    }
    v.formula = text;
    CEvaluate& vq = VQ();
    // The scope has to be set before the slot is looked up under it.
    vq.SetScope(scopeMask, "CalculateInitialise()");
    v.slot = vq.GetSlot(v.formula);
    // A variable is tried before a number, so a name the evaluator knows wins.
    if (v.slot.Found()) {
        v.kind = 1;
    } else if (IsPlainNumber(TrimView(v.formula))) {
        v.kind = 2;
        v.value = Val(v.formula);
    } else {
        v.kind = 3;
    }
}

// Needs CalculateInitialise first, which sets the kind. A number was read there and is returned
// without the evaluator; the other kinds are worked out afresh on each call.
double CImport::CalculateValue(CalculatedValue& v) {
    if (v.kind != 2) {
        Trace("CalculateValue():.Slot=" + std::to_string(v.slot.index) + ":.Formula=" + v.formula, 4);
        CEvaluate& vq = VQ();
        // Scope and date are set on every call, because other formulas go through the same
        // evaluator with their own scope and the current date changes from line to line.
        vq.SetScope(v.scope, "-");
        vq.SetCurrentDate(currentDate_);
        if (v.kind == 1) {
            vq.GetNumericVariable(v.slot, v.value);
        } else {
            v.value = vq.Evaluate(v.formula, false);
        }
    }
    Trace("/CalculateValue().Value=" + Format(v.value, "0.000"), 4);
    return v.value;
}

}  // namespace terva
