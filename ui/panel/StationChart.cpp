#include "StationChart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QBuffer>
#include <QCursor>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QPdfWriter>
#include <QStackedBarSeries>
#include <QSvgGenerator>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "form_kit.h"

namespace balanceamento::ui {
namespace {

// Neighbouring pieces of a bar take turns through these soft colours, so
// each task stands apart from the next.
const QColor PieceColours[] = {QColor(0x4e, 0x79, 0xa7), QColor(0xf2, 0x8e, 0x2b), QColor(0x59, 0xa1, 0x4f),
                               QColor(0xed, 0xc9, 0x48), QColor(0xb0, 0x7a, 0xa1), QColor(0x76, 0xb7, 0xb2),
                               QColor(0xff, 0x9d, 0xa7), QColor(0x9c, 0x75, 0x5f)};

QString Number(double value) { return QString::number(value, 'f', 4); }

// The size a saved or printed chart is drawn at, in pixels: wide enough for
// 60 stations.
constexpr QSize RenderSize(1200, 700);

// The step between numbered stations on the axis: every one up to 20, every
// fifth up to 100; beyond, the smallest of 10, 20, 50, 100, 200, 500... that
// keeps the axis to ten numbers, which fit beside each other in the panel.
int StationTickInterval(int stations) {
  if (stations <= 20) return 1;
  if (stations <= 100) return 5;
  for (long long step = 10;; step *= 10)
    for (const long long interval : {step, step * 2, step * 5})
      if (stations <= 10 * interval) return static_cast<int>(interval);
}

// The pieces of a station above the cycle time take turns through these.
const QColor WarningColours[] = {QColor(0xd6, 0x27, 0x28), QColor(0xff, 0x98, 0x96)};

// Above this many stations the bars are slivers: their pieces go without
// the white border, which would hide their colours.
constexpr int BorderedBarsUpTo = 100;

// Above this many tasks in one station, a bar of pieces reads as a
// barcode: each station is drawn as one block, its tasks listed in the
// block's tooltip. The pieces are still there to be picked and moved.
constexpr std::size_t PiecesPerBarUpTo = 24;

// The side of a pinned piece's mark, in pixels.
constexpr double PinMarkSide = 8;

// The tasks a block's tooltip lists before it only counts the rest.
constexpr std::size_t BlockTipTasks = 30;

}  // namespace

StationChart::StationChart(QWidget* parent) : QChartView(parent) {
  setObjectName(QStringLiteral("ChartEstacoes"));
  setRenderHint(QPainter::Antialiasing);
  chart()->legend()->hide();
  chart()->setMargins(QMargins(4, 4, 4, 4));
  chart()->setTitleFont(SansSerif(12, FontStyle::Bold));
  connect(chart(), &QChart::plotAreaChanged, this, [this] { PlaceLabels(); });
  // The axes live as long as the chart and are only hidden while it is
  // empty: axes removed while the view is hidden leave their titles and
  // numbers drawn behind the next chart's.
  categories_ = new QBarCategoryAxis;
  categories_->setVisible(false);  // its labels would crowd with many stations
  chart()->addAxis(categories_, Qt::AlignBottom);
  stationAxis_ = new QValueAxis;
  stationAxis_->setTickType(QValueAxis::TicksDynamic);
  stationAxis_->setLabelFormat(QStringLiteral("%.0f"));
  stationAxis_->setLabelsFont(SansSerif(11));
  stationAxis_->setGridLineVisible(false);
  stationAxis_->setTitleText(QStringLiteral("Estação"));
  chart()->addAxis(stationAxis_, Qt::AlignBottom);
  timeAxis_ = new QValueAxis;
  timeAxis_->setTitleText(QStringLiteral("Tempo"));
  // Times the Brazilian way ("2.500", "2,5").
  chart()->setLocalizeNumbers(true);
  timeAxis_->setLabelsFont(SansSerif(11));
  chart()->addAxis(timeAxis_, Qt::AlignLeft);
  stationAxis_->setVisible(false);
  timeAxis_->setVisible(false);
}

void StationChart::Clear() {
  chart()->removeAllSeries();
  categories_->clear();
  stationAxis_->setVisible(false);
  timeAxis_->setVisible(false);
  for (Piece& piece : pieces_) delete piece.label;
  pieces_.clear();
  delete selection_;
  selection_ = nullptr;
  for (QGraphicsRectItem* mark : pinMarks_) delete mark;
  pinMarks_.clear();
  selected_ = -1;
  dragged_ = -1;
  stations_ = 0;
  blocks_ = false;
  dropStation_ = -1;
  if (dropMark_) dropMark_->setVisible(false);
  byLayer_.clear();
  descriptions_.clear();
  chart()->setTitle(QString());
}

void StationChart::ShowStations(const LineFigures& figures, const QHash<int, QString>& descriptions,
                                const std::vector<std::int32_t>& overloaded) {
  Clear();
  descriptions_ = descriptions;
  const auto stations = static_cast<int>(figures.stations.size());
  stations_ = stations;
  if (stations == 0) return;
  chart()->setTitle(QStringLiteral("Carga das estações"));

  std::size_t layers = 0;
  for (const auto& tasks : figures.stations) layers = std::max(layers, tasks.size());
  byLayer_.assign(layers, std::vector<std::size_t>(static_cast<std::size_t>(stations), SIZE_MAX));
  for (int s = 0; s < stations; ++s) {
    const auto& tasks = figures.stations[static_cast<std::size_t>(s)];
    double base = 0;
    for (std::size_t layer = 0; layer < tasks.size(); ++layer) {
      Piece piece;
      piece.station = s;
      piece.place = static_cast<int>(layer);
      piece.task = tasks[layer];
      piece.base = base;
      base += static_cast<double>(tasks[layer].time);
      byLayer_[layer][static_cast<std::size_t>(s)] = pieces_.size();
      pieces_.push_back(piece);
    }
  }
  blocks_ = layers > PiecesPerBarUpTo;

  auto* bars = new QStackedBarSeries;
  bars->setBarWidth(0.8);
  // One set per layer of pieces, or one set of whole stations.
  const std::size_t sets = blocks_ ? 1 : layers;
  for (std::size_t layer = 0; layer < sets; ++layer) {
    auto* set = new QBarSet(QString());
    set->setColor(PieceColours[layer % std::size(PieceColours)]);
    set->setBorderColor(stations <= BorderedBarsUpTo ? QColor(Qt::white) : set->color());
    set->setSelectedColor(WarningColours[layer % std::size(WarningColours)]);
    for (int s = 0; s < stations; ++s) {
      const auto& tasks = figures.stations[static_cast<std::size_t>(s)];
      double value = 0;
      if (blocks_)
        for (const StationTask& task : tasks) value += static_cast<double>(task.time);
      else if (layer < tasks.size())
        value = static_cast<double>(tasks[layer].time);
      set->append(value);
    }
    for (const std::int32_t station : overloaded)
      if (station >= 1 && station <= stations) set->selectBar(station - 1);
    connect(set, &QBarSet::hovered, this, [this, layer](bool inside, int station) {
      if (!inside) QToolTip::hideText();
      else if (blocks_) QToolTip::showText(QCursor::pos(), StationToolTip(station), this);
      else QToolTip::showText(QCursor::pos(), PieceToolTip(station, static_cast<int>(layer)), this);
    });
    bars->append(set);
  }
  chart()->addSeries(bars);

  // The bars stand on the hidden category axis. The value axis over the
  // same width numbers the stations instead, every one or every fifth,
  // tenth or further apart.
  QStringList names;
  for (int s = 1; s <= stations; ++s) names << QString::number(s);
  categories_->append(names);
  bars->attachAxis(categories_);
  stationAxis_->setRange(0.5, stations + 0.5);
  stationAxis_->setTickAnchor(stations > 20 ? 0 : 1);
  stationAxis_->setTickInterval(StationTickInterval(stations));
  stationAxis_->setVisible(true);

  const double busiest = figures.stationTimes.empty()
                             ? 0.0
                             : *std::max_element(figures.stationTimes.begin(), figures.stationTimes.end());
  const double top = std::max(figures.cycleTime, busiest) * 1.1;
  timeAxis_->setRange(0, top);
  timeAxis_->applyNiceNumbers();
  // Whole ticks without decimals; short cycle times with the decimals
  // their ticks need.
  timeAxis_->setLabelFormat(top >= 10  ? QStringLiteral("%.0f")
                            : top >= 1 ? QStringLiteral("%.1f")
                                       : QStringLiteral("%.2f"));
  timeAxis_->setVisible(true);
  bars->attachAxis(timeAxis_);

  // The cycle time across every bar.
  auto* cycle = new QLineSeries;
  cycle->setName(QStringLiteral("Tempo de ciclo"));
  cycle->append(0.5, figures.cycleTime);
  cycle->append(stations + 0.5, figures.cycleTime);
  QPen pen(QColor(0xc0, 0x00, 0x00));
  pen.setWidth(2);
  pen.setStyle(Qt::DashLine);
  cycle->setPen(pen);
  chart()->addSeries(cycle);
  cycle->attachAxis(stationAxis_);
  cycle->attachAxis(timeAxis_);

  selection_ = new QGraphicsRectItem(chart());
  selection_->setPen(QPen(Qt::black, 2));
  selection_->setBrush(Qt::NoBrush);
  selection_->setZValue(11);
  selection_->setVisible(false);
  setFocusPolicy(Qt::StrongFocus);
  for (Piece& piece : pieces_) {
    piece.label = new QGraphicsSimpleTextItem(QString::number(piece.task.taskNumber), chart());
    piece.label->setFont(SansSerif(10));
    piece.label->setBrush(Qt::white);
    piece.label->setZValue(10);
    piece.label->setAcceptHoverEvents(false);
  }
  SetPinned(pinned_);
}

QRectF StationChart::PieceRect(const Piece& piece) const {
  QAbstractSeries* bars = chart()->series().constFirst();
  const QPointF origin = chart()->mapToPosition(QPointF(0, 0), bars);
  const QPointF next = chart()->mapToPosition(QPointF(1, 0), bars);
  const double barWidth = std::abs(next.x() - origin.x()) * 0.8;
  const QPointF bottom = chart()->mapToPosition(QPointF(piece.station, piece.base), bars);
  const QPointF top =
      chart()->mapToPosition(QPointF(piece.station, piece.base + static_cast<double>(piece.task.time)), bars);
  return QRectF(QPointF(bottom.x() - barWidth / 2, top.y()), QPointF(bottom.x() + barWidth / 2, bottom.y()));
}

void StationChart::PlaceLabels() {
  // Not while ShowStations is still making the pieces' labels.
  if (pieces_.empty() || !pieces_.back().label || chart()->series().isEmpty()) return;
  for (Piece& piece : pieces_) {
    const QRectF rect = PieceRect(piece);
    const QRectF text = piece.label->boundingRect();
    // Only where the number fits inside its piece.
    const bool fits = !blocks_ && text.width() + 2 <= rect.width() && text.height() <= rect.height();
    piece.label->setVisible(fits);
    if (fits) piece.label->setPos(rect.center().x() - text.width() / 2, rect.center().y() - text.height() / 2);
  }
  std::size_t mark = 0;
  for (const Piece& piece : pieces_) {
    if (!pinned_.contains(piece.task.taskNumber) || mark == pinMarks_.size()) continue;
    // A square of its own size at the piece's top left corner, centred on a
    // piece too short for it, so that it shows on every piece.
    const QRectF rect = PieceRect(piece);
    const double side = std::min(PinMarkSide, std::max(3.0, rect.width() / 2));
    const double top = rect.height() >= side ? rect.top() : rect.center().y() - side / 2;
    pinMarks_[mark++]->setRect(QRectF(QPointF(rect.left(), top), QSizeF(side, side)));
  }
  if (selection_) {
    selection_->setVisible(selected_ >= 0);
    if (selected_ >= 0) selection_->setRect(PieceRect(pieces_[static_cast<std::size_t>(selected_)]));
  }
}

int StationChart::PieceAt(QPointF at) const {
  if (pieces_.empty() || chart()->series().isEmpty()) return -1;
  const QPointF inChart = chart()->mapFromScene(mapToScene(at.toPoint()));
  for (std::size_t i = 0; i < pieces_.size(); ++i)
    if (PieceRect(pieces_[i]).contains(inChart)) return static_cast<int>(i);
  return -1;
}

int StationChart::StationAt(QPointF at) const {
  const QPointF inChart = chart()->mapFromScene(mapToScene(at.toPoint()));
  const QPointF value = chart()->mapToValue(inChart, chart()->series().constFirst());
  return static_cast<int>(std::floor(value.x() + 0.5));
}

std::optional<QPoint> StationChart::PieceCentre(std::int32_t task) const {
  for (const Piece& piece : pieces_)
    if (piece.task.taskNumber == task)
      return mapFromScene(chart()->mapToScene(PieceRect(piece).center()));
  return std::nullopt;
}

void StationChart::SetPinned(const QSet<std::int32_t>& tasks) {
  pinned_ = tasks;
  for (QGraphicsRectItem* mark : pinMarks_) delete mark;
  pinMarks_.clear();
  for (const Piece& piece : pieces_) {
    if (!pinned_.contains(piece.task.taskNumber)) continue;
    auto* mark = new QGraphicsRectItem(chart());
    mark->setPen(QPen(Qt::white, 1));
    mark->setBrush(Qt::black);
    mark->setZValue(12);
    pinMarks_.push_back(mark);
  }
  PlaceLabels();
}

std::int32_t StationChart::SelectedTask() const {
  return selected_ < 0 ? -1 : pieces_[static_cast<std::size_t>(selected_)].task.taskNumber;
}

void StationChart::SelectTask(std::int32_t task) {
  const auto found = std::find_if(pieces_.begin(), pieces_.end(),
                                  [task](const Piece& piece) { return piece.task.taskNumber == task; });
  // A tooltip in view is told the piece's new place (after a move by keys).
  Select(found == pieces_.end() ? -1 : static_cast<int>(found - pieces_.begin()), QToolTip::isVisible());
}

void StationChart::Select(int piece, bool showTip) {
  selected_ = piece;
  PlaceLabels();
  if (piece < 0 || !showTip) return;
  const Piece& shown = pieces_[static_cast<std::size_t>(piece)];
  if (const std::optional<QPoint> centre = PieceCentre(shown.task.taskNumber))
    QToolTip::showText(mapToGlobal(*centre), PieceToolTip(shown.station, shown.place), this);
}

void StationChart::mousePressEvent(QMouseEvent* event) {
  const int piece = Movable() && event->button() == Qt::LeftButton ? PieceAt(event->position()) : -1;
  if (piece < 0) {
    QChartView::mousePressEvent(event);
    return;
  }
  dragged_ = piece;
  Select(piece, false);
  setCursor(Qt::ClosedHandCursor);
  event->accept();
}

void StationChart::mouseMoveEvent(QMouseEvent* event) {
  if (dragged_ < 0) {
    QChartView::mouseMoveEvent(event);
    return;
  }
  event->accept();
  ShowDropTarget(std::min(StationAt(event->position()), stations_));
}

void StationChart::ShowDropTarget(int station) {
  // The column of the station the piece would go to, or of the new
  // station beyond the last; none over the piece's own station or before
  // the first.
  const int from = dragged_ >= 0 ? pieces_[static_cast<std::size_t>(dragged_)].station : -1;
  dropStation_ = station >= 0 && station != from ? station : -1;
  if (!dropMark_) {
    dropMark_ = new QGraphicsRectItem(chart());
    dropMark_->setPen(QPen(QColor(0x20, 0x20, 0x20), 1.5, Qt::DashLine));
    dropMark_->setBrush(QColor(0x4e, 0x79, 0xa7, 40));
    dropMark_->setZValue(9);
  }
  dropMark_->setVisible(dropStation_ >= 0);
  if (dropStation_ < 0) return;
  QAbstractSeries* bars = chart()->series().constFirst();
  const QRectF plot = chart()->plotArea();
  const double left = chart()->mapToPosition(QPointF(dropStation_ - 0.5, 0), bars).x();
  const double right = chart()->mapToPosition(QPointF(dropStation_ + 0.5, 0), bars).x();
  dropMark_->setRect(QRectF(QPointF(left, plot.top()), QPointF(right, plot.bottom())));
}

void StationChart::mouseReleaseEvent(QMouseEvent* event) {
  if (dragged_ < 0 || event->button() != Qt::LeftButton) {
    QChartView::mouseReleaseEvent(event);
    return;
  }
  const Piece piece = pieces_[static_cast<std::size_t>(dragged_)];
  ShowDropTarget(-1);
  dragged_ = -1;
  unsetCursor();
  event->accept();
  // Beyond the last bar opens a new station; before the first, nothing.
  const int to = std::min(StationAt(event->position()), stations_);
  if (to >= 0 && to != piece.station && Movable()) MoveRequested(piece.task.taskNumber, to);
}

void StationChart::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_F && Movable() && selected_ >= 0 && PinToggled) {
    event->accept();
    PinToggled(pieces_[static_cast<std::size_t>(selected_)].task.taskNumber);
    return;
  }
  const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
  if (!Movable() || !arrow) {
    QChartView::keyPressEvent(event);
    return;
  }
  event->accept();
  if (selected_ < 0) {
    Select(0, true);
    return;
  }
  const Piece& piece = pieces_[static_cast<std::size_t>(selected_)];
  if (event->modifiers() & Qt::ControlModifier) {
    const int to = piece.station + (key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0);
    if (to >= 0 && to != piece.station) MoveRequested(piece.task.taskNumber, to);
    return;
  }
  // Left and right to the neighbouring bar, at the same height or its top
  // piece; up and down along the bar.
  int station = piece.station, place = piece.place;
  if (key == Qt::Key_Left) --station;
  if (key == Qt::Key_Right) ++station;
  if (key == Qt::Key_Up) ++place;
  if (key == Qt::Key_Down) --place;
  if (station < 0 || station >= stations_ || place < 0) return;
  const auto s = static_cast<std::size_t>(station);
  place = std::min<int>(place, static_cast<int>(byLayer_.size()) - 1);
  while (place > 0 && byLayer_[static_cast<std::size_t>(place)][s] == SIZE_MAX) --place;
  if (key == Qt::Key_Up && place == piece.place) return;
  const std::size_t target = byLayer_[static_cast<std::size_t>(place)][s];
  if (target != SIZE_MAX) Select(static_cast<int>(target), true);  // an empty station has none
}

