#include "station_workbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

namespace balanceamento {
namespace {

// The characters of a UTF-8 text: its bytes that do not continue another.
std::size_t Characters(const std::string& text) {
  std::size_t count = 0;
  for (const char byte : text) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return count;
}

// Writes a sheet's cells and sizes each column to its longest title or
// content, so that nothing is cut.
class SheetWriter {
 public:
  explicit SheetWriter(lxw_worksheet* sheet) : sheet_(sheet) {}

  void Text(lxw_row_t row, lxw_col_t column, const std::string& text, lxw_format* format = nullptr) {
    worksheet_write_string(sheet_, row, column, text.c_str(), format);
    Fit(column, Characters(text));
  }
  // A number shown with `decimals` places by `format`.
  void Number(lxw_row_t row, lxw_col_t column, double value, lxw_format* format, int decimals) {
    worksheet_write_number(sheet_, row, column, value, format);
    char shown[64];
    const int length = std::snprintf(shown, sizeof shown, "%.*f", decimals, value);
    Fit(column, length > 0 ? static_cast<std::size_t>(length) : 1);
  }
  void Titles(const std::vector<std::string>& titles, lxw_format* bold) {
    for (std::size_t c = 0; c < titles.size(); ++c) Text(0, static_cast<lxw_col_t>(c), titles[c], bold);
  }
  // Each column as wide as its widest cell and a little more (bold titles
  // and the filter button), descriptions up to a limit.
  void SizeColumns() {
    for (std::size_t c = 0; c < widths_.size(); ++c)
      worksheet_set_column(sheet_, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                           static_cast<double>(std::min<std::size_t>(widths_[c], 60)) + 3, nullptr);
  }

