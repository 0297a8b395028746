#include "spreadsheet_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace balanceamento {
namespace {

using Cells = std::vector<std::string>;

struct ExpectedColumns {
  Cells numbers, descriptions, times, predecessors;
};

void ExpectRows(const SpreadsheetRows& rows, const ExpectedColumns& expected, const std::string& name) {
  ASSERT_TRUE(rows.Read()) << name << ": " << rows.error;
  EXPECT_EQ(rows.numbers, expected.numbers) << name;
  EXPECT_EQ(rows.descriptions, expected.descriptions) << name;
  EXPECT_EQ(rows.times, expected.times) << name;
  EXPECT_EQ(rows.predecessors, expected.predecessors) << name;
}

TEST(SpreadsheetRowsTest, ReadsWhatSpreadsheetsWrite) {
  const ExpectedColumns four{{"1", "2", "3"}, {"Montar", "Soldar", "Pintar"}, {"5", "4.5", "6"}, {"-", "1", "1,2"}};
  const struct {
    const char* name;
    bool csv;
    std::string text;
    ExpectedColumns expected;
  } cases[] = {
      {"pasted, four columns", false, "1\tMontar\t5\t\n2\tSoldar\t4,5\t1\n3\tPintar\t6\t1,2\n", four},
      {"pasted, CR LF and an empty row at the end", false,
       "1\tMontar\t5\t-\r\n2\tSoldar\t4.5\t1\r\n3\tPintar\t6\t1,2\r\n\r\n", four},
      {"pasted, a header row", false,
       "Número\tDescrição\tTempo\tPredecessores\n1\tMontar\t5\t\n2\tSoldar\t4,5\t1\n3\tPintar\t6\t1,2\n", four},
      {"pasted, two columns: number and time", false, "1\t5\n2\t4,5\n",
       {{"1", "2"}, {"", ""}, {"5", "4.5"}, {"-", "-"}}},
      {"pasted, three columns: number, time, predecessors", false, "1\t5\t\n2\t4,5\t1\n",
       {{"1", "2"}, {"", ""}, {"5", "4.5"}, {"-", "1"}}},
      {"csv with ; and a byte order mark", true,
       "\xEF\xBB\xBFNúmero;Descrição;Tempo;Predecessores\r\n1;Montar;5;\r\n2;Soldar;4,5;1\r\n3;Pintar;6;1,2\r\n", four},
      {"csv with , and quotes", true,
       "1,Montar,5,\n2,\"Soldar\",\"4,5\",1\n3,\"Pintar\",6,\"1,2\"\n", four},
      {"csv with tabs", true, "1\tMontar\t5\t\n2\tSoldar\t4,5\t1\n3\tPintar\t6\t1,2\n", four},
      {"quoted separators, quotes and line breaks", true,
       "1;\"Montar; \"\"rápido\"\"\";5;\n2;\"Soldar\nem dois\";4,5;1\n",
       {{"1", "2"}, {"Montar; \"rápido\"", "Soldar em dois"}, {"5", "4.5"}, {"-", "1"}}},
      {"empty rows in between", true, "1;5\n\n;\n2;6\n", {{"1", "2"}, {"", ""}, {"5", "6"}, {"-", "-"}}},
  };
  for (const auto& c : cases) ExpectRows(c.csv ? ReadCsvRows(c.text) : ReadPastedRows(c.text), c.expected, c.name);
}

TEST(SpreadsheetRowsTest, ARowThatDoesNotFitIsNamed) {
  const struct {
    bool csv;
    std::string text;
    std::size_t row;
    const char* error;
  } cases[] = {
      {false, "1\tA\t5\t-\n2\tB\t4\n", 2, "A linha 2 da planilha tem 3 campos; as outras têm 4."},
      {true, "Número;Tempo\n1;5\n2;x\n", 3, "O tempo da linha 3 da planilha não é um número: \"x\"."},
      {true, "1;5;-\n2;1.234,5;1\n", 2, "O tempo da linha 2 da planilha não é um número: \"1.234,5\"."},
      {true, "1;A;5;-\n\n2;B;x;1\n", 3, "O tempo da linha 3 da planilha não é um número: \"x\"."},
      {false, "1\n2\n", 1, "A linha 1 da planilha tem 1 campo; são aceitos de 2 a 4 (número, descrição, tempo e predecessores)."},
      {true, "1;A;5;-;x\n", 1, "A linha 1 da planilha tem 5 campos; são aceitos de 2 a 4 (número, descrição, tempo e predecessores)."},
      {true, "1;A;x;-\n", 1, "O tempo da linha 1 da planilha não é um número: \"x\"."},
      {false, "", 0, "A planilha não tem nenhuma linha."},
      {true, "Número;Tempo\n", 0, "A planilha não tem nenhuma linha de processos."},
  };
  for (const auto& c : cases) {
    const SpreadsheetRows rows = c.csv ? ReadCsvRows(c.text) : ReadPastedRows(c.text);
    EXPECT_FALSE(rows.Read()) << c.text;
    EXPECT_EQ(rows.error, c.error) << c.text;
    EXPECT_EQ(rows.errorRow, c.row) << c.text;
    EXPECT_TRUE(rows.numbers.empty()) << c.text;
  }
}

// A time column per model: the line's columns without times, and the
// models file's text with each of its rows' place in the spreadsheet.
TEST(SpreadsheetRowsTest, ATimeColumnPerModelGivesTheModelsFile) {
  const SpreadsheetRows rows = ReadCsvRows(
      "Processo;Descrição;Predecessores;Sedan;\"Hatch; 2p\";Perua\n"
      "Demanda;;;300;200;100\n\n"
      "1;Montar;;12;12;0\n2;Soldar;1;8,5;0;9\n");
  ASSERT_TRUE(rows.Read()) << rows.error;
  EXPECT_EQ(rows.numbers, (Cells{"1", "2"}));
  EXPECT_EQ(rows.descriptions, (Cells{"Montar", "Soldar"}));
  EXPECT_EQ(rows.predecessors, (Cells{"-", "1"}));
  EXPECT_TRUE(rows.times.empty());
  EXPECT_EQ(rows.modelsText, "processo;Sedan;\"Hatch; 2p\";Perua\ndemanda;300;200;100\n1;12;12;0\n2;8.5;0;9\n");
  EXPECT_EQ(rows.modelsRows, (std::vector<std::size_t>{1, 2, 4, 5}));
  EXPECT_EQ(ReadPastedRows("N\tD\tP\tA\tB\ndemanda\t1\t2\t3\tx\n").error,
            "A demanda da linha 2 da planilha não é um número: \"x\".");
  EXPECT_EQ(ReadPastedRows("N\tD\tP\tA\tB\ndemanda\t\t\t1\t1\n1\tA\t-\t2\t\n").error,
            "O tempo da linha 3 da planilha não é um número: \"\".");
}

}  // namespace
}  // namespace balanceamento
