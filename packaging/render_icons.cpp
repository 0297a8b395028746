// Renders the program's SVG icon into PNG files of the usual sizes, at
// build time: render_icons SVG OUTPUT_DIR SIZE...
// writes OUTPUT_DIR/SIZE/balanceamento.png for each size.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  if (argc < 4) return 2;
  QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
  if (!svg.isValid()) return 1;
  const QDir output(QString::fromLocal8Bit(argv[2]));
  for (int i = 3; i < argc; ++i) {
    const int size = QString::fromLatin1(argv[i]).toInt();
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    painter.end();
    const QString directory = QString::number(size);
    output.mkpath(directory);
    if (!image.save(output.filePath(directory + QStringLiteral("/balanceamento.png")))) return 1;
  }
  return 0;
}
