// A prediction object keeps its gains and steps from run to run: what a run
// leaves must be what a new object's first run leaves, and the averages a
// gain takes over its period must be the sums over the period's steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "base/vb/vb_format.h"
#include "predict/predict_compare.h"
#include "predict/predict_fixture.h"

namespace terva::test {
namespace {

// Sites watered in cycles with rain and soil correction, a drip site, and a
// short season.
struct SiteCase {
    const char* name;
    CycleSite site;
};
const SiteCase kSites[] = {
    {"cycles with rain", {0, 200, 12, 11}},
    {"drip", {2, 150, 12, 11}},
    {"short", {0, 12, 0, 0}},
};

void Script(FakePredictionInputs& site, const SiteCase& c) { WateredInCycles(site, c.site); }

using PredictReuse = PredictTest;

TEST_F(PredictReuse, ARunOnAnObjectThatRanBeforeLeavesWhatANewObjectLeaves) {
    // The object runs every site after every other; each run is compared
    // with a new object's first run of that site.
    for (const SiteCase& before : kSites) {
        for (const SiteCase& now : kSites) {
            SCOPED_TRACE(std::string(before.name) + " then " + now.name);
            Script(site, before);
            ASSERT_TRUE(predict.DoPredictions());
            Script(site, now);
            ASSERT_TRUE(predict.DoPredictions());
            FakePredictionInputs freshSite;
            Script(freshSite, now);
            FakePredictionOutputs freshOut;
            CPredict fresh(&freshSite);
            fresh.SetOutputs(&freshOut);
            ASSERT_TRUE(fresh.DoPredictions());
            ExpectSameRecords(predict, fresh);
        }
    }
}

TEST_F(PredictReuse, NewObjectsOnTheMemoryOfDroppedOnesRunAsTheFirstDid) {
    predict_memory::Release();
    for (const SiteCase& c : kSites) {
        SCOPED_TRACE(c.name);
        Script(site, c);
        ASSERT_TRUE(predict.DoPredictions());
        FakePredictionOutputs out;
        {
            // Another site's run, dropped: its gains and steps are kept.
            FakePredictionInputs other;
            Script(other, kSites[(&c - kSites + 1) % 3]);
            CPredict dropped(&other);
            dropped.SetOutputs(&out);
            ASSERT_TRUE(dropped.DoPredictions());
        }
        const std::size_t kept = predict_memory::KeptBytes();
        EXPECT_GT(kept, 0u);
        FakePredictionInputs same;
        Script(same, c);
        CPredict next(&same);
        next.SetOutputs(&out);
        ASSERT_TRUE(next.DoPredictions());
        EXPECT_LT(predict_memory::KeptBytes(), kept);
        ExpectSameRecords(predict, next);
    }
}

TEST_F(PredictReuse, MemoryPastTheCapGoesBackToTheSystem) {
    predict_memory::Release();
    // The machine's cap holds a large season's objects.
    EXPECT_GE(predict_memory::CapBytes(), predict_memory::kLeastCapBytes);
    const std::size_t cap = std::size_t{1} << 20;
    predict_memory::SetCapBytes(cap);
    void* small = predict_memory::Take(1000);
    void* large = predict_memory::Take(cap);
    predict_memory::Give(small, 1000);
    const std::size_t kept = predict_memory::KeptBytes();
    EXPECT_GE(kept, 1000u);
    predict_memory::Give(large, cap);
    EXPECT_EQ(predict_memory::KeptBytes(), kept);
    // Up to the cap itself a block is kept.
    void* fits = predict_memory::Take(cap - 1024);
    predict_memory::Give(fits, cap - 1024);
    EXPECT_EQ(predict_memory::KeptBytes(), kept + cap - 1024);
    predict_memory::Release();
    small = predict_memory::Take(1000);
    predict_memory::Give(small, 1000);
    // A block of the kept size is the kept one.
    EXPECT_EQ(predict_memory::Take(995), small);
    EXPECT_EQ(predict_memory::KeptBytes(), 0u);
    predict_memory::Give(small, 995);
    predict_memory::SetCapBytes(0);
    EXPECT_GE(predict_memory::CapBytes(), predict_memory::kLeastCapBytes);
    predict_memory::Release();
}

// Kept blocks are listed by size, small ones by their sixteenths and large
// ones apart: a size takes back the blocks given of it, the last first, and
// no block of another size.
TEST_F(PredictReuse, AKeptBlockComesBackForItsOwnSizeOnly) {
    predict_memory::Release();
    const std::size_t sizes[] = {0, 16, 17, 65536, 65537, std::size_t{1} << 20};
    for (const std::size_t size : sizes) {
        SCOPED_TRACE(size);
        void* first = predict_memory::Take(size);
        void* second = predict_memory::Take(size);
        predict_memory::Give(first, size);
        predict_memory::Give(second, size);
        const std::size_t kept = predict_memory::KeptBytes();
        EXPECT_GE(kept, 2 * std::max<std::size_t>(size, 1));
        // The neighbouring sizes find nothing kept.
        void* other = predict_memory::Take(size + 32);
        EXPECT_NE(other, first);
        EXPECT_NE(other, second);
        predict_memory::Give(other, size + 32);
        predict_memory::Release();
        first = predict_memory::Take(size);
        second = predict_memory::Take(size);
        predict_memory::Give(first, size);
        predict_memory::Give(second, size);
        EXPECT_EQ(predict_memory::Take(size), second);
        EXPECT_EQ(predict_memory::Take(size), first);
        EXPECT_EQ(predict_memory::KeptBytes(), 0u);
        predict_memory::Give(first, size);
        predict_memory::Give(second, size);
        predict_memory::Release();
    }
}

// Small blocks are cut from slabs shared by many blocks: no two overlap, and
// a Release keeps a slab whose blocks are still held, its blocks as written.
TEST_F(PredictReuse, BlocksCutFromSlabsKeepTheirBytesWhileOthersComeAndGo) {
    predict_memory::Release();
    // Blocks held outside this test (the fixture's, or what earlier tests
    // left in use) keep their slabs: only what this test adds is measured.
    const std::size_t spareBefore = predict_memory::SpareBytes();
    struct Held {
        unsigned char* at;
        std::size_t size;
        unsigned char mark;
    };
    // More than two slabs of them, of sizes from the smallest to the largest cut.
    std::vector<Held> held;
    std::size_t total = 0;
    const std::size_t sizes[] = {16, 40, 1000, 4096, predict_memory::kLargestSlabBlock};
    for (int i = 0; total < 2 * predict_memory::kSlabBytes + predict_memory::kSlabBytes / 2; ++i) {
        const std::size_t size = sizes[static_cast<std::size_t>(i) % std::size(sizes)];
        auto* at = static_cast<unsigned char*>(predict_memory::Take(size));
        const auto mark = static_cast<unsigned char>(i % 251 + 1);
        std::memset(at, mark, size);
        held.push_back({at, size, mark});
        total += size;
    }
    const auto intact = [](const Held& h) {
        return std::all_of(h.at, h.at + h.size, [&](unsigned char c) { return c == h.mark; });
    };
    for (const Held& h : held) ASSERT_TRUE(intact(h)) << h.size;
    // Half go back, the pool lets go what it can, and new blocks take their place.
    for (std::size_t i = 0; i < held.size(); i += 2) predict_memory::Give(held[i].at, held[i].size);
    predict_memory::Release();
    std::vector<Held> later;
    for (std::size_t i = 0; i < held.size(); i += 2) {
        auto* at = static_cast<unsigned char*>(predict_memory::Take(held[i].size));
        std::memset(at, 0, held[i].size);
        later.push_back({at, held[i].size, 0});
    }
    for (std::size_t i = 1; i < held.size(); i += 2) EXPECT_TRUE(intact(held[i])) << i;
    for (const Held& h : later) predict_memory::Give(h.at, h.size);
    for (std::size_t i = 1; i < held.size(); i += 2) predict_memory::Give(held[i].at, held[i].size);
    EXPECT_GE(predict_memory::KeptBytes(), total);
    // The slabs no one uses go back to the system with their blocks: those
    // left are the ones held before, only cut further. One of this test's
    // slabs still kept would add at least the 2 MB taken to align it.
    predict_memory::Release();
    EXPECT_LT(predict_memory::KeptBytes(), predict_memory::kSlabBytes);
    EXPECT_LE(predict_memory::SpareBytes(), spareBefore);
}

TEST_F(PredictReuse, AGainsBoundsGrowByABlockAtEachStepThatReachesThem) {
    // The day steps pass the bounds and the bounds are grown after, as
    // adding each step in turn grows them; on the first run and again.
    int grown = 0;
    const SiteCase sites[] = {{"cycles", 0, 200, false}, {"cycles with rain", 0, 200, true}, {"drip", 2, 150, true}};
    for (const SiteCase& c : sites) {
        SCOPED_TRACE(c.name);
        Script(site, c);
        for (int run = 0; run < 2; ++run) {
            ASSERT_TRUE(predict.DoPredictions());
            for (int p = 0; p <= 3; ++p) {
                const PredictRecord& r = predict.Record(p);
                for (int g = 1; g <= r.LastGain; ++g) {
                    const PredictGain& gain = r.Gains[static_cast<std::size_t>(g)];
                    EXPECT_EQ(gain.Steps.size(), static_cast<std::size_t>(11 * (gain.LastStep / 11 + 1)))
                        << "run " << run << " prediction " << p << " gain " << g << " last step " << gain.LastStep;
                    if (gain.LastStep >= 11) ++grown;
                }
            }
        }
    }
    EXPECT_GT(grown, 0);
}

TEST_F(PredictReuse, AGainsAveragesAreTheSumsOverItsPeriodsSteps) {
    for (const SiteCase& c : kSites) {
        SCOPED_TRACE(c.name);
        Script(site, c);
        ASSERT_TRUE(predict.DoPredictions());
        int checked = 0;
        for (int p = 0; p <= 3; ++p) {
            const PredictRecord& r = predict.Record(p);
            for (int g = 1; g <= r.LastGain; ++g) {
                const PredictGain& gain = r.Gains[static_cast<std::size_t>(g)];
                if (gain.GainType != 2 && gain.GainType != 4) continue;
                // The period runs from the last drip gain or the current state.
                int start = g - 1;
                while (start > 0 && r.Gains[static_cast<std::size_t>(start)].GainType != 4) --start;
                double days = 0, dwu = 0;
                for (int i = start; i < g; ++i) {
                    const PredictGain& from = r.Gains[static_cast<std::size_t>(i)];
                    for (int s = 1; s <= from.LastStep; ++s) {
                        const PredictStep& step = from.Steps[static_cast<std::size_t>(s)];
                        const double d = step.Date - from.Steps[static_cast<std::size_t>(s - 1)].Date;
                        days += d;
                        dwu += d * step.DWU;
                    }
                }
                const double period = gain.PredictDate - r.Gains[static_cast<std::size_t>(start)].PredictDate;
                if (!(period > 0)) continue;
                EXPECT_EQ(gain.AverageDWU, dwu / period) << "prediction " << p << " gain " << g;
                ++checked;
            }
        }
        if (c.site.seasonDays > 100) {
            EXPECT_GT(checked, 10);
        }
    }
}

TEST(PredictSteps, ANewArrayReadsEmptyWhateverItHeldBefore) {
    PredictSteps steps(11);
    steps[3].Amount = 7;
    steps[3].Note = "kept";
    EXPECT_DOUBLE_EQ(steps[2].Amount, 0);
    steps.Renew(11);
    const PredictSteps& view = steps;
    EXPECT_DOUBLE_EQ(view[3].Amount, 0);
    EXPECT_EQ(view[3].Note, "");
    EXPECT_DOUBLE_EQ(steps[3].Amount, 0);
    EXPECT_EQ(steps[3].Note, "");
    // Bounds as the array's: past them is a bounds error.
    EXPECT_EQ(steps.size(), 11u);
    EXPECT_THROW(steps.at(11), std::out_of_range);
    EXPECT_THROW(view[11], std::out_of_range);
    steps[10].Amount = 4;
    steps.resize(22);
    EXPECT_DOUBLE_EQ(steps[10].Amount, 4);
    EXPECT_DOUBLE_EQ(steps[21].Amount, 0);
    steps.resize(5);
    steps.resize(22);
    EXPECT_DOUBLE_EQ(steps[10].Amount, 0);
}

// A gain closed hands its step memory to the next gain, steps and texts
// and all: what the next one reads is only what it wrote, whether the gain
// before was packed or let go.
TEST(PredictSteps, StepsHandedOnReadOnlyWhatTheHeirWrites) {
    for (const bool pack : {true, false}) {
        SCOPED_TRACE(pack ? "packed" : "let go");
        PredictSteps closed(11);
        for (std::size_t i = 0; i < 6; ++i) {
            closed[i].Amount = 50.0 + static_cast<double>(i);
            closed[i].Note = "a note long enough to live on the heap, step " + std::to_string(i);
            closed[i].UseKs = true;
        }
        PredictSteps heir(11);
        if (pack)
            closed.PackFor(heir);
        else
            closed.DropFor(heir);
        const PredictSteps& closedView = closed;
        EXPECT_EQ(closedView[4].Amount, pack ? 54.0 : 0.0);
        EXPECT_EQ(closedView[4].Note, pack ? "a note long enough to live on the heap, step 4" : "");
        // A step written whole past steps never made: those read empty.
        PredictStep& s = heir.Overwrite(3);
        s = PredictStep{};
        s.Amount = 9;
        s.Note = "mine";
        const PredictSteps& view = heir;
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(view[i].Amount, 0);
            EXPECT_EQ(view[i].Note, "");
            EXPECT_FALSE(view[i].UseKs);
        }
        EXPECT_EQ(view[3].Amount, 9);
        EXPECT_EQ(view[4].Note, "");
        heir[5].Date = 1;
        EXPECT_EQ(view[4].Amount, 0);
        EXPECT_EQ(view[4].Note, "");
        heir.Pack();
        EXPECT_EQ(view[3].Note, "mine");
        EXPECT_EQ(view[1].Amount, 0);
        EXPECT_EQ(view[4].Note, "");
    }
}

// Packed steps read as the steps written: figures of one value, of values
// evenly apart, of any values, texts alike or not, and the flags; in full but
// for the figures only shown.
TEST(PredictSteps, PackedStepsReadAsTheStepsWritten) {
    struct Case {
        const char* name;
        int steps;
        double dateStep;
        bool irregular, texts, flags;
    };
    const Case cases[] = {
        {"one step", 1, 1, false, false, false},    {"whole days", 12, 1, false, false, false},
        {"half days", 9, 0.5, false, false, true},  {"uneven dates and values", 15, 1, true, false, false},
        {"texts a step", 7, 1, false, true, false}, {"everything varies", 30, 1, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PredictSteps steps(static_cast<std::size_t>(c.steps + 3));
        std::vector<PredictStep> written;
        for (int i = 0; i < c.steps; ++i) {
            PredictStep& s = steps[static_cast<std::size_t>(i)];
            s.Date = 45000.25 + i * c.dateStep + (c.irregular && i % 3 == 1 ? 0.137 : 0);
            s.Amount = c.irregular ? 100 - 1.3 * i * i : 100 - 2.0 * i;
            s.DWU = c.irregular ? 4 + 0.1 * (i % 4) : 4;
            s.ET = 6;
            // 0.815 would show as 0.82 in single precision: the figure stays full.
            s.CropFactor = c.texts && i == 3 ? 0.815 : 0.8 + 0.01 * i + 0.0003 * i * i;
            s.Ks = c.irregular ? 1.0 / (i + 1) : 1;
            s.Pump = c.flags ? 1.0 / (i + 3) : 0;
            s.Drainage = c.irregular && i == 2 ? 1.5 : 0;
            // A step with no source but a note reads its note where the source's would end.
            s.ETSource = c.texts && i % 2 ? "ET file" : c.texts && i == 4 ? "" : "EDWU";
            s.Note = c.texts && i == 3   ? "RZ1 120 over full (110), and not usingKSoil, so cut back to full"
                     : c.texts && i == 4 ? "Rain=12"
                                         : "";
            s.UseCropFactor = c.flags && i % 2;
            s.UseKs = c.flags && i % 3 == 0;
            written.push_back(s);
        }
        steps.Pack();
        ASSERT_TRUE(steps.Packed());
        const PredictSteps& view = steps;
        auto expectWritten = [&] {
            for (int i = 0; i < c.steps; ++i) {
                SCOPED_TRACE(i);
                const PredictStep& w = written[static_cast<std::size_t>(i)];
                const PredictStep r = view[static_cast<std::size_t>(i)];
                EXPECT_EQ(r.Date, w.Date);
                EXPECT_EQ(r.Amount, w.Amount);
                EXPECT_EQ(r.DWU, w.DWU);
                // Figures only shown keep single precision, and their texts.
                EXPECT_FLOAT_EQ(r.ET, w.ET);
                EXPECT_FLOAT_EQ(r.CropFactor, w.CropFactor);
                EXPECT_FLOAT_EQ(r.Ks, w.Ks);
                EXPECT_EQ(Format(r.CropFactor, "0.00"), Format(w.CropFactor, "0.00"));
                EXPECT_EQ(Format(r.Ks, "0.00"), Format(w.Ks, "0.00"));
                EXPECT_EQ(r.Pump, w.Pump);
                EXPECT_EQ(r.Drainage, w.Drainage);
                EXPECT_EQ(r.ETSource, w.ETSource);
                EXPECT_EQ(r.Note, w.Note);
                EXPECT_EQ(r.UseCropFactor, w.UseCropFactor);
                EXPECT_EQ(r.UseKs, w.UseKs);
                EXPECT_EQ(view.FigureOf(static_cast<std::size_t>(i), PredictSteps::kDate), w.Date);
            }
            // Steps not made read empty, past the bounds is an error.
            EXPECT_EQ(view[static_cast<std::size_t>(c.steps)].Amount, 0);
            EXPECT_THROW(view[static_cast<std::size_t>(c.steps + 3)], std::out_of_range);
        };
        expectWritten();
        // Writing a step unpacks the array with every other step as it was.
        steps[0].Amount = written[0].Amount = 77;
        EXPECT_FALSE(steps.Packed());
        expectWritten();
        steps.Pack();
        steps.Renew(5);
        EXPECT_EQ(view[0].Amount, 0);
        EXPECT_EQ(view[0].Note, "");
    }
}

// A figure that differs at one step only, whichever figure and step, keeps
// that step's value; 0 and -0 are one value, read as the first step's.
TEST(PredictSteps, AFigureThatDiffersAtOneStepKeepsIt) {
    using Figure = PredictSteps::Figure;
    const auto set = [](PredictStep& s, Figure figure, double value) {
        double* const figures[] = {&s.DWU, &s.ET, &s.CropFactor, &s.Ks, &s.Amount, &s.Date, &s.Pump, &s.Drainage};
        if (figure == PredictSteps::kFlags) {
            s.UseCropFactor = value != 0;
            s.UseKs = value != 0;
        } else {
            *figures[figure] = value;
        }
    };
    constexpr std::size_t kSteps = 6;
    for (int f = 0; f < PredictSteps::kFigures; ++f) {
        const auto figure = static_cast<Figure>(f);
        for (std::size_t at = 1; at < kSteps; ++at) {
            SCOPED_TRACE(std::to_string(f) + " at step " + std::to_string(at));
            PredictSteps steps(kSteps);
            for (std::size_t i = 0; i < kSteps; ++i) set(steps[i], figure, i == at ? 3 : 0);
            steps.Pack();
            for (std::size_t i = 0; i < kSteps; ++i) {
                EXPECT_EQ(steps.FigureOf(i, figure), i == at ? 3 : 0);
                for (int other = 0; other < PredictSteps::kFigures; ++other) {
                    if (other != f) {
                        EXPECT_EQ(steps.FigureOf(i, static_cast<Figure>(other)), 0);
                    }
                }
            }
        }
        if (figure == PredictSteps::kFlags) continue;
        PredictSteps signs(kSteps);
        for (std::size_t i = 0; i < kSteps; ++i) set(signs[i], figure, i % 2 ? -0.0 : 0.0);
        signs.Pack();
        for (std::size_t i = 0; i < kSteps; ++i) EXPECT_FALSE(std::signbit(signs.FigureOf(i, figure))) << f << " " << i;
    }
}

// A figure whose steps all hold one value that is not a number keeps that
// value's bits at every step, a figure only shown as well as one kept full.
TEST(PredictSteps, OneValueThatIsNotANumberKeepsItsBits) {
    const auto bits = [](double value) {
        std::uint64_t b;
        std::memcpy(&b, &value, sizeof b);
        return b;
    };
    // A payload single precision would not keep.
    const double value = std::nan("5");
    struct Case {
        const char* name;
        double PredictStep::*figure;
        PredictSteps::Figure read;
    };
    const Case cases[] = {
        {"ET", &PredictStep::ET, PredictSteps::kET},
        {"Ks", &PredictStep::Ks, PredictSteps::kKs},
        {"date", &PredictStep::Date, PredictSteps::kDate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PredictSteps steps(5);
        for (std::size_t i = 0; i < 4; ++i) {
            steps[i].*c.figure = value;
            steps[i].Amount = 100.0 - static_cast<double>(i);
        }
        steps.Pack();
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(bits(steps.FigureOf(i, c.read)), bits(value)) << "step " << i;
    }
}

// Steps whose texts differ in one letter anywhere, at every length, are
// not packed as one pair of texts for all.
TEST(PredictSteps, TextsThatDifferInOneLetterStayEachStepsOwn) {
    for (std::size_t length = 1; length <= 24; ++length) {
        const std::string first(length, 'a');
        for (std::size_t at = 0; at < length; ++at) {
            SCOPED_TRACE(std::to_string(length) + " letters, letter " + std::to_string(at));
            std::string other = first;
            other[at] = 'b';
            for (const bool inNote : {false, true}) {
                PredictSteps steps(3);
                (inNote ? steps[0].Note : steps[0].ETSource) = first;
                (inNote ? steps[1].Note : steps[1].ETSource) = other;
                steps.Pack();
                const PredictSteps& view = steps;
                EXPECT_EQ(inNote ? view[1].Note : view[1].ETSource, other);
                EXPECT_EQ(inNote ? view[0].Note : view[0].ETSource, first);
            }
        }
    }
}

// Steps that share the first step's source, the first without a note: a
// later step's own note, or a source that differs only past its first
// word, still keeps the texts each step's own.
TEST(PredictSteps, ALaterStepsOwnNoteOrSourceEndIsKept) {
    struct Case {
        const char* name;
        std::string source, laterSource, laterNote;
    };
    const Case cases[] = {
        {"a note, a source of one short word", "EDWU{1}", "EDWU{1}", "Too little to deliver"},
        {"a note, a source of two words", "Site formula", "Site formula", "RZ1 over full"},
        {"the last of four letters", "EDWU", "EDWV", ""},
        {"the last of seven letters", "EDWU{1}", "EDWU{2}", ""},
        {"the last of twelve letters", "Site formula", "Site formulb", ""},
        {"the ninth of sixteen letters", "Site formula {1}", "Site formyla {1}", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PredictSteps steps(6);
        for (std::size_t i = 0; i < 5; ++i) steps[i].ETSource = c.source;
        steps[3].ETSource = c.laterSource;
        steps[3].Note = c.laterNote;
        steps.Pack();
        const PredictSteps& view = steps;
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(view[i].ETSource, i == 3 ? c.laterSource : c.source) << "step " << i;
            EXPECT_EQ(view[i].Note, i == 3 ? c.laterNote : "") << "step " << i;
        }
    }
}

// A figure only shown stays in full where a value lies on the rounding edge
// of one, two or three decimals, and goes to single precision otherwise.
TEST(PredictSteps, AValueOnARoundingEdgeKeepsItsFigureFull) {
    struct Case {
        const char* name;
        double value;
        bool full;
    };
    const Case cases[] = {
        {"tenths", 0.25, true},      {"hundredths", 0.815, true}, {"thousandths", 0.0625, true},
        {"below zero", -1.35, true}, {"no edge", 0.3, false},     {"a whole number", 2, false},
        {"past 2^52", 1e16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PredictSteps steps(6);
        for (std::size_t i = 0; i < 5; ++i) steps[i].CropFactor = 0.7 + 0.011 * static_cast<double>(i * i);
        steps[3].CropFactor = c.value;
        steps.Pack();
        const double read = steps.FigureOf(3, PredictSteps::kCropFactor);
        if (c.full) {
            EXPECT_EQ(read, c.value);
        } else {
            EXPECT_EQ(read, static_cast<double>(static_cast<float>(c.value)));
        }
        // The figure's other steps go with it.
        const double other = 0.7 + 0.011;
        EXPECT_EQ(steps.FigureOf(1, PredictSteps::kCropFactor),
                  c.full ? other : static_cast<double>(static_cast<float>(other)));
    }
}

// Every value has its own answer, however many values are packed before it
// and in whatever order: values on an edge (one in four here) stay full.
TEST(PredictSteps, EachValueOfManyKeepsItsOwnRoundingAnswer) {
    const auto onEdge = [](double v) {
        for (const double scale : {10.0, 100.0, 1000.0}) {
            const double scaled = std::fabs(v) * scale;
            if (std::fabs(scaled - std::floor(scaled) - 0.5) < 1e-4) return true;
        }
        return false;
    };
    int edges = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < 6000; ++k) {
            const double value = 0.5 + 0.00025 * k;
            PredictSteps steps(5);
            for (std::size_t i = 0; i < 4; ++i) steps[i].Ks = 0.3 + 0.07 * static_cast<double>(i * i);
            steps[2].Ks = value;
            steps.Pack();
            const bool full = onEdge(value);
            edges += full ? 1 : 0;
            ASSERT_EQ(steps.FigureOf(2, PredictSteps::kKs),
                      full ? value : static_cast<double>(static_cast<float>(value)))
                << value << " pass " << pass;
        }
    }
    EXPECT_GT(edges, 2000);
}

// A schedule row's object keeps the schedule prediction as an object that
// keeps all four does, and of the other three only their figures.
TEST_F(PredictReuse, AnObjectKeepingTheScheduleOnlyGivesTheSameSchedulePrediction) {
    for (const SiteCase& c : kSites) {
        SCOPED_TRACE(c.name);
        Script(site, c);
        FakePredictionInputs same;
        Script(same, c);
        FakePredictionOutputs out;
        CPredict row(&same);
        row.SetOutputs(&out);
        row.KeepScheduleOnly(true);
        for (int run = 0; run < 2; ++run) {
            ASSERT_TRUE(predict.DoPredictions());
            ASSERT_TRUE(row.DoPredictions());
            const PredictRecord& all = predict.Record(3);
            const PredictRecord& kept = row.Record(3);
            ASSERT_EQ(kept.LastGain, all.LastGain);
            for (int g = 0; g <= all.LastGain; ++g) {
                SCOPED_TRACE(g);
                EXPECT_EQ(kept.Gains[static_cast<std::size_t>(g)].PredictDate,
                          all.Gains[static_cast<std::size_t>(g)].PredictDate);
                ExpectSameSteps(kept.Gains[static_cast<std::size_t>(g)], all.Gains[static_cast<std::size_t>(g)]);
            }
            for (int p = 0; p <= 2; ++p) {
                EXPECT_EQ(row.Record(p).DWU, predict.Record(p).DWU);
                EXPECT_EQ(row.Record(p).DWUSource, predict.Record(p).DWUSource);
                EXPECT_EQ(row.Record(p).LastGain, 0);
                EXPECT_TRUE(row.Record(p).Gains.empty());
                EXPECT_EQ(row.PredictedValue(p, "DWU"), 0);
            }
            // What the run wrote to the site is the same.
            EXPECT_EQ(out.records.back(), written.records.back());
        }
    }
}

// A run writes its open gain's steps into rows of figures and keeps them as
// written or packs them straight from there: either way they read as the
// same steps written one by one and packed, figure for figure and bit for
// bit. A figure of one value, values evenly apart, a crop factor single
// precision would show otherwise, 0 and -0 in one figure, a value that is
// not a number, texts alike or not.
TEST(PredictSteps, StepsKeptFromARunsRowsReadAsTheSameStepsPacked) {
    struct Case {
        const char* name;
        int steps;
        bool edge, signs, texts;
    };
    const Case cases[] = {
        {"one step", 1, false, false, false},
        {"a season's gain", 9, false, false, false},
        {"a crop factor on a rounding edge", 7, true, false, false},
        {"0 and -0, and not a number", 6, false, true, false},
        {"texts a step", 8, true, true, true},
    };
    const auto bits = [](double value) {
        std::uint64_t b;
        std::memcpy(&b, &value, sizeof b);
        return b;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bounds = static_cast<std::size_t>(c.steps + 3);
        PredictSteps written(bounds);
        PredictStepRows rows;
        for (int i = 0; i < c.steps; ++i) {
            PredictStep& s = written[static_cast<std::size_t>(i)];
            s.Date = 45000.25 + i;
            s.Amount = 100 - 2.0 * i;
            s.DWU = 4 + 0.1 * (i % 3);
            s.ET = c.signs ? std::nan("7") : 6;
            s.CropFactor = c.edge && i == 2 ? 0.815 : 0.8 + 0.01 * i + 0.0003 * i * i;
            s.Ks = 1.0 / (i + 1);
            s.Pump = c.signs && i % 2 ? -0.0 : 0.0;
            s.Drainage = 0;
            s.ETSource = c.texts && i % 2 ? "ET file" : "EDWU";
            s.Note = c.texts && i == 3 ? "RZ1 120 over full (110), and not usingKSoil, so cut back to full" : "";
            s.UseCropFactor = i % 2 != 0;
            s.UseKs = true;
            const auto at = static_cast<std::size_t>(i);
            rows.MakeTo(at);
            const double figures[] = {s.DWU,  s.ET,       s.CropFactor,
                                      s.Ks,   s.Amount,   s.Date,
                                      s.Pump, s.Drainage, static_cast<double>(s.UseCropFactor + 2 * s.UseKs)};
            for (int f = 0; f < PredictSteps::kFigures; ++f) rows.rows[at][static_cast<std::size_t>(f)] = figures[f];
            rows.texts[at] = rows.PairOf(s.ETSource, s.Note, {});
        }
        written.Pack();
        const PredictSteps& view = written;
        PredictSteps kept(bounds), packed(bounds);
        kept.KeepFrom(rows);
        packed.PackFrom(rows);
        const auto expectAsWritten = [&](const PredictSteps& steps) {
            for (std::size_t i = 0; i < bounds; ++i) {
                SCOPED_TRACE(i);
                const PredictStep w = view.at(i);
                const PredictStep r = steps.at(i);
                for (int f = 0; f < PredictSteps::kFigures; ++f) {
                    const auto figure = static_cast<PredictSteps::Figure>(f);
                    EXPECT_EQ(bits(steps.FigureOf(i, figure)), bits(view.FigureOf(i, figure))) << f;
                }
                EXPECT_EQ(bits(r.CropFactor), bits(w.CropFactor));
                EXPECT_EQ(r.ETSource, w.ETSource);
                EXPECT_EQ(r.Note, w.Note);
                EXPECT_EQ(r.UseCropFactor, w.UseCropFactor);
                EXPECT_EQ(r.UseKs, w.UseKs);
            }
            EXPECT_THROW(steps.at(bounds), std::out_of_range);
        };
        {
            SCOPED_TRACE("kept");
            expectAsWritten(kept);
        }
        {
            SCOPED_TRACE("packed");
            expectAsWritten(packed);
        }
        // Writing a kept step unpacks the steps as they read.
        kept[0].Amount = 77;
        written[0].Amount = 77;
        written.Pack();
        SCOPED_TRACE("written after keeping");
        expectAsWritten(kept);
    }
}

TEST(PredictSteps, AStepsTextsWrittenAgainAfterTheStepsPastItAreKept) {
    // Steps written in turn name their pair or a later one; a step written
    // again after the steps past it names another than the steps at the ends.
    struct Case {
        const char* name;
        std::size_t step;
    };
    const Case cases[] = {{"a middle step", 2}, {"the first step", 0}, {"the last step", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PredictStepRows rows;
        for (std::size_t i = 0; i < 5; ++i) {
            rows.MakeTo(i);
            rows.rows[i].fill(0.0);
            rows.rows[i][PredictSteps::kDate] = 45000.0 + static_cast<double>(i);
            rows.SetPair(i, rows.PairOf("EDWU", {}, {}));
        }
        rows.SetPair(c.step, rows.PairOf("EDWU", "cut back", {}));
        PredictSteps kept(8), packed(8);
        kept.KeepFrom(rows);
        packed.PackFrom(rows);
        for (const PredictSteps* steps : {&kept, &packed}) {
            for (std::size_t i = 0; i < 5; ++i) {
                SCOPED_TRACE(i);
                const PredictStep s = steps->at(i);
                EXPECT_EQ(s.ETSource, "EDWU");
                EXPECT_EQ(s.Note, i == c.step ? "cut back" : "");
            }
        }
    }
}

}  // namespace
}  // namespace terva::test
