// Delivered volumes per site and day of a window, and the pump's rate.
#include "readings/gains/gains.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "base/kernel/errors.h"
#include "support/test_program.h"

namespace terva {
namespace {

class GainsTest : public test::ProgramTest {
protected:
    void SetUp() override { ASSERT_TRUE(gains.Initialise(200, 206, 2)); }
    CGains gains;
};

TEST_F(GainsTest, ADeliverySpreadsOverTheDaysItCovers) {
    gains.AccumulateGain(1, 1, 20, 201.5, 203.5);
    struct Case {
        std::int16_t period;
        double volume;
        const char* marker;
    } cases[] = {{1, 0, ""}, {2, 5, "12:00"}, {3, 10, "..."}, {4, 5, "..."}, {5, 0, ""}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(gains.SitePeriodVolume(1, c.period), c.volume) << c.period;
        EXPECT_EQ(gains.SiteStartTime(1, c.period), c.marker) << c.period;
    }
    EXPECT_DOUBLE_EQ(gains.SiteVolume(1), 20);
    EXPECT_DOUBLE_EQ(gains.SiteVolume(3), 0);
}

TEST_F(GainsTest, PartsOutsideTheWindowAreNotCounted) {
    gains.AccumulateGain(1, 1, 12, 199.5, 201.5);  // 6 a day
    EXPECT_DOUBLE_EQ(gains.SitePeriodVolume(1, 1), 6);
    EXPECT_EQ(gains.SiteStartTime(1, 1), "...");
    EXPECT_DOUBLE_EQ(gains.SiteVolume(1), 9);

    gains.AccumulateGain(1, 1, 5, 190, 195);
    gains.AccumulateGain(1, 1, 5, 207.5, 208);
    EXPECT_EQ(gains.NumGains(), 2);
}

TEST_F(GainsTest, SeveralDeliveriesOfASiteAddUpAndKeepTheirStarts) {
    gains.AccumulateGain(1, 1, 3, 202.25, 202.5);
    gains.AccumulateGain(1, 1, 4, 202.75, 203);
    gains.AccumulateGain(1, 1, 2, 205.25, 205.5);
    EXPECT_DOUBLE_EQ(gains.SitePeriodVolume(1, 3), 7);
    EXPECT_EQ(gains.SiteStartTime(1, 3), "06:00");
    EXPECT_EQ(gains.SiteStartTime(1, 6), "06:00");
    EXPECT_DOUBLE_EQ(gains.SiteVolume(1), 9);

    gains.AccumulateGain(2, 1, 1, 202, 203);
    gains.CalculateGrandTotals();
    EXPECT_DOUBLE_EQ(gains.PeriodVolume(3), 8);
    EXPECT_DOUBLE_EQ(gains.TotalVolume(), 10);
    // Start day included, end day not; for a site both.
    EXPECT_DOUBLE_EQ(gains.PeriodVolumeByDates(1, 202.5, 205.5), 8);
    EXPECT_DOUBLE_EQ(gains.SitePeriodVolumeByDates(1, 202.5, 205.5), 9);

    gains.ClearTotalsForSite(1);
    EXPECT_DOUBLE_EQ(gains.SitePeriodVolume(1, 3), 0);
    EXPECT_DOUBLE_EQ(gains.SiteVolume(1), 0);
}

// A site without a volume shows the depths it needs and their starts in its
// own periods; the volumes, totals and pumping rates never take them.
TEST_F(GainsTest, ADepthShowsInItsSitesPeriodsButInNoVolumeOrRate) {
    gains.AccumulateGain(1, 1, 8, 202.25, 202.75);
    gains.AccumulateDepth(2, 30, 202.5, 203.5);
    gains.CalculateGrandTotals();
    EXPECT_FALSE(gains.SiteHoldsDepths(1));
    EXPECT_TRUE(gains.SiteHoldsDepths(2));
    EXPECT_DOUBLE_EQ(gains.SitePeriodVolume(2, 3), 15);
    EXPECT_DOUBLE_EQ(gains.SitePeriodVolume(2, 4), 15);
    EXPECT_EQ(gains.SiteStartTime(2, 3), "12:00");
    EXPECT_EQ(gains.SiteStartTime(2, 4), "...");
    EXPECT_DOUBLE_EQ(gains.SiteVolume(2), 0);
    EXPECT_DOUBLE_EQ(gains.PeriodVolume(3), 8);
    EXPECT_DOUBLE_EQ(gains.PeriodVolume(4), 0);
    EXPECT_DOUBLE_EQ(gains.TotalVolume(), 8);
    // Only the volume's start and end move the pump's rate.
    EXPECT_EQ(gains.NumGains(), 2);

    // Worked out again with a volume, the site is an ordinary one.
    gains.ClearTotalsForSite(2);
    EXPECT_FALSE(gains.SiteHoldsDepths(2));
    EXPECT_DOUBLE_EQ(gains.SitePeriodVolume(2, 3), 0);
    EXPECT_EQ(gains.SiteStartTime(2, 3), "");
}

// A season may list more sites than 16 bits count: every site keeps its own
// volumes, start times and events, however high its number.
TEST_F(GainsTest, SitesPast32767KeepTheirOwnTotals) {
    const std::int32_t count = 40000;
    ASSERT_TRUE(gains.Initialise(200, 202, count));
    EXPECT_EQ(gains.SiteCount(), count);
    const std::int32_t sites[] = {1, 32767, 32768, 40000};
    for (std::size_t i = 0; i < std::size(sites); ++i) {
        gains.AccumulateGain(sites[i], 1, 10.0 * static_cast<double>(i + 1), 200.25, 200.75);
    }
    for (std::size_t i = 0; i < std::size(sites); ++i) {
        EXPECT_DOUBLE_EQ(gains.SiteVolume(sites[i]), 10.0 * static_cast<double>(i + 1)) << sites[i];
        EXPECT_EQ(gains.SiteStartTime(sites[i], 1), "06:00") << sites[i];
    }
    gains.ClearTotalsForSite(40000);
    EXPECT_EQ(gains.NumGains(), 6) << "only the cleared site's events go";
    EXPECT_DOUBLE_EQ(gains.SiteVolume(40000), 0);
    EXPECT_DOUBLE_EQ(gains.SiteVolume(32768), 30);
    gains.CalculateGrandTotals();
    EXPECT_DOUBLE_EQ(gains.TotalVolume(), 60);
    gains.SortGains();
    EXPECT_DOUBLE_EQ(gains.MaxRate(), 120);  // 10 + 20 + 30 over half a day
}

TEST_F(GainsTest, SortedEventsGiveTheRunningRateAndItsPeak) {
    gains.AccumulateGain(1, 1, 3, 201.25, 202.25);
    gains.AccumulateGain(2, 1, 5, 201.75, 202.75);
    gains.SortGains();
    ASSERT_EQ(gains.NumGains(), 4);
    const double dates[] = {201.25, 201.75, 202.25, 202.75};
    const double rates[] = {3, 8, 5, 0};
    for (std::int16_t i = 1; i <= 4; ++i) {
        EXPECT_DOUBLE_EQ(gains.tDate(i), dates[i - 1]);
        EXPECT_DOUBLE_EQ(gains.NetRate(i), rates[i - 1]);
    }
    EXPECT_DOUBLE_EQ(gains.MaxRate(), 8);
    EXPECT_DOUBLE_EQ(gains.MaxDate(), 201.75);
}

// A row worked out again (its amount saved, the current row moved) puts its
// deliveries in afresh: the pump's rate and start times count them once.
TEST_F(GainsTest, ASiteClearedAndAddedAgainCountsItsDeliveriesOnce) {
    gains.AccumulateGain(1, 1, 3, 201.25, 202.25);
    gains.AccumulateGain(2, 1, 5, 201.75, 202.75);
    for (int again = 0; again < 3; ++again) {
        gains.ClearTotalsForSite(1);
        gains.AccumulateGain(1, 1, 4, 201.5, 202.5);
    }
    gains.SortGains();
    ASSERT_EQ(gains.NumGains(), 4);
    const double dates[] = {201.5, 201.75, 202.5, 202.75};
    const double rates[] = {4, 9, 5, 0};
    for (std::int16_t i = 1; i <= 4; ++i) {
        EXPECT_DOUBLE_EQ(gains.tDate(i), dates[i - 1]) << i;
        EXPECT_DOUBLE_EQ(gains.NetRate(i), rates[i - 1]) << i;
    }
    EXPECT_DOUBLE_EQ(gains.MaxRate(), 9);
    // The earlier start of the first working-out is not shown any more.
    EXPECT_EQ(gains.SiteStartTime(1, 2), "12:00");
    EXPECT_EQ(gains.SiteStartTime(2, 2), "18:00");
    gains.CalculateGrandTotals();
    EXPECT_DOUBLE_EQ(gains.TotalVolume(), 9);

    // A site with no deliveries left adds nothing to the rate.
    gains.ClearTotalsForSite(1);
    gains.SortGains();
    EXPECT_EQ(gains.NumGains(), 2);
    EXPECT_DOUBLE_EQ(gains.MaxRate(), 5);
    EXPECT_EQ(gains.SiteStartTime(1, 2), "");
}

// Shifts back to back: a valve closing as the next opens is never counted as
// both running, whatever order the deliveries were added in.
TEST_F(GainsTest, BackToBackDeliveriesDoNotAddUpAtTheHandOver) {
    struct Delivery {
        std::int16_t site;
        double volume, start, end;
    };
    const Delivery first{1, 3, 200, 201}, second{2, 4, 201, 202}, third{1, 6, 202, 203};
    const std::vector<std::vector<Delivery>> orders = {
        {first, second, third}, {second, first, third}, {third, second, first},
        {third, first, second}, {first, third, second}, {second, third, first},
    };
    for (const auto& order : orders) {
        ASSERT_TRUE(gains.Initialise(200, 206, 2));
        for (const auto& d : order) gains.AccumulateGain(d.site, 1, d.volume, d.start, d.end);
        gains.SortGains();
        EXPECT_DOUBLE_EQ(gains.MaxRate(), 6) << order[0].start << " " << order[1].start;
        EXPECT_DOUBLE_EQ(gains.MaxDate(), 202) << order[0].start << " " << order[1].start;
        double rate = 0;
        for (std::int16_t i = 1; i <= gains.NumGains(); ++i) rate = gains.NetRate(i);
        EXPECT_NEAR(rate, 0, 1e-12);
    }
}

// Events at one moment come in the order the diminishing-gap exchange passes
// leave them: here the stop at 202 before the start, so the strip shows no
// spike of both running, where a plain stable sort by date would.
TEST_F(GainsTest, EventsAtOneMomentKeepTheOrderOfTheGapSort) {
    gains.AccumulateGain(1, 1, 4, 202, 203);
    gains.AccumulateGain(2, 1, 2, 201, 202);
    gains.SortGains();
    ASSERT_EQ(gains.NumGains(), 4);
    const double rates[] = {2, 0, 4, 0};
    for (std::int32_t i = 1; i <= 4; ++i) EXPECT_DOUBLE_EQ(gains.NetRate(i), rates[i - 1]) << i;
}

// Many deliveries on a few moments, against the exchange passes written out:
// the same dates and running rates event by event.
TEST_F(GainsTest, ManyEventsOnFewMomentsSortAsTheExchangePasses) {
    struct Model {
        double date, change;
    };
    const std::int32_t sites = 300;
    ASSERT_TRUE(gains.Initialise(200, 206, sites));
    std::vector<Model> model(1);
    unsigned seed = 7;
    const auto next = [&seed](unsigned range) {
        seed = seed * 1103515245U + 12345U;
        return (seed >> 16) % range;
    };
    for (std::int32_t site = 1; site <= sites; ++site) {
        const double start = 200 + 0.25 * next(12), end = start + 0.25 * (1 + next(4));
        const double rate = site;  // each delivery's own rate shows where its events went
        gains.AccumulateGain(site, 1, rate * (end - start), start, end);
        model.push_back({start, rate});
        model.push_back({end, -rate});
    }
    const int n = static_cast<int>(model.size()) - 1;
    for (int gap = n / 2; gap > 0; gap /= 2) {
        for (int limit = n - gap, last = 1; last != 0; limit = last) {
            last = 0;
            for (int i = 1; i <= limit; ++i) {
                if (model[static_cast<std::size_t>(i)].date > model[static_cast<std::size_t>(i + gap)].date) {
                    std::swap(model[static_cast<std::size_t>(i)], model[static_cast<std::size_t>(i + gap)]);
                    last = i;
                }
            }
        }
    }
    gains.SortGains();
    ASSERT_EQ(gains.NumGains(), n);
    double rate = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        rate += model[static_cast<std::size_t>(i)].change;
        ASSERT_DOUBLE_EQ(gains.tDate(i), model[static_cast<std::size_t>(i)].date) << i;
        ASSERT_NEAR(gains.NetRate(i), rate, 1e-9) << i;
    }
}

TEST_F(GainsTest, TheEventListGrowsAndAnInstantDeliveryTakesItsVolumeAsRate) {
    for (int i = 0; i < 60; ++i) gains.AccumulateGain(1, 1, 1, 200 + i * 0.1, 200 + i * 0.1 + 0.0001);
    EXPECT_EQ(gains.NumGains(), 120);
    gains.SortGains();
    EXPECT_DOUBLE_EQ(gains.MaxRate(), 1);
}

TEST_F(GainsTest, WindowEdgeCases) {
    CGains backwards;
    ASSERT_TRUE(backwards.Initialise(206, 200, 1));
    EXPECT_EQ(backwards.PeriodsCount(), 100);
    backwards.AccumulateGain(1, 1, 5, 203, 204);
    EXPECT_DOUBLE_EQ(backwards.SiteVolume(1), 0);
    EXPECT_EQ(gains.PeriodsCount(), 7);
    EXPECT_DOUBLE_EQ(gains.PeriodDate(3), 202);
    EXPECT_THROW(gains.SitePeriodVolume(3, 1), VbError);
}

}  // namespace
}  // namespace terva
