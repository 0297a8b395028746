#pragma once

// A set of tasks by index, below 256: table rows in the classic engine
// (at most 200), graph indices in the exact solver. Iterated in index order.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace balanceamento {

// An index as a container position; indices are never negative.
constexpr std::size_t At(int index) { return static_cast<std::size_t>(index); }

class TaskSet {
 public:
  static constexpr int Capacity = 256;

  void Set(int i) { words_[Word(i)] |= Bit(i); }
  void Clear(int i) { words_[Word(i)] &= ~Bit(i); }
  bool Test(int i) const { return (words_[Word(i)] & Bit(i)) != 0; }
  void ClearAll() { words_ = {}; }
  bool Empty() const {
    std::uint64_t any = 0;
    for (std::uint64_t word : words_) any |= word;
    return any == 0;
  }

  // The indices 0 to count - 1.
  static TaskSet FirstRows(int count) {
    TaskSet set;
    for (std::size_t word = 0; word < Words; ++word) {
      const int inWord = count - static_cast<int>(word) * 64;
      if (inWord >= 64) set.words_[word] = ~std::uint64_t{0};
      else if (inWord > 0) set.words_[word] = (std::uint64_t{1} << inWord) - 1;
    }
    return set;
  }

  int Count() const {
    int count = 0;
    for (std::uint64_t word : words_) count += std::popcount(word);
    return count;
  }
  int CountCommon(const TaskSet& other) const {
    int count = 0;
    for (std::size_t k = 0; k < Words; ++k) count += std::popcount(words_[k] & other.words_[k]);
    return count;
  }
  bool SubsetOf(const TaskSet& other) const {
    for (std::size_t k = 0; k < Words; ++k)
      if ((words_[k] & ~other.words_[k]) != 0) return false;
    return true;
  }

  TaskSet operator|(const TaskSet& other) const {
    TaskSet result;
    for (std::size_t k = 0; k < Words; ++k) result.words_[k] = words_[k] | other.words_[k];
    return result;
  }
  TaskSet operator&(const TaskSet& other) const {
    TaskSet result;
    for (std::size_t k = 0; k < Words; ++k) result.words_[k] = words_[k] & other.words_[k];
    return result;
  }
  TaskSet Without(const TaskSet& other) const {
    TaskSet result;
    for (std::size_t k = 0; k < Words; ++k) result.words_[k] = words_[k] & ~other.words_[k];
    return result;
  }

  // The first index at or after `from`, or -1.
  int NextFrom(int from) const {
    if (from >= Capacity) return -1;
    std::size_t word = Word(from);
    std::uint64_t bits = words_[word] & (~std::uint64_t{0} << (from % 64));
    for (;;) {
      if (bits != 0) return static_cast<int>(word * 64) + std::countr_zero(bits);
      if (++word == Words) return -1;
      bits = words_[word];
    }
  }
  int First() const { return NextFrom(0); }

  template <typename Visit>
  void ForEach(Visit visit) const {
    for (std::size_t k = 0; k < Words; ++k)
      for (std::uint64_t bits = words_[k]; bits != 0; bits &= bits - 1)
        visit(static_cast<int>(k * 64) + std::countr_zero(bits));
  }
  // Stops at the first index for which `test` is true and returns it, or -1.
  template <typename Test>
  int FindIf(Test test) const {
    for (std::size_t k = 0; k < Words; ++k)
      for (std::uint64_t bits = words_[k]; bits != 0; bits &= bits - 1) {
        const int i = static_cast<int>(k * 64) + std::countr_zero(bits);
        if (test(i)) return i;
      }
    return -1;
  }

  std::uint64_t Hash() const {
    std::uint64_t h = 0x9E3779B97F4A7C15u;
    for (std::uint64_t word : words_) {
      h ^= word + 0x9E3779B97F4A7C15u + (h << 6) + (h >> 2);
      h *= 0xBF58476D1CE4E5B9u;
      h ^= h >> 31;
    }
    return h;
  }

  friend bool operator==(const TaskSet&, const TaskSet&) = default;

 private:
  static constexpr std::size_t Words = Capacity / 64;
  static std::size_t Word(int i) { return static_cast<std::size_t>(i) / 64; }
  static std::uint64_t Bit(int i) { return std::uint64_t{1} << (i % 64); }

  std::array<std::uint64_t, Words> words_{};
};

}  // namespace balanceamento
