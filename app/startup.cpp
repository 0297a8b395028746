#include "startup.h"

#include <exception>

#include "Ajuda.h"
#include "Parametros.h"
#include "Principal.h"
#include "Sobre.h"
#include "application.h"
#include "messages.h"
#include "random.h"

namespace balanceamento::ui {

int RunProgram(QApplication& application, Messages& messages, const WorkDirectory& work,
               const std::function<void(TFormPrincipal&, ProgramWindows&)>& started) {
  try {
    PrepareApplication(application);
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
    if (started) started(formPrincipal, windows);
    application.exec();
  } catch (const std::exception& error) {
    messages.ShowError(QString::fromLocal8Bit(error.what()));
  }
  return 0;
}

}  // namespace balanceamento::ui
