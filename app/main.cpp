// Start-up: the application object, the windows in their order (the main
// window first, which seeds the random generator), the message loop. The
// program ends with status 0 when the main window closes.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "Ajuda.h"
#include "Parametros.h"
#include "Principal.h"
#include "Sobre.h"
#include "application.h"
#include "messages.h"
#include "random.h"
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
  using namespace balanceamento::ui;

  if (!HasDisplay()) {
    std::fputs("balanceamento: não há tela gráfica (DISPLAY não definido).\n"
               "Para usar o programa sem tela, rode-o sob um servidor X virtual:\n"
               "  xvfb-run -a balanceamento\n",
               stderr);
    return 1;
  }

  QtMessages messages;
  Application application(argc, argv, messages);
  try {
    PrepareApplication(application);
    const WorkDirectory work = WorkDirectory::ForCurrentUser();
    RandomGenerator random;
    ProgramWindows windows;

    TFormPrincipal formPrincipal(windows, random, messages);
    TAboutBox aboutBox;
    windows.AboutBox = &aboutBox;
    TParametro parametro(messages);
    windows.Parametro = &parametro;
    THelp help(PathForDisplay(QString::fromStdString(work.ResultsFile().string())));
    windows.Help = &help;

    formPrincipal.show();
    application.exec();
  } catch (const std::exception& error) {
    messages.ShowError(QString::fromLocal8Bit(error.what()));
  }
  return 0;
}
