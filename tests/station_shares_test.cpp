#include "station_shares.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "scholl_data.h"

namespace balanceamento {
namespace {

using testing::ReadIn2File;

std::int64_t Total(const std::vector<std::int64_t>& values) {
  return std::accumulate(values.begin(), values.end(), std::int64_t{0});
}

// Every set of tasks that fits one station, by brute force: none may hold
// more than the unit, or the bound would cut off real assignments.
TEST(StationSharesTest, NoStationHoldsMoreThanTheUnit) {
  std::mt19937_64 random(20261215);
  for (int round = 0; round < 400; ++round) {
    const int n = 1 + static_cast<int>(random() % 12);
    const auto capacity = static_cast<std::int64_t>(10 + random() % 60);
    std::vector<std::int64_t> times(static_cast<std::size_t>(n));
    // Few distinct lengths in half the rounds, so groups share a price.
    const std::int64_t spread = round % 2 == 0 ? capacity : 4;
    const auto draw = [&](std::int64_t below) {
      return static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(below));
    };
    for (std::int64_t& t : times) t = round % 2 == 0 ? draw(spread + 1) : capacity / 5 * (1 + draw(spread));
    const StationShares fitted = FitStationShares(times, capacity);
    ASSERT_EQ(fitted.shares.size(), times.size());
    ASSERT_GE(fitted.unit, 1);
    std::int64_t most = 0;
    for (std::uint32_t set = 0; set < (1u << n); ++set) {
      std::int64_t time = 0, shares = 0;
      for (int i = 0; i < n; ++i)
        if (set & (1u << i)) {
          time += times[static_cast<std::size_t>(i)];
          shares += fitted.shares[static_cast<std::size_t>(i)];
        }
      if (time <= capacity) most = std::max(most, shares);
    }
    for (std::int64_t share : fitted.shares) EXPECT_GE(share, 0);
    EXPECT_LE(most, fitted.unit) << "round " << round;
    EXPECT_EQ(MostShares(times, fitted.shares, capacity, fitted.unit + 1), most) << "round " << round;
  }
}

// WEE-MAG: 60 tasks of 20 to 27 pair up at most, and a few mid-sized tasks
// cannot join a pair. Counting halves alone says 30 stations; the fitted
// shares give the proven minimum.
TEST(StationSharesTest, ReachWeeMagMinimaThatHalvesMiss) {
  const std::optional<In2Line> line = ReadIn2File(std::string(SCHOLL_DATA_DIR) + "/WEE-MAG.IN2");
  ASSERT_TRUE(line);
  struct Case {
    std::int64_t cycle;
    std::int64_t minimum;
  };
  for (const Case c : {Case{49, 32}, Case{50, 32}, Case{52, 31}, Case{54, 31}}) {
    const StationShares fitted = FitStationShares(line->times, c.cycle);
    const std::int64_t total = Total(fitted.shares);
    EXPECT_EQ((total + fitted.unit - 1) / fitted.unit, c.minimum) << "c=" << c.cycle;
  }
}

TEST(StationSharesTest, TasksOfNoTimeHaveNoShare) {
  EXPECT_TRUE(FitStationShares({}, 10).shares.empty());
  const StationShares zeros = FitStationShares({0, 0, 0}, 10);
  EXPECT_EQ(zeros.shares, (std::vector<std::int64_t>{0, 0, 0}));
  const StationShares mixed = FitStationShares({0, 10, 10}, 10);
  EXPECT_EQ(mixed.shares[0], 0);
  EXPECT_EQ((Total(mixed.shares) + mixed.unit - 1) / mixed.unit, 2);
}

}  // namespace
}  // namespace balanceamento
