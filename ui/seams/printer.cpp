#include "printer.h"

#include <QProcess>

namespace balanceamento::ui {

bool LpPrinter::Print(const QByteArray& text) {
  QProcess lp;
  lp.setProgram(QStringLiteral("lp"));
  lp.setArguments({QStringLiteral("-t"), QStringLiteral("balanceamento")});
  lp.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  lp.start();
  if (!lp.waitForStarted(10000)) return false;
  lp.write(text);
  lp.closeWriteChannel();
  if (!lp.waitForFinished(60000)) {
    lp.kill();
    lp.waitForFinished();
    return false;
  }
  return lp.exitStatus() == QProcess::NormalExit && lp.exitCode() == 0;
}

}  // namespace balanceamento::ui
