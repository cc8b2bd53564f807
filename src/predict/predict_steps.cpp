// The packed step store: a gain's steps kept as few numbers as their
// values allow between runs, and the open rows a run writes them into.
#include "predict/predict_steps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "predict/short_text.h"

namespace terva {

namespace {

// A figure kept as one value, as a first value and a difference, or one a
// step in double or single precision.
enum Kind : std::uint8_t { kSame = 0, kEvenly = 1, kEach = 2, kEachFloat = 3 };

// A plain figure whose packing is not found yet.
constexpr std::uint8_t kNotFound = 0xFF;

double FigureIn(const PredictStep& s, PredictSteps::Figure figure) {
    if (const double* field = PredictSteps::FieldOf(s, figure)) return *field;
    return (s.UseCropFactor ? 1.0 : 0.0) + (s.UseKs ? 2.0 : 0.0);
}

void SetFigure(PredictStep& s, PredictSteps::Figure figure, double value) {
    switch (figure) {
        case PredictSteps::kDWU: s.DWU = value; break;
        case PredictSteps::kET: s.ET = value; break;
        case PredictSteps::kCropFactor: s.CropFactor = value; break;
        case PredictSteps::kKs: s.Ks = value; break;
        case PredictSteps::kAmount: s.Amount = value; break;
        case PredictSteps::kDate: s.Date = value; break;
        case PredictSteps::kPump: s.Pump = value; break;
        case PredictSteps::kDrainage: s.Drainage = value; break;
        default: {
            const int flags = static_cast<int>(value);
            s.UseCropFactor = (flags & 1) != 0;
            s.UseKs = (flags & 2) != 0;
        }
    }
}

// The figures that are only shown (two decimals), never reckoned with after
// the run.
bool ShownOnly(PredictSteps::Figure figure) {
    return figure == PredictSteps::kET || figure == PredictSteps::kCropFactor || figure == PredictSteps::kKs;
}

// Whether a value shown to one, two or three decimals lies so near halfway
// between two texts that single precision could round it the other way.
bool NearARoundingEdge(double value) {
    // The floor of a value from 0 to 2^52 in three additions: adding 2^52
    // rounds to a whole number, one too high where it rounded up. From 2^52
    // on a double holds no fraction, so no edge either. No branch, so the
    // three decimals go side by side.
    constexpr double kWhole = 4503599627370496.0;
    const auto near = [](double scaled) {
        double whole = (scaled + kWhole) - kWhole;
        whole -= whole > scaled ? 1.0 : 0.0;
        return static_cast<int>(scaled < kWhole) & static_cast<int>(std::fabs(scaled - whole - 0.5) < 1e-4);
    };
    const double tenths = std::fabs(value) * 10;
    const double hundredths = tenths * 10;
    const double thousandths = hundredths * 10;
    return (near(tenths) | near(hundredths) | near(thousandths)) != 0;
}

// Calls visit with each figure and a reader of it, so the packing loops
// read a field each, not a switch a value.
template <class Visit>
void VisitFigures(Visit&& visit) {
    visit(PredictSteps::kDWU, [](const PredictStep& s) { return s.DWU; });
    visit(PredictSteps::kET, [](const PredictStep& s) { return s.ET; });
    visit(PredictSteps::kCropFactor, [](const PredictStep& s) { return s.CropFactor; });
    visit(PredictSteps::kKs, [](const PredictStep& s) { return s.Ks; });
    visit(PredictSteps::kAmount, [](const PredictStep& s) { return s.Amount; });
    visit(PredictSteps::kDate, [](const PredictStep& s) { return s.Date; });
    visit(PredictSteps::kPump, [](const PredictStep& s) { return s.Pump; });
    visit(PredictSteps::kDrainage, [](const PredictStep& s) { return s.Drainage; });
    // The flags as a whole number first: one conversion, not two and a sum.
    visit(PredictSteps::kFlags,
          [](const PredictStep& s) { return static_cast<double>(s.UseCropFactor + 2 * s.UseKs); });
}

// The same, its answers kept by the value's bits: values repeat from gain
// to gain and run to run (a crop factor by its date).
inline bool NearARoundingEdgeKept(double value) {
    struct Answer {
        std::uint64_t bits;
        bool near;
    };
    // Empty slots hold the answer for 0, which is no edge.
    thread_local std::array<Answer, 1024> kept{};
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Answer& a = kept[(bits * 0x9E3779B97F4A7C15ULL) >> 54];
    if (a.bits != bits) a = {bits, NearARoundingEdge(value)};
    return a.near;
}

// The figures whose steps do not all hold the first step's bits, a bit
// each: found in one pass over the steps, where most figures stay the same,
// instead of one a figure. Bits the same are values the same; the others
// are compared as values (0 and -0 are one value).
std::uint32_t FiguresThatMayDiffer(const PredictStep* items, std::size_t n) {
    const auto bits = [](double value) {
        std::uint64_t b;
        std::memcpy(&b, &value, sizeof b);
        return b;
    };
    const PredictStep& f = items[0];
    std::uint64_t dwu = 0, et = 0, cropFactor = 0, ks = 0, amount = 0, date = 0, pump = 0, drainage = 0;
    unsigned flags = 0;
    for (std::size_t i = 1; i < n; ++i) {
        const PredictStep& s = items[i];
        dwu |= bits(s.DWU) ^ bits(f.DWU);
        et |= bits(s.ET) ^ bits(f.ET);
        cropFactor |= bits(s.CropFactor) ^ bits(f.CropFactor);
        ks |= bits(s.Ks) ^ bits(f.Ks);
        amount |= bits(s.Amount) ^ bits(f.Amount);
        date |= bits(s.Date) ^ bits(f.Date);
        pump |= bits(s.Pump) ^ bits(f.Pump);
        drainage |= bits(s.Drainage) ^ bits(f.Drainage);
        flags |= static_cast<unsigned>(s.UseCropFactor != f.UseCropFactor) | static_cast<unsigned>(s.UseKs != f.UseKs);
    }
    const auto bit = [](bool differs, PredictSteps::Figure figure) {
        return static_cast<std::uint32_t>(differs) << figure;
    };
    return bit(dwu != 0, PredictSteps::kDWU) | bit(et != 0, PredictSteps::kET) |
           bit(cropFactor != 0, PredictSteps::kCropFactor) | bit(ks != 0, PredictSteps::kKs) |
           bit(amount != 0, PredictSteps::kAmount) | bit(date != 0, PredictSteps::kDate) |
           bit(pump != 0, PredictSteps::kPump) | bit(drainage != 0, PredictSteps::kDrainage) |
           bit(flags != 0, PredictSteps::kFlags);
}

// Whether a step's texts differ from the first step's. Mostly every step
// names one short source and has no note: the source's size and words
// are then read once from the first step, not once a step.
bool TextsDiffer(const PredictStep* items, std::size_t n) {
    const std::string_view source = items[0].ETSource;
    const std::size_t size = source.size();
    const auto each = [&](auto word) {
        using Word = decltype(word);
        const Word head = LoadWord<Word>(source.data()), tail = LoadWord<Word>(source.data() + size - sizeof(Word));
        Word differ = 0;
        for (std::size_t i = 1; i < n; ++i) {
            const std::string& other = items[i].ETSource;
            if (other.size() != size || !items[i].Note.empty()) return true;
            differ |=
                (LoadWord<Word>(other.data()) ^ head) | (LoadWord<Word>(other.data() + size - sizeof(Word)) ^ tail);
        }
        return differ != 0;
    };
    if (items[0].Note.empty() && size >= 8 && size <= 16) return each(std::uint64_t{});
    if (items[0].Note.empty() && size >= 4 && size < 8) return each(std::uint32_t{});
    for (std::size_t i = 1; i < n; ++i)
        if (!SameShortText(items[i].ETSource, source) || !SameShortText(items[i].Note, items[0].Note)) return true;
    return false;
}

// A text into the packed texts: a short one, as most sources are, in a few
// loads and stores instead of a call.
inline void CopyText(char* to, std::string_view text) {
    const std::size_t n = text.size();
    const char* from = text.data();
    const auto move = [&](auto word) {
        using Word = decltype(word);
        const Word head = LoadWord<Word>(from), tail = LoadWord<Word>(from + n - sizeof(Word));
        std::memcpy(to, &head, sizeof head);
        std::memcpy(to + n - sizeof(Word), &tail, sizeof tail);
    };
    if (n >= 8 && n <= 16)
        move(std::uint64_t{});
    else if (n >= 4 && n < 8)
        move(std::uint32_t{});
    else if (n > 0)
        std::memcpy(to, from, n);
}

// The numbers a column of each kind takes over the steps, by kind: packing
// looks it up once a figure.
std::array<std::size_t, 4> NumbersOfKinds(std::size_t steps) { return {1, 2, steps, (steps + 1) / 2}; }

template <class Get>
Kind KindOf(const PredictStep* items, std::size_t n, bool shownOnly, Get get) {
    const double first = get(items[0]);
    std::size_t differs = 1;
    while (differs < n && get(items[differs]) == first) ++differs;
    if (differs == n) return kSame;
    // Past a second step like the first the difference is 0, which the
    // value that differs breaks.
    if (differs == 1) {
        const double step = get(items[1]) - first;
        std::size_t i = 1;
        while (i < n && get(items[i]) == first + static_cast<double>(i) * step) ++i;
        if (i == n) return kEvenly;
    }
    // A figure only shown keeps single precision unless a value would then
    // show otherwise.
    if (!shownOnly) return kEach;
    for (std::size_t i = 0; i < n; ++i)
        if (NearARoundingEdgeKept(get(items[i]))) return kEach;
    return kEachFloat;
}

template <class Get>
void WriteColumn(double* column, std::uint8_t kind, const PredictStep* items, std::size_t n, Get get) {
    switch (kind) {
        case kSame: column[0] = get(items[0]); break;
        case kEvenly:
            column[0] = get(items[0]);
            column[1] = get(items[1]) - column[0];
            break;
        case kEach:
            for (std::size_t i = 0; i < n; ++i) column[i] = get(items[i]);
            break;
        default:
            for (std::size_t i = 0; i < n; ++i) {
                const auto value = static_cast<float>(get(items[i]));
                std::memcpy(reinterpret_cast<char*>(column) + i * sizeof(float), &value, sizeof(float));
            }
    }
}

}  // namespace

void PredictSteps::resize(std::size_t bounds) {
    if (packed_) Unpack();
    bounds_ = static_cast<std::uint32_t>(bounds);
    if (made_ > bounds_) made_ = bounds_;
}

PredictStep& PredictSteps::Make(std::size_t step, bool empty) {
    if (step >= bounds_) throw std::out_of_range("step past the bounds");
    if (packed_) Unpack();
    if (step >= made_) {
        // Kept steps are emptied in place (their texts keep their memory);
        // steps the vector grows by are new already.
        const std::size_t kept = std::min(items_.size(), empty ? step + 1 : step);
        for (std::size_t i = made_; i < kept; ++i) {
            // Every field of a step is here, in FigureIn and in the texts
            // packed: a field added to it goes there too.
            static_assert(sizeof(PredictStep) == 8 * sizeof(double) + 2 * sizeof(std::string) + 8);
            PredictStep& s = items_[i];
            s.DWU = s.ET = s.CropFactor = s.Ks = s.Amount = s.Date = s.Pump = s.Drainage = 0;
            s.ETSource.clear();
            s.Note.clear();
            s.UseCropFactor = s.UseKs = false;
        }
        if (step >= items_.size()) {
            // Room for a gain's usual steps at once, then half as many more.
            if (step >= items_.capacity())
                items_.reserve(std::max({step + 1, items_.capacity() + items_.capacity() / 2, std::size_t{8}}));
            // Copies of an empty step: cheaper than the block fill that
            // making a step anew compiles to. The whole room at once, so
            // the steps after this one are written without coming here.
            static const PredictStep kEmpty;
            while (items_.size() < items_.capacity()) items_.push_back(kEmpty);
        }
        made_ = static_cast<std::uint32_t>(step + 1);
    }
    return items_[step];
}

PredictStep PredictSteps::at(std::size_t step) const {
    if (step >= bounds_) throw std::out_of_range("step past the bounds");
    if (step >= made_) return PredictStep{};
    if (!packed_) return items_[step];
    PredictStep s;
    for (int f = 0; f < kFigures; ++f) SetFigure(s, static_cast<Figure>(f), FigureOf(step, static_cast<Figure>(f)));
    // The step's pair of texts, or the one pair of every step.
    const std::size_t pair = textsEach_ ? step : 0;
    const std::string_view source = Text(2 * pair);
    s.ETSource = source;
    // The note follows its source.
    const std::string_view texts = Texts();
    const std::size_t from = static_cast<std::size_t>(source.data() - texts.data()) + source.size() + 1;
    s.Note = texts.substr(from, texts.find('\0', from) - from);
    return s;
}

namespace {

std::size_t NumbersOf(std::uint8_t kind, std::size_t steps) { return NumbersOfKinds(steps)[kind]; }

}  // namespace

std::size_t PredictSteps::Offset(Figure figure) const {
    // Plain steps are read by row: only where their texts start is asked.
    if (plain_) return std::size_t{kFigures} * made_;
    std::size_t offset = 0;
    for (int f = 0; f < figure; ++f) offset += NumbersOf(kinds_[static_cast<std::size_t>(f)], made_);
    return offset;
}

// A pair a step has a table of where each pair starts before the texts, so
// a step's texts are found without counting through those before them.
std::size_t PredictSteps::StartsWords() const { return textsEach_ ? (made_ + 1) / 2 : 0; }

std::string_view PredictSteps::Texts() const {
    return {reinterpret_cast<const char*>(numbers_.data() + Offset(kFigures) + StartsWords()), textBytes_};
}

std::string_view PredictSteps::Text(std::size_t text) const {
    const std::string_view texts = Texts();
    std::size_t from = 0;
    if (textsEach_) {
        std::uint32_t start;
        std::memcpy(&start,
                    reinterpret_cast<const char*>(numbers_.data() + Offset(kFigures)) + (text / 2) * sizeof start,
                    sizeof start);
        from = start;
        text %= 2;
    }
    for (; text > 0; --text) from = texts.find('\0', from) + 1;
    return texts.substr(from, texts.find('\0', from) - from);
}

namespace {

// A step's value in a packed column of the kind.
double PackedValue(const double* column, std::uint8_t kind, std::size_t step) {
    switch (kind) {
        case kSame: return column[0];
        case kEvenly: return column[0] + static_cast<double>(step) * column[1];
        case kEach: return column[step];
        default: {
            float value;
            std::memcpy(&value, reinterpret_cast<const char*>(column) + step * sizeof(float), sizeof(float));
            return value;
        }
    }
}

}  // namespace

double PredictSteps::FigureOf(std::size_t step, Figure figure) const {
    if (step >= bounds_) throw std::out_of_range("step past the bounds");
    if (step >= made_) return 0;
    if (!packed_) return FigureIn(items_[step], figure);
    if (plain_) return PlainValue(step, figure);
    return PackedValue(numbers_.data() + Offset(figure), kinds_[figure], step);
}

void PredictSteps::PackFor(PredictSteps& heir) {
    if (packed_) return;
    const std::size_t n = made_;
    textBytes_ = 0;
    if (n == 0) Numbers().swap(numbers_);
    if (n > 0) {
        const PredictStep* items = items_.data();
        std::size_t numbers = 0;
        const std::array<std::size_t, 4> counts = NumbersOfKinds(n);
        const std::uint32_t mayDiffer = FiguresThatMayDiffer(items, n);
        VisitFigures([&](Figure figure, auto get) {
            const Kind kind = (mayDiffer >> figure) & 1U ? KindOf(items, n, ShownOnly(figure), get) : kSame;
            kinds_[static_cast<std::size_t>(figure)] = kind;
            numbers += counts[kind];
        });
        textsEach_ = TextsDiffer(items, n);
        const std::size_t pairs = textsEach_ ? n : 1;
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < pairs; ++i) bytes += items_[i].ETSource.size() + items_[i].Note.size() + 2;
        textBytes_ = static_cast<std::uint32_t>(bytes);
        // The packed form takes its memory once, or has it from the last
        // packing where that is about as large.
        const std::size_t starts = textsEach_ ? (n + 1) / 2 : 0;
        const std::size_t need = numbers + starts + (bytes + sizeof(double) - 1) / sizeof(double);
        if (numbers_.capacity() > need + need / 8) Numbers().swap(numbers_);
        numbers_.resize(need);
        double* column = numbers_.data();
        VisitFigures([&](Figure figure, auto get) {
            const std::uint8_t kind = kinds_[static_cast<std::size_t>(figure)];
            WriteColumn(column, kind, items, n, get);
            column += counts[kind];
        });
        char* const table = reinterpret_cast<char*>(column);
        char* const first = reinterpret_cast<char*>(column + starts);
        char* text = first;
        for (std::size_t i = 0; i < pairs; ++i) {
            if (textsEach_) {
                const auto start = static_cast<std::uint32_t>(text - first);
                std::memcpy(table + i * sizeof start, &start, sizeof start);
            }
            for (const std::string* t : {&items_[i].ETSource, &items_[i].Note}) {
                CopyText(text, *t);
                text += t->size();
                *text++ = '\0';
            }
        }
    }
    HandOn(heir);
    packed_ = true;
}

