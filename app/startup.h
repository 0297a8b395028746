#pragma once

// Start-up: creates the windows in their order (the main window first, which
// seeds the random generator), shows the main window and runs the message
// loop until it is closed. Returns the exit status: 0, or 1 when start-up
// failed with an error (shown first with the global error display).

#include <functional>

#include <QString>

class QApplication;

#include "work_directory.h"

namespace balanceamento::ui {

class Messages;
class TFormPrincipal;
struct ProgramWindows;

class Printer;

// `started`, when given, runs once the main window is shown (tests drive
// the program through it). `lineFile`, when given (a file opened from the
// desktop or named on the command line), is chosen in the balancing window,
// which opens at once over the main window.
int RunProgram(QApplication& application, Messages& messages, Printer& printer, const WorkDirectory& work,
               const std::function<void(TFormPrincipal&, ProgramWindows&)>& started = {},
               const QString& lineFile = {});

}  // namespace balanceamento::ui
