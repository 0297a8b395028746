#include "random.h"

#include <ctime>

#include <pcg_random.hpp>

namespace balanceamento {

struct RandomGenerator::Engine {
  pcg32 generator;
};

RandomGenerator::RandomGenerator() : RandomGenerator(0) {}
RandomGenerator::RandomGenerator(std::uint64_t seed) : engine_(std::make_unique<Engine>()) { Seed(seed); }
RandomGenerator::~RandomGenerator() = default;

void RandomGenerator::Seed(std::uint64_t seed) { engine_->generator.seed(seed); }

void RandomGenerator::SeedFromClock() { Seed(static_cast<std::uint64_t>(std::time(nullptr))); }

std::int32_t RandomGenerator::Next() { return static_cast<std::int32_t>(engine_->generator() >> 1); }

void RandomGenerator::Skip(std::uint64_t count) { engine_->generator.discard(count); }

}  // namespace balanceamento
