#include "form_kit.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionButton>

namespace balanceamento::ui {

void InstallFontSubstitutes() {
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
  QFont::insertSubstitution(QStringLiteral("MS Serif"), QStringLiteral("Liberation Serif"));
}

QFont FormFont(const QString& family, int pixelHeight, FontStyle style) {
  QFont font(family);
  font.setPixelSize(pixelHeight);
  font.setBold(style == FontStyle::Bold);
  font.setItalic(style == FontStyle::Italic);
  return font;
}

QLabel* MakeStaticText(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                       const QFont& font, const QColor& color) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(geometry);
  label->setFont(font);
  label->setTextFormat(Qt::PlainText);
  label->setFocusPolicy(Qt::NoFocus);
  if (color.isValid()) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
  }
  return label;
}

QFrame* MakePanel(QWidget* parent, const char* name, const QRect& geometry) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setGeometry(geometry);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  return panel;
}

QPlainTextEdit* MakeTextArea(QWidget* parent, const char* name, const QRect& geometry) {
  return SetUpTextArea(new QPlainTextEdit(parent), name, geometry);
}

QPlainTextEdit* SetUpTextArea(QPlainTextEdit* area, const char* name, const QRect& geometry) {
  area->setObjectName(QString::fromLatin1(name));
  area->setGeometry(geometry);
  area->setLineWrapMode(QPlainTextEdit::NoWrap);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  area->setTabChangesFocus(true);
  return area;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QRect& geometry,
                        ButtonKind kind) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(geometry);
  button->setFocusPolicy(Qt::StrongFocus);
  QStyle::StandardPixmap glyph = QStyle::SP_CustomBase;
  switch (kind) {
    case ButtonKind::Plain: break;
    case ButtonKind::Ok: glyph = QStyle::SP_DialogOkButton; break;
    case ButtonKind::Cancel: glyph = QStyle::SP_DialogCancelButton; break;
    case ButtonKind::Close: glyph = QStyle::SP_DialogCloseButton; break;
  }
  if (glyph != QStyle::SP_CustomBase) {
    button->setIcon(button->style()->standardIcon(glyph, nullptr, button));
    button->setIconSize(QSize(16, 16));
  }
  return button;
}

namespace {

class StrayEnterFilter final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
  }
};

}  // namespace

void KeepEnterFromClosing(QDialog& dialog) { dialog.installEventFilter(new StrayEnterFilter(&dialog)); }

void SetFocusOrder(std::initializer_list<QWidget*> widgets) {
  QWidget* previous = nullptr;
  for (QWidget* widget : widgets) {
    if (previous) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

void SetClientSize(QWidget* window, int width, int height) {
  window->resize(width, height);
  window->setMinimumSize(width, height);
}

bool ButtonCaptionFits(const QPushButton& button) {
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = button.text();
  option.icon = button.icon();
  option.iconSize = button.iconSize();
  const QRect contents = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
  QString text = button.text();
  text.remove(QLatin1Char('&'));
  int needed = button.fontMetrics().horizontalAdvance(text);
  if (!button.icon().isNull()) needed += button.iconSize().width() + 4;
  return needed <= contents.width() && button.fontMetrics().height() <= contents.height();
}

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

std::optional<WorkLock> LockWorkDirectory(const WorkDirectory& work) {
  const BusyCursor busy;
  return std::optional<WorkLock>(std::in_place, work);
}

}  // namespace balanceamento::ui
