#include "load_lp.h"

#include <coin/ClpSimplex.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace balanceamento::exact {
namespace {

// Whole-number prices per task: the first phase's prices lie in [0, 1].
constexpr double PriceScale = 1000;
// The knapsack's table (tasks times the capacity) stays below this.
constexpr std::size_t MostTableCells = std::size_t{1} << 24;
// Rounds of pricing: each adds at most one load per station.
constexpr int MostRounds = 400;
// Reduced costs and objectives closer to zero count as zero.
constexpr double Eps = 1e-7;

std::size_t Index(int i) { return static_cast<std::size_t>(i); }

// The most prices one load holds within the capacity, among `tasks`, and
// its tasks: for each time up to the capacity, the most prices that fit.
class PriceKnapsack {
 public:
  std::int64_t Solve(const std::vector<std::int64_t>& times, const std::vector<std::int64_t>& prices,
                     const std::vector<int>& tasks, std::int64_t capacity, std::vector<int>* load) {
    const auto width = static_cast<std::size_t>(capacity) + 1;
    most_.assign(width, 0);
    taken_.assign(tasks.size() * width, 0);
    for (std::size_t i = 0; i < tasks.size(); ++i) {
      const std::int64_t price = prices[Index(tasks[i])];
      const auto time = static_cast<std::size_t>(times[Index(tasks[i])]);
      if (price <= 0 || time >= width) continue;
      // Downwards, so each task joins a load once.
      for (std::size_t c = width; c-- > time;) {
        if (most_[c - time] + price > most_[c]) {
          most_[c] = most_[c - time] + price;
          taken_[i * width + c] = 1;
        }
      }
    }
    if (load) {
      load->clear();
      for (std::size_t i = tasks.size(), c = width - 1; i-- > 0;) {
        if (!taken_[i * width + c]) continue;
        load->push_back(tasks[i]);
        c -= static_cast<std::size_t>(times[Index(tasks[i])]);
      }
    }
    return most_[width - 1];
  }

 private:
  std::vector<std::int64_t> most_;
  std::vector<unsigned char> taken_;
};

}  // namespace

bool LoadLpRefutes(const LoadLpLine& line, int count, const std::function<bool()>& stopped) {
  const int n = static_cast<int>(line.times.size());
  if (n == 0 || count <= 0) return n > 0;
  // Each station's tasks: those whose window holds it.
  std::vector<std::vector<int>> eligible(Index(count));
  for (int j = 0; j < n; ++j) {
    const int first = std::max(1, line.headStations[Index(j)]);
    const int last = count - std::max(1, line.tailStations[Index(j)]) + 1;  // tasks of no time may need none
    if (first > last) return true;  // no station can take it
    for (int k = first; k <= last; ++k) eligible[Index(k - 1)].push_back(j);
  }
  if (line.capacity >= static_cast<std::int64_t>(MostTableCells / Index(n))) return false;

  // Rows: each task covered at least once, then each station used at most
  // once. Columns: a task left uncovered (cost 1), then the loads (cost 0).
  ClpSimplex lp;
  lp.setLogLevel(0);
  lp.resize(n + count, 0);
  for (int j = 0; j < n; ++j) lp.setRowBounds(j, 1.0, COIN_DBL_MAX);
  for (int k = 0; k < count; ++k) lp.setRowBounds(n + k, -COIN_DBL_MAX, 1.0);
  const double one = 1.0;
  for (int j = 0; j < n; ++j) lp.addColumn(1, &j, &one, 0.0, COIN_DBL_MAX, 1.0);
  std::vector<int> rows;
  std::vector<double> ones;
  const auto addLoad = [&](int station, const std::vector<int>& load) {
    rows.assign(load.begin(), load.end());
    rows.push_back(n + station);
    ones.assign(rows.size(), 1.0);
    lp.addColumn(static_cast<int>(rows.size()), rows.data(), ones.data(), 0.0, COIN_DBL_MAX, 0.0);
  };
  for (int j = 0; j < n; ++j) addLoad(std::max(1, line.headStations[Index(j)]) - 1, {j});

  PriceKnapsack knapsack;
  std::vector<std::int64_t> prices(Index(n));
  std::vector<int> load;
  for (int round = 0; round < MostRounds; ++round) {
    lp.primal(round == 0 ? 0 : 1);
    if (!lp.isProvenOptimal() || lp.objectiveValue() < Eps) return false;
    if (stopped && stopped()) return false;
    const double* duals = lp.dualRowSolution();
    std::int64_t covered = 0;
    for (int j = 0; j < n; ++j) {
      const double price = std::clamp(duals[j], 0.0, 1.0);
      prices[Index(j)] = static_cast<std::int64_t>(std::floor(price * PriceScale));
      covered += prices[Index(j)];
    }
    // The proof, in whole numbers: the prices that a station's loads hold
    // at most, over all stations, fall short of all the tasks' prices.
    std::int64_t held = 0;
    bool added = false;
    for (int k = 0; k < count; ++k) {
      if (stopped && stopped()) return false;  // each knapsack may take a while on long lines
      const std::int64_t best = knapsack.Solve(line.times, prices, eligible[Index(k)], line.capacity, &load);
      held += best;
      // A load worth more than the station's own price improves the cover.
      const double stationPrice = -std::min(duals[n + k], 0.0);
      if (static_cast<double>(best) / PriceScale > stationPrice + Eps && !load.empty()) {
        addLoad(k, load);
        added = true;
      }
    }
    if (covered > held) return true;
    if (!added) return false;
  }
  return false;
}

}  // namespace balanceamento::exact
