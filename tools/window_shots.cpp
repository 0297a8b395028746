// Saves a picture of every window, as Qt draws it, into a directory: a quick
// look at the layout without a display (QT_QPA_PLATFORM=offscreen).
//
//   QT_QPA_PLATFORM=offscreen build/tools/window_shots DIR

#include <QDir>
#include <QPixmap>

#include <memory>

#include "Abrir.h"
#include "Ajuda.h"
#include "Resultado.h"
#include "balancing_state.h"
#include "printer.h"
#include "work_directory.h"
#include "Parametros.h"
#include "Principal.h"
#include "Sobre.h"
#include "application.h"
#include "messages.h"
#include "random.h"

int main(int argc, char** argv) {
  using namespace balanceamento;
  using namespace balanceamento::ui;
  QtMessages messages;
  Application application(argc, argv, messages);
  PrepareApplication(application);
  const QDir directory(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));

  RandomGenerator random;
  ProgramWindows windows;
  TFormPrincipal principal(windows, random, messages);
  TAboutBox about;
  TParametro parametro(messages);
  THelp help(QStringLiteral("~/.local/share/balanceamento/balanceamento.txt"));
  const WorkDirectory work(directory.absolutePath().toStdString());
  const auto state = std::make_unique<BalancingState>();
  LpPrinter printer;
  TOpen open(work, messages);
  TResults results(work, *state, random, messages, printer);
  const std::pair<QWidget*, const char*> shots[] = {
      {&principal, "Principal.png"}, {&about, "Sobre.png"},     {&parametro, "Parametros.png"},
      {&help, "Ajuda.png"},          {&open, "Abrir.png"},      {&results, "Resultado.png"}};
  for (const auto& [window, name] : shots) {
    window->show();
    window->grab().save(directory.filePath(QString::fromLatin1(name)));
    window->hide();
  }
  return 0;
}
