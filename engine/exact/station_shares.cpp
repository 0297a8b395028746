#include "station_shares.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>

namespace balanceamento {
namespace {

// Shares per station while fitting: divisible by 1 to 10, so the usual dual
// values (halves, quarters, fifths, eighths...) are exact.
constexpr std::int64_t Unit = 2520;
// Pivots smaller than this count as zero: smaller trusts tinier pivots and
// risks an unstable basis, larger passes over real ones. The shares are
// checked exactly at the end, so neither can make them wrong.
constexpr double Eps = 1e-9;
constexpr double CostEps = 1e-6;  // reduced costs closer to zero count as zero
// Bounds on the work of the fit, which runs once per line: more sharpens the
// shares of a few hard lines, and costs every line whose fit does not settle.
constexpr int MaxPivots = 5000;
constexpr int MaxPricings = 500;

struct Fullest {
  std::int64_t shares = 0;
  std::vector<std::size_t> tasks;
};

// Knapsack over shares: for each total (capped at `cap`) the least time that
// holds it, then the fullest total within the capacity and its tasks. The
// table of choices is kept between calls and stamped with the call, so a
// call writes only the choices it makes instead of clearing it all.
class ShareKnapsack {
 public:
  Fullest Solve(const std::vector<std::int64_t>& times, const std::vector<std::int64_t>& shares,
                std::int64_t capacity, std::int64_t cap) {
    const auto width = static_cast<std::size_t>(cap) + 1;
    constexpr std::int64_t none = std::numeric_limits<std::int64_t>::max();
    least_.assign(width, none);
    least_[0] = 0;
    if (from_.size() < times.size() * width) from_.assign(times.size() * width, 0);
    ++call_;
    // from_[i * width + v]: the call, and the total that task i raised to v.
    auto choice = [&](std::size_t i, std::size_t v) -> std::uint64_t& { return from_[i * width + v]; };
    for (std::size_t i = 0; i < times.size(); ++i) {
      if (shares[i] <= 0 || times[i] > capacity) continue;
      // Downwards, so each task joins a station once.
      for (std::size_t v = width; v-- > 0;) {
        if (least_[v] == none) continue;
        const std::size_t to = std::min(width - 1, v + static_cast<std::size_t>(shares[i]));
        const std::int64_t time = least_[v] + times[i];
        if (time <= capacity && time < least_[to]) {
          least_[to] = time;
          choice(i, to) = call_ << 32 | v;
        }
      }
    }
    Fullest fullest;
    for (std::size_t v = width; v-- > 0;)
      if (least_[v] != none) {
        fullest.shares = static_cast<std::int64_t>(v);
        break;
      }
    auto v = static_cast<std::size_t>(fullest.shares);
    for (std::size_t i = times.size(); i-- > 0 && v > 0;) {
      const std::uint64_t made = choice(i, v);
      if (made >> 32 != call_) continue;
      fullest.tasks.push_back(i);
      v = static_cast<std::size_t>(made & 0xffffffffu);
    }
    return fullest;
  }

 private:
  std::vector<std::int64_t> least_;
  std::vector<std::uint64_t> from_;
  std::uint64_t call_ = 0;
};

// The fractional bin-packing problem over the distinct times: cover each
// time's count with station patterns, as few stations as possible. Revised
// simplex with an explicit basis inverse; a pattern column costs 1, the
// surplus column of time j is -e_j and costs 0.
class CoveringLp {
 public:
  CoveringLp(const std::vector<std::int64_t>& counts, std::vector<std::vector<std::int64_t>> singles)
      : k_(counts.size()), patterns_(std::move(singles)) {
    inverse_.assign(k_ * k_, 0.0);
    basic_.resize(k_);
    value_.resize(k_);
    for (std::size_t j = 0; j < k_; ++j) {
      const auto a = static_cast<double>(patterns_[j][j]);
      inverse_[j * k_ + j] = 1.0 / a;
      basic_[j] = static_cast<long>(j);
      value_[j] = static_cast<double>(counts[j]) / a;
    }
  }

  // The station price of each time under the current basis.
  std::vector<double> Duals() const {
    std::vector<double> y(k_, 0.0);
    for (std::size_t i = 0; i < k_; ++i)
      if (basic_[i] >= 0)
        for (std::size_t j = 0; j < k_; ++j) y[j] += inverse_[i * k_ + j];
    return y;
  }

  // Brings in a known column of negative reduced cost, the first found;
  // false when there is none.
  bool ImproveWithKnown(const std::vector<double>& y) {
    for (std::size_t j = 0; j < k_; ++j)
      if (y[j] < -CostEps) return Pivot(-static_cast<long>(j) - 1);
    for (std::size_t p = 0; p < patterns_.size(); ++p)
      if (1.0 - Price(y, patterns_[p]) < -CostEps && !IsBasic(static_cast<long>(p))) return Pivot(static_cast<long>(p));
    return false;
  }

  // Brings in a new pattern of negative reduced cost.
  bool Add(const std::vector<std::int64_t>& pattern) {
    patterns_.push_back(pattern);
    return Pivot(static_cast<long>(patterns_.size()) - 1);
  }

  static double Price(const std::vector<double>& y, const std::vector<std::int64_t>& pattern) {
    double sum = 0;
    for (std::size_t j = 0; j < y.size(); ++j) sum += y[j] * static_cast<double>(pattern[j]);
    return sum;
  }

