#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>

#include "random.h"

namespace balanceamento::testing {

// Hands out the given values in order and counts every draw; running out is
// a test failure.
class ScriptedDraws final : public DrawSource {
 public:
  ScriptedDraws(std::initializer_list<std::int32_t> values) : values_(values) {}
  std::int32_t Next() override {
    if (values_.empty()) throw std::logic_error("no scripted draw left");
    ++drawn_;
    const std::int32_t value = values_.front();
    values_.pop_front();
    return value;
  }
  std::size_t drawn() const { return drawn_; }
  std::size_t left() const { return values_.size(); }

 private:
  std::deque<std::int32_t> values_;
  std::size_t drawn_ = 0;
};

}  // namespace balanceamento::testing
