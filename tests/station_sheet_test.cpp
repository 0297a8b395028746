#include "station_sheet.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "station_workbook.h"

namespace balanceamento {
namespace {

TEST(StationSheetTest, OneRowPerTaskAsAPortugueseSpreadsheetOpensIt) {
  BestSolution best;
  best.Resize(2);
  best.Append(0, 3, 6.0f);
  best.Append(0, 2, 4.0f);
  best.Append(1, 1, 5.0f);
  best.Append(1, 4, 2.5f);
  const std::unordered_map<std::int32_t, std::string> descriptions = {
      {1, "Cortar"}, {2, "Dobrar; \"a frio\""}, {3, "Soldação"}};
  const std::vector<StationSheetRow> rows = StationSheet(FiguresOf(best, 12.0), descriptions);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[3].station, 2);
  EXPECT_EQ(rows[3].task, 4);
  EXPECT_EQ(rows[3].description, "");
  EXPECT_DOUBLE_EQ(rows[3].idleTime, 4.5);
  EXPECT_EQ(StationSheetCsv(rows),
            "\xEF\xBB\xBF"
            "Estação;Processo;Descrição;Tempo;Tempo da estação;Tempo ocioso;Parte do ciclo (%)\r\n"
            "1;3;Soldação;6,0000;10,0000;2,0000;83,33\r\n"
            "1;2;\"Dobrar; \"\"a frio\"\"\";4,0000;10,0000;2,0000;83,33\r\n"
            "2;1;Cortar;5,0000;7,5000;4,5000;62,50\r\n"
            "2;4;;2,5000;7,5000;4,5000;62,50\r\n");
}

// A model's sheet name: what a sheet name may not hold dropped, cut to 31
// characters, and never the name of another sheet, case aside.
TEST(StationSheetTest, ModelSheetNamesAreValidAndUnique) {
  std::vector<std::string> taken = {"Estações", "Indicadores"};
  const struct {
    std::string model, sheet;
  } cases[] = {
      {"Sedan", "Modelo Sedan"},
      {"SEDAN", "Modelo SEDAN (2)"},
      {"a/b[c]:d*e?f\\g", "Modelo abcdefg"},
      {"Perua longa de sete lugares, ação", "Modelo Perua longa de sete luga"},
      {"Perua longa de sete lugares, ação 2", "Modelo Perua longa de sete (2)"},
      {"Cabine 'dupla'", "Modelo Cabine 'dupla"},
      {"Ção Ção Ção Ção Ção Ção Ção Ção", "Modelo Ção Ção Ção Ção Ção Ção"},
  };
  for (const auto& c : cases) EXPECT_EQ(ModelSheetName(c.model, taken), c.sheet) << c.model;
  EXPECT_EQ(taken.size(), 2u + std::size(cases));
}

}  // namespace
}  // namespace balanceamento