void PredictSteps::DropFor(PredictSteps& heir) {
    if (packed_) DropPacked();
    HandOn(heir);
    made_ = 0;
}

void PredictSteps::HandOn(PredictSteps& heir) {
    if (&heir != this && !heir.packed_ && heir.made_ == 0 && heir.items_.capacity() < items_.capacity()) {
        // The heir's steps are none of its own (none made): its smaller
        // array goes instead. The steps stay as memory kept, their texts
        // with room for the next ones.
        heir.items_.swap(items_);
    }
    decltype(items_)().swap(items_);
}

void PredictSteps::Unpack() {
    decltype(items_) full;
    full.reserve(std::max(bounds_, made_));
    full.resize(made_);
    if (made_ == 0) {
        DropPacked();
        items_.swap(full);
        return;
    }
    // As at() reads each step, with each column found once.
    const double* column = numbers_.data();
    for (int f = 0; plain_ && f < kFigures; ++f)
        for (std::size_t i = 0; i < made_; ++i)
            SetFigure(full[i], static_cast<Figure>(f), PlainValue(i, static_cast<Figure>(f)));
    for (int f = 0; !plain_ && f < kFigures; ++f) {
        const std::uint8_t kind = kinds_[static_cast<std::size_t>(f)];
        for (std::size_t i = 0; i < made_; ++i)
            SetFigure(full[i], static_cast<Figure>(f), PackedValue(column, kind, i));
        column += NumbersOf(kind, made_);
    }
    const std::string_view texts = Texts();
    const std::size_t pairs = textsEach_ ? made_ : std::min<std::size_t>(made_, 1);
    for (std::size_t i = 0; i < pairs; ++i) {
        const std::string_view source = Text(2 * i);
        // The note follows its source.
        const std::size_t from = static_cast<std::size_t>(source.data() - texts.data()) + source.size() + 1;
        full[i].ETSource = source;
        full[i].Note = texts.substr(from, texts.find('\0', from) - from);
    }
    for (std::size_t i = pairs; i < made_; ++i) {
        full[i].ETSource = full[0].ETSource;
        full[i].Note = full[0].Note;
    }
    DropPacked();
    items_.swap(full);
}

