#pragma once

// The application object and what start-up sets up on it.

#include <QApplication>

namespace balanceamento::ui {

class Messages;

// Shows any error that escapes an event handler with the global error
// display; the handler is abandoned and the program goes on.
class Application : public QApplication {
 public:
  Application(int& argc, char** argv, Messages& messages);
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  Messages& messages_;
};

// Font substitutes and Qt's own Portuguese texts ("Sim", "Não", the file
// dialog), whatever the system language.
void PrepareApplication(QApplication& application);

}  // namespace balanceamento::ui
