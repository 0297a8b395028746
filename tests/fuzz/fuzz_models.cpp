// Arbitrary bytes as a models file. Whatever the bytes, the reader ends: a
// refused text names a row of it (or none) and a reason; a mix read has a
// positive demand per model, and per task a time per model, none negative
// and not all 0, each task once; held against a line of exactly its tasks
// it fits, each mean time between the task's shortest and longest.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "model_mix.h"

#ifdef NDEBUG
#error "fuzz targets run with their assertions"
#endif

using namespace balanceamento;
using fuzzing::Broken;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ModelsRead read = ParseModels(text);
  if (read.error) {
    if (read.error->reason.empty()) Broken("a refusal without a reason");
    std::size_t rows = 1;
    for (const char c : text) rows += c == '\n' || c == '\r';
    if (read.error->row > rows) Broken("a refusal of no row");
    return 0;
  }
  const ModelMix& mix = read.mix;
  if (mix.names.empty() || mix.demands.size() != mix.names.size()) Broken("models without their demands");
  for (const double demand : mix.demands)
    if (!(demand > 0)) Broken("a demand that is not positive");
  std::vector<std::int64_t> numbers;
  for (const ModelMix::Task& task : mix.tasks) {
    if (task.times.size() != mix.names.size()) Broken("a task without a time per model");
    if (std::none_of(task.times.begin(), task.times.end(), [](double t) { return t > 0; }))
      Broken("a task no model needs");
    for (const double time : task.times)
      if (time < 0) Broken("a negative time");
    if (task.number < 1 || std::find(numbers.begin(), numbers.end(), task.number) != numbers.end())
      Broken("a task number that is no task's, or twice");
    numbers.push_back(task.number);
  }
  const LineMixRead line = MixOfLine(mix, numbers);
  if (line.error) Broken("the mix does not fit a line of its own tasks");
  for (std::size_t row = 0; row < numbers.size(); ++row) {
    const auto [shortest, longest] = std::minmax_element(line.mix.times[row].begin(), line.mix.times[row].end());
    if (!(line.mix.mean[row] >= *shortest * (1 - 1e-12) && line.mix.mean[row] <= *longest * (1 + 1e-12)))
      Broken("a mean time outside the model times");
  }
  return 0;
}
