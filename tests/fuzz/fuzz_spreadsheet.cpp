// Arbitrary bytes as rows pasted from a spreadsheet, as a ".csv" file and as
// an ".alb" file. Whatever the bytes, the readers end; rows that are read
// fill four columns of equal length, with no line break or tab in a field
// (the editor's columns are lines, the line file's fields are separated by
// tabs) and a decimal number with a point in every time; an ".alb" line has
// a time for each task and arcs between its tasks. Rows with a time column
// per model give the models file's text, which reads back row for row.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "alb_file.h"
#include "fuzz_support.h"
#include "spreadsheet_rows.h"

#ifdef NDEBUG
#error "fuzz targets run with their assertions"
#endif

using namespace balanceamento;
using fuzzing::Broken;

namespace {

void Check(const SpreadsheetRows& rows) {
  if (!rows.Read()) {
    if (!rows.numbers.empty() || !rows.times.empty()) Broken("a refused text fills columns");
    return;
  }
  const std::size_t n = rows.numbers.size();
  if (n == 0) Broken("rows read without a row");
  // With a time column per model, the models file's text reads back as its
  // header, demands and a row per task, in the columns' order, and the
  // times follow from it.
  const bool models = !rows.modelsText.empty();
  if (models) {
    const std::vector<CsvRecord> records = ReadCsvRecords(rows.modelsText);
    if (records.size() != n + 2 || rows.modelsRows.size() != n + 2) Broken("a models text without its rows");
    for (std::size_t k = 0; k < records.size(); ++k)
      if (records[k].fields.size() != records[0].fields.size() || records[k].fields.size() < 3)
        Broken("a models text row with another number of fields");
    for (std::size_t k = 0; k < n; ++k)
      if (records[k + 2].fields[0] != rows.numbers[k]) Broken("a models text row of another task");
  }
  if (rows.descriptions.size() != n || rows.times.size() != (models ? 0 : n) || rows.predecessors.size() != n)
    Broken("columns of unequal length");
  for (const auto* column : {&rows.numbers, &rows.descriptions, &rows.times, &rows.predecessors})
    for (const std::string& field : *column)
      if (field.find_first_of("\t\r\n") != std::string::npos) Broken("a field with a tab or a line break");
  for (const std::string& time : rows.times) {
    char* end = nullptr;
    std::strtod(time.c_str(), &end);
    if (time.empty() || *end != '\0' || time.find(',') != std::string::npos) Broken("a time that is not a number");
  }
  for (const std::string& predecessors : rows.predecessors)
    if (predecessors.empty()) Broken("an empty predecessors field");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Check(ReadPastedRows(text));
  Check(ReadCsvRows(text));
  if (const auto line = ReadAlb(text)) {
    if (line->times.empty()) Broken("an .alb line without tasks");
    for (const std::int64_t time : line->times)
      if (time < 0) Broken("a negative time");
    for (const auto& [from, to] : line->arcs)
      if (from < 1 || to < 1 || static_cast<std::size_t>(from) > line->times.size() ||
          static_cast<std::size_t>(to) > line->times.size())
        Broken("an arc to no task");
  }
  return 0;
}