void StationChart::contextMenuEvent(QContextMenuEvent* event) {
  const int index = Movable() && PinToggled ? PieceAt(event->pos()) : -1;
  if (index < 0) {
    QChartView::contextMenuEvent(event);
    return;
  }
  Select(index, false);
  const std::int32_t task = pieces_[static_cast<std::size_t>(index)].task.taskNumber;
  QMenu menu(this);
  menu.addAction(pinned_.contains(task) ? QStringLiteral("&Soltar o processo %1").arg(task)
                                        : QStringLiteral("&Fixar o processo %1 nesta estação").arg(task));
  if (menu.exec(event->globalPos())) PinToggled(task);
}

bool StationChart::focusNextPrevChild(bool next) {
  // Tab walks through the pieces, station by station, and then on to the
  // next control.
  if (Movable()) {
    int station = 0, place = next ? 0 : -1;
    if (selected_ >= 0) {
      station = pieces_[static_cast<std::size_t>(selected_)].station;
      place = pieces_[static_cast<std::size_t>(selected_)].place + (next ? 1 : -1);
    } else if (!next) {
      station = stations_ - 1;
      place = static_cast<int>(byLayer_.size()) - 1;
    }
    while (station >= 0 && station < stations_) {
      const auto s = static_cast<std::size_t>(station);
      while (place >= 0 && place < static_cast<int>(byLayer_.size())) {
        if (byLayer_[static_cast<std::size_t>(place)][s] != SIZE_MAX) {
          Select(static_cast<int>(byLayer_[static_cast<std::size_t>(place)][s]), true);
          return true;
        }
        place += next ? 1 : -1;
      }
      station += next ? 1 : -1;
      place = next ? 0 : static_cast<int>(byLayer_.size()) - 1;
    }
    Select(-1, false);
  }
  return QChartView::focusNextPrevChild(next);
}