void PredictSteps::DropPacked() {
    Numbers().swap(numbers_);
    textBytes_ = 0;
    packed_ = plain_ = false;
}

void PredictStepRows::EmptyFrom(std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) rows[i].fill(0.0);
    const std::uint16_t none = PairOf({}, {}, {});
    std::fill(texts.begin() + static_cast<std::ptrdiff_t>(from), texts.begin() + static_cast<std::ptrdiff_t>(to), none);
}

std::uint16_t PredictStepRows::NewPair(std::string_view source, std::string_view note, std::string_view more) {
    // Whoever asks, the last pair may now be another than the day's.
    dayPlain = false;
    const std::uint16_t pair = SamePairOrNew(source, note, more);
    lastPlain = pairs[pair].second.empty();
    lastSource = pairs[pair].first;
    return pair;
}

std::uint16_t PredictStepRows::SamePairOrNew(std::string_view source, std::string_view note, std::string_view more) {
    if (pairCount > 0) {
        const auto& last = pairs[pairCount - 1];
        if (SameShortText(last.first, source)) {
            const std::string_view kept = last.second;
            if (kept.size() == note.size() + more.size() && kept.substr(0, note.size()) == note &&
                kept.substr(note.size()) == more)
                return static_cast<std::uint16_t>(pairCount - 1);
        }
    }
    if (pairCount == pairs.size()) pairs.emplace_back();
    // The slot mostly holds the same source from the gain before.
    auto& made = pairs[pairCount];
    if (!SameShortText(made.first, source)) made.first.assign(source);
    if (note.empty() && more.empty()) {
        made.second.clear();
    } else {
        made.second.assign(note);
        made.second.append(more);
    }
    return static_cast<std::uint16_t>(pairCount++);
}

