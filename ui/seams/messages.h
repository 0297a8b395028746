#pragma once

// Everything modal that the user answers goes through this seam: the simple
// message, the system message box with its flags, the save and open dialogs
// and the global error display. The program uses the Qt implementation; tests
// queue answers and read back what was shown.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "run_outcome.h"

class QFileDialog;
class QWidget;

namespace balanceamento::ui {

// Flags of the system message box, as the classic program passed them.
namespace BoxFlags {
inline constexpr unsigned Ok = 0x0;
inline constexpr unsigned YesNo = 0x4;
inline constexpr unsigned IconQuestion = 0x20;
inline constexpr unsigned IconWarning = 0x30;
inline constexpr unsigned TaskModal = 0x2000;
}  // namespace BoxFlags

enum class BoxAnswer { Ok, Yes, No };

struct SaveRequest {
  QString proposedPath;  // shown in the dialog; empty the first time
  QStringList filters;   // "Description (*.txt)" entries
  int filterIndex = 0;   // the entry preselected
};

struct SaveAnswer {
  QString path;
  int filterIndex = 0;
};

class Messages {
 public:
  virtual ~Messages() = default;

  // The text, one OK button, the application's title as caption, no icon.
  // A `detail`, when not empty, is the box's detailed text (what failed and
  // why), shown on request.
  virtual void SimpleMessage(const QString& text, const QString& detail) = 0;
  void SimpleMessage(const QString& text) { SimpleMessage(text, QString()); }

  // A box without owner window: the text, the caption, and the buttons and
  // icon that the flags name. Returns the button chosen.
  virtual BoxAnswer SystemMessageBox(const QString& text, const QString& caption, unsigned flags,
                                     const QString& detail) = 0;
  BoxAnswer SystemMessageBox(const QString& text, const QString& caption, unsigned flags) {
    return SystemMessageBox(text, caption, flags, QString());
  }

  // The save dialog; nothing when the user cancels it.
  virtual std::optional<SaveAnswer> AskSavePath(QWidget* parent, const SaveRequest& request) = 0;

  // The open dialog for an existing file, with "Description (*.ext)"
  // filters; nothing when the user cancels it.
  virtual std::optional<QString> AskOpenPath(QWidget* parent, const QStringList& filters) = 0;

  // The global error display: the error's message, an error icon and the
  // application's title.
  virtual void ShowError(const QString& text) = 0;
};

// True unless `path` names an existing file and the user declines to
// replace it. The save dialogs ask this here rather than themselves, so the
// question is the same everywhere and tests can answer it.
bool MayReplace(Messages& messages, const QString& path);

// Qt's own file dialog as the program shows it: its dates, sizes and
// folders in Brazilian Portuguese, with room for the texts.
void PrepareFileDialog(QFileDialog& dialog);

// A picture's export: the save dialog offers each format as a filter
// ("Imagem PNG (*.png)"); the name's own extension chooses the format, and
// a name without one of them gets the chosen filter's. `last` keeps the
// path and filter between showings. Asks before a file is replaced. Returns
// the path and the format's extension ("png"), or nothing when the user
// cancels.
struct ExportFormat {
  QString filter;
  QString extension;
};
struct ExportAnswer {
  QString path;
  QString extension;
};
std::optional<ExportAnswer> AskExportPath(Messages& messages, QWidget* parent, const std::vector<ExportFormat>& formats,
                                          SaveAnswer& last);

// Writes a rendered picture, or shows that the file cannot be created.
void WriteExport(Messages& messages, const QString& path, const QByteArray& bytes);

// How a run's outcome other than RunCompleted is shown (NoticeOf), with the
// failed file and the system's reason as the detail when known.
void ShowOutcome(Messages& messages, const RunResult& result);

// The detail of a failed file operation: "path: reason", or empty.
QString DetailOf(const FileFailure& failure);

// The real dialogs.
class QtMessages final : public Messages {
 public:
  using Messages::SimpleMessage;
  using Messages::SystemMessageBox;
  void SimpleMessage(const QString& text, const QString& detail) override;
  BoxAnswer SystemMessageBox(const QString& text, const QString& caption, unsigned flags,
                             const QString& detail) override;
  std::optional<SaveAnswer> AskSavePath(QWidget* parent, const SaveRequest& request) override;
  std::optional<QString> AskOpenPath(QWidget* parent, const QStringList& filters) override;
  void ShowError(const QString& text) override;
};

}  // namespace balanceamento::ui
