#include "model_mix.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <unordered_map>

#include "spreadsheet_rows.h"

namespace balanceamento {
namespace {

// Messages begin with std::string("..."): GCC 12 at -O3 warns wrongly
// about a literal added before a string.

std::optional<double> Number(const std::string& field) {
  const std::string text = DecimalWithPoint(field);
  if (text.empty()) return std::nullopt;
  return std::strtod(text.c_str(), nullptr);
}

std::optional<std::int64_t> TaskNumber(const std::string& field) {
  if (field.empty() || field.size() > 9 || field.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const std::int64_t number = std::strtoll(field.c_str(), nullptr, 10);
  if (number < 1) return std::nullopt;
  return number;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

ModelsRead Fail(std::size_t row, std::string reason) {
  ModelsRead read;
  read.error = ModelsError{row, std::move(reason)};
  return read;
}

}  // namespace

double ModelMix::TotalDemand() const { return std::accumulate(demands.begin(), demands.end(), 0.0); }

ModelsRead ParseModels(std::string_view text) {
  const std::vector<CsvRecord> records = ReadCsvRecords(text);
  if (records.empty()) return Fail(0, "o arquivo não tem nenhuma linha.");
  const CsvRecord& header = records[0];
  if (header.fields.size() < 2)
    return Fail(header.row, "a primeira linha deve ter o título dos processos e o nome de ao menos um modelo.");
  ModelsRead read;
  ModelMix& mix = read.mix;
  for (std::size_t m = 1; m < header.fields.size(); ++m) {
    if (header.fields[m].empty())
      return Fail(header.row, std::string("o modelo da coluna ") + std::to_string(m + 1) + " não tem nome.");
    mix.names.push_back(header.fields[m]);
  }
  const std::size_t fields = header.fields.size();
  const auto countFault = [&](const CsvRecord& record) {
    return Fail(record.row, std::string("a linha tem ") + std::to_string(record.fields.size()) +
                                " campos; a primeira tem " + std::to_string(fields) + ".");
  };
  if (records.size() < 2 || Lower(records[1].fields[0]) != "demanda")
    return Fail(records.size() < 2 ? 0 : records[1].row, "a segunda linha deve dar a demanda de cada modelo "
                                                         "(\"demanda\" e um número por modelo).");
  const CsvRecord& demands = records[1];
  if (demands.fields.size() != fields) return countFault(demands);
  for (std::size_t m = 1; m < fields; ++m) {
    const std::optional<double> demand = Number(demands.fields[m]);
    if (!demand || !(*demand > 0))
      return Fail(demands.row, std::string("a demanda do modelo ") + mix.names[m - 1] +
                                   " não é um número positivo: \"" + demands.fields[m] + "\".");
    mix.demands.push_back(*demand);
  }
  std::unordered_map<std::int64_t, std::size_t> seen;
  for (std::size_t k = 2; k < records.size(); ++k) {
    const CsvRecord& record = records[k];
    if (record.fields.size() != fields) return countFault(record);
    const std::optional<std::int64_t> number = TaskNumber(record.fields[0]);
    if (!number)
      return Fail(record.row, std::string("o número do processo não é um número: \"") + record.fields[0] + "\".");
    if (!seen.emplace(*number, record.row).second)
      return Fail(record.row, std::string("o processo ") + std::to_string(*number) + " aparece duas vezes.");
    ModelMix::Task task;
    task.number = *number;
    task.row = record.row;
    bool needed = false;
    for (std::size_t m = 1; m < fields; ++m) {
      const std::optional<double> time = Number(record.fields[m]);
      if (!time)
        return Fail(record.row, std::string("o tempo do processo ") + std::to_string(*number) + " no modelo " +
                                    mix.names[m - 1] + " não é um número: \"" + record.fields[m] + "\".");
      if (*time < 0)
        return Fail(record.row, std::string("o tempo do processo ") + std::to_string(*number) + " no modelo " +
                                    mix.names[m - 1] + " é negativo.");
      needed = needed || *time > 0;
      task.times.push_back(*time);
    }
    if (!needed)
      return Fail(record.row, std::string("o processo ") + std::to_string(*number) +
                                  " tem tempo 0 em todos os modelos.");
    mix.tasks.push_back(std::move(task));
  }
  return read;
}

std::string ModelsFileName(std::string_view lineFile) { return std::string(lineFile) + ".modelos"; }

std::string ModelsMessage(std::string_view file, const ModelsError& error) {
  std::string message(file);
  if (error.row > 0) message += std::string(", linha ") + std::to_string(error.row);
  return message + ": " + error.reason;
}

LineMixRead MixOfLine(const ModelMix& mix, const std::vector<std::int64_t>& numbers) {
  LineMixRead read;
  std::unordered_map<std::int64_t, std::size_t> rowOf;
  for (std::size_t row = 0; row < numbers.size(); ++row) rowOf.emplace(numbers[row], row);
  LineMix& line = read.mix;
  line.names = mix.names;
  line.demands = mix.demands;
  line.times.assign(numbers.size(), {});
  for (const ModelMix::Task& task : mix.tasks) {
    const auto found = rowOf.find(task.number);
    if (found == rowOf.end()) {
      read.error = ModelsError{task.row, std::string("o processo ") + std::to_string(task.number) +
                                             " não existe na linha."};
      return read;
    }
    line.times[found->second] = task.times;
  }
  const double total = mix.TotalDemand();
  for (std::size_t row = 0; row < numbers.size(); ++row) {
    if (line.times[row].empty()) {
      read.error = ModelsError{0, std::string("o processo ") + std::to_string(numbers[row]) +
                                      " da linha não está no arquivo."};
      return read;
    }
    double weighted = 0;
    for (std::size_t m = 0; m < mix.demands.size(); ++m) weighted += mix.demands[m] * line.times[row][m];
    line.mean.push_back(weighted / total);
  }
  return read;
}

std::vector<std::vector<double>> ModelStationTimes(const LineMix& mix,
                                                   const std::vector<std::vector<std::int32_t>>& stations) {
  std::vector<std::vector<double>> times(mix.names.size(), std::vector<double>(stations.size(), 0.0));
  for (std::size_t s = 0; s < stations.size(); ++s)
    for (const std::int32_t row : stations[s])
      for (std::size_t m = 0; m < mix.names.size(); ++m) times[m][s] += mix.times[static_cast<std::size_t>(row)][m];
  return times;
}

std::string MeanTimeText(double mean) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", mean);
  std::string value = text;
  while (value.back() == '0') value.pop_back();
  if (value.back() == '.') value.pop_back();
  return value == "-0" ? "0" : value;
}

}  // namespace balanceamento
