#include "report_document.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextObjectInterface>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <memory>

#include "Diagrama.h"
#include "StationChart.h"
#include "messages.h"
#include "printer.h"

namespace balanceamento::ui {
namespace {

// The pages are laid out and drawn at 72 dots per inch: a pixel is a point,
// so the chart's and the diagram's texts keep their sizes in points.
constexpr int Dpi = 72;
// Below the text of every page, its number.
constexpr double FooterHeight = 16;
// The smallest scale of the diagram on a page: its labels, 10 points at
// full size, stay at 8 points or more.
constexpr double MinDiagramScale = 0.8;

// The chart and the diagram stand in the text as objects of this type,
// drawn by the painter of the page: as vectors.
constexpr int PictureObject = QTextFormat::UserObject + 1;
constexpr int PictureSize = QTextFormat::UserProperty + 1;
constexpr int PictureIndex = QTextFormat::UserProperty + 2;  // which chart: 0 the line's, then each model's

QString ReportPercent(double value) {
  return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value, 'f', 1) + QStringLiteral(" %");
}

// The numbers written with a point in the method's line ("11.0000"), the
// Brazilian way.
QString BrazilianNumbers(const QString& text) {
  static const QRegularExpression decimal(QStringLiteral("\\b\\d+\\.\\d+\\b"));
  QString written;
  qsizetype from = 0;
  for (auto match = decimal.globalMatch(text); match.hasNext();) {
    const QRegularExpressionMatch found = match.next();
    written += text.mid(from, found.capturedStart() - from) + ReportNumber(found.captured().toDouble());
    from = found.capturedEnd();
  }
  return written + text.mid(from);
}

QString Row(const QStringList& cells) {
  QString row = QStringLiteral("<tr>");
  for (const QString& cell : cells)
    row += cell.startsWith(QLatin1String("<td")) ? cell : QStringLiteral("<td>%1</td>").arg(cell);
  return row + QStringLiteral("</tr>");
}

QString Right(const QString& text) { return QStringLiteral("<td align='right'>%1</td>").arg(text); }

// Draws the chart where the text holds its place.
class ChartObject final : public QObject, public QTextObjectInterface {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)

 public:
  explicit ChartObject(std::vector<StationChart*> charts) : charts_(std::move(charts)) {}
  QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override {
    return format.property(PictureSize).toSizeF();
  }
  void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat& format) override {
    const auto index = static_cast<std::size_t>(format.property(PictureIndex).toInt());
    if (index >= charts_.size()) return;
    painter->save();
    charts_[index]->Paint(*painter, rect);
    painter->restore();
  }

 private:
  std::vector<StationChart*> charts_;
};

