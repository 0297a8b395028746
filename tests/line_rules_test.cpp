#include "line_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules_check.h"

namespace balanceamento {
namespace {

TEST(LineRulesTest, ReadsEveryRuleWithCommentsBlanksAndSeparators) {
  const RulesRead read = ParseRules(
      "\xEF\xBB\xBF# regras da linha\r\n"
      "juntos 3 7\r\n"
      "\n"
      "  SEPARADOS 1, 2; 4   # mãos ocupadas\n"
      "estacao 5 2\n"
      "Estação 6 1 3\n"
      "ESTAÇÃO 8 4 4");
  ASSERT_FALSE(read.error) << read.error->reason;
  ASSERT_EQ(read.rules.together.size(), 1u);
  EXPECT_EQ(read.rules.together[0].tasks, (std::vector<std::int64_t>{3, 7}));
  EXPECT_EQ(read.rules.together[0].line, 2);
  ASSERT_EQ(read.rules.apart.size(), 1u);
  EXPECT_EQ(read.rules.apart[0].tasks, (std::vector<std::int64_t>{1, 2, 4}));
  EXPECT_EQ(read.rules.apart[0].line, 4);
  ASSERT_EQ(read.rules.windows.size(), 3u);
  EXPECT_EQ(RuleText(read.rules.windows[0]), "estacao 5 2");
  EXPECT_EQ(RuleText(read.rules.windows[1]), "estacao 6 1 3");
  EXPECT_EQ(read.rules.windows[2].line, 7);
  EXPECT_EQ(read.rules.Count(), 5u);
  EXPECT_TRUE(ParseRules("# nada\n\n").rules.Empty());
  EXPECT_FALSE(ParseRules("").error);
}

TEST(LineRulesTest, EachBadLineIsNamedWithItsReason) {
  struct Case {
    const char* text;
    int line;
    const char* reason;
  };
  const Case cases[] = {
      {"juntos 1 2\nencostados 3 4", 2,
       "\"encostados\" não é uma regra; as regras são juntos, separados e estacao."},
      {"juntos 1", 1, "\"juntos\" pede pelo menos dois processos."},
      {"\nseparados 4", 2, "\"separados\" pede pelo menos dois processos."},
      {"juntos 1 dois", 1, "\"dois\" não é um número de processo nem de estação."},
      {"juntos 1 2.5", 1, "\"2.5\" não é um número de processo nem de estação."},
      {"estacao 3", 1, "\"estacao\" pede um processo e uma estação, ou um processo e duas estações (de… até)."},
      {"estacao 3 1 2 4", 1,
       "\"estacao\" pede um processo e uma estação, ou um processo e duas estações (de… até)."},
      {"estacao 3 0", 1, "as estações são numeradas a partir de 1."},
      {"estacao 3 -2 4", 1, "as estações são numeradas a partir de 1."},
      {"estacao 3 5 2", 1, "a estação final 2 vem antes da inicial 5."},
      {"juntos 1 99999999999999999999", 1, "\"99999999999999999999\" não é um número de processo nem de estação."},
  };
  for (const Case& c : cases) {
    const RulesRead read = ParseRules(c.text);
    ASSERT_TRUE(read.error) << c.text;
    EXPECT_EQ(read.error->line, c.line) << c.text;
    EXPECT_EQ(read.error->reason, c.reason) << c.text;
    EXPECT_TRUE(read.rules.Empty()) << c.text;
  }
  EXPECT_EQ(RulesMessage("linha.txt.restricoes", {3, "x."}), "linha.txt.restricoes, linha 3: x.");
  EXPECT_EQ(RulesFileName("/dados/linha.txt"), "/dados/linha.txt.restricoes");
}

// Tasks 10 → 20 → 30 (a chain), 40 alone, 50 → 60; each takes 5, 40 takes 8.
RulesLine SmallLine() {
  return {{10, 20, 30, 40, 50, 60}, {5, 5, 5, 8, 5, 5}, {{}, {0}, {1}, {}, {}, {4}}};
}

TEST(LineRulesTest, FaultsOnTheirFaceAreFoundBeforeBalancing) {
  struct Case {
    const char* rules;
    std::int64_t cycle;
    int line;  // 0: no fault
    const char* reason;
  };
  const Case cases[] = {
      {"juntos 10 30\nseparados 40 50\nestacao 60 2 3", 20, 0, ""},
      {"juntos 10 70", 20, 1, "o processo 70 não existe na linha."},
      {"separados 10 20\nestacao 77 1", 20, 2, "o processo 77 não existe na linha."},
      {"separados 40 50 40", 20, 1, "o processo 40 aparece duas vezes."},
      {"juntos 10 20\nseparados 20 10", 20, 2,
       "os processos 20 e 10 não podem ficar separados: outras regras os põem juntos na mesma estação."},
      // 20 lies between 10 and 30 in precedence, so it shares their station.
      {"juntos 10 30\nseparados 20 40 10", 20, 2,
       "os processos 20 e 10 não podem ficar separados: outras regras os põem juntos na mesma estação."},
      // Together with 20 between them, 10 and 30 take 15: within 15, above 14.
      {"juntos 10 30", 15, 0, ""},
      {"juntos 10 30", 14, 1,
       "os processos que devem ficar juntos, com os que a precedência põe entre eles, somam mais que o tempo de "
       "ciclo e não cabem numa estação."},
      {"juntos 40 50\nestacao 40 1\nestacao 50 2", 20, 3,
       "a estação pedida para o processo 50 não tem estação em comum com a de outra regra sobre ele ou sobre os "
       "processos que ficam com ele."},
      {"estacao 10 3\nestacao 30 1 2", 20, 2,
       "com a precedência, as estações pedidas não deixam estação para o processo 20."},
      {"separados 10 40 50\nestacao 10 1\nestacao 40 1 2\nestacao 50 2", 20, 1,
       "os 3 processos a separar só podem ficar em 2 estações."},
      {"separados 10 40\nestacao 10 1\nestacao 40 1 2", 20, 0, ""},
      // Six tasks never need a seventh station.
      {"estacao 50 6 200000000", 20, 0, ""},
      {"estacao 10 1\nestacao 50 7", 20, 2, "a estação 7 passa do número de processos da linha (6)."},
  };
  for (const Case& c : cases) {
    const RulesRead read = ParseRules(c.rules);
    ASSERT_FALSE(read.error) << c.rules;
    const std::optional<RulesError> fault = RulesFault(read.rules, SmallLine(), c.cycle);
    if (c.line == 0) {
      EXPECT_FALSE(fault) << c.rules << ": " << fault->reason;
      continue;
    }
    ASSERT_TRUE(fault) << c.rules;
    EXPECT_EQ(fault->line, c.line) << c.rules;
    EXPECT_EQ(fault->reason, c.reason) << c.rules;
  }
}

TEST(LineRulesTest, AnAssignmentKeepsOrBreaksEachKindOfRule) {
  const RulesRead read = ParseRules("juntos 10 30\nseparados 40 50\nestacao 60 2 3");
  ASSERT_FALSE(read.error);
  const RulesLine line = SmallLine();
  // Stations by task index: 10 20 30 | 40 50... each variant breaks one rule.
  using Stations = std::vector<std::vector<std::int32_t>>;
  EXPECT_EQ(BrokenRule(read.rules, line, Stations{{0, 1, 2}, {3, 4}, {5}}), "a regra da linha 2 (separados 40 50)");
  EXPECT_EQ(BrokenRule(read.rules, line, Stations{{0, 1}, {2, 3}, {4, 5}}), "a regra da linha 1 (juntos 10 30)");
  EXPECT_EQ(BrokenRule(read.rules, line, Stations{{0, 1, 2, 4, 5}, {3}}), "a regra da linha 3 (estacao 60 2 3)");
  EXPECT_EQ(BrokenRule(read.rules, line, Stations{{0, 1, 2, 4}, {3, 5}}), std::nullopt);
}

}  // namespace
}  // namespace balanceamento
