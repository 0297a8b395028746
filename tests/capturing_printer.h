#pragma once

#include <QByteArray>
#include <vector>

#include "printer.h"

namespace balanceamento::testing {

// Keeps every print job's bytes; `fails` makes the printer refuse them.
class CapturingPrinter final : public ui::Printer {
 public:
  bool Print(const QByteArray& text) override {
    if (fails) return false;
    jobs.push_back(text);
    return true;
  }
  std::vector<QByteArray> jobs;
  bool fails = false;
};

}  // namespace balanceamento::testing
