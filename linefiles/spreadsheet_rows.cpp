#include "spreadsheet_rows.h"

#include <algorithm>
#include <cctype>

namespace balanceamento {
namespace {

struct Record {
  std::vector<std::string> fields;
  std::size_t row = 0;  // from 1
};

// The records of the text, CSV quoting honoured.
std::vector<Record> Records(std::string_view text, char separator) {
  std::vector<Record> records;
  Record record{{}, 1};
  std::string field;
  bool quoted = false, fieldStarted = false;
  std::size_t row = 1;
  const auto endField = [&] {
    record.fields.push_back(std::move(field));
    field.clear();
    fieldStarted = false;
  };
  const auto endRecord = [&] {
    endField();
    records.push_back(std::move(record));
    record = Record{{}, row};
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else if (c == '\n' || c == '\r') {
        if (c == '\n') ++row;
        if (!(c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) field += ' ';
      } else {
        field += c;
      }
      continue;
    }
    if (c == '"' && !fieldStarted && field.empty()) {
      quoted = true;
      fieldStarted = true;
    } else if (c == separator) {
      endField();
    } else if (c == '\n') {
      ++row;
      endRecord();
    } else if (c == '\r') {
      // part of CR LF, or a row end of its own
      if (!(i + 1 < text.size() && text[i + 1] == '\n')) {
        ++row;
        endRecord();
      }
    } else {
      field += c;
      fieldStarted = true;
    }
  }
  if (fieldStarted || !field.empty() || !record.fields.empty()) endRecord();
  // Rows with nothing in them are not rows of the line.
  records.erase(std::remove_if(records.begin(), records.end(),
                               [](const Record& r) {
                                 return std::all_of(r.fields.begin(), r.fields.end(), [](const std::string& f) {
                                   return f.find_first_not_of(" \t") == std::string::npos;
                                 });
                               }),
                records.end());
  return records;
}

// The field without blanks around it; a tab inside (a ".csv" field may have
// one) becomes a blank, since the line file separates its columns by tabs.
std::string TrimField(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  std::string trimmed = text.substr(first, last - first + 1);
  std::replace(trimmed.begin(), trimmed.end(), '\t', ' ');
  return trimmed;
}

// The time with a point, or empty when it is not a decimal number.
std::string TimeWithPoint(const std::string& field) {
  std::string time = TrimField(field);
  if (time.find(',') != std::string::npos) {
    if (time.find('.') != std::string::npos) return {};
    std::replace(time.begin(), time.end(), ',', '.');
  }
  std::size_t i = time.empty() || (time[0] != '-' && time[0] != '+') ? 0 : 1;
  bool digits = false, point = false;
  for (; i < time.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(time[i])) != 0) digits = true;
    else if (time[i] == '.' && !point) point = true;
    else return {};
  }
  return digits ? time : std::string();
}

SpreadsheetRows Fail(std::size_t row, std::string message) {
  SpreadsheetRows rows;
  rows.error = std::move(message);
  rows.errorRow = row;
  return rows;
}

// A row whose number of fields is not the first row's.
SpreadsheetRows FieldCountFault(const Record& record, std::size_t count) {
  return Fail(record.row, "A linha " + std::to_string(record.row) + " da planilha tem " +
                              std::to_string(record.fields.size()) + " campos; as outras têm " +
                              std::to_string(count) + ".");
}

bool IsDemandRow(const Record& record) {
  std::string first = TrimField(record.fields.front());
  for (char& c : first) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return first == "demanda";
}