QString StationChart::StationToolTip(int station) const {
  if (station < 0 || station >= stations_) return QString();
  const auto s = static_cast<std::size_t>(station);
  QStringList lines;
  std::size_t tasks = 0;
  double time = 0;
  for (const std::vector<std::size_t>& layer : byLayer_) {
    if (layer[s] == SIZE_MAX) continue;
    const Piece& piece = pieces_[layer[s]];
    time += static_cast<double>(piece.task.time);
    if (++tasks > BlockTipTasks) continue;
    QString line = QStringLiteral("%1").arg(piece.task.taskNumber);
    const QString description = descriptions_.value(piece.task.taskNumber);
    if (!description.isEmpty()) line += QStringLiteral(": ") + description;
    line += QStringLiteral(" (%1)").arg(Number(static_cast<double>(piece.task.time)));
    if (pinned_.contains(piece.task.taskNumber)) line += QStringLiteral(" (fixado)");
    lines << line;
  }
  if (tasks > BlockTipTasks) lines << QStringLiteral("… e mais %1 processos").arg(tasks - BlockTipTasks);
  lines.prepend(QStringLiteral("Estação %1: %2 processos, tempo = %3").arg(station + 1).arg(tasks).arg(Number(time)));
  return lines.join(QLatin1Char('\n'));
}