namespace {

std::uint64_t BitsOf(double value) {
    std::uint64_t b;
    std::memcpy(&b, &value, sizeof b);
    return b;
}

// A figure's values in rows of the figures, a step a row.
struct Strided {
    const double* at;
    std::size_t stride;
    double operator[](std::size_t i) const { return at[i * stride]; }
};

// The kind of a figure's n values, as KindOf finds it for the same values
// after the one pass over the steps.
Kind ColumnKind(Strided v, std::size_t n, bool shownOnly) {
    // Steps with the first one's bits hold its value, but where it is not
    // a number: then no later step is the same value.
    const std::uint64_t first = BitsOf(v[0]);
    // Four steps a turn: most columns hold one value, read to their end.
    std::size_t differs = 1;
    for (; differs + 4 <= n; differs += 4) {
        const std::uint64_t d = (BitsOf(v[differs]) ^ first) | (BitsOf(v[differs + 1]) ^ first) |
                                (BitsOf(v[differs + 2]) ^ first) | (BitsOf(v[differs + 3]) ^ first);
        if (d != 0) break;
    }
    while (differs < n && BitsOf(v[differs]) == first) ++differs;
    if (differs == n) return kSame;
    if (v[0] != v[0]) differs = 1;
    while (differs < n && v[differs] == v[0]) ++differs;
    if (differs == n) return kSame;
    if (differs == 1) {
        const double step = v[1] - v[0];
        std::size_t i = 1;
        while (i < n && v[i] == v[0] + static_cast<double>(i) * step) ++i;
        if (i == n) return kEvenly;
    }
    if (!shownOnly) return kEach;
    for (std::size_t i = 0; i < n; ++i)
        if (NearARoundingEdgeKept(v[i])) return kEach;
    return kEachFloat;
}

void WriteColumnOf(double* column, std::uint8_t kind, Strided v, std::size_t n) {
    switch (kind) {
        case kSame: column[0] = v[0]; break;
        case kEvenly:
            column[0] = v[0];
            column[1] = v[1] - column[0];
            break;
        case kEach:
            // A gain has a few steps: no call for so few.
            for (std::size_t i = 0; i < n; ++i) column[i] = v[i];
            break;
        default:
            for (std::size_t i = 0; i < n; ++i) {
                const auto value = static_cast<float>(v[i]);
                std::memcpy(reinterpret_cast<char*>(column) + i * sizeof(float), &value, sizeof(float));
            }
    }
}

// Whether any of the first n steps names other texts than the first step:
// four steps a word.
bool OtherPairs(const PredictStepRows& open, std::size_t n) {
    const std::uint16_t firstPair = open.texts[0];
    const std::uint64_t four = 0x0001000100010001ULL * firstPair;
    std::uint64_t other = 0;
    std::size_t i = 1;
    for (; i + 4 <= n; i += 4) {
        std::uint64_t word;
        std::memcpy(&word, &open.texts[i], sizeof word);
        other |= word ^ four;
    }
    for (; i < n; ++i) other |= static_cast<std::uint64_t>(open.texts[i] ^ firstPair);
    return other != 0;
}

}  // namespace

