#include "text_encoding.h"

#include <QStringDecoder>
#include <array>

namespace balanceamento::ui {
namespace {

// Windows-1252 bytes 0x80 to 0x9F; the five undefined ones keep their C1
// code points, so every byte survives a round trip.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int Windows1252Byte(QChar c) {
  const char16_t unit = c.unicode();
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return unit;
  for (size_t i = 0; i < HighControls.size(); ++i)
    if (HighControls[i] == unit) return static_cast<int>(0x80 + i);
  return -1;
}

}  // namespace

bool IsValidUtf8(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8);
  const QString ignored = decoder(bytes);
  return !decoder.hasError();
}

QString Decode(const QByteArray& bytes, TextEncoding encoding) {
  if (encoding == TextEncoding::Utf8) return QString::fromUtf8(bytes);
  QString text;
  text.reserve(bytes.size());
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    text += value >= 0x80 && value < 0xA0 ? QChar(HighControls[value - 0x80]) : QChar(value);
  }
  return text;
}

bool FitsWindows1252(const QString& text) {
  for (const QChar c : text)
    if (Windows1252Byte(c) < 0) return false;
  return true;
}

QByteArray Encode(const QString& text, TextEncoding encoding) {
  if (encoding == TextEncoding::Utf8) return text.toUtf8();
  QByteArray bytes;
  bytes.reserve(text.size());
  for (const QChar c : text) bytes += static_cast<char>(Windows1252Byte(c));
  return bytes;
}

}  // namespace balanceamento::ui