QString StationChart::PieceToolTip(int station, int place) const {
  if (place < 0 || static_cast<std::size_t>(place) >= byLayer_.size() || station < 0 ||
      static_cast<std::size_t>(station) >= byLayer_[static_cast<std::size_t>(place)].size())
    return QString();
  const std::size_t index = byLayer_[static_cast<std::size_t>(place)][static_cast<std::size_t>(station)];
  if (index == SIZE_MAX) return QString();
  const Piece& piece = pieces_[index];
  QString text = QStringLiteral("Processo %1").arg(piece.task.taskNumber);
  const QString description = descriptions_.value(piece.task.taskNumber);
  if (!description.isEmpty()) text += QStringLiteral(": ") + description;
  text += QStringLiteral("\nTempo = %1\nEstação %2").arg(Number(static_cast<double>(piece.task.time))).arg(station + 1);
  if (pinned_.contains(piece.task.taskNumber)) text += QStringLiteral(" (fixado)");
  return text;
}

std::vector<std::int32_t> StationChart::FlaggedStations() const {
  std::vector<std::int32_t> flagged;
  for (const QAbstractSeries* series : chart()->series())
    if (const auto* bars = qobject_cast<const QStackedBarSeries*>(series); bars && !bars->barSets().empty())
      for (const int bar : bars->barSets().front()->selectedBars()) flagged.push_back(bar + 1);
  std::sort(flagged.begin(), flagged.end());
  return flagged;
}

