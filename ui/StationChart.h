#pragma once

// The station-load chart: one bar per station, in order, stacked from its
// tasks in the order they were assigned, each piece labelled with its task
// number where the number fits and explained by a tooltip; a line marks the
// cycle time, so idle time shows as the gap above each bar. It can be
// rendered to PNG, SVG or PDF bytes for saving and printing.

#include <QByteArray>
#include <QChartView>
#include <QHash>
#include <QString>
#include <vector>

#include "line_figures.h"

class QGraphicsSimpleTextItem;

namespace balanceamento::ui {

enum class ChartFormat { Png, Svg, Pdf };

class StationChart : public QChartView {
 public:
  explicit StationChart(QWidget* parent = nullptr);

  // Shows the stations of `figures`; `descriptions` gives each task number's
  // description for the tooltips.
  void ShowStations(const LineFigures& figures, const QHash<int, QString>& descriptions);
  void Clear();
  bool IsEmpty() const { return pieces_.empty(); }

  // The chart as a file of the format, drawn at a size fit for a page
  // whatever the window's size.
  QByteArray Render(ChartFormat format);

  // The text of the piece of a station (from 0) at a place in its stack
  // (from 0), as its tooltip shows it.
  QString PieceToolTip(int station, int place) const;

 private:
  struct Piece {
    int station = 0;
    int place = 0;
    StationTask task;
    double base = 0;  // the station time below it
    QGraphicsSimpleTextItem* label = nullptr;
  };
  void PlaceLabels();

  std::vector<Piece> pieces_;
  std::vector<std::vector<std::size_t>> byLayer_;  // pieces_ index of each station's piece in a layer
  QHash<int, QString> descriptions_;
};

}  // namespace balanceamento::ui