bool PredictStepRows::OnePair(std::size_t n) const {
    if (n <= 1) return true;
    return inOrder ? texts[0] == texts[n - 1] : !OtherPairs(*this, n);
}

namespace {

// How the texts of a gain's rows are kept: a pair a step where any step's
// texts differ from the first step's, else one pair.
struct TextsPlan {
    bool each = false;
    std::size_t pairs = 0, bytes = 0;
    // In numbers: the table of where each pair starts, and the whole.
    std::size_t Starts(std::size_t steps) const { return each ? (steps + 1) / 2 : 0; }
    std::size_t Room(std::size_t steps) const { return Starts(steps) + (bytes + sizeof(double) - 1) / sizeof(double); }
};

TextsPlan PlanTexts(const PredictStepRows& open, std::size_t n) {
    TextsPlan plan;
    if (n == 0) return plan;
    const std::uint16_t firstPair = open.texts[0];
    const bool other = !open.OnePair(n);
    for (std::size_t i = 1; other && i < n && !plan.each; ++i)
        plan.each = open.texts[i] != firstPair && open.TextsOf(i) != open.TextsOf(0);
    plan.pairs = plan.each ? n : 1;
    for (std::size_t i = 0; i < plan.pairs; ++i) {
        const auto& t = open.TextsOf(i);
        plan.bytes += t.first.size() + t.second.size() + 2;
    }
    return plan;
}

// The texts after the figures' columns: the table of starts when there is a
// pair a step, then each pair's two texts, each ended by a zero.
void WriteTexts(double* column, std::size_t steps, const PredictStepRows& open, const TextsPlan& plan) {
    char* const table = reinterpret_cast<char*>(column);
    char* const first = reinterpret_cast<char*>(column + plan.Starts(steps));
    char* text = first;
    for (std::size_t i = 0; i < plan.pairs; ++i) {
        if (plan.each) {
            const auto start = static_cast<std::uint32_t>(text - first);
            std::memcpy(table + i * sizeof start, &start, sizeof start);
        }
        const auto& t = open.TextsOf(i);
        for (const std::string* part : {&t.first, &t.second}) {
            CopyText(text, *part);
            text += part->size();
            *text++ = '\0';
        }
    }
}

}  // namespace