// Number, description, predecessors and a time per model, under a header
// row with the models' names and a row of their demands.
SpreadsheetRows FromModelRecords(const std::vector<Record>& records) {
  const std::size_t count = records.front().fields.size();
  SpreadsheetRows rows;
  const auto addRow = [&rows](const std::string& first, const std::vector<std::string>& values, std::size_t row) {
    rows.modelsText += CsvField(first);
    for (const std::string& value : values) {
      rows.modelsText += ';';
      rows.modelsText += CsvField(value);
    }
    rows.modelsText += "\n";
    rows.modelsRows.push_back(row);
  };
  for (std::size_t k = 0; k < records.size(); ++k) {
    const Record& record = records[k];
    if (record.fields.size() != count) return FieldCountFault(record, count);
    std::vector<std::string> values;
    for (std::size_t field = 3; field < count; ++field) {
      if (k == 0) {
        values.push_back(TrimField(record.fields[field]));
        continue;
      }
      const std::string value = TimeWithPoint(record.fields[field]);
      if (value.empty())
        return Fail(record.row, std::string(k == 1 ? "A demanda" : "O tempo") + " da linha " +
                                    std::to_string(record.row) + " da planilha não é um número: \"" +
                                    TrimField(record.fields[field]) + "\".");
      values.push_back(value);
    }
    if (k == 0) {
      addRow("processo", values, record.row);
    } else if (k == 1) {
      addRow("demanda", values, record.row);
    } else {
      const std::string predecessors = TrimField(record.fields[2]);
      rows.numbers.push_back(TrimField(record.fields[0]));
      rows.descriptions.push_back(TrimField(record.fields[1]));
      rows.predecessors.push_back(predecessors.empty() ? "-" : predecessors);
      addRow(rows.numbers.back(), values, record.row);
    }
  }
  if (rows.numbers.empty()) return Fail(0, "A planilha não tem nenhuma linha de processos.");
  return rows;
}

SpreadsheetRows FromRecords(std::string_view text, char separator) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const std::vector<Record> records = Records(text, separator);
  if (records.empty()) return Fail(0, "A planilha não tem nenhuma linha.");
  const std::size_t count = records.front().fields.size();
  if (count >= 5 && records.size() >= 2 && IsDemandRow(records[1])) return FromModelRecords(records);
  if (count < 2 || count > 4)
    return Fail(records.front().row, "A linha " + std::to_string(records.front().row) + " da planilha tem " +
                                         std::to_string(count) +
                                         (count == 1 ? " campo" : " campos") +
                                         "; são aceitos de 2 a 4 (número, descrição, tempo e predecessores).");
  // Where each column is among the fields.
  const std::size_t timeField = count == 4 ? 2 : 1;
  SpreadsheetRows rows;
  for (std::size_t k = 0; k < records.size(); ++k) {
    const Record& record = records[k];
    if (record.fields.size() != count) return FieldCountFault(record, count);
    const std::string time = TimeWithPoint(record.fields[timeField]);
    if (time.empty()) {
      // A first row whose number is no number either is a header.
      if (k == 0 && TrimField(record.fields[0]).find_first_not_of("0123456789") != std::string::npos) continue;
      return Fail(record.row, "O tempo da linha " + std::to_string(record.row) + " da planilha não é um número: \"" +
                                  TrimField(record.fields[timeField]) + "\".");
    }
    rows.numbers.push_back(TrimField(record.fields[0]));
    rows.descriptions.push_back(count == 4 ? TrimField(record.fields[1]) : std::string());
    rows.times.push_back(time);
    const std::string predecessors = count >= 3 ? TrimField(record.fields[count - 1]) : std::string();
    rows.predecessors.push_back(predecessors.empty() ? "-" : predecessors);
  }
  if (rows.numbers.empty()) return Fail(0, "A planilha não tem nenhuma linha de processos.");
  return rows;
}

}  // namespace

SpreadsheetRows ReadPastedRows(std::string_view text) { return FromRecords(text, '\t'); }

namespace {

char CsvSeparator(std::string_view text) {
  const std::string_view first = text.substr(0, text.find('\n'));
  return first.find(';') != std::string_view::npos    ? ';'
         : first.find('\t') != std::string_view::npos ? '\t'
                                                      : ',';
}

}  // namespace

SpreadsheetRows ReadCsvRows(std::string_view text) { return FromRecords(text, CsvSeparator(text)); }

std::vector<CsvRecord> ReadCsvRecords(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<CsvRecord> records;
  for (Record& record : Records(text, CsvSeparator(text))) {
    CsvRecord& kept = records.emplace_back();
    kept.row = record.row;
    for (const std::string& field : record.fields) kept.fields.push_back(TrimField(field));
  }
  return records;
}

std::string DecimalWithPoint(const std::string& field) { return TimeWithPoint(field); }

std::string CsvField(const std::string& field) {
  if (field.find_first_of(";\"\n\r") == std::string::npos) return field;
  std::string quoted = "\"";
  for (const char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace balanceamento
