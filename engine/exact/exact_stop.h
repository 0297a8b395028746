#pragma once

// When an exact search must stop: at its deadline, or as soon as another
// thread asks it to.

#include <chrono>
#include <optional>
#include <stop_token>

#include "exact_problem.h"

namespace balanceamento::exact {

class Stopper {
 public:
  using Clock = std::chrono::steady_clock;

  explicit Stopper(const ExactLimits& limits) : token_(limits.stop) {
    if (limits.timeLimit) deadline_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(*limits.timeLimit);
  }
  bool Due() const { return token_.stop_requested() || (deadline_ && Clock::now() >= *deadline_); }
  // New limits from now on, for a search that goes on.
  void Renew(const ExactLimits& limits) { *this = Stopper(limits); }

 private:
  std::stop_token token_;
  std::optional<Clock::time_point> deadline_;
};

}  // namespace balanceamento::exact
