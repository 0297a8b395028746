#include "messages.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QHeaderView>
#include <QTreeView>
#include <QFileInfo>
#include <QMessageBox>

#include <algorithm>

#include "file_io.h"
#include "outcome_text.h"
#include "form_kit.h"

namespace balanceamento::ui {

bool MayReplace(Messages& messages, const QString& path) {
  if (!QFileInfo::exists(path)) return true;
  return messages.SystemMessageBox(QStringLiteral("O arquivo \"%1\" já existe. Deseja substituí-lo?").arg(path),
                                   QStringLiteral("Confirmação de dados"),
                                   BoxFlags::YesNo | BoxFlags::IconQuestion | BoxFlags::TaskModal) == BoxAnswer::Yes;
}

QString DetailOf(const FileFailure& failure) { return QString::fromLocal8Bit(Describe(failure)); }

void ShowOutcome(Messages& messages, const RunResult& result) {
  const OutcomeNotice notice = NoticeOf(result);
  const QString detail = DetailOf(result.failure);
  switch (notice.box) {
    case OutcomeNotice::Box::Simple:
      messages.SimpleMessage(FromText(notice.text), detail);
      break;
    case OutcomeNotice::Box::Plain:
      messages.SystemMessageBox(FromText(notice.text), FromText(notice.caption), BoxFlags::Ok, detail);
      break;
    case OutcomeNotice::Box::Warning:
      messages.SystemMessageBox(FromText(notice.text), FromText(notice.caption), BoxFlags::IconWarning, detail);
      break;
  }
}

void QtMessages::SimpleMessage(const QString& text, const QString& detail) {
  QMessageBox box(QMessageBox::NoIcon, ApplicationTitle, text, QMessageBox::Ok);
  if (!detail.isEmpty()) box.setDetailedText(detail);
  box.exec();
}

BoxAnswer QtMessages::SystemMessageBox(const QString& text, const QString& caption, unsigned flags,
                                       const QString& detail) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (flags & 0xF0) {
    case 0x10: icon = QMessageBox::Critical; break;
    case BoxFlags::IconQuestion: icon = QMessageBox::Question; break;
    case BoxFlags::IconWarning: icon = QMessageBox::Warning; break;
    case 0x40: icon = QMessageBox::Information; break;
    default: break;
  }
  const bool yesNo = (flags & 0xF) == BoxFlags::YesNo;
  QMessageBox box(icon, caption, text, yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
  if (!detail.isEmpty()) box.setDetailedText(detail);
  box.setWindowModality(Qt::ApplicationModal);
  switch (box.exec()) {
    case QMessageBox::Yes: return BoxAnswer::Yes;
    case QMessageBox::No: return BoxAnswer::No;
    default: return yesNo ? BoxAnswer::No : BoxAnswer::Ok;
  }
}

namespace {

// Qt's file dialog writes its dates and sizes in the system's locale and
// names folders in English whatever the translation: its list is shown
// through this model, which writes them the Brazilian way.
class BrazilianFileList final : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || index.column() == 0) return QIdentityProxyModel::data(index, role);
    const QFileInfo file = files->fileInfo(mapToSource(index));
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    switch (index.column()) {
      case 1: return file.isDir() ? QString() : brazil.formattedDataSize(file.size(), 1, QLocale::DataSizeSIFormat);
      case 2:
        if (file.isDir()) return QStringLiteral("Pasta");
        break;
      case 3: return brazil.toString(file.lastModified(), QStringLiteral("dd/MM/yyyy HH:mm"));
      default: break;
    }
    return QIdentityProxyModel::data(index, role);
  }
};

}  // namespace

void PrepareFileDialog(QFileDialog& dialog) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setProxyModel(new BrazilianFileList(&dialog));
  // Room for the names, sizes, types and dates, which the default size and
  // columns cut: the name takes what the others leave.
  dialog.resize(860, 520);
  for (QTreeView* list : dialog.findChildren<QTreeView*>()) {
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    for (int column = 1; column < header->count(); ++column)
      header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
  }
}

std::optional<SaveAnswer> QtMessages::AskSavePath(QWidget* parent, const SaveRequest& request) {
  QFileDialog dialog(parent);
  PrepareFileDialog(dialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(request.filters);
  if (request.filterIndex >= 0 && request.filterIndex < request.filters.size())
    dialog.selectNameFilter(request.filters[request.filterIndex]);
  if (!request.proposedPath.isEmpty()) dialog.selectFile(request.proposedPath);
  // Replacing an existing file is asked by the caller, through this seam.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return SaveAnswer{dialog.selectedFiles().constFirst(),
                    static_cast<int>(request.filters.indexOf(dialog.selectedNameFilter()))};
}

std::optional<QString> QtMessages::AskOpenPath(QWidget* parent, const QStringList& filters) {
  QFileDialog dialog(parent);
  PrepareFileDialog(dialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(filters);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

void QtMessages::ShowError(const QString& text) {
  QMessageBox box(QMessageBox::Critical, ApplicationTitle, text, QMessageBox::Ok);
  box.exec();
}

std::optional<ExportAnswer> AskExportPath(Messages& messages, QWidget* parent, const std::vector<ExportFormat>& formats,
                                          SaveAnswer& last) {
  SaveRequest request;
  request.proposedPath = last.path;
  for (const ExportFormat& format : formats) request.filters << format.filter;
  request.filterIndex = last.filterIndex;
  const std::optional<SaveAnswer> answer = messages.AskSavePath(parent, request);
  if (!answer || formats.empty()) return std::nullopt;
  ExportAnswer chosen{answer->path, QString()};
  const QString suffix = QFileInfo(answer->path).suffix().toLower();
  for (const ExportFormat& format : formats)
    if (suffix == format.extension) chosen.extension = format.extension;
  if (chosen.extension.isEmpty()) {
    const auto index = static_cast<std::size_t>(std::clamp<int>(answer->filterIndex, 0, static_cast<int>(formats.size()) - 1));
    chosen.extension = formats[index].extension;
    chosen.path += QLatin1Char('.') + chosen.extension;
  }
  last = {chosen.path, answer->filterIndex};
  if (!MayReplace(messages, chosen.path)) return std::nullopt;
  return chosen;
}

void WriteExport(Messages& messages, const QString& path, const QByteArray& bytes) {
  if (bytes.isEmpty() ||
      !WriteFileAtomically(path.toStdString(), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
    messages.ShowError(QStringLiteral("Não foi possível criar o arquivo \"%1\".").arg(path));
}

}  // namespace balanceamento::ui