void PredictSteps::MoveInto(PredictStepRows& open) {
    if (packed_) Unpack();
    open.Clear();
    for (std::size_t i = 0; i < made_; ++i) {
        open.MakeTo(i);
        for (int f = 0; f < kFigures; ++f)
            open.rows[i][static_cast<std::size_t>(f)] = FigureIn(items_[i], static_cast<Figure>(f));
        open.texts[i] = open.PairOf(items_[i].ETSource, items_[i].Note, {});
    }
    made_ = 0;
    decltype(items_)().swap(items_);
}

void PredictSteps::PackFrom(const PredictStepRows& open) {
    const std::size_t n = open.made;
    textBytes_ = 0;
    made_ = static_cast<std::uint32_t>(n);
    decltype(items_)().swap(items_);
    if (n == 0) {
        Numbers().swap(numbers_);
        packed_ = true;
        return;
    }
    const std::array<std::size_t, 4> counts = NumbersOfKinds(n);
    std::size_t numbers = 0;
    for (int f = 0; f < kFigures; ++f) {
        const auto figure = static_cast<Figure>(f);
        const Kind kind =
            ColumnKind(Strided{&open.rows[0][static_cast<std::size_t>(f)], kFigures}, n, ShownOnly(figure));
        kinds_[static_cast<std::size_t>(f)] = kind;
        numbers += counts[kind];
    }
    const TextsPlan plan = PlanTexts(open, n);
    textsEach_ = plan.each;
    textBytes_ = static_cast<std::uint32_t>(plan.bytes);
    // Room as PackFor takes it.
    const std::size_t need = numbers + plan.Room(n);
    if (numbers_.capacity() > need + need / 8) Numbers().swap(numbers_);
    numbers_.resize(need);
    double* column = numbers_.data();
    for (int f = 0; f < kFigures; ++f) {
        const std::uint8_t kind = kinds_[static_cast<std::size_t>(f)];
        WriteColumnOf(column, kind, Strided{&open.rows[0][static_cast<std::size_t>(f)], kFigures}, n);
        column += counts[kind];
    }
    WriteTexts(column, n, open, plan);
    packed_ = true;
    plain_ = false;
}