 private:
  bool IsBasic(long column) const { return std::find(basic_.begin(), basic_.end(), column) != basic_.end(); }

  bool Pivot(long column) {
    std::vector<double> d(k_, 0.0);
    if (column < 0) {
      const auto j = static_cast<std::size_t>(-column - 1);
      for (std::size_t i = 0; i < k_; ++i) d[i] = -inverse_[i * k_ + j];
    } else {
      const auto& a = patterns_[static_cast<std::size_t>(column)];
      for (std::size_t i = 0; i < k_; ++i)
        for (std::size_t j = 0; j < k_; ++j) d[i] += inverse_[i * k_ + j] * static_cast<double>(a[j]);
    }
    std::size_t leave = k_;
    double ratio = 0;
    for (std::size_t i = 0; i < k_; ++i) {
      if (d[i] <= Eps) continue;
      const double r = value_[i] / d[i];
      if (leave == k_ || r < ratio - Eps)
        leave = i, ratio = r;
    }
    if (leave == k_) return false;
    const double pivot = d[leave];
    for (std::size_t j = 0; j < k_; ++j) inverse_[leave * k_ + j] /= pivot;
    value_[leave] /= pivot;
    for (std::size_t i = 0; i < k_; ++i) {
      if (i == leave || d[i] == 0.0) continue;
      for (std::size_t j = 0; j < k_; ++j) inverse_[i * k_ + j] -= d[i] * inverse_[leave * k_ + j];
      value_[i] = std::max(0.0, value_[i] - d[i] * value_[leave]);
    }
    basic_[leave] = column;
    return true;
  }

  std::size_t k_;
  std::vector<std::vector<std::int64_t>> patterns_;
  std::vector<double> inverse_;  // k x k, row-major
  std::vector<long> basic_;      // pattern index, or -(j + 1) for time j's surplus
  std::vector<double> value_;
};

}  // namespace

std::int64_t MostShares(const std::vector<std::int64_t>& times, const std::vector<std::int64_t>& shares,
                        std::int64_t capacity, std::int64_t cap) {
  return ShareKnapsack().Solve(times, shares, capacity, cap).shares;
}

StationShares FitStationShares(const std::vector<std::int64_t>& times, std::int64_t capacity,
                               const std::function<bool()>& stopped) {
  StationShares result;
  result.shares.assign(times.size(), 0);
  // Tasks of no time cost no station; the others by distinct time.
  std::map<std::int64_t, std::size_t> kindOf;
  for (std::int64_t t : times)
    if (t > 0 && t <= capacity) kindOf.emplace(t, 0);
  if (kindOf.empty()) return result;
  std::vector<std::int64_t> lengths;
  for (auto& [t, kind] : kindOf) {
    kind = lengths.size();
    lengths.push_back(t);
  }
  const std::size_t k = lengths.size();
  // Each task's time as an index into `lengths`, or k for none.
  std::vector<std::size_t> kinds(times.size(), k);
  std::vector<std::int64_t> counts(k, 0);
  for (std::size_t i = 0; i < times.size(); ++i) {
    const auto kind = kindOf.find(times[i]);
    if (kind == kindOf.end()) continue;
    kinds[i] = kind->second;
    ++counts[kind->second];
  }
  std::vector<std::vector<std::int64_t>> singles(k, std::vector<std::int64_t>(k, 0));
  for (std::size_t j = 0; j < k; ++j) singles[j][j] = std::min(counts[j], capacity / lengths[j]);

  CoveringLp lp(counts, std::move(singles));
  ShareKnapsack knapsack;
  auto sharesOf = [&](const std::vector<double>& y) {
    std::vector<std::int64_t> shares(times.size(), 0);
    for (std::size_t i = 0; i < times.size(); ++i) {
      if (kinds[i] == k) continue;
      const double value = std::min(std::max(0.0, y[kinds[i]]), 2.0) * static_cast<double>(Unit);
      shares[i] = static_cast<std::int64_t>(std::floor(value + 1e-6));
    }
    return shares;
  };
  for (int pivots = 0, priced = 0; pivots < MaxPivots && priced < MaxPricings; ++pivots) {
    const std::vector<double> y = lp.Duals();
    if (lp.ImproveWithKnown(y)) continue;
    if (stopped && stopped()) return result;
    // The station that the current prices value most, if above one station.
    ++priced;
    const Fullest fullest = knapsack.Solve(times, sharesOf(y), capacity, 2 * Unit);
    std::vector<std::int64_t> pattern(k, 0);
    for (std::size_t i : fullest.tasks) ++pattern[kinds[i]];
    if (fullest.shares <= Unit || 1.0 - CoveringLp::Price(y, pattern) >= -CostEps) break;
    if (!lp.Add(pattern)) break;
  }
  std::vector<std::int64_t> shares = sharesOf(lp.Duals());
  // The exact most a station holds under the rounded prices is the unit.
  const std::int64_t most = knapsack.Solve(times, shares, capacity, 2 * Unit).shares;
  if (most <= 0 || most >= 2 * Unit) return result;
  result.shares = std::move(shares);
  result.unit = most;
  return result;
}

}  // namespace balanceamento
