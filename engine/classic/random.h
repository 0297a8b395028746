#pragma once

// The program's one random source, standing behind the classic `rand`: one
// non-negative 31-bit value per draw, seeded once from the clock.

#include <cstdint>
#include <memory>

namespace balanceamento {

// What a construction draws from. Tests script exact draws through it.
class DrawSource {
 public:
  virtual ~DrawSource() = default;
  // The next value, from 0 to 2^31 - 1.
  virtual std::int32_t Next() = 0;
  // Leaves the source where `count` calls of Next would leave it.
  virtual void Skip(std::uint64_t count) {
    for (; count > 0; --count) Next();
  }
};

// PCG32 (O'Neill), whose output's upper 31 bits are the draw. Its state can
// be advanced by any number of draws in logarithmic time.
class RandomGenerator final : public DrawSource {
 public:
  RandomGenerator();
  explicit RandomGenerator(std::uint64_t seed);
  ~RandomGenerator() override;

  void Seed(std::uint64_t seed);
  // Seeds with the calendar time in whole seconds, as the program does once
  // at start-up.
  void SeedFromClock();

  std::int32_t Next() override;
  void Skip(std::uint64_t count) override;

 private:
  struct Engine;
  std::unique_ptr<Engine> engine_;
};

}  // namespace balanceamento
