#pragma once

// Where printed text goes. The program hands it to the default printer
// through CUPS; tests capture the bytes.

#include <QByteArray>

namespace balanceamento::ui {

class Printer {
 public:
  virtual ~Printer() = default;
  // Sends the text as one print job; false when it could not be handed over.
  virtual bool Print(const QByteArray& text) = 0;
};

// Runs "lp -t balanceamento" with the text on its standard input: the job
// goes to the default destination (CUPS_SERVER and the user's lpoptions
// apply). Fails when lp is missing, there is no default printer, or lp
// reports an error.
class LpPrinter final : public Printer {
 public:
  bool Print(const QByteArray& text) override;
};

}  // namespace balanceamento::ui
