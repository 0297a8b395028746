#include "application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <exception>

#include "form_kit.h"
#include "messages.h"

namespace balanceamento::ui {

Application::Application(int& argc, char** argv, Messages& messages)
    : QApplication(argc, argv), messages_(messages) {}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    messages_.ShowError(QString::fromLocal8Bit(error.what()));
  } catch (...) {
    messages_.ShowError(QStringLiteral("Erro desconhecido."));
  }
  return false;
}

void PrepareApplication(QApplication& application) {
  application.setApplicationName(ApplicationTitle);
  InstallFontSubstitutes();
  // Dates, sizes and numbers in Qt's own dialogs (the file dialogs, the
  // spin boxes) the Brazilian way, beside Qt's Portuguese texts below. The
  // process's C locale is left alone: the reports and files keep their
  // decimal points.
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  auto* translator = new QTranslator(&application);
  if (translator->load(QLocale(QStringLiteral("pt_BR")), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    application.installTranslator(translator);
}

}  // namespace balanceamento::ui