// Puts the chart `index`, of `size`, in place of the paragraph's text `marker`.
void PlaceChart(QTextDocument& document, const QString& marker, QSizeF size, int index) {
  QTextCursor cursor = document.find(marker);
  if (cursor.isNull()) return;
  QTextCharFormat format;
  format.setObjectType(PictureObject);
  format.setProperty(PictureSize, size);
  format.setProperty(PictureIndex, index);
  cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

// A heading that would end a page goes to the next one, with what follows
// it: the next paragraph, or a table's titles and first row.
void KeepHeadingsWithNext(QTextDocument& document) {
  const double page = document.pageSize().height();
  QAbstractTextDocumentLayout* layout = document.documentLayout();
  const auto pageOf = [page](double y) { return static_cast<int>(std::floor(y / page)); };
  for (int round = 0; round < 20; ++round) {
    bool moved = false;
    for (QTextBlock block = document.begin(); block.isValid() && !moved; block = block.next()) {
      if (block.blockFormat().headingLevel() == 0 || !block.next().isValid()) continue;
      if (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) continue;
      const QRectF heading = layout->blockBoundingRect(block);
      QTextBlock next = block.next();
      if (QTextTable* table = QTextCursor(next).currentTable())
        next = table->cellAt(std::min(1, table->rows() - 1), 0).firstCursorPosition().block();
      const double followsTo = layout->blockBoundingRect(next).bottom() - 1;
      // Already the top of a page: moving it would not help.
      if (pageOf(heading.top()) == pageOf(followsTo) || heading.top() - pageOf(heading.top()) * page < 30) continue;
      QTextBlockFormat format;
      format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
      QTextCursor(block).mergeBlockFormat(format);
      moved = true;
    }
    if (!moved) return;
  }
}

// One row per task, in station order; each station's time, idle time and
// share of the cycle once, on its first row, and its rows shaded in turn.
QString StationsTable(const ReportContent& content) {
  const double cycle = content.figures.cycleTime;
  QString html = QStringLiteral(
      "<table border='1' cellspacing='0' cellpadding='3' width='100%'><thead><tr>"
      "<th width='9%'>Estação</th><th width='10%'>Processo</th><th>Descrição</th><th align='right'>Tempo</th>"
      "<th align='right'>Tempo da estação</th><th align='right'>Tempo ocioso</th><th align='right'>Parte do ciclo</th>"
      "</tr></thead><tbody>");
  std::int32_t station = 0;
  bool shaded = true;
  for (const StationSheetRow& row : content.rows) {
    const bool first = row.station != station;
    if (first) shaded = !shaded;
    station = row.station;
    const bool over = std::find(content.overloaded.begin(), content.overloaded.end(), station) !=
                      content.overloaded.end();
    QStringList cells;
    if (!first) {
      cells = {QString(), QString::number(row.task), QString::fromStdString(row.description).toHtmlEscaped(),
               Right(ReportNumber(row.time)), QString(), QString(), QString()};
    } else {
      cells = {over ? QStringLiteral("<td><font color='#c00000'><b>%1</b></font></td>").arg(station)
                    : QStringLiteral("<td><b>%1</b></td>").arg(station),
               QString::number(row.task), QString::fromStdString(row.description).toHtmlEscaped(),
               Right(ReportNumber(row.time)),
               over ? QStringLiteral("<td align='right'><font color='#c00000'><b>%1</b></font></td>")
                          .arg(ReportNumber(row.stationTime))
                    : Right(ReportNumber(row.stationTime)),
               Right(ReportNumber(cycle - row.stationTime)), Right(ReportPercent(row.cycleShare))};
    }
    QString line = Row(cells);
    if (shaded) line.replace(QStringLiteral("<tr>"), QStringLiteral("<tr bgcolor='#f1f4f8'>"));
    html += line;
  }
  return html + QStringLiteral("</tbody></table>");
}

// A model's section, on a page of its own: its demand and figures, its
// chart, and each station's time in the model.
QString ModelSection(const ReportContent& content, std::size_t m) {
  const ReportContent::Model& model = content.models[m];
  const LineFigures& f = model.figures;
  QString html = QStringLiteral("<h2 style='page-break-before: always'>Modelo %1</h2>").arg(model.name.toHtmlEscaped());
  html += QStringLiteral("<table border='1' cellspacing='0' cellpadding='3'>");
  html += Row({QStringLiteral("Demanda"), Right(ReportNumber(model.demand))});
  html += Row({QStringLiteral("Soma dos tempos"), Right(ReportNumber(f.taskTimeSum))});
  html += Row({QStringLiteral("Eficiência"), Right(ReportPercent(f.efficiency))});
  html += Row({QStringLiteral("Estação mais carregada"), Right(ReportNumber(f.busiestStation))});
  html += Row({QStringLiteral("Estações acima do tempo de ciclo"),
               Right(model.overloaded.empty() ? QStringLiteral("nenhuma")
                                              : QStringLiteral("%1 (%2)")
                                                    .arg(model.overloaded.size())
                                                    .arg(QString::fromStdString(StationNamesText(model.overloaded))))});
  html += QStringLiteral("</table>");
  html += QStringLiteral("<h2>Carga das estações: %1</h2><p>@@grafico-%2@@</p>")
              .arg(model.name.toHtmlEscaped())
              .arg(m + 1);
  html += QStringLiteral(
      "<h2>Estações: %1</h2><table border='1' cellspacing='0' cellpadding='3'><thead><tr><th>Estação</th>"
      "<th align='right'>Tempo do modelo</th><th align='right'>Tempo ocioso</th><th align='right'>Parte do ciclo</th>"
      "</tr></thead><tbody>")
              .arg(model.name.toHtmlEscaped());
  for (std::size_t s = 0; s < f.stationTimes.size(); ++s) {
    const auto station = static_cast<std::int32_t>(s + 1);
    const double time = f.stationTimes[s];
    const bool over = std::find(model.overloaded.begin(), model.overloaded.end(), station) != model.overloaded.end();
    const QString shown = over ? QStringLiteral("<font color='#c00000'><b>%1</b></font>").arg(ReportNumber(time))
                               : ReportNumber(time);
    html += Row({QString::number(station), Right(shown), Right(ReportNumber(f.cycleTime - time)),
                 Right(ReportPercent(f.cycleTime > 0 ? 100 * time / f.cycleTime : 0))});
  }
  return html + QStringLiteral("</tbody></table>");
}

QString DocumentHtml(const ReportContent& content) {
  const LineFigures& f = content.figures;
  QString html = QStringLiteral(
      "<html><head><style>"
      "h1 { font-size: 16pt; margin-bottom: 6px; } h2 { font-size: 12pt; margin-top: 16px; margin-bottom: 6px; }"
      "th { background-color: #dde4ee; text-align: left; white-space: nowrap; }"
      "</style></head><body>");
  html += QStringLiteral("<h1>Relatório de balanceamento da linha de montagem</h1>");
  html += QStringLiteral("<p>Linha de montagem: %1<br>Data: %2<br>Balanceamento: %3</p>")
              .arg(content.lineFile.toHtmlEscaped(), content.when.toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                   BrazilianNumbers(content.outcome).toHtmlEscaped());

  html += QStringLiteral("<h2>Indicadores da linha</h2><table border='1' cellspacing='0' cellpadding='3'>");
  const auto figure = [&html](const QString& name, const QString& value) { html += Row({name, Right(value)}); };
  figure(QStringLiteral("Tempo de ciclo"), ReportNumber(f.cycleTime));
  if (content.taktTime) figure(QStringLiteral("Tempo takt (demanda)"), ReportNumber(*content.taktTime));
  figure(QStringLiteral("Soma dos tempos"), ReportNumber(f.taskTimeSum));
  figure(QStringLiteral("Mínimo teórico"), QString::number(f.theoreticalMinimum));
  if (content.lowerBound) figure(QStringLiteral("Limite inferior provado"), QString::number(*content.lowerBound));
  figure(QStringLiteral("Estações usadas"), QString::number(f.stationsUsed));
  figure(QStringLiteral("Eficiência da linha"), ReportPercent(f.efficiency));
  figure(QStringLiteral("Atraso de balanceamento"), ReportPercent(f.balanceDelay));
  figure(QStringLiteral("Tempo ocioso total"), ReportNumber(f.idleTime));
  figure(QStringLiteral("Estação mais carregada"), ReportNumber(f.busiestStation));
  figure(QStringLiteral("Índice de suavidade"), ReportNumber(f.smoothness, 2));
  if (!content.overloaded.empty()) {
    // Their count, as the panel gives it, and which they are.
    figure(QStringLiteral("Estações acima do tempo de ciclo"),
           QStringLiteral("%1 (%2)")
               .arg(content.overloaded.size())
               .arg(QString::fromStdString(StationNamesText(content.overloaded))));
  }
  html += QStringLiteral("</table>");
  if (!content.rules.empty()) {
    html += QStringLiteral("<h2>Restrições da linha</h2><p>%1 de %2, todas mantidas pelo balanceamento:</p>"
                           "<table border='1' cellspacing='0' cellpadding='3'><tr><th>Linha</th><th>Regra</th></tr>")
                .arg(content.rules.size() == 1 ? QStringLiteral("A regra")
                                               : QStringLiteral("As %1 regras").arg(content.rules.size()),
                     content.rulesFile.toHtmlEscaped());
    for (const auto& [line, rule] : content.rules) html += Row({QString::number(line), rule.toHtmlEscaped()});
    html += QStringLiteral("</table>");
  }
  html += QStringLiteral("<h2>Carga das estações</h2><p>@@grafico-0@@</p>");
  html += QStringLiteral("<h2>Estações</h2>") + StationsTable(content);
  for (std::size_t m = 0; m < content.models.size(); ++m) html += ModelSection(content, m);
  return html + QStringLiteral("</body></html>");
}

void Footer(QPainter& painter, const QString& lineFile, int page, int pages, double width, double top) {
  painter.save();
  painter.setFont(QFont(QStringLiteral("Liberation Sans"), 8));
  painter.setPen(QColor(0x50, 0x50, 0x50));
  const QRectF line(0, top + 6, width, FooterHeight - 6);
  painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, lineFile);
  painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Página %1 de %2").arg(page).arg(pages));
  painter.restore();
}

