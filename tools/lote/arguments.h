/*
 * Joins the batch tool's command line to the code that runs it, through the help text, the parsed
 * options and two reading functions. ParseArguments decides which words may stand together and
 * gives a filled Arguments or nothing. ReadStations is for the station text, which Arguments
 * carries unconverted. Defaults sit in the struct's initializers, so the parser does nothing for
 * an option left out.
 */
#pragma once

// The batch tool's command line: its forms, its options and how they are
// read.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace balanceamento::lote {

// The 60 seconds, the status 20 and the file endings are plain text here, so a change to the code
// behind them has to be repeated in this string.
inline constexpr std::string_view Usage =
    "Uso: balanceamento-lote ARQUIVO_DA_LINHA TEMPO_DE_CICLO ITERACOES [--seed N] [--work-dir DIR]\n"
    "     balanceamento-lote ARQUIVO_DA_LINHA TEMPO_DE_CICLO --exato [--limite-tempo SEGUNDOS] [--work-dir DIR]\n"
    "     balanceamento-lote ARQUIVO_DA_LINHA --estacoes M [--limite-tempo SEGUNDOS] [--work-dir DIR]\n"
    "     (cada forma aceita também --restricoes ARQUIVO, --modelos ARQUIVO,\n"
    "      --resumo ARQUIVO, --planilha ARQUIVO.xlsx|.csv e --relatorio-pdf ARQUIVO.pdf)\n"
    "\n"
    "Balanceia a linha de montagem do arquivo (colunas separadas por TAB: processo,\n"
    "descrição, tempo, predecessores; ou um arquivo .IN2 dos dados clássicos) e\n"
    "escreve o relatório das estações na saída padrão e no arquivo de resultados\n"
    "\"balanceamento.txt\" do diretório de trabalho (padrão: $XDG_DATA_HOME/balanceamento\n"
    "ou ~/.local/share/balanceamento).\n"
    "\n"
    "  --seed N                semente do gerador aleatório (padrão: o relógio, em segundos)\n"
    "  --work-dir DIR          diretório de trabalho\n"
    "  --exato                 o menor número de estações, pelo método exato (ITERACOES\n"
    "                          pode ser omitido); a saída de erro diz se o mínimo foi provado\n"
    "  --estacoes M            o menor tempo de ciclo com que a linha cabe em M estações\n"
    "                          (provado pelo método exato); a saída de erro diz se foi provado\n"
    "  --limite-tempo SEGUNDOS tempo máximo da busca exata (padrão: 60)\n"
    "  --restricoes ARQUIVO    as restrições da linha (juntos, separados, estacao), que todo\n"
    "                          método mantém; sem atribuição que as mantenha, o status é 20\n"
    "  --modelos ARQUIVO       os modelos da linha (tempo de cada processo por modelo e a demanda):\n"
    "                          balanceia os tempos médios ponderados pela demanda e, após o\n"
    "                          relatório, dá o tempo de cada estação por modelo\n"
    "  --cada-modelo           com --modelos: cada modelo dentro do tempo de ciclo, não só a média\n"
    "                          (método clássico e exato)\n"
    "  --resumo ARQUIVO        acrescenta ao ARQUIVO (CSV) uma linha com o resultado da execução\n"
    "  --planilha ARQUIVO      escreve as estações como planilha: .xlsx (estações, indicadores e\n"
    "                          processos) ou .csv (; entre campos, vírgula decimal)\n"
    "  --relatorio-pdf ARQUIVO  escreve o relatório em PDF (indicadores, gráfico, estações, diagrama)\n";

inline constexpr double DefaultTimeLimitSeconds = 60.0;

// In a value returned by ParseArguments, stations excludes exact and seed, exact excludes seed,
// and everyModel implies modelsFile. An empty optional means the option was not given; when one is
// repeated, the last value stands.
struct Arguments {
  // In order: the line file, the cycle time, the iterations. There is 1 entry with stations, 2 or
  // 3 with exact and 3 otherwise; entries are unchecked and may be empty strings.
  std::vector<std::string> positional;
  // Optional because 0 is a valid seed and cannot mean "none given".
  std::optional<std::uint64_t> seed;
  std::optional<std::string> workDirectory;
  bool exact = false;
  // The parser accepts even "abc" here, so the text has to pass ReadStations before it is used as
  // a number.
  std::optional<std::string> stations;  // --estacoes, as typed
  // A typed value is above 0 and at most 1e9.
  double timeLimitSeconds = DefaultTimeLimitSeconds;
  std::optional<std::string> rulesFile;    // --restricoes
  std::optional<std::string> modelsFile;   // --modelos
  bool everyModel = false;                 // --cada-modelo
  std::optional<std::string> summaryFile;  // --resumo
  // Ends in ".csv" or ".xlsx" with at least one character before it.
  std::optional<std::string> sheetFile;    // --planilha
  // Stays empty when BALANCEAMENTO_REPORTS is off, since the parser then refuses the option.
  std::optional<std::string> reportFile;   // --relatorio-pdf
};

// The arguments of one of the tool's forms, or none when they fit none.
std::optional<Arguments> ParseArguments(int argc, char** argv);

// A whole number of stations, at least 1 ("8", not "8.0" or "-1").
std::optional<std::int32_t> ReadStations(std::string_view text);

}  // namespace balanceamento::lote
