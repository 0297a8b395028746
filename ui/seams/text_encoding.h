#pragma once

// Line files come in UTF-8 or, when made with the classic Windows program,
// in Windows-1252. A text is shown decoded in the encoding it was read in,
// and written back in the same one, so an opened file keeps its bytes.

#include <QByteArray>
#include <QString>

namespace balanceamento::ui {

enum class TextEncoding { Utf8, Windows1252 };

bool IsValidUtf8(const QByteArray& bytes);
QString Decode(const QByteArray& bytes, TextEncoding encoding);
// Windows-1252 cannot hold every character: check FitsWindows1252 first and
// write in UTF-8 what does not fit, so nothing typed is lost.
QByteArray Encode(const QString& text, TextEncoding encoding);
bool FitsWindows1252(const QString& text);

}  // namespace balanceamento::ui