// The diagram's pages: each a part of the drawing at one scale, under a
// heading and the legend of the stations' colours.
struct DiagramPages {
  double scale = 1;
  std::vector<QRectF> parts;  // of the drawing, in the scene's units
  double legendRows = 0;
};

constexpr double DiagramHeading = 18;
constexpr double LegendEntry = 64, LegendRow = 12;
// The parts of a diagram split over pages share this much of the drawing
// along their edges, so that a node cut by one edge is whole in the next.
constexpr double PartOverlap = 24;

DiagramPages PlanDiagram(const TDiagram& diagram, QSizeF page) {
  DiagramPages plan;
  const QRectF drawing = diagram.DrawingRect();
  if (drawing.isEmpty()) return plan;
  const int stations = diagram.StationsColoured();
  const int perRow = std::max(1, static_cast<int>(page.width() / LegendEntry));
  plan.legendRows = stations == 0 ? 0
                    : stations > MaxLegendStations
                        ? 1
                        : std::ceil(static_cast<double>(stations) / perRow);
  const QSizeF room(page.width(), page.height() - DiagramHeading - plan.legendRows * LegendRow - 4);
  plan.scale = std::min({1.0, room.width() / drawing.width(), room.height() / drawing.height()});
  if (plan.scale >= MinDiagramScale) {
    plan.parts.push_back(drawing);
    return plan;
  }
  // Too large for one page at a readable size: as few parts of equal size
  // as fit the pages, row by row.
  plan.scale = MinDiagramScale;
  const auto parts = [&](double drawn, double available) {
    return std::max(1, static_cast<int>(std::ceil((drawn - PartOverlap) * plan.scale /
                                                  (available - PartOverlap * plan.scale))));
  };
  const int columns = parts(drawing.width(), room.width()), rows = parts(drawing.height(), room.height());
  const double partWidth = (drawing.width() + (columns - 1) * PartOverlap) / columns;
  const double partHeight = (drawing.height() + (rows - 1) * PartOverlap) / rows;
  // The parts as large as the pages let them be, never beyond full size.
  plan.scale = std::min({1.0, room.width() / partWidth, room.height() / partHeight});
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column)
      plan.parts.push_back(QRectF(drawing.left() + column * (partWidth - PartOverlap),
                                  drawing.top() + row * (partHeight - PartOverlap), partWidth, partHeight));
  return plan;
}

