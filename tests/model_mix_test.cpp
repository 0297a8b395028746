// The models file: read in each spreadsheet form, each fault named by its
// row, and held against the line.

#include "model_mix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace balanceamento {
namespace {

TEST(ModelMixTest, ReadsEachSpreadsheetForm) {
  const char* texts[] = {
      "processo;Sedan;Hatch;Perua\ndemanda;300;200;100\n1;12;12;0\n2;8;0;9,5\n",
      "\xEF\xBB\xBFprocesso,Sedan,Hatch,Perua\r\nDemanda,300,200,100\r\n\r\n1,12,12,0\r\n2,8,0,9.5\r\n",
      "processo\tSedan\tHatch\tPerua\ndemanda\t300\t200\t100\n1\t12\t12\t0\n2\t8\t0\t\"9,5\"\n",
  };
  for (const char* text : texts) {
    const ModelsRead read = ParseModels(text);
    ASSERT_FALSE(read.error) << text << ": " << read.error->reason;
    EXPECT_EQ(read.mix.names, (std::vector<std::string>{"Sedan", "Hatch", "Perua"}));
    EXPECT_EQ(read.mix.demands, (std::vector<double>{300, 200, 100}));
    ASSERT_EQ(read.mix.tasks.size(), 2u);
    EXPECT_EQ(read.mix.tasks[1].number, 2);
    EXPECT_EQ(read.mix.tasks[1].times, (std::vector<double>{8, 0, 9.5}));
    EXPECT_EQ(read.mix.TotalDemand(), 600);
  }
}

TEST(ModelMixTest, EachFaultIsNamedWithItsRow) {
  struct Case {
    const char* text;
    std::size_t row;
    const char* reason;
  };
  const Case cases[] = {
      {"", 0, "o arquivo não tem nenhuma linha."},
      {"processo\n", 1, "a primeira linha deve ter o título dos processos e o nome de ao menos um modelo."},
      {"processo;A;B\n1;2;3\n", 2, "a segunda linha deve dar a demanda de cada modelo (\"demanda\" e um número por "
                                   "modelo)."},
      {"processo;A;B\ndemanda;3;0\n", 2, "a demanda do modelo B não é um número positivo: \"0\"."},
      {"processo;A;B\ndemanda;3;-1\n", 2, "a demanda do modelo B não é um número positivo: \"-1\"."},
      {"processo;A;B\ndemanda;3;1\n1;2\n", 3, "a linha tem 2 campos; a primeira tem 3."},
      {"processo;A;B\ndemanda;3;1\nx;2;3\n", 3, "o número do processo não é um número: \"x\"."},
      {"processo;A;B\ndemanda;3;1\n1;2;abc\n", 3, "o tempo do processo 1 no modelo B não é um número: \"abc\"."},
      {"processo;A;B\ndemanda;3;1\n1;2;-4\n", 3, "o tempo do processo 1 no modelo B é negativo."},
      {"processo;A;B\ndemanda;3;1\n1;2;4\n\n7;0;0\n", 5, "o processo 7 tem tempo 0 em todos os modelos."},
      {"processo;A;B\ndemanda;3;1\n1;2;4\n1;1;1\n", 4, "o processo 1 aparece duas vezes."},
  };
  for (const Case& c : cases) {
    const ModelsRead read = ParseModels(c.text);
    ASSERT_TRUE(read.error) << c.text;
    EXPECT_EQ(read.error->row, c.row) << c.text;
    EXPECT_EQ(read.error->reason, c.reason) << c.text;
  }
  EXPECT_EQ(ModelsMessage("linha.txt.modelos", {3, "razão."}), "linha.txt.modelos, linha 3: razão.");
  EXPECT_EQ(ModelsMessage("linha.txt.modelos", {0, "razão."}), "linha.txt.modelos: razão.");
  EXPECT_EQ(ModelsFileName("/dir/linha.txt"), "/dir/linha.txt.modelos");
}

TEST(ModelMixTest, TheMixByTheLinesRowsWithItsMeanAndStationTimes) {
  const ModelsRead read = ParseModels("processo;Sedan;Hatch\ndemanda;3;1\n2;4;8\n1;2;0\n");
  ASSERT_FALSE(read.error);
  const LineMixRead line = MixOfLine(read.mix, {1, 2});
  ASSERT_FALSE(line.error);
  EXPECT_EQ(line.mix.times, (std::vector<std::vector<double>>{{2, 0}, {4, 8}}));
  EXPECT_EQ(line.mix.mean, (std::vector<double>{1.5, 5}));
  EXPECT_EQ(ModelStationTimes(line.mix, {{1}, {0}}), (std::vector<std::vector<double>>{{4, 2}, {8, 0}}));

  const LineMixRead missing = MixOfLine(read.mix, {1, 2, 3});
  ASSERT_TRUE(missing.error);
  EXPECT_EQ(missing.error->row, 0u);
  EXPECT_EQ(missing.error->reason, "o processo 3 da linha não está no arquivo.");
  const LineMixRead unknown = MixOfLine(read.mix, {1});
  ASSERT_TRUE(unknown.error);
  EXPECT_EQ(unknown.error->row, 3u);
  EXPECT_EQ(unknown.error->reason, "o processo 2 não existe na linha.");
}

}  // namespace
}  // namespace balanceamento
