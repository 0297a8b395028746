#pragma once

// Helpers for widget tests.

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

namespace balanceamento::testing {

// Runs `act` once the next modal dialog is showing (inside its nested event
// loop), so a command that shows a window modally can be driven and closed.
inline void WhenModalShows(std::function<void(QDialog&)> act) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      act(*dialog);
    }
  });
  timer->start();
}

// The widgets that take the keyboard focus, in the order Tab visits them.
inline std::vector<QWidget*> FocusOrder(QWidget& window, QWidget* first) {
  std::vector<QWidget*> order;
  QWidget* widget = first;
  do {
    if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(&window) && widget->isEnabled() &&
        window.isAncestorOf(widget))
      order.push_back(widget);
    widget = widget->nextInFocusChain();
  } while (widget != first && order.size() < 100);
  return order;
}

}  // namespace balanceamento::testing