void DrawDiagramPage(QPainter& painter, const TDiagram& diagram, const DiagramPages& plan, std::size_t part,
                     double width) {
  painter.save();
  painter.setFont(QFont(QStringLiteral("Liberation Sans"), 12, QFont::Bold));
  QString heading = QStringLiteral("Diagrama de precedência");
  if (plan.parts.size() > 1) heading += QStringLiteral(" (parte %1 de %2)").arg(part + 1).arg(plan.parts.size());
  painter.drawText(QRectF(0, 0, width, DiagramHeading), Qt::AlignLeft | Qt::AlignTop, heading);
  painter.setFont(QFont(QStringLiteral("Liberation Sans"), 8));
  const int stations = diagram.StationsColoured();
  double y = DiagramHeading;
  if (stations > MaxLegendStations) {
    painter.drawText(QRectF(0, y, width, LegendRow), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Cada processo tem a cor da sua estação; as %1 estações repetem as cores.")
                         .arg(stations));
  } else {
    const int perRow = std::max(1, static_cast<int>(width / LegendEntry));
    for (int s = 1; s <= stations; ++s) {
      const double left = ((s - 1) % perRow) * LegendEntry, top = y + ((s - 1) / perRow) * LegendRow;
      painter.setPen(QColor(0x30, 0x30, 0x30));
      painter.setBrush(StationColour(s));
      painter.drawRect(QRectF(left, top + 2, 9, 9));
      painter.drawText(QRectF(left + 13, top, LegendEntry - 13, LegendRow), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("Estação %1").arg(s));
    }
  }
  const QRectF source = plan.parts[part];
  const QRectF target(0, y + plan.legendRows * LegendRow + 4, source.width() * plan.scale,
                      source.height() * plan.scale);
  diagram.PaintDrawing(painter, target, source);
  painter.restore();
}

}  // namespace

