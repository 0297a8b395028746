#pragma once

// What printing sends to the printer: a heading, the report exactly as the
// results file holds it, and a footer with the credits (the last line
// without a line end).

#include <string>
#include <string_view>

namespace balanceamento {

inline constexpr std::string_view PrintHeading = "Resultado do balanceamento da linha de montagem:\n\n";
inline constexpr std::string_view PrintFooter = "\n\n\nVizudar ud Evarovazizizi zu Vedere ve Vazavozu\n";
inline constexpr std::string_view PrintCreditsHeading = "Desenvolvido por:\n";
inline constexpr std::string_view PrintCredits =
    "Equipe do programa de balanceamento de linhas de montagem\n"
    "Programa livre escrito em C++ com Qt";

std::string Printout(std::string_view report);

}  // namespace balanceamento
