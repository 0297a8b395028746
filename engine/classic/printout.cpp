#include "printout.h"

namespace balanceamento {

std::string Printout(std::string_view report) {
  std::string printout;
  printout.reserve(PrintHeading.size() + report.size() + PrintFooter.size() + PrintCreditsHeading.size() +
                   PrintCredits.size());
  printout += PrintHeading;
  printout += report;
  printout += PrintFooter;
  printout += PrintCreditsHeading;
  printout += PrintCredits;
  return printout;
}

}  // namespace balanceamento
