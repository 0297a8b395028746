#pragma once

// A line's four columns from a spreadsheet: rows pasted from one (fields
// between tabs) or a ".csv" file it saved (fields between ";", "," or tabs).
//
// - Fields in double quotes may hold separators, line breaks (read as
//   blanks) and doubled quotes; CR LF ends a row like LF; a UTF-8 byte order
//   mark is passed over; empty rows are skipped.
// - Every row has the same number of fields, two to four: number and time;
//   number, time and predecessors; or number, description, time and
//   predecessors.
// - A first row whose number and time are not numbers is a header and is
//   passed over.
// - Times may have a decimal comma; they come out with a point, as the
//   program reads them. An empty predecessors field comes out as "-".
//
// - A line that builds several models has a time column per model: a
//   header row with number, description, predecessors and the models'
//   names, a row "demanda" with each model's demand, then the tasks (at
//   least two models, so five fields or more).
//
// The text must be UTF-8 (the windows decode other encodings first).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace balanceamento {

struct SpreadsheetRows {
  // The four columns, a row each, or empty columns and `error`.
  std::vector<std::string> numbers, descriptions, times, predecessors;
  std::string error;  // in the program's words, naming the row; empty when read
  std::size_t errorRow = 0;  // from 1, as the spreadsheet numbers its rows
  // Rows with a time column per model: the models file's text (";" between
  // fields, times and demands with a point), the spreadsheet's row of each
  // of its rows, and no times (they follow from the models).
  std::string modelsText;
  std::vector<std::size_t> modelsRows;

  bool Read() const { return error.empty(); }
};

// Rows pasted from a spreadsheet: fields between tabs.
SpreadsheetRows ReadPastedRows(std::string_view text);

// A ".csv" file's text: the separator is ";" when the first row has one,
// else a tab when it has one, else ",".
SpreadsheetRows ReadCsvRows(std::string_view text);

// The rows of a ".csv" text as ReadCsvRows reads them (the same separator,
// quoting, byte order mark and empty rows passed over), each field without
// the blanks around it, with the row's number from 1: for other tables
// kept as spreadsheets.
struct CsvRecord {
  std::vector<std::string> fields;
  std::size_t row = 0;
};
std::vector<CsvRecord> ReadCsvRecords(std::string_view text);

// A field of a ";"-separated row: in double quotes (its quotes doubled)
// when it holds a ";", a quote or a line break.
std::string CsvField(const std::string& field);

// A decimal number as a time field is read, a comma or a point before its
// decimals ("12,5", "12.5", "-3"), with a point; empty when it is not one.
std::string DecimalWithPoint(const std::string& field);

}  // namespace balanceamento