 private:
  void Fit(lxw_col_t column, std::size_t characters) {
    if (widths_.size() <= column) widths_.resize(column + 1u, 0);
    widths_[column] = std::max(widths_[column], characters);
  }
  lxw_worksheet* sheet_;
  std::vector<std::size_t> widths_;
};

// The first `count` characters of a UTF-8 text.
std::string FirstCharacters(const std::string& text, std::size_t count) {
  std::size_t end = 0, seen = 0;
  while (end < text.size()) {
    if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && seen++ == count) break;
    ++end;
  }
  return text.substr(0, end);
}

std::string Lowered(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

constexpr std::size_t SheetNameCharacters = 31;

}  // namespace

std::string ModelSheetName(const std::string& name, std::vector<std::string>& taken) {
  std::string clean = "Modelo ";
  for (const char c : name)
    if (std::string_view("[]:*?/\\").find(c) == std::string_view::npos && static_cast<unsigned char>(c) >= 0x20)
      clean += c;
  while (!clean.empty() && (clean.back() == ' ' || clean.back() == '\'')) clean.pop_back();
  const auto free = [&](const std::string& candidate) {
    return std::none_of(taken.begin(), taken.end(),
                        [&](const std::string& t) { return Lowered(t) == Lowered(candidate); });
  };
  const auto cut = [&clean](std::size_t characters) {
    std::string part = FirstCharacters(clean, characters);
    while (!part.empty() && part.back() == ' ') part.pop_back();
    return part;
  };
  std::string chosen = cut(SheetNameCharacters);
  for (int copy = 2; !free(chosen); ++copy) {
    const std::string suffix = std::string(" (") + std::to_string(copy) + ")";
    chosen = cut(SheetNameCharacters - suffix.size()) + suffix;
  }
  taken.push_back(chosen);
  return chosen;
}

std::vector<WorkbookTask> WorkbookTasks(const TaskTable& tasks, const std::vector<std::string>& descriptions) {
  std::vector<WorkbookTask> rows;
  for (std::size_t row = 0; row < static_cast<std::size_t>(tasks.RowCount); ++row) {
    WorkbookTask task;
    task.number = tasks.TaskNumbers[row];
    if (row < descriptions.size()) task.description = descriptions[row];
    task.time = static_cast<double>(tasks.TaskTimes[row]);
    for (const std::int32_t p : tasks.Predecessors[row]) task.predecessors.push_back(tasks.TaskNumbers[static_cast<std::size_t>(p)]);
    rows.push_back(std::move(task));
  }
  return rows;
}

bool WriteStationWorkbook(const std::string& path, const WorkbookContent& content) {
  // A failed write leaves no half workbook under the name.
  const std::string partial = path + ".parcial";
  lxw_workbook* book = workbook_new(partial.c_str());
  if (book == nullptr) return false;
  lxw_format* bold = workbook_add_format(book);
  format_set_bold(bold);
  // Every number has its format: whole numbers, times as the report
  // writes them, shares and the smoothness with two places.
  lxw_format* whole = workbook_add_format(book);
  format_set_num_format(whole, "0");
  lxw_format* time = workbook_add_format(book);
  format_set_num_format(time, "0.0000");
  lxw_format* share = workbook_add_format(book);
  format_set_num_format(share, "0.00");

  SheetWriter stations(workbook_add_worksheet(book, "Estações"));
  stations.Titles(StationSheetTitles(), bold);
  lxw_row_t row = 1;
  for (const StationSheetRow& r : content.stations) {
    stations.Number(row, 0, r.station, whole, 0);
    stations.Number(row, 1, r.task, whole, 0);
    stations.Text(row, 2, r.description);
    stations.Number(row, 3, r.time, time, 4);
    stations.Number(row, 4, r.stationTime, time, 4);
    stations.Number(row, 5, r.idleTime, time, 4);
    stations.Number(row, 6, r.cycleShare, share, 2);
    ++row;
  }
  stations.SizeColumns();

  SheetWriter figures(workbook_add_worksheet(book, "Indicadores"));
  figures.Titles({"Indicador", "Valor"}, bold);
  const LineFigures& f = content.figures;
  struct Figure {
    const char* name;
    double value;
    lxw_format* format;
    int decimals;
  };
  std::vector<Figure> values = {{"Tempo de ciclo", f.cycleTime, time, 4}};
  if (content.taktTime) values.push_back({"Tempo takt (demanda)", *content.taktTime, time, 4});
  values.insert(values.end(), {{"Soma dos tempos", f.taskTimeSum, time, 4},
                               {"Mínimo teórico", static_cast<double>(f.theoreticalMinimum), whole, 0}});
  if (content.lowerBound)
    values.push_back({"Limite inferior provado", static_cast<double>(*content.lowerBound), whole, 0});
  values.insert(values.end(), {{"Estações usadas", static_cast<double>(f.stationsUsed), whole, 0},
                               {"Eficiência da linha (%)", f.efficiency, share, 2},
                               {"Atraso de balanceamento (%)", f.balanceDelay, share, 2},
                               {"Tempo ocioso total", f.idleTime, time, 4},
                               {"Estação mais carregada", f.busiestStation, time, 4},
                               {"Índice de suavidade", f.smoothness, share, 2}});
  if (!content.overloaded.empty())
    values.push_back({"Estações acima do tempo de ciclo", static_cast<double>(content.overloaded.size()), whole, 0});
  row = 1;
  for (const Figure& figure : values) {
    figures.Text(row, 0, figure.name);
    figures.Number(row, 1, figure.value, figure.format, figure.decimals);
    ++row;
  }
  // Which stations are above the cycle time, below their count.
  if (!content.overloaded.empty()) figures.Text(row, 0, "Quais: " + StationNamesText(content.overloaded));
  figures.SizeColumns();

  SheetWriter tasks(workbook_add_worksheet(book, "Processos"));
  tasks.Titles({"Processo", "Descrição", "Tempo", "Predecessores"}, bold);
  row = 1;
  for (const WorkbookTask& task : content.tasks) {
    std::string predecessors;
    for (const std::int32_t p : task.predecessors) {
      if (!predecessors.empty()) predecessors += ',';
      predecessors += std::to_string(p);
    }
    tasks.Number(row, 0, task.number, whole, 0);
    tasks.Text(row, 1, task.description);
    tasks.Number(row, 2, task.time, time, 4);
    tasks.Text(row, 3, predecessors.empty() ? "-" : predecessors);
    ++row;
  }
  tasks.SizeColumns();

  if (!content.rules.empty()) {
    SheetWriter rules(workbook_add_worksheet(book, "Restrições"));
    rules.Titles({"Linha", "Regra", "Mantida"}, bold);
    row = 1;
    for (const auto& [line, text] : content.rules) {
      rules.Number(row, 0, line, whole, 0);
      rules.Text(row, 1, text);
      rules.Text(row, 2, "sim");
      ++row;
    }
    rules.Text(row + 1, 1, "Todas as regras de " + content.rulesFile + " são mantidas pelo balanceamento.");
    rules.SizeColumns();
  }
  std::vector<std::string> taken = {"Estações", "Indicadores", "Processos", "Restrições"};
  for (const WorkbookContent::Model& model : content.models) {
    // A name the library still refuses (a case it compares beyond ASCII)
    // gives way to its own "SheetN".
    lxw_worksheet* added = workbook_add_worksheet(book, ModelSheetName(model.name, taken).c_str());
    SheetWriter sheet(added != nullptr ? added : workbook_add_worksheet(book, nullptr));
    sheet.Titles({"Estação", "Tempo no modelo", "Tempo ocioso", "Parte do ciclo (%)"}, bold);
    const LineFigures& mf = model.figures;
    row = 1;
    for (std::size_t s = 0; s < mf.stationTimes.size(); ++s, ++row) {
      sheet.Number(row, 0, static_cast<double>(s + 1), whole, 0);
      sheet.Number(row, 1, mf.stationTimes[s], time, 4);
      sheet.Number(row, 2, mf.cycleTime - mf.stationTimes[s], time, 4);
      sheet.Number(row, 3, mf.cycleTime > 0 ? 100 * mf.stationTimes[s] / mf.cycleTime : 0, share, 2);
    }
    ++row;
    sheet.Text(row, 0, "Demanda");
    const bool wholeDemand = model.demand == std::floor(model.demand);
    sheet.Number(row++, 1, model.demand, wholeDemand ? whole : time, wholeDemand ? 0 : 4);
    sheet.Text(row, 0, "Eficiência (%)");
    sheet.Number(row++, 1, mf.efficiency, share, 2);
    sheet.Text(row, 0, "Estação mais carregada");
    sheet.Number(row++, 1, mf.busiestStation, time, 4);
    sheet.Text(row, 0, "Estações acima do tempo de ciclo");
    sheet.Number(row++, 1, static_cast<double>(model.overloaded.size()), whole, 0);
    if (!model.overloaded.empty()) sheet.Text(row, 0, "Quais: " + StationNamesText(model.overloaded));
    sheet.SizeColumns();
  }
  std::error_code error;
  if (workbook_close(book) != LXW_NO_ERROR) {
    std::filesystem::remove(partial, error);
    return false;
  }
  std::filesystem::rename(partial, path, error);
  if (!error) return true;
  std::error_code ignored;
  std::filesystem::remove(partial, ignored);
  return false;
}

}  // namespace balanceamento
