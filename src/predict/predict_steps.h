#pragma once
// The day steps of a gain: the store a run writes them into and keeps them
// packed in between runs.
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "predict/predict_array.h"
#include "predict/short_text.h"

namespace terva {

// The flags sit together: a run keeps hundreds of steps a site.
struct PredictStep {
    double DWU = 0, ET = 0;
    std::string ETSource;
    double CropFactor = 0;
    double Ks = 0, Amount = 0, Date = 0, Pump = 0, Drainage = 0;
    std::string Note;
    bool UseCropFactor = false;
    bool UseKs = false;
};

// A gain's step array with bounds 0 to size() - 1. A step is made when it
// is first written and reads as a new, empty one before; the memory of
// steps made stays with the array when it is renewed, so a run over gains
// as long as the last run's allocates nothing. Indexes past the bounds are
// bounds errors (std::out_of_range).
// Between runs the steps are kept packed (Pack): a figure whose steps all
// hold one value, or values a fixed difference apart, keeps two numbers;
// the figures only shown (ET, crop factor, Ks) keep the others in single
// precision where every value shows the same text so, the date, amount,
// water use, pump and drainage in full. So a
// season of steps takes a fraction of its full size. Writing a step unpacks
// the whole array. A run's steps may instead be kept as the run wrote them
// (KeepFrom), each figure in full, and read as they would packed.
struct PredictStepRows;

class PredictSteps {
public:
    PredictSteps() = default;
    explicit PredictSteps(std::size_t bounds) : bounds_(static_cast<std::uint32_t>(bounds)) {}
    std::size_t size() const { return bounds_; }
    // New bounds; the steps within them keep their values.
    void resize(std::size_t bounds);
    // A new, empty array of these bounds. The packed block stays for the
    // next packing, which in a run again over the same gains needs the same
    // room. So do its numbers: a packing as long writes over them without
    // filling the block with zeros first.
    void Renew(std::size_t bounds) {
        textBytes_ = 0;
        packed_ = plain_ = false;
        bounds_ = static_cast<std::uint32_t>(bounds);
        made_ = 0;
    }
    PredictStep& operator[](std::size_t step) { return at(step); }
    // Step 0, made in an array renewed with no steps' room with room for it
    // alone: gain 0's current state, which a run moves into its open rows at
    // once. Otherwise as at(0).
    PredictStep& First() {
        if (made_ == 0 && !packed_ && bounds_ > 0 && items_.capacity() == 0) {
            items_.emplace_back();
            made_ = 1;
            return items_[0];
        }
        return at(0);
    }
    PredictStep operator[](std::size_t step) const { return at(step); }
    PredictStep& at(std::size_t step) {
        if (step < made_ && !packed_) return items_[step];
        return Make(step, true);
    }
    // The step to be written whole: what it held before is left, not
    // emptied first (steps before it that were not made are).
    PredictStep& Overwrite(std::size_t step) {
        if (step < made_ && !packed_) return items_[step];
        // Against the end, not the size: no division by the step's size.
        if (step == made_ && items_.begin() + static_cast<std::ptrdiff_t>(step) < items_.end() && step < bounds_ &&
            !packed_) {
            ++made_;
            return items_[step];
        }
        return Make(step, false);
    }
    PredictStep at(std::size_t step) const;
    // A made step as it stands while the array is not packed, else nothing:
    // a run reads its own steps without a copy.
    const PredictStep* Made(std::size_t step) const { return step < made_ && !packed_ ? &items_[step] : nullptr; }
    // A step made before the last step handed out by Overwrite, which left
    // the array unpacked: no check.
    const PredictStep& Written(std::size_t step) const { return items_[step]; }
    // The number figures of a step, without its texts.
    enum Figure { kDWU, kET, kCropFactor, kKs, kAmount, kDate, kPump, kDrainage, kFlags, kFigures };
    // The member of a step a figure names; the flags are two members, so none.
    template <class Step>
    static auto* FieldOf(Step& s, Figure figure) {
        switch (figure) {
            case kDWU: return &s.DWU;
            case kET: return &s.ET;
            case kCropFactor: return &s.CropFactor;
            case kKs: return &s.Ks;
            case kAmount: return &s.Amount;
            case kDate: return &s.Date;
            case kPump: return &s.Pump;
            case kDrainage: return &s.Drainage;
            default: return static_cast<decltype(&s.DWU)>(nullptr);
        }
    }
    double FigureOf(std::size_t step, Figure figure) const;
    // Packs the steps made and gives the full array's memory back. A run
    // leaves its gains packed: they are passed over without a call.
    void Pack() {
        if (!packed_) PackFor(*this);
    }
    // The same, handing the full array's memory to a renewed array that is
    // to be written next instead, so a run's gains share one array that
    // stays in the cache.
    void PackFor(PredictSteps& heir);
    // Lets the steps go unpacked, handing their memory on in the same way:
    // for a gain that no one reads once it is closed.
    void DropFor(PredictSteps& heir);
    bool Packed() const { return packed_; }
    // The steps made move into a run's open rows, which hold them from
    // then on; the array keeps its bounds and reads none made.
    void MoveInto(PredictStepRows& open);
    // Packs the rows' steps as Pack packs the same steps written here.
    void PackFrom(const PredictStepRows& open);
    // Keeps the rows' steps as they are, every figure a value a step,
    // without working out which figures pack: they read as packed steps
    // read, each figure's packing found when it is first read. Pack leaves
    // them so.
    void KeepFrom(const PredictStepRows& open);
    // The block the last KeepFrom left, for a renewed array's open rows to
    // be written straight into and kept there: its data, and in rows how
    // many it holds (0 where the array is not renewed).
    double* RowBlock(std::size_t& rows) {
        rows = packed_ || made_ > 0 ? 0 : numbers_.size() / kFigures;
        return numbers_.data();
    }

private:
    // Makes the steps up to this one, emptied, the last one only if asked.
    PredictStep& Make(std::size_t step, bool empty);
    void Unpack();
    void DropPacked();
    void HandOn(PredictSteps& heir);
    using Numbers = PredictArray<double>;
    PredictArray<PredictStep> items_;
    // Steps 0 to made_ - 1 are this array's; items_ past them are memory kept.
    std::uint32_t made_ = 0;
    std::uint32_t bounds_ = 0;
    // The packed form: per figure one value (all the same), two (first and
    // difference), or one a step (a double, or a float in half of one), in
    // figure order in numbers_; after them the ETSource and Note texts, one
    // pair for all steps or a pair a step, each ended by a zero, in
    // textBytes_ bytes; a pair a step comes after a table of where each
    // pair starts.
    bool packed_ = false;
    bool textsEach_ = false;
    // Kept as written (packed_ too): a row of every figure a step, and
    // kinds_ the packing each figure reads as, once it is found.
    bool plain_ = false;
    mutable std::array<std::uint8_t, kFigures> kinds_{};
    std::uint32_t textBytes_ = 0;
    Numbers numbers_;
    std::size_t Offset(Figure figure) const;
    double PlainValue(std::size_t step, Figure figure) const;
    std::size_t StartsWords() const;
    std::string_view Texts() const;
    std::string_view Text(std::size_t text) const;
};

// The steps of the gain a run has open, a row of figures a step (the flags
// as UseCropFactor + 2 UseKs) and a pair of texts a step: writing a step is
// a store a figure, and a closed gain keeps the rows in one copy or packs
// straight from them. Texts are kept once for a stretch of steps that name
// the same.
struct PredictStepRows {
    // A gain has at most CPredict::kMaxStep + 1 steps.
    static constexpr std::size_t kSteps = 256;
    using Row = std::array<double, PredictSteps::kFigures>;
    PredictStepRows() = default;
    PredictStepRows(const PredictStepRows&) = delete;
    PredictStepRows& operator=(const PredictStepRows&) = delete;
    // The rows: room of them here, or in the block of the gain they are to
    // be kept in, so that closing the gain copies nothing.
    std::array<Row, kSteps> own{};
    Row* rows = own.data();
    std::size_t room = kSteps;
    // Day steps below this may be added without asking more: within the
    // room, the gain's bounds and its most steps. None until the gain is
    // opened.
    std::size_t limit = 0;
    bool InBlock() const { return rows != own.data(); }
    // Rows from here on, before any is made.
    void Into(double* block, std::size_t count) {
        rows = reinterpret_cast<Row*>(block);
        room = count < kSteps ? count : kSteps;
    }
    // The rows made move here, before their block moves or runs out.
    void ToOwn() {
        if (!InBlock()) return;
        for (std::size_t i = 0; i < made; ++i) own[i] = rows[i];
        rows = own.data();
        room = kSteps;
    }
    std::array<std::uint16_t, kSteps> texts{};
    // Source and note; pairs past pairCount are memory kept.
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t pairCount = 0;
    std::size_t made = 0;
    // Steps from here to made are day steps whose period sums are still to
    // be added.
    std::size_t summed = 0;
    // A step made takes the last pair or a new one after it, so the steps'
    // pairs never go down: the first and last step then name the same pair
    // only where all do. False once a step before the last is written again.
    bool inOrder = true;
    // Whether the first n steps all name the first step's pair.
    bool OnePair(std::size_t n) const;
    // The pair of a step made: one before the last breaks the order.
    void SetPair(std::size_t step, std::uint16_t pair) {
        if (step + 1 < made) inOrder = false;
        texts[step] = pair;
    }
    // The last pair stays as pair 0 when it has no note: the next gain's
    // steps mostly name the same source.
    void Clear() {
        made = summed = limit = 0;
        inOrder = true;
        rows = own.data();
        room = kSteps;
        if (pairCount > 0 && lastPlain) {
            if (pairCount > 1) pairs[0].swap(pairs[pairCount - 1]);
            lastSource = pairs[0].first;
            pairCount = 1;
        } else {
            pairCount = 0;
            lastPlain = dayPlain = false;
        }
    }
    // Steps made up to this one, those never written empty.
    void MakeTo(std::size_t step) {
        if (step >= kSteps) throw std::out_of_range("step past the bounds");
        if (step >= room) ToOwn();
        if (step >= made) {
            if (step > made) EmptyFrom(made, step);
            made = step + 1;
        }
    }
    void EmptyFrom(std::size_t from, std::size_t to);
    // The pair of a source and a note made of two parts: the last pair when
    // it holds the same, as it mostly does (a source and no note).
    [[gnu::always_inline]] std::uint16_t PairOf(std::string_view source, std::string_view note, std::string_view more) {
        if (lastPlain && note.empty() && more.empty() && SameShortText(lastSource, source))
            return static_cast<std::uint16_t>(pairCount - 1);
        return NewPair(source, note, more);
    }
    std::uint16_t NewPair(std::string_view source, std::string_view note, std::string_view more);
    std::uint16_t SamePairOrNew(std::string_view source, std::string_view note, std::string_view more);
    // The last pair's source, when it has no note: compared without
    // finding the pair.
    std::string_view lastSource;
    bool lastPlain = false;
    // The last pair is the run's day source with no note, as the day steps
    // write it: true only while that source is not named anew.
    bool dayPlain = false;
    // Before a run's first step: nothing of an earlier run's pairs counts.
    void Reset() {
        made = pairCount = summed = limit = 0;
        inOrder = true;
        rows = own.data();
        room = kSteps;
        lastPlain = dayPlain = false;
    }
    const std::pair<std::string, std::string>& TextsOf(std::size_t step) const { return pairs[texts[step]]; }
};

}  // namespace terva
