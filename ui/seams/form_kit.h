#pragma once

// Building blocks for the forms, which are laid out in code with the
// designed pixel positions: fonts by face and character height, static
// texts, buttons of the OK, Cancel and Close kinds with the style's glyphs.

#include <QColor>
#include <QFrame>
#include <QPlainTextEdit>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "work_directory.h"

namespace balanceamento::ui {

// The program's fixed texts are UTF-8.
inline QString FromText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The application's title: the caption of simple messages and of the error display.
inline const QString ApplicationTitle = QStringLiteral("balanceamento");

inline const QColor Blue(0, 0, 255);
inline const QColor NavyBlue(0, 0, 128);

// The designed faces do not exist on Linux; they are mapped once at start-up
// to faces of the same widths (Liberation Sans and Liberation Serif).
void InstallFontSubstitutes();

enum class FontStyle { Regular, Bold, Italic };
QFont FormFont(const QString& family, int pixelHeight, FontStyle style = FontStyle::Regular);
inline QFont SansSerif(int pixelHeight, FontStyle style = FontStyle::Regular) {
  return FormFont(QStringLiteral("MS Sans Serif"), pixelHeight, style);
}
inline QFont Serif(int pixelHeight, FontStyle style = FontStyle::Regular) {
  return FormFont(QStringLiteral("MS Serif"), pixelHeight, style);
}

// A text that takes no focus, at the given place, in the given font and colour.
QLabel* MakeStaticText(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                       const QFont& font, const QColor& color = QColor());

// A raised panel, as the windows' header and button bars.
QFrame* MakePanel(QWidget* parent, const char* name, const QRect& geometry);

// A multi-line text area with both scroll bars, no line wrapping, and TAB
// moving the focus on instead of being typed.
QPlainTextEdit* MakeTextArea(QWidget* parent, const char* name, const QRect& geometry);
// The same set-up for a text area made by the caller (a subclass).
QPlainTextEdit* SetUpTextArea(QPlainTextEdit* area, const char* name, const QRect& geometry);

enum class ButtonKind { Plain, Ok, Cancel, Close };
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QRect& geometry,
                        ButtonKind kind = ButtonKind::Plain);

// Enter or Return that reaches the dialog from a control that does not act
// on it (a line edit, a list) does nothing there, so that Enter never
// presses a default button such as "Voltar". A focused push button still
// acts on Enter itself, before the dialog sees it.
void KeepEnterFromClosing(QDialog& dialog);

// Sets the keyboard focus order of a window's controls.
void SetFocusOrder(std::initializer_list<QWidget*> widgets);

// Sets the client area's size and keeps the window from being made smaller
// than its controls need.
void SetClientSize(QWidget* window, int width, int height);

// True when the button's caption and glyph fit inside the area that its
// style leaves for them, so nothing is clipped.
bool ButtonCaptionFits(const QPushButton& button);

// A wait cursor while a handler works or waits.
class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

// Takes the work directory's lock for one operation, with the wait cursor
// shown while another operation (another window, the batch tool) holds it.
std::optional<WorkLock> LockWorkDirectory(const WorkDirectory& work);

}  // namespace balanceamento::ui
