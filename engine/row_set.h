#pragma once

// A set of task-table rows (0 to 199), iterated in table order.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace balanceamento {

class RowSet {
 public:
  static constexpr int Capacity = 256;

  void Set(int row) { words_[Word(row)] |= Bit(row); }
  void Clear(int row) { words_[Word(row)] &= ~Bit(row); }
  bool Test(int row) const { return (words_[Word(row)] & Bit(row)) != 0; }
  void ClearAll() { words_ = {}; }
  bool Empty() const { return (words_[0] | words_[1] | words_[2] | words_[3]) == 0; }

  // The rows 0 to count - 1.
  static RowSet FirstRows(int count) {
    RowSet set;
    for (int word = 0; word < 4; ++word) {
      const int inWord = count - word * 64;
      if (inWord >= 64) set.words_[static_cast<std::size_t>(word)] = ~std::uint64_t{0};
      else if (inWord > 0) set.words_[static_cast<std::size_t>(word)] = (std::uint64_t{1} << inWord) - 1;
    }
    return set;
  }

  int Count() const {
    int count = 0;
    for (std::uint64_t word : words_) count += std::popcount(word);
    return count;
  }
  int CountCommon(const RowSet& other) const {
    int count = 0;
    for (std::size_t i = 0; i < 4; ++i) count += std::popcount(words_[i] & other.words_[i]);
    return count;
  }

  // The first row at or after `from`, or -1.
  int NextFrom(int from) const {
    if (from >= Capacity) return -1;
    std::size_t word = Word(from);
    std::uint64_t bits = words_[word] & (~std::uint64_t{0} << (from % 64));
    for (;;) {
      if (bits != 0) return static_cast<int>(word * 64) + std::countr_zero(bits);
      if (++word == 4) return -1;
      bits = words_[word];
    }
  }
  int First() const { return NextFrom(0); }

  template <typename Visit>
  void ForEach(Visit visit) const {
    for (std::size_t word = 0; word < 4; ++word) {
      for (std::uint64_t bits = words_[word]; bits != 0; bits &= bits - 1)
        visit(static_cast<int>(word * 64) + std::countr_zero(bits));
    }
  }

  friend bool operator==(const RowSet&, const RowSet&) = default;

 private:
  static std::size_t Word(int row) { return static_cast<std::size_t>(row) / 64; }
  static std::uint64_t Bit(int row) { return std::uint64_t{1} << (row % 64); }

  std::array<std::uint64_t, 4> words_{};
};

}  // namespace balanceamento