void PredictSteps::KeepFrom(const PredictStepRows& open) {
    const std::size_t n = open.made;
    made_ = static_cast<std::uint32_t>(n);
    if (items_.capacity() != 0) decltype(items_)().swap(items_);
    // Mostly every step names the one pair: its texts need no plan.
    const bool onePair = n > 0 && open.OnePair(n);
    TextsPlan plan;
    if (onePair) {
        const auto& t = open.TextsOf(0);
        plan.pairs = 1;
        plan.bytes = t.first.size() + t.second.size() + 2;
    } else {
        plan = PlanTexts(open, n);
    }
    textsEach_ = plan.each;
    textBytes_ = static_cast<std::uint32_t>(plan.bytes);
    const std::size_t need = kFigures * n + plan.Room(n);
    static_assert(sizeof(open.rows[0]) == kFigures * sizeof(double));
    const std::size_t rowBytes = n * sizeof(open.rows[0]);
    if (open.rows == reinterpret_cast<const PredictStepRows::Row*>(numbers_.data())) {
        // Written here already: only the room is set.
        if (numbers_.capacity() > need + need / 8) {
            Numbers tight(need);
            if (n > 0) std::memcpy(tight.data(), numbers_.data(), rowBytes);
            numbers_.swap(tight);
        } else if (numbers_.size() != need) {
            numbers_.resize(need);
        }
    } else {
        if (numbers_.capacity() > need + need / 8) Numbers().swap(numbers_);
        // A run again over the same gains needs the same room.
        if (numbers_.size() != need) numbers_.resize(need);
        // The rows as they are, in one copy.
        if (n > 0) std::memcpy(numbers_.data(), open.rows, rowBytes);
    }
    if (onePair) {
        const auto& t = open.TextsOf(0);
        char* text = reinterpret_cast<char*>(numbers_.data() + kFigures * n);
        CopyText(text, t.first);
        text += t.first.size();
        *text++ = '\0';
        CopyText(text, t.second);
        text[t.second.size()] = '\0';
    } else {
        WriteTexts(numbers_.data() + kFigures * n, n, open, plan);
    }
    kinds_.fill(kNotFound);
    packed_ = plain_ = true;
}

double PredictSteps::PlainValue(std::size_t step, Figure figure) const {
    const Strided column{numbers_.data() + static_cast<std::size_t>(figure), kFigures};
    std::uint8_t& kind = kinds_[static_cast<std::size_t>(figure)];
    if (kind == kNotFound) kind = ColumnKind(column, made_, ShownOnly(figure));
    switch (kind) {
        case kSame: return column[0];
        case kEachFloat: return static_cast<float>(column[step]);
        default: return column[step];
    }
}

}  // namespace terva
