// The windowed program. Without a display it says how to run it under a
// virtual X server instead of failing inside Qt.

#include <cstdio>
#include <cstdlib>

#include "application.h"
#include "messages.h"
#include "printer.h"
#include "startup.h"
#include "work_directory.h"

namespace {

bool HasDisplay() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace balanceamento;
  if (!HasDisplay()) {
    std::fputs("balanceamento: não há tela gráfica (DISPLAY não definido).\n"
               "Para usar o programa sem tela, rode-o sob um servidor X virtual:\n"
               "  xvfb-run -a balanceamento\n",
               stderr);
    return 1;
  }
  ui::QtMessages messages;
  ui::LpPrinter printer;
  ui::Application application(argc, argv, messages);
  // A line file given by the desktop (Exec=balanceamento %f) or the command line.
  const QStringList arguments = QApplication::arguments();
  const QString lineFile = arguments.size() > 1 ? arguments.at(1) : QString();
  return ui::RunProgram(application, messages, printer, WorkDirectory::ForCurrentUser(), {}, lineFile);
}
