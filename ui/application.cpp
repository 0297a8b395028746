/*
 * Keeps an exception thrown while Qt delivers an event from leaving the event loop, by showing it
 * as a message and reporting the event as not handled, and gives the application its name, font
 * substitutes and Portuguese texts for Qt's own dialogs.
 */
#include "application.h"

#include <QLibraryInfo>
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
  // Owned by the application. If loading fails it is not installed, and Qt's texts stay
  // untranslated.
  auto* translator = new QTranslator(&application);
  if (translator->load(QLocale(QStringLiteral("pt_BR")), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    application.installTranslator(translator);
}

}  // namespace balanceamento::ui