QString ReportNumber(double value, int decimals) {
  QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
  brazil.setNumberOptions(QLocale::OmitGroupSeparator);
  QString text = brazil.toString(value, 'f', decimals);
  if (text.contains(QLatin1Char(','))) {
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char(','))) text.chop(1);
  }
  return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QByteArray ReportPdf(const ReportContent& content, const LineGraph* graph) {
  // The diagram window lays the line out and draws it; it is never shown,
  // and nothing here asks the user anything, so its messages and printer
  // are never used.
  QtMessages messages;
  LpPrinter printer;
  std::unique_ptr<TDiagram> diagram;
  if (graph && !graph->nodes.empty()) {
    diagram = std::make_unique<TDiagram>(nullptr, messages, printer);
    diagram->ShowLine(*graph, true);
    while (diagram->LayingOut()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    if (!diagram->Layout().laidOut) diagram.reset();
  }
  // The line's chart, then each model's.
  QHash<int, QString> descriptions;
  for (const StationSheetRow& row : content.rows)
    descriptions.insert(row.task, QString::fromStdString(row.description));
  std::vector<std::unique_ptr<StationChart>> charts;
  const auto addChart = [&](const LineFigures& figures, const std::vector<std::int32_t>& overloaded) {
    StationChart& chart = *charts.emplace_back(std::make_unique<StationChart>());
    chart.setAttribute(Qt::WA_DontShowOnScreen);
    chart.show();
    chart.ShowStations(figures, descriptions, overloaded);
  };
  addChart(content.figures, content.overloaded);
  for (const ReportContent::Model& model : content.models) addChart(model.figures, model.overloaded);
  std::vector<StationChart*> drawn;
  for (const auto& chart : charts) drawn.push_back(chart.get());

  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter pdf(&buffer);
  pdf.setTitle(QStringLiteral("Relatório de balanceamento"));
  pdf.setCreator(QStringLiteral("Balanceamento de linhas"));
  pdf.setResolution(Dpi);
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setPageMargins(QMarginsF(18, 15, 18, 12), QPageLayout::Millimeter);
  QPainter painter(&pdf);
  painter.setRenderHint(QPainter::Antialiasing);
  const double width = pdf.width(), body = pdf.height() - FooterHeight;

  QTextDocument document;
  document.documentLayout()->setPaintDevice(&pdf);
  document.setPageSize(QSizeF(width, body));
  document.setDocumentMargin(0);
  document.setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 10));
  ChartObject chartObject(drawn);
  document.documentLayout()->registerHandler(PictureObject, &chartObject);
  document.setHtml(DocumentHtml(content));
  for (std::size_t chart = 0; chart < charts.size(); ++chart)
    PlaceChart(document, QStringLiteral("@@grafico-%1@@").arg(chart), QSizeF(width, std::min(width * 0.6, 320.0)),
               static_cast<int>(chart));
  // Laid out again from the start: after the charts took their places, the
  // layout left some later blocks without lines (headings went missing).
  document.markContentsDirty(0, document.characterCount());
  KeepHeadingsWithNext(document);

  // The diagram's pages, landscape, after the text.
  DiagramPages plan;
  QPageLayout landscape = pdf.pageLayout();
  landscape.setOrientation(QPageLayout::Landscape);
  landscape.setMargins(QMarginsF(10, 10, 10, 10));
  const QRectF landscapeBody = landscape.paintRectPixels(Dpi);
  if (diagram) plan = PlanDiagram(*diagram, QSizeF(landscapeBody.width(), landscapeBody.height() - FooterHeight));
  const int textPages = document.pageCount();
  const int pages = textPages + static_cast<int>(plan.parts.size());

  for (int page = 0; page < textPages; ++page) {
    if (page > 0) pdf.newPage();
    painter.save();
    painter.setClipRect(QRectF(0, 0, width, body));
    painter.translate(0, -page * body);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, page * body, width, body);
    document.documentLayout()->draw(&painter, context);
    painter.restore();
    Footer(painter, content.lineFile, page + 1, pages, width, body);
  }
  if (!plan.parts.empty()) {
    pdf.setPageLayout(landscape);
    for (std::size_t part = 0; part < plan.parts.size(); ++part) {
      pdf.newPage();
      const QRect device(0, 0, pdf.width(), pdf.height());
      painter.setViewport(device);
      painter.setWindow(device);
      painter.setClipping(false);
      DrawDiagramPage(painter, *diagram, plan, part, device.width());
      Footer(painter, content.lineFile, textPages + static_cast<int>(part) + 1, pages, device.width(),
             device.height() - FooterHeight);
    }
  }
  painter.end();
  return bytes;
}

}  // namespace balanceamento::ui

#include "report_document.moc"