void StationChart::Paint(QPainter& painter, const QRectF& target) {
  DrawAt(painter, target, target.size().toSize());
}

void StationChart::DrawAt(QPainter& painter, const QRectF& target, QSize logical) {
  // Laid out at the size asked, then the view goes back to the window's
  // size; the selection's outline is for the screen only.
  const QSize shown = size();
  if (selection_) selection_->setVisible(false);
  const int selected = selected_;
  selected_ = -1;
  resize(logical);
  PlaceLabels();
  render(&painter, target, QRect(QPoint(0, 0), logical), Qt::KeepAspectRatio);
  resize(shown);
  selected_ = selected;
  PlaceLabels();
}

QByteArray StationChart::Render(ChartFormat format) {
  // Drawn at a fixed size whatever the window's.
  const QRect drawn(QPoint(0, 0), RenderSize);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  switch (format) {
    case ChartFormat::Png: {
      QImage image(RenderSize, QImage::Format_ARGB32);
      image.fill(Qt::white);
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      DrawAt(painter, drawn, RenderSize);
      painter.end();
      image.save(&buffer, "PNG");
      break;
    }
    case ChartFormat::Svg: {
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      svg.setSize(RenderSize);
      svg.setViewBox(QRect(QPoint(0, 0), RenderSize));
      svg.setTitle(QStringLiteral("Carga das estações"));
      QPainter painter(&svg);
      DrawAt(painter, drawn, RenderSize);
      break;
    }
    case ChartFormat::Pdf: {
      QPdfWriter pdf(&buffer);
      pdf.setTitle(QStringLiteral("Carga das estações"));
      pdf.setPageSize(QPageSize(QPageSize::A4));
      pdf.setPageOrientation(QPageLayout::Landscape);
      pdf.setResolution(150);
      QPainter painter(&pdf);
      DrawAt(painter, QRectF(painter.viewport()), RenderSize);
      break;
    }
  }
  return bytes;
}

}  // namespace balanceamento::ui
