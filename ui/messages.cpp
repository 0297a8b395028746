/*
 * Shows notices, questions and the save dialog through Qt, each call blocking until the user
 * answers. SystemMessageBox turns a single flags word into an icon and a set of buttons.
 * AskSavePath does not ask about an existing file; MayReplace does, so a caller has to use it
 * between getting the path and writing.
 */
#include "messages.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "form_kit.h"

namespace balanceamento::ui {

bool MayReplace(Messages& messages, const QString& path) {
  if (!QFileInfo::exists(path)) return true;
  return messages.SystemMessageBox(QStringLiteral("O arquivo \"%1\" já existe. Deseja substituí-lo?").arg(path),
                                   QStringLiteral("Confirmação de dados"),
                                   BoxFlags::YesNo | BoxFlags::IconQuestion | BoxFlags::TaskModal) == BoxAnswer::Yes;
}

void QtMessages::SimpleMessage(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, ApplicationTitle, text, QMessageBox::Ok);
  box.exec();
}

BoxAnswer QtMessages::SystemMessageBox(const QString& text, const QString& caption, unsigned flags) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // The second hex digit of the flags picks the icon and the lowest digit the buttons: 0x40 gives
  // Information, and a lowest digit other than YesNo gives a lone OK.
  switch (flags & 0xF0) {
    case 0x10: icon = QMessageBox::Critical; break;
    case BoxFlags::IconQuestion: icon = QMessageBox::Question; break;
    case BoxFlags::IconWarning: icon = QMessageBox::Warning; break;
    case 0x40: icon = QMessageBox::Information; break;
    default: break;
  }
  const bool yesNo = (flags & 0xF) == BoxFlags::YesNo;
  QMessageBox box(icon, caption, text, yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  switch (box.exec()) {
    case QMessageBox::Yes: return BoxAnswer::Yes;
    case QMessageBox::No: return BoxAnswer::No;
    // Any other way of ending a question counts as No, so leaving the box unanswered does not give
    // consent.
    default: return yesNo ? BoxAnswer::No : BoxAnswer::Ok;
  }
}

std::optional<SaveAnswer> QtMessages::AskSavePath(QWidget* parent, const SaveRequest& request) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(request.filters);
  if (request.filterIndex >= 0 && request.filterIndex < request.filters.size())
    dialog.selectNameFilter(request.filters[request.filterIndex]);
  if (!request.proposedPath.isEmpty()) dialog.selectFile(request.proposedPath);
  // Replacing an existing file is asked by the caller, through this seam.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // The index is -1 when the chosen filter is not in the list. The range check above ignores such
  // a value if it comes back in a later request.
  return SaveAnswer{dialog.selectedFiles().constFirst(),
                    static_cast<int>(request.filters.indexOf(dialog.selectedNameFilter()))};
}

void QtMessages::ShowError(const QString& text) {
  QMessageBox box(QMessageBox::Critical, ApplicationTitle, text, QMessageBox::Ok);
  box.exec();
}

}  // namespace balanceamento::ui
