#pragma once

// engine/mix: lines that build several models. The models file beside the
// line file ("NAME.modelos" beside "NAME") is a spreadsheet-style table,
// its fields between ";", "," or tabs (told apart as the spreadsheet import
// does), with a decimal comma or point:
//
//   processo;Sedan;Hatch;Perua
//   demanda;300;200;100
//   1;12;12;0
//   2;8;0;9
//
// The first row names the models, the second gives each model's demand in
// units per period, then one row per task of the line gives its time in
// each model (0: the model does not need the task). The line file keeps
// the precedence and the descriptions; its own times give way to the
// demand-weighted mean.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace balanceamento {

struct ModelMix {
  std::vector<std::string> names;  // as in the first row
  std::vector<double> demands;     // units per period, each positive
  struct Task {
    std::int64_t number = 0;
    std::vector<double> times;  // one per model, none negative, not all 0
    std::size_t row = 0;        // in the file, from 1
  };
  std::vector<Task> tasks;  // in file order

  double TotalDemand() const;
};

// What is wrong with a models file: its row (from 1; 0 when no single row
// is to blame) and the reason, in the user's language.
struct ModelsError {
  std::size_t row = 0;
  std::string reason;
};

struct ModelsRead {
  ModelMix mix;
  std::optional<ModelsError> error;
};
// Reads the text of a models file (UTF-8): the mix, or the first fault.
ModelsRead ParseModels(std::string_view text);

// The file name of the models of the line file `lineFile`: the same name
// with ".modelos" added ("linha.txt" has "linha.txt.modelos").
std::string ModelsFileName(std::string_view lineFile);

// The message for an error of the file named `file`: "FILE, linha N: reason".
std::string ModelsMessage(std::string_view file, const ModelsError& error);

// The mix by the line's rows: each row's time in each model, and its
// demand-weighted mean.
struct LineMix {
  std::vector<std::string> names;
  std::vector<double> demands;
  std::vector<std::vector<double>> times;  // [row][model]
  std::vector<double> mean;                // [row]
};
struct LineMixRead {
  LineMix mix;
  std::optional<ModelsError> error;  // a task the line lacks, or a row of the line the file lacks
};
// `numbers`: the line's task numbers, by row.
LineMixRead MixOfLine(const ModelMix& mix, const std::vector<std::int64_t>& numbers);

// A mean time as the line's time column holds it: six decimals at most,
// without trailing zeros ("3.25", "5.166667", "4").
std::string MeanTimeText(double mean);

// Each model's time in each station of `stations` (task rows, station by
// station): [model][station].
std::vector<std::vector<double>> ModelStationTimes(const LineMix& mix,
                                                   const std::vector<std::vector<std::int32_t>>& stations);

}  // namespace balanceamento
